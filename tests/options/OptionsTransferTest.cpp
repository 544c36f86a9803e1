// The options window stored back into the settings: an untouched window gives back what it
// showed, each control's conversion, lang.def, the Apply question, and a settings file that
// cannot be written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/SettingsRecords.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "options/OptionRules.h"
#include "options/OpzioniW.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "support/Failures.h"

namespace fs = std::filesystem;

namespace {

// Tests here change settings through SaveSettings or the open window, then check two places apart:
// S() for what is in force and File() for what is on disk.
class OptionsTransfer : public OptionsWindow {
 protected:
  // The store as the window shows it: saved with `stored`, then read back as a load reads it.
  std::string Stored(const std::function<void(Settings&)>& stored) {
    // The text returned is formatted from S() after the load, not copied from the file, so it
    // holds what the window will be given to show.
    SaveSettings(stored);
    app().options().LoadOptions();
    return ParametriOpzioni::FormatFile(S());
  }
  // The answer is set before the click because the question is asked while the click is still
  // being handled.
  void Apply() {
    dialogs().AnswerMessage(platform::MsgAnswer::Yes);
    O().CmdAPPLY->click();
  }
  // Both flags are written, so the window opens with a known state for the pair whatever was
  // stored before.
  OpzioniW& OpenOnSynthesizer(bool on) {
    SaveSettings([&](Settings& s) {
      s.SoundFonts = on;
      s.MidiLse = false;
    });
    return Open();
  }
  // The raw bytes are returned, so line ends such as the "\r\n" of lang.def are compared too.
  std::string File(const std::string& name) {
    std::string bytes;
    platform::ReadWholeFile(app().InProgramFolder(name), bytes);
    return bytes;
  }
};

// For every plain control: a value it can show, other than the factory one, found from what
// the window offers (its list's entries, its slider's range). Colours all differ, so a pair of
// swapped swatches shows.
std::function<void(Settings&)> ShowableNonDefaults(OpzioniW& window) {
  std::map<std::string, double> values;
  int colour = 1;
  for (const OptionControl& row : OptionControls()) {
    const SettingRecord* record = SettingRecordByKey(row.key);
    QObject* control = window.findChild<QObject*>(QString::fromLatin1(row.control.data(), row.control.size()));
    // Skipping a row without a record here is what lets the returned function use each looked-up
    // record without a null check.
    if (!record || !control || row.control == "ComboPosSlist") continue;  // the list's place keeps its own test
    const double factory = record->def.number;
    double value = factory;
    switch (row.rule) {
      case OptionRule::Index: {
        const int count = qobject_cast<QComboBox*>(control)->count();
        // Steps to the next entry and wraps after the last. With offset -2 and 5 entries, a
        // factory value of 2 gives (2 - 2 + 1) % 5 + 2 = 3, and 6 gives 5 % 5 + 2 = 2.
        value = (int(factory) + row.offset + 1) % count - row.offset;
        break;
      }
      case OptionRule::Text: {
        const auto* list = qobject_cast<QComboBox*>(control);
        for (int i = 0; i < list->count(); ++i) {
          // Only the part before the first blank is read, so "75 %" counts as 75. The last entry
          // that differs from the factory value wins; if none differs, the factory value stays.
          const double number = list->itemText(i).split(QLatin1Char(' ')).front().toDouble();
          if (number != factory) value = number;
        }
        break;
      }
      case OptionRule::On:
        value = factory == 0 ? -1 : 0;
        break;
      case OptionRule::OnIf0:
      case OptionRule::OffIfMinus1:
        value = factory == 0 ? -1 : 0;
        break;
      // The pair for these rules is 0 and 1, where the tick rules above use 0 and -1.
      case OptionRule::Same:
      case OptionRule::OneMinus:
        value = factory == 0 ? 1 : 0;
        break;
      case OptionRule::Colour:
        // The first colour is 0x010203 and the second 0x020406. The three bytes of a colour differ
        // from each other as well, so a changed byte order alters the value.
        value = 0x010203 * colour++;
        break;
      case OptionRule::Slider:
      case OptionRule::SliderValue: {
        const auto* slider = qobject_cast<OptionSlider*>(control);
        // Takes the second position of the range, or the third when the factory value already sits
        // on the second: with a minimum of 0, a factory value of 1 gives 2.
        value = factory == slider->minimum() + 1 ? slider->minimum() + 2 : slider->minimum() + 1;
        break;
      }
      case OptionRule::Number:
      case OptionRule::WholeNumber:
        value = factory == 60 ? 70 : 60;
        break;
    }
    values[std::string(row.key)] = value;
  }
  // The map is captured by value because the caller closes the window, and opens others, before it
  // uses this function.
  return [values](Settings& s) {
    for (const auto& [key, value] : values) SetSettingNumber(SettingRecordByKey(key)->field(s), value);
    // These fields are set after the loop, so they win wherever the table also covers them. Each
    // value has to be one the window can show exactly, or the untouched window would store
    // something else.
    s.ListOrder = "AUTHOR";
    s.MaxCellChars = 48;
    // The seek slider stores thousands: position 3 gives 3000, so 7000 is position 7.
    s.FFAudioMs = 7000;
    s.ScLine = 0.25f;
    s.SlistWidth = 8000;
    // Index 1 needs a second audio output, which the fixture's default pair of outputs provides.
    s.AudioDevice = 1;
    s.AudioDeviceSec = 1;
    s.SecondTrackAudioDevice = 1;
    s.LseDevice = 1;
    s.MidiDevice = 1;
    s.DeviceMetronomo = 1;
    s.SoundFonts = true;
    s.MidiLse = true;
    s.TxtFont = "Serif";
    s.Txtbd = true;
    s.Txti = true;
    s.Txts = 14;
    s.CSF2 = "/banks/Stage.sf2";
    s.Smoothin = 120;
    s.Smoothout = 80;
    s.AsioDriver = false;  // there is no JACK output to show it on
  };
}

TEST_F(OptionsTransfer, AnUntouchedWindowStoresWhatItShowed) {
  // This first opening only serves to read what the lists and sliders offer; the settings under
  // test are stored after it is closed.
  Open();
  const auto nonDefaults = ShowableNonDefaults(O());
  O().close();
  // The width Apply stores for each entry of the song list's width.
  const int32_t entryWidths[] = {1600, 2200, 3000, 4000, 6000, 8000, 10000};
  for (const bool factory : {true, false}) {
    SCOPED_TRACE(factory ? "factory values" : "every value changed");
    const std::string stored = Stored(factory ? std::function<void(Settings&)>([](Settings&) {}) : nonDefaults);
    Open();
    // With the song list in the centre its width follows the main window's layout, which the
    // opening redoes; the window shows that width by its range, and Apply stores the range's own.
    Settings inFile;
    ASSERT_TRUE(ParametriOpzioni::ParseFile(stored, inFile));
    Settings opened = S();
    // Only the width is taken over from the file, so any other field the opening altered still
    // makes the two texts differ.
    opened.SlistWidth = inFile.SlistWidth;
    EXPECT_EQ(ParametriOpzioni::FormatFile(opened), stored) << "the opening changes nothing else";
    const int entry = O().ComboSlistWidth->currentIndex();
    // A list without a selection has index -1, which would read before the start of entryWidths,
    // so the test has to stop here.
    ASSERT_GE(entry, 0) << S().SlistWidth;
    Settings shown = S();
    shown.SlistWidth = entryWidths[entry];
    Apply();
    // A confirmed Apply also unloads the window, so the next pass opens it anew on the other set
    // of values.
    EXPECT_FALSE(app().OpzioniWLoaded());
    // The file as the transfer wrote it; applying then derives the list's width in memory.
    EXPECT_EQ(File("lxopt.ini"), ParametriOpzioni::FormatFile(shown));
  }
}

// `change` acts on the open window before Apply. `stored` runs twice, on the settings in memory
// and on those parsed from the file, so it must look only at its argument.
struct TransferCase {
  const char* what;
  std::function<void(OpzioniW&)> change;
  std::function<void(const Settings&)> stored;
};

// Each case sets whatever it checks, except the SoundFont path, which is saved before every case.
// No case therefore leans on what the one before it stored.
TEST_F(OptionsTransfer, EachControlIsStoredByItsConversion) {
  const TransferCase cases[] = {
      {"second device off", [](OpzioniW& w) {
         // A device is picked before the box is cleared, so the -1 has to come from the box and
         // not from a list without a choice.
         w.ComboAudio2->setCurrentIndex(1);
         w.CheckUseSecondDevice->setChecked(false);
       },
       [](const Settings& s) { EXPECT_EQ(s.AudioDeviceSec, -1); }},
      {"second device on", [](OpzioniW& w) {
         w.CheckUseSecondDevice->setChecked(true);
         w.ComboAudio2->setCurrentIndex(1);
       },
       [](const Settings& s) { EXPECT_EQ(s.AudioDeviceSec, 1); }},
      {"automatic start and note-off ticked", [](OpzioniW& w) {
         w.NOStartSubito->setChecked(true);
         w.noteOFF->setChecked(true);
       },
       [](const Settings& s) {
         // Both boxes work in reverse: a tick stores 0 and a clear box stores 1, as the next case
         // shows.
         EXPECT_EQ(s.Autostart, 0);
         EXPECT_EQ(s.ModalitaNoteOff, 0);
       }},
      {"automatic start and note-off clear", [](OpzioniW& w) {
         w.NOStartSubito->setChecked(false);
         w.noteOFF->setChecked(false);
       },
       [](const Settings& s) {
         EXPECT_EQ(s.Autostart, 1);
         EXPECT_EQ(s.ModalitaNoteOff, 1);
       }},
      {"boxes that mean the opposite", [](OpzioniW& w) {
         w.CheckStop->setChecked(true);
         w.CheckVideoEngine->setChecked(false);
         w.CheckStyleDisable->setChecked(false);
       },
       [](const Settings& s) {
         EXPECT_FALSE(s.AutoNext);
         EXPECT_TRUE(s.VideoOnDx);
         EXPECT_TRUE(s.Styledmenu);
       }},
      {"seek step", [](OpzioniW& w) { w.SliderFw->setValue(3); },
       [](const Settings& s) { EXPECT_EQ(s.FFAudioMs, 3000); }},
      {"numbers read from the entries", [](OpzioniW& w) {
         w.ComboExtraDim->setCurrentText(QStringLiteral("75 %"));
         w.ComboTko->setCurrentText(QStringLiteral("80 %"));
         w.ComboCellHeight->setCurrentText(QStringLiteral("12 Pt."));
         w.ComboWait->setCurrentText(QStringLiteral("9999"));
       },
       [](const Settings& s) {
         // ScLine takes a hundredth of the entry's number, 75 giving 0.75, while the other three
         // keep the number as it is. A float holds 0.75 exactly, so plain equality works.
         EXPECT_EQ(s.ScLine, 0.75f);
         EXPECT_EQ(s.TkoVol, 80);
         EXPECT_EQ(s.CellSizeY, 12);
         EXPECT_EQ(s.DelayMS, 9999);
       }},
      {"first entries", [](OpzioniW& w) {
         for (QComboBox* list : {w.ComboRowList, w.ComboSlistCol, w.ComboChordBarCells, w.ComboNotation})
           list->setCurrentIndex(0);
       },
       [](const Settings& s) {
         // Each list has its own distance between index and value: index 0 means 2 rows, 1 column,
         // 3 cells or notation -1.
         EXPECT_EQ(s.RowsSlist, 2);
         EXPECT_EQ(s.MainCols, 1);
         EXPECT_EQ(s.Chordbarcells, 3);
         EXPECT_EQ(s.ChrdNotate, -1);
       }},
      {"widths, with the list at the side", [](OpzioniW& w) {
         // The side position is chosen because a list in the centre takes its width from the main
         // window's layout, and the width in memory could then differ from the entry's 8000.
         w.ComboPosSlist->setCurrentIndex(0);
         w.ComboSlistWidth->setCurrentIndex(5);
       },
       [](const Settings& s) {
         EXPECT_EQ(s.PosSlist, 0);
         EXPECT_EQ(s.SlistWidth, 8000);
       }},
      {"the lyric colours in their pairs", [](OpzioniW& w) {
         w.ShapeKarColor[0]->SetFillColor(0x111111);
         w.ShapeBackColor[0]->SetFillColor(0x222222);
       },
       [](const Settings& s) {
         // The pairs cross over: the ShapeKarColor swatch is stored in BackText and the
         // ShapeBackColor swatch in ColoreKaraoke.
         EXPECT_EQ(s.BackText[0], 0x111111);
         EXPECT_EQ(s.ColoreKaraoke[0], 0x222222);
       }},
      {"smoothing and CD+G offset from their labels", [](OpzioniW& w) {
         w.LabelIN->setText(QStringLiteral("90"));
         w.LabelOUT->setText(QStringLiteral("30 ms"));
         w.LblCDGD->setText(QStringLiteral("+250"));
         // With its signals blocked, the slider can move to -700 without its handlers rewriting
         // the label. The stored 250 then proves that the label is read and not the slider.
         w.SliderCDGD->blockSignals(true);
         w.SliderCDGD->setValue(-700);
       },
       [](const Settings& s) {
         EXPECT_EQ(s.Smoothin, 90);
         EXPECT_EQ(s.Smoothout, 30);
         EXPECT_EQ(s.CDGOffSet, 250);
       }},
      {"numbers rounded half to even", [](OpzioniW& w) {
         w.labelbaseVol->setText(QStringLiteral("62.5"));
         w.VolMetT[0]->setText(QStringLiteral("63.5"));
       },
       [](const Settings& s) {
         // Both values lie halfway and go to the even neighbour: 62.5 down to 62, 63.5 up to 64.
         // Rounding halves up would give 63 for the first.
         EXPECT_EQ(s.BaseMidiVol, 62);
         EXPECT_EQ(s.MetronV1, 64);
       }},
      {"the SoundFont kept", [](OpzioniW&) {}, [](const Settings& s) { EXPECT_EQ(s.CSF2, "/stored/bank.sf2"); }},
  };
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.what);
    SaveSettings([](Settings& s) { s.CSF2 = "/stored/bank.sf2"; });
    OpzioniW& w = Open();
    c.change(w);
    Apply();
    c.stored(S());
    Settings inFile;
    ASSERT_TRUE(ParametriOpzioni::ParseFile(File("lxopt.ini"), inFile));
    c.stored(inFile);
  }
}

// A value that does not fit its setting leaves the setting as it was.
TEST_F(OptionsTransfer, ListsWithoutASelectionLeaveTheirSettings) {
  SaveSettings([](Settings& s) {
    s.MTTaskMidiEngine = 4;
    s.SLISTFONT = "No Such Font At All";
  });
  Open();
  Apply();
  EXPECT_EQ(S().MTTaskMidiEngine, 4);
  EXPECT_EQ(S().SLISTFONT, "No Such Font At All");
}

TEST_F(OptionsTransfer, TheLanguageGoesToLangDefAndTheTextsChangeOnlyWhenChosen) {
  struct LanguageCase {
    const char* inUse;
    int chosen;  // -1: the list left as the load set it
    const char* stored;
    const char* cancelText;
  };
  // The order matters: the second case expects the German texts that the first one put in force,
  // because it sets none itself.
  const LanguageCase cases[] = {
      {"EN", 2, "DE", "Abbrechen"},
      {"XX", -1, "XX", "Abbrechen"},  // no entry for the code in use: it is written back, no texts set
      {"DE", 0, "EN", "Cancel"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.stored);
    // The code in use decides where the list starts. The third case needs "DE" here so that
    // choosing entry 0 is a real change, since Qt sends no index signal when the index stays the
    // same.
    app().startupFlags().LanguageCode = c.inUse;
    OpzioniW& w = Open();
    if (c.chosen >= 0) w.ComboLanguage->setCurrentIndex(c.chosen);
    // Only a choice raises the flag to -1; filling the list and selecting the code in use while
    // loading must leave it at 0.
    EXPECT_EQ(w.LanguageChanged, c.chosen >= 0 ? -1 : 0);
    Apply();
    EXPECT_EQ(File("lang.def"), std::string(c.stored) + "\r\n");
    EXPECT_EQ(app().startupFlags().LanguageCode, c.stored);
    EXPECT_EQ(app().LangText(89), c.cancelText);
  }
}

TEST_F(OptionsTransfer, ApplyAnsweredNoStoresNothingAndKeepsTheWindow) {
  const std::string settings = File("lxopt.ini");
  // Gives lang.def a known content to compare with later. The text goes in without a line end, and
  // the file holds "EN\r\n".
  app().utility().SaveTextFile(app().InProgramFolder("lang.def"), "EN");
  OpzioniW& w = Open();
  w.CheckWatch->setChecked(!w.CheckWatch->isChecked());
  w.ComboLanguage->setCurrentIndex(1);
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  // The button is clicked directly because Apply() would answer Yes.
  w.CmdAPPLY->click();
  EXPECT_TRUE(ShowedDialog("Warning!", "Confirm new settings ?"));
  EXPECT_TRUE(app().OpzioniWLoaded());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(File("lxopt.ini"), settings);
  EXPECT_EQ(File("lang.def"), "EN\r\n");
  w.close();
}

// The choices stand though the file keeps its old values.
TEST_F(OptionsTransfer, AFileThatCannotBeWrittenKeepsTheChoicesInForce) {
  // The setting starts as false, so the tick made below is a real change and the file's old value
  // can be told from the new one.
  SaveSettings([](Settings& s) { s.Watch = false; });
  OpzioniW& w = Open();
  w.CheckWatch->setChecked(true);
  w.ComboRowList->setCurrentIndex(4);
  const std::string before = File("lxopt.ini");
  // The lambda returns true only to suit the helper, whose result is not used here.
  RunWithReadOnlyFolder(app().ProgramFolder(), [&] {
    Apply();
    return true;
  });
  const auto& shown = dialogs().shown();
  // Only error dialogs that name lxopt.ini are counted, so a message about another file does not
  // affect the result.
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const auto& d) { return d.title == "Error!" && d.text.find("lxopt.ini") != std::string::npos; }),
            1);
  EXPECT_EQ(File("lxopt.ini"), before);
  EXPECT_TRUE(S().Watch);
  // Entry 4 means 6 rows, as the list begins at 2.
  EXPECT_EQ(S().RowsSlist, 6);
  // isVisibleTo asks whether the label would show if the main window did, so the check holds even
  // when that window is not on screen.
  EXPECT_TRUE(W().LabelWatch->isVisibleTo(&W()));
}

TEST_F(OptionsTransfer, TheSynthesizerSwitchesKeepTheirListsInStep) {
  // The expected states follow one rule: the synthesizer's list is enabled while the synthesizer
  // is ticked, the metronome's while it is not, and the MIDI list when it is clear or both are in
  // use.
  struct Step {
    const char* what;
    std::function<void(OpzioniW&)> act;
    bool synth, both, midiList, metronomeList, synthList;
  };
  const Step steps[] = {
      {"MIDI with the synthesizer ticked", [](OpzioniW& w) { w.MidiAndSynth->setChecked(true); }, true, true, true,
       false, true},
      {"MIDI with the synthesizer cleared", [](OpzioniW& w) { w.MidiAndSynth->setChecked(false); }, true, false,
       false, false, true},
      {"both again, then the synthesizer cleared", [](OpzioniW& w) {
         w.MidiAndSynth->setChecked(true);
         w.SynthEngine->setChecked(false);
       },
       false, false, true, true, false},
  };
  OpzioniW& w = OpenOnSynthesizer(false);
  // The steps share one window and each starts from the state the last one left. Ticking
  // MidiAndSynth must tick SynthEngine too, and clearing SynthEngine must clear both.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(w);
    EXPECT_EQ(w.SynthEngine->isChecked(), step.synth);
    EXPECT_EQ(w.MidiAndSynth->isChecked(), step.both);
    EXPECT_EQ(w.OutputDevCombo->isEnabled(), step.midiList);
    EXPECT_EQ(w.OutputDevMetronomo->isEnabled(), step.metronomeList);
    EXPECT_EQ(w.ComboAudio4->isEnabled(), step.synthList);
    // Nothing here resets the flag between steps, so it must be raised by the first and stay
    // raised.
    EXPECT_EQ(w.AudioSetupChanged, -1);
  }
  w.close();
}

}  // namespace
