// The options window shows the stored settings: each control by its rule, the lists whose
// stored value they do not offer left without a selection, the device lists read and checked
// against the stored devices, and the window's state once loaded.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "platform/NullAudioDevice.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/newMIDI.h"
#include "platform/PortAudioDevice.h"
#include "support/JackServer.h"
#include "support/TempFolder.h"

namespace {

// Writes chosen settings to the options file, opens the window on them and compares the controls
// with the rule that turns each value into what is shown. OpenOn() joins the two steps, and a test
// closes the window before it opens another. The load can also correct settings in memory and
// report through dialogs, so several tests read S() and the recorded dialogs beside the controls.
// Derived fixtures run the program with other audio outputs: none, one marked as JACK, or those of
// a running JACK server.
class OptionsShow : public OptionsWindow {
 public:
  // Gives the entry's text, so a case can name what the user reads without knowing its position.
  // It is public because the checks in the case table call it through an OptionsShow reference,
  // which protected access from a derived test class does not allow.
  QString Shown(const char* list) { return Find<QComboBox>(list)->currentText(); }

 protected:
  using OptionsWindow::OptionsWindow;

  // The settings file holds the factory values and `stored`; the window opens on it.
  OpzioniW& OpenOn(const std::function<void(Settings&)>& stored) {
    // The file starts from the factory values each time, so a case inherits nothing from the one
    // before it.
    SaveSettings(stored);
    return Open();
  }
};

// One row of the table: stored edits the settings before the window opens, shown checks the loaded
// window, and what names the row in a failure.
struct ShowCase {
  const char* what;
  std::function<void(Settings&)> stored;
  std::function<void(OptionsShow&, OpzioniW&)> shown;
};

TEST_F(OptionsShow, EachControlShowsItsSettingByItsRule) {
  // Declared before the table and the loop, so the folder and its picture still exist when the
  // background case opens the window.
  TempFolder pictures;
  const std::string picture = pictures.file("back.png");
  QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(picture));
  // Some boxes state the opposite of their setting: Autostart 1 leaves NOStartSubito unticked, and
  // AutoNext false ticks CheckStop. Such settings have a row for each state, so a box that never
  // changed would fail one of them.
  const ShowCase cases[] = {
      {"automatic start on", [](Settings& s) { s.Autostart = 1; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_FALSE(w.NOStartSubito->isChecked()); }},
      {"automatic start off", [](Settings& s) { s.Autostart = 0; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_TRUE(w.NOStartSubito->isChecked()); }},
      {"auto next on", [](Settings& s) { s.AutoNext = true; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_FALSE(w.CheckStop->isChecked()); }},
      {"auto next off", [](Settings& s) { s.AutoNext = false; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_TRUE(w.CheckStop->isChecked()); }},
      {"styled menus and second video path off",
       [](Settings& s) {
         // Both boxes show the negation: false in the settings is a ticked box. The next row
         // checks the other direction.
         s.Styledmenu = false;
         s.VideoOnDx = false;
       },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_TRUE(w.CheckStyleDisable->isChecked());
         EXPECT_TRUE(w.CheckVideoEngine->isChecked());
       }},
      {"styled menus and second video path on",
       [](Settings& s) {
         s.Styledmenu = true;
         s.VideoOnDx = true;
       },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_FALSE(w.CheckStyleDisable->isChecked());
         EXPECT_FALSE(w.CheckVideoEngine->isChecked());
       }},
      {"seek step in whole seconds", [](Settings& s) { s.FFAudioMs = 3999; },
       [](OptionsShow&, OpzioniW& w) {
         // The milliseconds are cut to whole seconds, not rounded: 3999 / 1000 gives 3, where
         // rounding would give 4.
         EXPECT_EQ(w.SliderFw->value(), 3);
         EXPECT_EQ(w.labelGrFW->text(), QStringLiteral("3"));
       }},
      {"extra line size", [](Settings& s) { s.ScLine = 0.75f; },
       [](OptionsShow& t, OpzioniW&) { EXPECT_EQ(t.Shown("ComboExtraDim"), QStringLiteral("75 %")); }},
      {"SysEx lines", [](Settings& s) { s.SysExlist = "F0 7E 7F|F7"; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_EQ(w.TextSysEx->toPlainText(), QStringLiteral("F0 7E 7F\nF7")); }},
      {"compression limits and track volume",
       [](Settings& s) {
         // The two names differ only in the case of the last letter. MidiCompm is the upper limit,
         // shown in LabelMaxDyn, and MidiCompM is the lower one, shown in LabelMinDyn.
         s.MidiCompm = 110;
         s.MidiCompM = 40;
         s.BaseMidiVol = 64;
       },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_EQ(w.LabelMaxDyn->text(), QStringLiteral("110"));
         EXPECT_EQ(w.LabelMinDyn->text(), QStringLiteral("40"));
         EXPECT_EQ(w.labelbaseVol->text(), QStringLiteral("64"));
       }},
      {"default bank", [](Settings& s) { s.CSF2 = ""; },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_EQ(w.LabelWlse->text(), QStringLiteral("Lyravox GM+ bank 68MB ver 3.00"));
       }},
      {"chosen bank", [](Settings& s) { s.CSF2 = "/banks/My Bank.sf2"; },
       [](OptionsShow&, OpzioniW& w) {
         // The label shows the file name alone, while SoundFontFile keeps the full path.
         EXPECT_EQ(w.LabelWlse->text(), QStringLiteral("My Bank.sf2"));
         EXPECT_EQ(w.SoundFontFile, "/banks/My Bank.sf2");
       }},
      {"no second device", [](Settings& s) { s.AudioDeviceSec = -1; },
       [](OptionsShow&, OpzioniW& w) {
         // The stored -1 means no second device. It is no valid position in the list, so the box
         // is cleared and the list rests on entry 0.
         EXPECT_FALSE(w.CheckUseSecondDevice->isChecked());
         EXPECT_EQ(w.ComboAudio2->currentIndex(), 0);
       }},
      {"second device", [](Settings& s) { s.AudioDeviceSec = 1; },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_TRUE(w.CheckUseSecondDevice->isChecked());
         EXPECT_EQ(w.ComboAudio2->currentIndex(), 1);
       }},
      {"lists by index, offset and text",
       [](Settings& s) {
         // The lists use different rules. Theme 4 and Metron1 36 are positions, RowsSlist 6 and
         // TkoVol 25 are found as the number in the entry's text, and ListOrder is matched as
         // text.
         s.RowsSlist = 6;
         s.MainCols = 3;
         s.ChrdNotate = -1;
         s.CellSizeY = 12;
         s.MaxCellChars = 16;
         s.ListOrder = "TITLE";
         s.TkoVol = 25;
         s.Metron1 = 36;
         s.Fps = 3;
         s.Theme = 4;
       },
       [](OptionsShow& t, OpzioniW& w) {
         EXPECT_EQ(t.Shown("ComboRowList"), QStringLiteral("6 Rows"));
         EXPECT_EQ(t.Shown("ComboSlistCol"), QStringLiteral("3 Cols."));
         // This list is offset from its setting: the stored -1 is entry 0.
         EXPECT_EQ(w.ComboNotation->currentIndex(), 0);
         EXPECT_EQ(t.Shown("ComboCellHeight"), QStringLiteral("12 Pt."));
         EXPECT_EQ(t.Shown("ComboMaxCarCell"), QStringLiteral("16 Chars"));
         EXPECT_EQ(t.Shown("ComboListOrder"), QStringLiteral("TITLE"));
         EXPECT_EQ(t.Shown("ComboTko"), QStringLiteral("25 %"));
         EXPECT_EQ(w.ComboMetS1->currentIndex(), 36);
         EXPECT_EQ(t.Shown("ComboFps"), QStringLiteral("Slow 400ms"));
         EXPECT_EQ(w.ComboTema->currentIndex(), 4);
       }},
      {"boxes holding their value and its complement",
       [](Settings& s) {
         // Two boxes follow their value and the third shows its complement, so a stored 0 in
         // ModalitaNoteOff appears as a tick.
         s.StartPrimaNota = 0;
         s.LightEvent = 1;
         s.ModalitaNoteOff = 0;
       },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_FALSE(w.Primanota->isChecked());
         EXPECT_TRUE(w.LightLoad->isChecked());
         EXPECT_TRUE(w.noteOFF->isChecked());
       }},
      {"colours",
       [](Settings& s) {
         // Each colour is different, so a swatch wired to the wrong setting fails. Mind the
         // crossed names: BackText appears in ShapeKarColor, and ColoreKaraoke in ShapeBackColor.
         s.Audiocol = 0x0000B4;
         s.BackText[0] = 0x010203;
         s.ColoreKaraoke[0] = 0x040506;
         s.BGcl = 0x0A0B0C;
         s.Istream = 0x112233;
       },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_EQ(w.SongListColor[3]->FillColor(), 0x0000B4);
         EXPECT_EQ(w.ShapeKarColor[0]->FillColor(), 0x010203);
         EXPECT_EQ(w.ShapeBackColor[0]->FillColor(), 0x040506);
         EXPECT_EQ(w.ShapeColor->FillColor(), 0x0A0B0C);
         EXPECT_EQ(w.SongListColor[11]->FillColor(), 0x112233);
       }},
      {"sliders and their labels",
       [](Settings& s) {
         // No two of these numbers are equal, so a label fed from another slider would be noticed.
         // The offset is negative to show that the sign reaches both slider and label.
         s.RisTimer = 15;
         s.OFFSETKAR = -300;
         s.Delayed = 120;
         s.Smoothin = 70;
         s.Smoothout = 30;
         s.CDGOffSet = 250;
         s.CdgCl2 = 4;
       },
       [](OptionsShow&, OpzioniW& w) {
         EXPECT_EQ(w.SliderRis->value(), 15);
         EXPECT_EQ(w.LabelRistimer->text(), QStringLiteral("15"));
         EXPECT_EQ(w.SliderKarOffset->value(), -300);
         EXPECT_EQ(w.LabeloffsetValue->text(), QStringLiteral("-300"));
         EXPECT_EQ(w.LblAD->text(), QStringLiteral("120"));
         EXPECT_EQ(w.LabelIN->text(), QStringLiteral("70"));
         EXPECT_EQ(w.LabelOUT->text(), QStringLiteral("30"));
         EXPECT_EQ(w.LblCDGD->text(), QStringLiteral("250"));
         EXPECT_EQ(w.SliderCDGG->value(), 4);
       }},
      {"lyric font", [](Settings& s) { s.KaraokeFont = "Serif"; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_EQ(w.LabelFont->text(), QStringLiteral("Serif")); }},
      {"background picture", [&](Settings& s) { s.ImageKar = picture; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_FALSE(w.KarImg->pixmap().isNull()); }},
      {"no banner picture", [](Settings& s) { s.Banner = "/no/such/banner.png"; },
       [](OptionsShow&, OpzioniW& w) { EXPECT_TRUE(w.ImageBanner->pixmap().isNull()); }},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.what);
    // OpenOn() runs as an argument of the call, so the window is fully loaded before the check
    // begins.
    c.shown(*this, OpenOn(c.stored));
    O().close();
  }
}

TEST_F(OptionsShow, TheLanguageListShowsTheLanguageInUse) {
  // A code without an entry, such as "XX", gives -1, which is a QComboBox with no selection.
  const std::pair<const char*, int> cases[] = {{"EN", 0}, {"IT", 1}, {"DE", 2}, {"ES", 4}, {"XX", -1}};
  for (const auto& [code, entry] : cases) {
    SCOPED_TRACE(code);
    // The code is set in the startup flags and no settings are saved, so the list has to follow
    // the language the program is running in.
    app().startupFlags().LanguageCode = code;
    EXPECT_EQ(Open().ComboLanguage->currentIndex(), entry);
    O().close();
  }
}

// The transfer stores 1600, 2200, 3000, 4000, 6000, 8000 and 10000 for the seven entries.
TEST_F(OptionsShow, SongListWidthTakesTheEntryOfItsRange) {
  // The first group probes the edges of the ranges: 1999 is still entry 0 and 2000 is entry 1;
  // 2599 is entry 1 and 2600 is entry 2. The rest are widths the transfer stores, each of which
  // must come back as the entry that stored it.
  const std::pair<int32_t, int> cases[] = {{1999, 0}, {2000, 1}, {2599, 1}, {2600, 2}, {6999, 4}, {7000, 5},
                                           {8999, 5}, {9000, 6}, {10000, 6}, {1600, 0}, {2200, 1}, {3000, 2},
                                           {4000, 3}, {6000, 4}, {8000, 5}};
  for (const auto& [width, entry] : cases) {
    SCOPED_TRACE(width);
    EXPECT_EQ(OpenOn([&](Settings& s) { s.SlistWidth = width; }).ComboSlistWidth->currentIndex(), entry);
    O().close();
  }
}

TEST_F(OptionsShow, ASongListAtTheSideHasNoPlaceOnTheMonitor) {
  for (uint8_t place : {0, 1, 2}) {
    SCOPED_TRACE(int(place));
    // SongListInKarmon is stored as true for every place, so finding it false afterwards shows
    // that the load switched it off.
    OpzioniW& w = OpenOn([&](Settings& s) {
      s.PosSlist = place;
      s.SongListInKarmon = true;
    });
    // Places 0 and 2 are the sides. Only there can the width be chosen, and only place 1 leaves
    // the monitor box available.
    const bool side = place != 1;
    EXPECT_EQ(w.ComboPosSlist->currentIndex(), place);
    EXPECT_EQ(w.CheckSlistMon->isChecked(), !side);
    EXPECT_EQ(w.CheckSlistMon->isEnabled(), !side);
    EXPECT_EQ(S().SongListInKarmon, !side) << "changed in memory";
    EXPECT_EQ(w.ComboSlistWidth->isEnabled(), side);
    w.close();
  }
}

TEST_F(OptionsShow, TheSynthesizerSwitchesSetWhichDeviceListsCanBeChosen) {
  // The first pair is what is stored, the second the expected ticks, and the last three say which
  // device lists are enabled.
  struct SynthCase {
    bool soundFonts, midiLse;
    bool synthTicked, bothTicked;
    bool midiList, metronomeList, synthList;
  };
  // The rows cover all four combinations. The synthesizer's list is enabled when either switch is
  // on, the metronome's only when both are off, and the MIDI list unless the synthesizer is on
  // alone.
  const SynthCase cases[] = {
      {false, false, false, false, true, true, false},
      {true, false, true, false, false, false, true},
      {true, true, true, true, true, false, true},
      {false, true, true, true, true, false, true},  // MIDI with the synthesizer switches the synthesizer on
  };
  for (const SynthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.soundFonts) + " " + std::to_string(c.midiLse));
    OpzioniW& w = OpenOn([&](Settings& s) {
      s.SoundFonts = c.soundFonts;
      s.MidiLse = c.midiLse;
    });
    EXPECT_EQ(w.SynthEngine->isChecked(), c.synthTicked);
    EXPECT_EQ(w.MidiAndSynth->isChecked(), c.bothTicked);
    EXPECT_EQ(w.OutputDevCombo->isEnabled(), c.midiList);
    EXPECT_EQ(w.OutputDevMetronomo->isEnabled(), c.metronomeList);
    EXPECT_EQ(w.ComboAudio4->isEnabled(), c.synthList);
    // The load ticks boxes and selects entries by program; none of that may count as a change by
    // the user.
    EXPECT_EQ(w.AudioSetupChanged, 0) << "the load marks nothing";
    w.close();
  }
}

// Stored values no entry stands for leave their lists without a selection; the load goes on.
TEST_F(OptionsShow, ValuesNoEntryOffersLeaveTheirListsEmptyAndTheLoadGoesOn) {
  // The first three values match no entry. The other three are ordinary ones, and seeing them in
  // their controls shows that the unmatched values did not stop the load.
  OpzioniW& w = OpenOn([](Settings& s) {
    s.MTTaskMidiEngine = 4;
    s.ModalitaKaraoke = 6;
    s.DelayMS = 300;
    s.RowsSlist = 7;
    s.Watch = true;
    s.OFFSETKAR = 120;
  });
  EXPECT_EQ(w.ComboMTask->currentIndex(), -1);
  EXPECT_EQ(w.ComboKar->currentIndex(), -1);
  EXPECT_EQ(w.ComboWait->currentIndex(), -1);
  EXPECT_EQ(Shown("ComboRowList"), QStringLiteral("7 Rows"));
  EXPECT_TRUE(w.CheckWatch->isChecked());
  EXPECT_EQ(w.LabeloffsetValue->text(), QStringLiteral("120"));
  for (int page = 0; page < 8; ++page) EXPECT_EQ(w.Frame[size_t(page)]->isVisible(), page == 0) << page;
  EXPECT_FALSE(W().isVisible());
  EXPECT_EQ(w.IsLoading, 0);
  EXPECT_EQ(w.AudioSetupChanged, 0);
  EXPECT_EQ(w.LanguageChanged, 0);
  // The window opens at the top of the screen, with its left edge on that of the main window.
  EXPECT_EQ(w.pos().y(), 0);
  EXPECT_EQ(w.pos().x(), W().x());
  w.close();
}

TEST_F(OptionsShow, MidiOutputsAreListedByPortWithTheSystemsCount) {
  struct PortsCase {
    int ports;
    int listed;
  };
  // One count lies below the limit of 32 entries and one above it, so both the plain and the cut
  // list are checked.
  for (const PortsCase c : {PortsCase{3, 3}, PortsCase{40, 32}}) {
    SCOPED_TRACE(c.ports);
    std::vector<std::string> names;
    // A letter and a round number keep the names distinct beyond 26 ports: port 0 is "A0", port 25
    // "Z0", port 26 "A1" and port 39 "N1".
    for (int i = 0; i < c.ports; ++i) names.push_back(std::string(1, char('A' + i % 26)) + std::to_string(i / 26));
    midiPorts().SetPortNames(names);
    OpzioniW& w = Open();
    ASSERT_EQ(w.OutputDevCombo->count(), c.listed);
    EXPECT_EQ(w.OutputDevMetronomo->count(), c.listed);
    // Entries count from 1 while ports count from 0, so port 2 is "Device name3: C0". Only the
    // first entry carries the "(default)" mark.
    EXPECT_EQ(w.OutputDevCombo->itemText(0).toStdString(), "Device name(default)1: " + names[0]);
    EXPECT_EQ(w.OutputDevCombo->itemText(2).toStdString(), "Device name3: " + names[2]);
    // The label gives the system's full count. With 40 ports it reads 40, while both lists and the
    // sequencer's own count stop at 32.
    EXPECT_EQ(w.Label1->text().toStdString(), "MIDI devices found: " + std::to_string(c.ports));
    EXPECT_EQ(app().newMidi().ports().count, c.listed);
    w.close();
  }
}

TEST_F(OptionsShow, WithoutMidiOutputsBothListsShowTheErrorEntry) {
  midiPorts().SetPortNames({});
  SaveSettings([](Settings& s) { s.SoundFonts = false; });
  // Dialogs shown before the opening stay in the record, so the test remembers where the new ones
  // begin.
  const size_t before = dialogs().shown().size();
  OpzioniW& w = Open();
  // Each of the two lists reports its missing device once. This is an ASSERT because the loop
  // below indexes the new dialogs and must not run past the end.
  ASSERT_EQ(dialogs().shown().size(), before + 2);
  for (size_t i = before; i < before + 2; ++i) {
    EXPECT_EQ(dialogs().shown()[i].title, "Reassign Device");
    EXPECT_EQ(dialogs().shown()[i].text, "MIDI Device not found.");
  }
  for (QComboBox* list : {w.OutputDevCombo, w.OutputDevMetronomo}) {
    EXPECT_EQ(Entries(*list), QStringList{"!! Error NO AUDIO DEVICE"});
    EXPECT_EQ(list->currentIndex(), 0);
  }
  w.close();
}

class OptionsWithoutAudio : public OptionsShow {
 protected:
  // The base constructor takes the names of the audio outputs; an empty vector starts the program
  // with none.
  OptionsWithoutAudio() : OptionsShow(std::vector<std::string>{}) {}
};

TEST_F(OptionsWithoutAudio, AllFourAudioListsShowTheErrorEntryAfterOneRestart) {
  // The start may already have opened the device, so the test counts only the openings that come
  // after this point.
  const int opens = audio().openCount(0);
  const size_t before = dialogs().shown().size();
  OpzioniW& w = Open();
  // Four lists are filled but only three devices are reported, so one list shows the error entry
  // without a dialog of its own.
  ASSERT_EQ(dialogs().shown().size(), before + 3) << "the main, second-track and synthesizer devices";
  for (size_t i = before; i < before + 3; ++i) EXPECT_EQ(dialogs().shown()[i].text, "Audio Device not found");
  EXPECT_EQ(audio().openCount(0) - opens, 1) << "one restart of the players";
  for (QComboBox* list : {w.ComboAudio, w.ComboAudio2, w.ComboAudio3, w.ComboAudio4})
    EXPECT_EQ(Entries(*list), QStringList{"!! Error NO AUDIO DEVICE"});
  EXPECT_EQ(w.ComboAudio->currentIndex(), 0);
  w.close();
}

class OptionsOnJack : public OptionsShow {
 protected:
  // The second name carries the "[JACK]" mark by which the output is recognised. The lists show it
  // without the space before the bracket.
  OptionsOnJack() : OptionsShow(std::vector<std::string>{"Speakers", "Studio [JACK]"}) {}
};

TEST_F(OptionsOnJack, AJackOutputIsMarkedInEveryAudioList) {
  // The driver is on and the stored device is the JACK output, so the load has no reason to switch
  // the driver off and the stored choice must survive.
  OpzioniW& w = OpenOn([](Settings& s) {
    s.AsioDriver = true;
    s.AudioDevice = 1;
  });
  for (QComboBox* list : {w.ComboAudio, w.ComboAudio2, w.ComboAudio3, w.ComboAudio4})
    EXPECT_EQ(Entries(*list), (QStringList{"Speakers", "Studio[JACK]"}));
  EXPECT_EQ(w.ComboAudio->currentIndex(), 1);
  EXPECT_TRUE(w.CheckAsioDriver->isChecked());
  EXPECT_TRUE(S().AsioDriver);
  w.close();
}

// The low-latency driver needs a JACK output: without one it goes off, once, with one restart.
TEST_F(OptionsShow, TheLowLatencyDriverWithoutAJackOutputIsSwitchedOff) {
  const int opens = audio().openCount(0);
  OpzioniW& w = OpenOn([](Settings& s) { s.AsioDriver = true; });
  // The total is compared here, not a difference, so the start must have shown no dialog either.
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Warning!");
  EXPECT_EQ(dialogs().shown()[0].text, "Driver ASIO not found");
  // The driver goes off in memory as well as in the box, so the two agree after the load.
  EXPECT_FALSE(S().AsioDriver);
  EXPECT_FALSE(w.CheckAsioDriver->isChecked());
  EXPECT_EQ(audio().openCount(0) - opens, 1);
  EXPECT_EQ(Entries(*w.ComboAudio), (QStringList{"Speakers", "Headphones"}));
  w.close();
}

// A stored device beyond the lists is reported and reset in memory.
TEST_F(OptionsShow, StoredDevicesBeyondTheListsAreReset) {
  // The fixture offers two outputs of each kind, numbered 0 and 1, so 5, 4 and 9 are all out of
  // range.
  OpzioniW& w = OpenOn([](Settings& s) {
    s.MidiDevice = 5;
    s.AudioDeviceSec = 4;
    s.LseDevice = 9;
  });
  EXPECT_TRUE(ShowedDialog("Reassign Device", "MIDI Device not found."));
  EXPECT_TRUE(ShowedDialog("Reassign Device", "Audio Device not found"));
  // One report for each device that was reset: one for MIDI and two for audio.
  EXPECT_EQ(dialogs().shown().size(), 3u);
  EXPECT_EQ(S().MidiDevice, 0);
  // The second device falls back to -1, which means none and clears its box. The other two fall
  // back to the first entry, 0.
  EXPECT_EQ(S().AudioDeviceSec, -1);
  EXPECT_EQ(S().LseDevice, 0);
  EXPECT_EQ(w.OutputDevCombo->currentIndex(), 0);
  EXPECT_FALSE(w.CheckUseSecondDevice->isChecked());
  w.close();
}

}  // namespace

namespace {

// The server comes up before the program, which then finds its outputs.
struct StartedJack {
  JackServer server;
  // Members are built in the order they are declared, so the server exists before the device is
  // asked of it. Where jackd is not installed the pointer stays null.
  std::unique_ptr<platform::PortAudioDevice> device = JackServer::Installed() ? server.Device() : nullptr;
};

// StartedJack stands first in the list of bases because bases are built in that order and
// destroyed in reverse. The server is therefore running before the program starts and goes away
// only after the program has ended.
class OptionsOnJackServer : private StartedJack, public OptionsWindow {
 protected:
  OptionsOnJackServer()
      : OptionsWindow([this](PlatformLayers& layers) {
          // Ownership of the device passes to the program's layers. A null device leaves the
          // layers' own audio in place, so the fixture can still be built without jackd and the
          // test can then skip itself.
          if (device) layers.audio = std::move(device);
        }) {}
};

TEST_F(OptionsOnJackServer, TheServersOutputsCarryTheirMarkInEveryAudioList) {
  // Skipped, not failed, on a machine without jackd, since the outputs checked here come from a
  // real server.
  if (!JackServer::Installed()) GTEST_SKIP() << "jackd is not installed (scripts/setup.sh installs it)";
  OpzioniW& w = Open();
  ASSERT_GT(w.ComboAudio->count(), 0);
  bool marked = false;
  for (QComboBox* list : {w.ComboAudio, w.ComboAudio2, w.ComboAudio3, w.ComboAudio4}) {
    // All four lists are filled from the same outputs, so their lengths have to agree.
    ASSERT_EQ(list->count(), w.ComboAudio->count());
    for (int i = 0; i < list->count(); ++i) marked = marked || list->itemText(i).endsWith(QStringLiteral("[JACK]"));
  }
  EXPECT_TRUE(marked) << Entries(*w.ComboAudio).join(QStringLiteral(" | ")).toStdString();
  w.close();
}

}  // namespace
