// The options window's pages and captions, and what its opening and closing do to the rest of
// the program: the key poll held off, the MIDI outputs closed while it is open and opened
// again, however it is closed, with the main window showing no song.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <functional>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "platform/RecordingMidiOut.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "support/TempFolder.h"

namespace {

// Opens the options window through the fixture's Open(), reads its controls through O() and closes
// it again. The first group of tests looks at the window by itself: which page is showing, which
// pages are locked, how the controls stand when made and what captions a language gives. The
// second group sets up the main window, the booked next song, the ports or the settings first,
// then checks how an opening and a closing change them. A test that opens the window in a loop
// closes it before the next pass.
class OptionPages : public OptionsWindow {};

TEST_F(OptionPages, APageButtonShowsItsPageBelowTheGridAndReleasesTheOthers) {
  Open();
  EXPECT_EQ(O().windowTitle(), QStringLiteral("Lyravox  Options"));
  EXPECT_TRUE(O().Frame[0]->isVisible());
  // These are the four pages that can be opened. The walk begins away from page 0, which the
  // opening already shows, and visits page 4 twice, so coming back to a page that was left is
  // covered too.
  for (int page : {4, 1, 2, 0, 4}) {
    SCOPED_TRACE(page);
    O().Option1[size_t(page)]->click();
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(O().Frame[size_t(i)]->isVisible(), i == page) << "frame " << i;
      if (i != page) {
        EXPECT_EQ(O().Option1[size_t(i)]->Value(), 0) << "button " << i;
      }
    }
    const QRect frame = O().Frame[size_t(page)]->geometry();
    // Button 5 is the last of the bottom row, so its right and bottom edges are those of the whole
    // grid. QRect::right() is the last pixel inside, one less than left plus width: a grid ending
    // at right() 399 needs a frame 400 wide.
    const QRect corner = O().Option1[5]->geometry();
    EXPECT_EQ(frame.left(), 0);
    EXPECT_EQ(frame.width(), corner.right() + 1);
    // bottom() is also the last pixel inside the button, so a strictly greater top means no
    // overlap. With the next check the gap can be 0 to 7 pixels: top at bottom + 1 touches the
    // grid, top at bottom + 8 leaves 7 free.
    EXPECT_GT(frame.top(), corner.bottom());
    EXPECT_LE(frame.top(), corner.bottom() + 8) << "just below the grid";
    EXPECT_FALSE(O().FrameNotUsed->isVisible());
  }
  // The grid: the top row holds pages 0, 1, 4, 2; the bottom row 7, 6, 3, 5.
  const int order[2][4] = {{0, 1, 4, 2}, {7, 6, 3, 5}};
  // Each button is compared with its left neighbour, so the columns start at 1. In the bottom row
  // the first pair is buttons 7 and 6. The first column needs no check of its own, since both
  // buttons of a pair must share the same top, 0 or 32.
  for (int row = 0; row < 2; ++row)
    for (int column = 1; column < 4; ++column) {
      const QRect left = O().Option1[size_t(order[row][column - 1])]->geometry();
      const QRect right = O().Option1[size_t(order[row][column])]->geometry();
      EXPECT_EQ(right.left(), left.right() + 1);
      EXPECT_EQ(right.top(), left.top());
      EXPECT_EQ(right.top(), row * 32);
    }
  O().close();
}

TEST_F(OptionPages, TheHiddenPagesCannotBeOpened) {
  Open();
  // Together with 0, 1, 2 and 4 these make up the eight pages. Qt's click() does nothing on a
  // disabled button, so page 0 from the opening has to stay in view through the whole loop.
  for (int page : {3, 5, 6, 7}) {
    SCOPED_TRACE(page);
    EXPECT_FALSE(O().Option1[size_t(page)]->isEnabled());
    O().Option1[size_t(page)]->click();
    EXPECT_TRUE(O().Frame[0]->isVisible());
    EXPECT_FALSE(O().Frame[size_t(page)]->isVisible());
  }
  EXPECT_FALSE(O().FrameNotUsed->isVisible());
  EXPECT_EQ(O().FrameNotUsed->title(), QStringLiteral("Frame1"));
  O().close();
}

// The controls as made, before a load sets them.
TEST_F(OptionPages, ControlsStartInTheirDesignedStates) {
  // This window is built directly and never shown, so isVisible() would be false for every control
  // in it. The checks below use isHidden(), which tells whether the control itself was hidden.
  OpzioniW made(app());
  for (QCheckBox* box : {made.Primanota, made.LightLoad, made.UltimaNota, made.CheckOnlySelectedCtr, made.CheckLocMode,
                         made.CheckMetric, made.CheckUseSecondDevice})
    EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  for (QWidget* w : std::initializer_list<QWidget*>{made.CheckAsioDriver, made.SynthEngine, made.MidiAndSynth,
                                                    made.ComboMidiInputs, made.ComboKeySens, made.FrameNotUsed})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_FALSE(made.ComboSlistWidth->isEnabled());
  for (int page = 0; page < 8; ++page) EXPECT_EQ(made.Frame[size_t(page)]->isHidden(), page != 0) << page;
}

// Captions a language names, and those that read the same in every language.
TEST_F(OptionPages, CaptionsComeInTheLanguageOfTheTextsAndSomeAreFixed) {
  // control is the object name that Find() looks up. A null text means that the language has no
  // expectation for that control, and its pass compares nothing.
  struct CaptionCase {
    const char* control;
    const char* english;
    const char* italian;
  };
  const CaptionCase cases[] = {
      {"Option1(0)", "General Options", "Opzioni generali"},
      {"Option1(2)", "Audio / Video", "Audio / Video"},
      {"Option1(5)", "CDG / Video", "CDG / Video"},
      {"Option1(6)", "SongList", "SongList"},
      {"Label11", "Min dyn (1-80):", "Min dyn (1-80):"},
      {"Label12", "Max dyn (80-127):", "Max dyn (80-127):"},
      {"Label33(0)", "Midi tracks Vol % (1 - 100):", "Midi tracks Vol % (1 - 100):"},
      {"LabelKB(1)", "Regular(ALT)", "Normale(ALT)"},
      {"LabelKO(1)", "Filling(ALT)", nullptr},
      {"CheckSlistBold", "Bold", "Bold"},
      {"LabelSpaceBar(1)", "Search Window position", "Search Window position"},
      {"Label9", "Resolution Timer (ms)", "Risoluzione timer (ms)"},
      {"Label1", "MIDI devices found: 2", "Dispositivi MIDI trovati: 2"},
      {"LabelSysexEsempio", "Example\r\nF0 43 10 4C 00 00 7E 00 F7\r\nF0 41 10 42 12 40 00 04 72 4A F7", nullptr},
      {"vbkExport", "..Export", "..Export"},
  };
  for (const char* code : {"EN", "IT"}) {
    SCOPED_TRACE(code);
    StartInLanguage(code);
    Open();
    for (const CaptionCase& c : cases) {
      SCOPED_TRACE(c.control);
      QString text;
      // A name belongs to a button or to a label, and the lookup that finds it supplies the text.
      // If neither does, the text stays empty and the comparison fails, because no expected
      // caption is empty.
      if (auto* button = Find<QAbstractButton>(c.control)) text = button->text();
      if (auto* label = Find<QLabel>(c.control)) text = label->text();
      // The string_view compares the letters of the code; == between two char pointers would
      // compare addresses.
      const char* want = std::string_view(code) == "EN" ? c.english : c.italian;
      if (want) {
        EXPECT_EQ(text.toStdString(), want);
      }
    }
    // The page title belongs to a group box, which the button and label lookups in the loop do not
    // reach.
    EXPECT_EQ(O().Frame[2]->title(), std::string_view(code) == "EN" ? QStringLiteral("Audio Options")
                                                                      : QStringLiteral("Opzioni Audio"));
    O().close();
  }
}

// A language the start did not know leaves the texts empty: only the fixed captions show.
TEST_F(OptionPages, WithoutLanguageTextsOnlyTheFixedCaptionsShow) {
  StartInLanguage("XX");
  Open();
  const QSet<QString> fixed = {
      "Audio / Video", "CDG / Video", "SongList", "Song List", "Chord TxT", "Frame1", "..Export", "..Import",
      "SONG LIST", "LANGUAGE", "Screen Double Buffer", "Background", "Selection", "Midi Song", "Audio Song",
      "Song CDG", "Video Song", "...", "Midi tracks Vol % (1 - 100):", "Min dyn (1-80):", "Max dyn (80-127):",
      "Refresh", "MultiTask preload", "Pre-Load Audio", "FILES VIDEO", "Audio Delay (ms) :", "<--- Pick a Colour",
      "<--- Font", "Stretching", "Style", "CDG-OffSet (ms) :", "RED", "BLUE", "GREEN", "CDGi (Expert Users)",
      "Bias-Color  (Amount min-max)", "SongList Font", "Bold", "Text Song", "Image Song", "Midi Grove Song",
      "Audio Groove Song", "Executed (Cell)", "Internet Stream/Radio", "Chord Bar", "<--- Font TXT", "Example",
      "Light load", "Midi Out + LSE", "Test", "Talkover Volume", "Midi Input", "1          2", "Vol (1-127)", "OUT",
      "Smooth OUT (ms)", "Smooth IN (ms)", "Monitor BANNER", "Search Window position", "(ALT)"};
  // Labels that show values, not captions.
  const QSet<QString> values = {"LabelRistimer", "labelGrFW", "LabelBuff", "LblAD", "LabeloffsetValue", "LblCDGD",
                                "LabelIN", "LabelOUT", "LabelFont", "Label1"};
  // Collects the captions on all pages, hidden ones included, since findChildren() searches the
  // whole tree and does not ask whether a control is visible. Labels named in values are left out
  // because their text is data.
  QSet<QString> shown;
  for (const QAbstractButton* button : O().findChildren<QAbstractButton*>())
    if (!button->text().isEmpty()) shown << button->text();
  for (const QLabel* label : O().findChildren<QLabel*>())
    if (!label->text().isEmpty() && !values.contains(label->objectName())) shown << label->text();
  for (const QGroupBox* frame : O().findChildren<QGroupBox*>())
    if (!frame->title().isEmpty()) shown << frame->title();
  // subtract() changes shown itself, so a failure prints just the captions that are not in the
  // fixed set: from "Bold" and "Cancel" only "Cancel" would remain. A fixed caption that is absent
  // does not fail here.
  EXPECT_TRUE(shown.subtract(fixed).isEmpty()) << shown.values().join(QStringLiteral(" | ")).toStdString();
  // These controls take their caption from the language texts, so without texts they must be
  // blank. Every entry has to be a button or a label, as the second cast is used without a check.
  for (QWidget* w : std::initializer_list<QWidget*>{O().Option1[0], O().CmdAPPLY, O().Label4, O().CheckStop,
                                                    O().LabelKB[0], O().SynthEngine})
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text().isEmpty()
                                                  : qobject_cast<QLabel*>(w)->text().isEmpty())
        << w->objectName().toStdString();
  EXPECT_TRUE(O().Frame[0]->title().isEmpty());
  O().close();
}

struct CloseCase {
  const char* how;
  std::function<void(OptionsWindow&, OpzioniW&)> close;
};

class OpenAndClose : public OptionsWindow {
 protected:
  // Turns the name of a case into the user's action. A name that matches none of the three leaves
  // the window open.
  void Close(OpzioniW& window, const char* how) {
    if (std::string_view(how) == "Cancel") window.Command1->click();
    // The key goes to a list inside the window, so this case also needs Esc to close the window
    // when a child control receives it.
    if (std::string_view(how) == "Esc") PressKey(window.ComboKar, Qt::Key_Escape);
    if (std::string_view(how) == "close box") window.close();
  }
};

TEST_F(OpenAndClose, WhileOpenTheOutputsAreClosedAndEveryCloseGivesThemAndTheMainWindowBack) {
  for (const char* how : {"Cancel", "Esc", "close box"}) {
    SCOPED_TRACE(how);
    auto& playlist = app().playlist();
    // The booking and the three labels get values that differ from those expected after the close,
    // so that the checks below can't pass on what was there before.
    playlist.NextSong.cell = {"Next", "/songs/b.mid", "MID", 8, 0, ""};
    playlist.NextSong.kind = 1;
    W().labelTitleNext->setText(QStringLiteral("Next"));
    W().LabelTitle->setText(QStringLiteral("Song"));
    W().LabelCurrent->setText(QStringLiteral("Song - Singer"));
    // On the second and third pass this also depends on the previous close having opened the
    // output again.
    ASSERT_TRUE(midiPorts().IsOpen(0));
    OpzioniW& window = Open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(playlist.OptionsDialogOpen, -1);
    EXPECT_FALSE(midiPorts().IsOpen(0));
    EXPECT_EQ(window.IsLoading, 0);
    // Hidden by hand, so that finding the main window visible afterwards is the work of the close.
    W().hide();
    Close(window, how);
    EXPECT_FALSE(app().OpzioniWLoaded());
    EXPECT_EQ(playlist.OptionsDialogOpen, 0);
    EXPECT_TRUE(midiPorts().IsOpen(0));
    EXPECT_TRUE(W().isVisible());
    EXPECT_EQ(W().LabelTitle->text(), QStringLiteral("No song Loaded"));
    EXPECT_EQ(W().labelTitleNext->text(), QStringLiteral("STOP"));
    EXPECT_TRUE(W().LabelCurrent->text().isEmpty());
    EXPECT_TRUE(playlist.NextSong.cell.title.empty());
    // A cleared cell has a type of three spaces, unlike its title and path, which become empty.
    EXPECT_EQ(playlist.NextSong.cell.type, "   ");
    EXPECT_TRUE(playlist.NextSong.cell.path.empty());
    EXPECT_FALSE(booking::HasBooking(playlist)) << "the label says STOP: the end of a song starts nothing";
  }
}

// A window closed just before the program ends is deleted with it, not left to take an event
// once the modules its handlers reach are gone.
TEST_F(OpenAndClose, AWindowClosedAsTheProgramEndsGoesWithIt) {
  // A QPointer turns null when its object is destroyed, so the test can ask about the window
  // without touching freed memory.
  const QPointer<OpzioniW> window = &Open();
  Close(*window, "Cancel");
  ASSERT_FALSE(window.isNull()) << "closed from its own handler, it is deleted later";
  Restart();
  EXPECT_TRUE(window.isNull());
}

// The load shows the settings in memory: what the program changed there without saving is
// shown and kept, and the opening writes nothing.
TEST_F(OpenAndClose, TheLoadShowsTheSettingsInMemory) {
  SaveSettings([](Settings& s) { s.CSF2 = "/stored/bank.sf2"; });
  // The file and the memory now hold different banks: a load that read the file would show the
  // stored one. Comparing all bytes of the file catches a write of any setting.
  const std::string stored = ReadFileBytes(app().options().FilePath());
  S().CSF2 = "/changed/in/memory.sf2";
  Open();
  EXPECT_EQ(S().CSF2, "/changed/in/memory.sf2");
  EXPECT_EQ(O().SoundFontFile, "/changed/in/memory.sf2");
  EXPECT_EQ(ReadFileBytes(app().options().FilePath()), stored);
  O().close();
}

// With MIDI input offered, the window closes the input while open and lists its ports.
TEST_F(OpenAndClose, MidiInputListedWhenOfferedAndOpenedAgainAtTheClose) {
  struct InputCase {
    int stored;
    int selected;
  };
  app().featureSwitches().MidiInput = -1;
  // The list has "<off>" as entry 0, so a stored 1 means the first port, which is port 0. Values 2
  // and 7 lie past the single port: they select "<off>" and open nothing at the close.
  for (const InputCase c : {InputCase{1, 1}, InputCase{0, 0}, InputCase{2, 0}, InputCase{7, 0}}) {
    SCOPED_TRACE(c.stored);
    SaveSettings([&](Settings& s) { s.MidiIn = c.stored; });
    // With 1 stored this opens the input before the window does its work, so the -1 checked next
    // shows that the opening closed it.
    app().midiInput().OpenMidiInput();
    Open();
    EXPECT_EQ(midiInPorts().OpenPort(), -1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Entries(*O().ComboMidiInputs), (QStringList{"<off>", "Keyboard"}));
    EXPECT_EQ(O().ComboMidiInputs->currentIndex(), c.selected);
    EXPECT_FALSE(O().ComboMidiInputs->isHidden());
    EXPECT_FALSE(O().LabelmidiInput[0]->isHidden());
    O().close();
    EXPECT_EQ(midiInPorts().OpenPort(), c.stored == 1 ? 0 : -1);
  }
}

}  // namespace
