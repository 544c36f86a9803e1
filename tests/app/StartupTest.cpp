/*
 * Drives the program's start-up sequence inside a test fixture and checks what it leaves behind:
 * windows, progress steps, language, settings, loaded songs, bank and drum tables. Tests that need
 * a working program folder prepare it first, put their settings, files or command text in place,
 * and only then call Run(), because the sequence acts on what it finds at that moment.
 * Table-driven tests call Restart() so that one case does not inherit another's program state.
 * Song loaders are replaced by lambdas that record paths, so a load shows up as an entry in a
 * vector. A few tests skip the full sequence and call a single window or helper directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "audio/Synthesizer.h"
#include "app/ConstLang.h"
#include "mainwindow/FormLoading.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "import/SiaeLog.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "playlist/SongCell.h"
#include "songdb/DrumPartMap.h"
#include "support/AppFixture.h"
#include "support/SynthListening.h"
#include "synth/BankSelectTable.h"

namespace fs = std::filesystem;

namespace {

// What the start-up window shows each time its progress bar or step caption is painted.
struct Step {
  // Value of the progress bar named "Loading", paired with the text of the label "info" at the
  // same moment.
  int progress;
  std::string caption;
  // Needed twice: to drop repeated paints while recording, and to compare the whole recorded list
  // with the expected one.
  bool operator==(const Step&) const = default;
};

// googletest picks this up to print steps in readable form when the lists differ.
std::ostream& operator<<(std::ostream& os, const Step& s) { return os << "{" << s.progress << ", " << s.caption << "}"; }

// Watches paint events from an application-wide event filter, so it needs no pointer to the
// start-up window and can be installed before that window exists.
class StepRecorder : public QObject {
 public:
  // Steps in the order they were painted; neighbours differ, though an earlier state may come back
  // later.
  std::vector<Step> steps;

 protected:
  // Samples the window before the paint is delivered. Returning false on every path lets the event
  // go on to its widget, so recording does not alter what is drawn.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    // The filter sees events of objects that are not widgets too; for those the cast gives null.
    // The object name of the top-level window then tells the start-up window from others.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window()->objectName() != "FormLoading") return false;
    if (widget->objectName() != "info" && widget->objectName() != "Loading") return false;
    const QWidget* window = widget->window();
    // Both values are read whichever of the two widgets is being painted. A bar move followed by a
    // new caption therefore gives two steps, such as {8, "Start"} and then {8, "Reading Options"}.
    const Step now{window->findChild<QProgressBar*>("Loading")->value(),
                   window->findChild<QLabel*>("info")->text().toStdString()};
    // One change can cause several paints, and bar and caption may both repaint for it. Comparing
    // with the last entry keeps one step per visible state.
    if (steps.empty() || !(steps.back() == now)) steps.push_back(now);
    return false;
  }
};

class StartUp : public AppFixture {
 protected:
  // The recorders are installed before any test body runs, so a song loaded during the start-up is
  // caught as well.
  StartUp() {
    app().songLoaders().SetMidiLoader([this](const std::string& p) { midiLoads.push_back(p); });
    app().songLoaders().SetAudioLoader([this](const std::string& p) { audioLoads.push_back(p); });
  }

  // The ASSERT macro needs a function returning void, and on failure it leaves only this helper,
  // not the calling test.
  void PrepareFolder() { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }

  // Tests wrap the result in ASSERT_TRUE, since the checks after it use the main window.
  bool Run() { return SUB_MAIN::StartUp(app()); }

  std::vector<std::string> midiLoads;
  std::vector<std::string> audioLoads;
};

TEST_F(StartUp, EndsWithTheMainWindowShownAndTheStartUpWindowGone) {
  PrepareFolder();
  // A value other than 0 is planted here so that the 0 expected below proves the start-up reset
  // it.
  app().playlist().CurrentSong.kind = 2;
  ASSERT_TRUE(Run());
  EXPECT_FALSE(app().FormLoadingLoaded());
  ASSERT_TRUE(app().MainwLoaded());
  const Mainw& main = app().mainw();
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(main.windowTitle().toStdString(), "Lyravox Vido 7.0");
  // Set flags hold -1 here rather than 1, so a comparison with 1 would fail.
  EXPECT_EQ(app().startupFlags().MainWindowLoaded, -1);
  EXPECT_TRUE(app().receiveMessage().Hooked());
  EXPECT_EQ(app().playlist().CurrentSong.kind, 0);
  EXPECT_FALSE(main.ImageLogo->pixmap().isNull());
  EXPECT_TRUE(fs::exists(app().options().FilePath()));
  // No command text was set, so neither recorder may have been called.
  EXPECT_TRUE(midiLoads.empty() && audioLoads.empty());
}

TEST_F(StartUp, ProgressAndStepCaptionsFollowTheSequence) {
  PrepareFolder();
  StepRecorder recorder;
  // Installed on the application object because the window to watch is created only inside Run().
  QCoreApplication::instance()->installEventFilter(&recorder);
  ASSERT_TRUE(Run());
  QCoreApplication::instance()->removeEventFilter(&recorder);
  // The bar usually moves before the caption changes, which is why most captions first appear
  // beside the number of the step before. A step is recorded only when painted: two changes
  // without a paint between them would merge into one entry and break this list.
  const std::vector<Step> expected = {
      {4, "Start"},
      {8, "Start"},
      {8, "Reading Options"},
      {15, "Reading Options"},
      {15, "Reading images and media data"},
      // The main window's load, nested.
      {30, "Reading images and media data"},
      {30, "Check Trasparency"},
      {35, "Check Trasparency"},
      {35, "Sizing Windows"},
      {45, "Sizing Windows"},
      {50, "Sizing Windows"},
      {55, "Sizing Windows"},
      {55, "Check Upgrades"},
      {65, "Check Upgrades"},
      {65, "Init AudioEngine"},
      {70, "Init AudioEngine"},
      {70, "Init Graphics Engine"},
      {75, "Init Graphics Engine"},
      {75, "Init Lyravox Synth Engine"},
      {75, "Init Lyravox Synth Engine/Done"},
      {75, "Init Video"},
      {75, "Init Video OK"},
      {75, "OpenAll Midi"},
      {75, "Check safe mode"},
      {75, "Open Midi IN"},
      {80, "Open Midi IN"},
      {80, "Init Midi Timers"},
      {80, "Flushing memory"},
      // Back in the start-up window's own sequence.
      {90, "Flushing memory"},
      {90, "Creating windows"},
      {90, "Resizing Background0"},
      {90, "Unload -Loading Form0"},
  };
  EXPECT_EQ(recorder.steps, expected);
}

TEST_F(StartUp, StartUpWindowLooksAsDesigned) {
  PrepareFolder();
  // Asking for the window directly, without Run(), keeps it open for measuring; the full sequence
  // ends with it unloaded.
  FormLoading& window = app().formLoading();
  EXPECT_EQ(window.windowTitle().toStdString(), "Loading Lyravox");
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.size(), QSize(438, 214));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(12, 12, 12));
  EXPECT_EQ(window.LabelRelease->text().toStdString(), "Release 7.0.00");
  EXPECT_EQ(window.Label1->text().toStdString(), "Loading...");
  EXPECT_EQ(window.ImageLogo->pixmap().size(), QSize(336, 84));
  EXPECT_EQ(window.Loading->geometry(), QRect(9, 164, 423, 24));
  // The bar in the border's colour over black.
  const QImage shot = window.grab().toImage();
  // Both sample points lie at half the bar's height of 24 and two pixels in from its ends, clear
  // of the edge. With the geometry above that is (11, 176) and (429, 176), since the right edge of
  // a QRect is 9 + 423 - 1 = 431.
  const QPoint barStart = window.Loading->geometry().topLeft() + QPoint(2, 12);
  const QPoint barEnd = window.Loading->geometry().topRight() + QPoint(-2, 12);
  EXPECT_EQ(QColor(shot.pixel(barStart)), QColor(85, 160, 183));
  EXPECT_EQ(QColor(shot.pixel(barEnd)), QColor(Qt::black));
  EXPECT_EQ(QColor(shot.pixel(0, 100)), QColor(85, 160, 183));
  app().UnloadFormLoading();
}

// One content of lang.def with the language it must lead to, seen in the program's own text and in
// Qt's.
struct LanguageCase {
  const char* name;
  std::optional<std::string> langDef;  // nothing: no file
  std::string code;
  std::string warningTitle;  // text 115 in that language
  std::string yesButton;     // the "Yes" of Qt's own dialogs
  // Points Qt's translations at a folder that does not exist; the program's own texts must still
  // follow lang.def.
  bool qtTranslationsMissing = false;
};

TEST_F(StartUp, LanguageFileChoosesTheTextsAndABadOneStillReachesTheMainWindow) {
  // Text 115 reads the same in the Italian and English rows, so there only the code and the "Yes"
  // button tell the languages apart. The rows from "missing" down expect English: codes count only
  // in upper case, and unknown content is no error.
  const std::vector<LanguageCase> cases = {
      {"Italian", "IT\r\n", "IT", "Warning!", "Sì"},
      {"German", "DE\r\n", "DE", "Warnung!", "Ja"},
      {"French without line end", "FR", "FR", "Attention!", "Oui"},
      {"English", "EN\r\n", "EN", "Warning!", "Yes"},
      {"Italian without Qt's translation", "IT\r\n", "IT", "Warning!", "Yes", true},
      {"missing", std::nullopt, "EN", "Warning!", "Yes"},
      {"empty", "", "EN", "Warning!", "Yes"},
      {"garbage", "\x89PNG\r\n", "EN", "Warning!", "Yes"},
      {"lower case", "de\r\n", "EN", "Warning!", "Yes"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    PrepareFolder();
    // Has to come before Run(), which is when the language is chosen.
    if (c.qtTranslationsMissing) app().lang().SetQtTranslationsFolder(QString::fromStdString(home() + "/none"));
    const std::string langDef = app().InProgramFolder("lang.def");
    // Clears whatever lang.def the folder holds, so the "missing" case really has none. Removing a
    // file that is not there is no error.
    fs::remove(langDef);
    if (c.langDef) WriteFileBytes(langDef, *c.langDef);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(app().mainw().isVisible());
    EXPECT_EQ(app().startupFlags().LanguageCode, c.code);
    EXPECT_EQ(app().LangText(115), c.warningTitle);
    const QDialogButtonBox box(QDialogButtonBox::Yes);
    // Qt may put an ampersand in the caption to mark the shortcut key; it is removed so that only
    // the word is compared.
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')).toStdString(), c.yesButton);
    // A file that is not there says so.
    EXPECT_EQ(ShowedDialog("Error!", "File access error.\r\nCannot load : " + langDef), !c.langDef);
  }
}

TEST_F(StartUp, ReachesTheMainWindowWhenNothingCanBeRead) {
  // No program folder was ever prepared: no pictures, no language file, no bank file,
  // and the settings file is a folder that cannot be read as a file.
  fs::create_directory(app().options().FilePath());
  // No song database either: the user is told and offered another one, and may decline.
  dialogs().AnswerOpenFile(std::nullopt);
  // Failed reads are reported in dialogs but do not stop the sequence, which still returns true.
  ASSERT_TRUE(Run());
  EXPECT_TRUE(app().mainw().isVisible());
  EXPECT_TRUE(ShowedDialog("Info-First Time in Use", "Option not found use default settings."));
  EXPECT_TRUE(ShowedDialog("Error!", "Bank not loaded, reinstall Lyravox"));
  EXPECT_TRUE(ShowedDialog("Lyravox", "Database not found please resinstall lyravox."));
  EXPECT_TRUE(ShowedDialog("Warning!", "Error! Main Database not found."));
  EXPECT_EQ(app().settings().WindowMode, 0);
  EXPECT_TRUE(app().skin().LogoPicture.isNull());
}

// A saved window mode with the frame, size and checked menu entry it must give.
struct WindowModeCase {
  int mode;
  bool frameless;
  bool maximized;
  std::optional<QRect> geometry;  // nothing: the screen's work area
  // The three size entries of the menu; each row expects exactly one of them checked.
  bool dim600, dimMax, dimWin;
};

TEST_F(StartUp, WindowModeSizesTheMainWindow) {
  // Modes 1 and 2 keep the frame, the first at 1024 x 600 and the second at the size of the work
  // area. Mode 0 is frameless and maximized, and 7 expects the same as 0, so an unlisted number
  // still gives a usable window.
  const std::vector<WindowModeCase> cases = {
      {1, false, false, QRect(QPoint(), QSize(1024, 600)), true, false, false},
      {2, false, false, std::nullopt, false, false, true},
      {0, true, true, std::nullopt, false, true, false},
      {7, true, true, std::nullopt, false, true, false},
  };
  for (const WindowModeCase& c : cases) {
    SCOPED_TRACE("WindowMode " + std::to_string(c.mode));
    Restart();
    PrepareFolder();
    // Saved ahead of Run(), because the window takes its size during the start-up.
    SaveSettings([&](Settings& s) { s.WindowMode = static_cast<uint8_t>(c.mode); });
    ASSERT_TRUE(Run());
    Mainw& main = app().mainw();
    const QRect area = main.screen()->availableGeometry();
    EXPECT_EQ(bool(main.windowFlags() & Qt::FramelessWindowHint), c.frameless);
    EXPECT_EQ(main.isMaximized(), c.maximized);
    // The origin of this rectangle is not compared; only its size is, and the position is checked
    // for mode 2 alone.
    const QRect wanted = c.geometry ? *c.geometry : QRect(QPoint(), area.size());
    EXPECT_EQ(main.size(), wanted.size());
    if (c.mode == 2) {
      EXPECT_EQ(main.pos(), QPoint(0, 0));
    }
    EXPECT_FALSE(main.LabelMaximize->pixmap().isNull()) << "every mode shows the picture of the other size";
    BrowseW& menus = app().browseW();
    EXPECT_EQ(menus.PopDim600->isChecked(), c.dim600);
    EXPECT_EQ(menus.PopDimMax->isChecked(), c.dimMax);
    EXPECT_EQ(menus.PopDimWin->isChecked(), c.dimWin);
    EXPECT_EQ(menus.NO_RESIZE_RTN, 0);
    // The background picture is fitted to the window, so its size has to follow in every mode.
    EXPECT_EQ(app().skin().BackgroundPicture.size(), main.size());
  }
}

// A command text with the paths that must reach the MIDI and the audio loader; an empty list means
// that loader stays unused.
struct CommandLineCase {
  std::string commandText;
  std::vector<std::string> midi;
  std::vector<std::string> audio;
};

// Its SoundFonts load while the windows are built; the synthesizer plays once the window shows.
TEST_F(StartUp, SynthesizerPlaysOnceTheMainWindowShows) {
  // Without the font the synthesizer would have nothing to sound, so the test is skipped rather
  // than failed.
  if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
  PrepareFolder();
  ASSERT_TRUE(Run());
  ASSERT_TRUE(app().settings().SoundFonts);
  // A MIDI note-on: status 0x90, note 60, velocity 100.
  const uint8_t noteOn[3] = {0x90, 60, 100};
  app().synthesizer().ShortMessage(13, noteOn, 3);
  // The level over 200 ms only has to rise above silence; the small threshold leaves room for
  // differences in sound.
  EXPECT_GT(Rms(PullMs(audio(), 200)), 0.005);
}

TEST_F(StartUp, FirstActivationLoadsTheSongNamedOnTheCommandLine) {
  // Quotes around a path are taken off, and the extension is matched whatever its case, as .KAR
  // and .Mp3 show. The .mgv and .mp4 rows reach neither of these two loaders.
  const std::vector<CommandLineCase> cases = {
      {"/songs/a.mid", {"/songs/a.mid"}, {}},
      {"\"/songs/with blanks/b.KAR\"", {"/songs/with blanks/b.KAR"}, {}},
      {"/songs/c.wav", {}, {"/songs/c.wav"}},
      {"/songs/d.Mp3", {}, {"/songs/d.Mp3"}},
      {"/songs/e.mgv", {}, {}},
      {"/songs/f.mp4", {}, {}},
      {"p", {}, {}},
      {"", {}, {}},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE("command line: " + c.commandText);
    Restart();
    // The recorders are installed again because Restart() comes after the constructor that first
    // set them.
    app().songLoaders().SetMidiLoader([this](const std::string& p) { midiLoads.push_back(p); });
    app().songLoaders().SetAudioLoader([this](const std::string& p) { audioLoads.push_back(p); });
    midiLoads.clear();
    audioLoads.clear();
    PrepareFolder();
    app().SetCommandText(c.commandText);
    // "p" starts in safe mode, whose question keeps the settings here.
    if (c.commandText == "p") {
      dialogs().AnswerMessage(platform::MsgAnswer::Ok);
      dialogs().AnswerMessage(platform::MsgAnswer::Yes);
    }
    // Builds the main window without the start-up sequence, so the activation below is an explicit
    // step of the test.
    app().mainw();
    app().mainw().labelTitleNext->setText("Booked song");
    app().mainw().Form_Activate();
    // Later activations never load it again.
    app().mainw().Form_Activate();
    // Equality with a list of at most one path also proves that the second activation added
    // nothing.
    EXPECT_EQ(midiLoads, c.midi);
    EXPECT_EQ(audioLoads, c.audio);
    // Unlike a hand-off, the booking stays.
    EXPECT_EQ(app().mainw().labelTitleNext->text().toStdString(), "Booked song");
  }
}

TEST_F(StartUp, CommandLineSongLoadsOnceDuringTheStartUp) {
  PrepareFolder();
  app().SetCommandText("/songs/start.kar");
  ASSERT_TRUE(Run());
  // One more activation after the start-up; the list must still hold a single entry.
  app().mainw().Form_Activate();
  EXPECT_EQ(midiLoads, std::vector<std::string>{"/songs/start.kar"});
}

struct SiaeCase {
  std::string date, time, fileName;
};

// The name is the date, two underscores, the time and ".txt". Dots and hyphens in a date stay, so
// "15.12.26" is unchanged while "14:05:09" becomes "14_05_09".
TEST(SiaeLogFileName, OnlySlashesAndColonsBecomeUnderscores) {
  const std::vector<SiaeCase> cases = {
      {"15/12/2026", "14:05:09", "15_12_2026__14_05_09.txt"},
      {"12/15/26", "09:00:00", "12_15_26__09_00_00.txt"},
      {"15.12.26", "14:05:09", "15.12.26__14_05_09.txt"},
      {"2026-12-15", "23:59:59", "2026-12-15__23_59_59.txt"},
  };
  for (const SiaeCase& c : cases)
    EXPECT_EQ(FormLoading::SiaeLogFileName("/home/lv/SIAE", c.date, c.time), "/home/lv/SIAE/" + c.fileName)
        << c.date << " " << c.time;
}

TEST_F(StartUp, BuildsThisRunsPlayedSongsFileName) {
  PrepareFolder();
  ASSERT_TRUE(Run());
  // The time of the run is not known to the test, so the shape of the name is checked instead of
  // its exact text.
  const fs::path name = app().siaeLog().fileName;
  EXPECT_EQ(name.parent_path(), fs::path(home()) / "SIAE");
  EXPECT_EQ(name.extension(), ".txt");
  EXPECT_NE(name.filename().string().find("__"), std::string::npos);
  EXPECT_EQ(name.filename().string().find(':'), std::string::npos);
  EXPECT_FALSE(fs::exists(name));  // the name only; the list is written elsewhere
}

struct DrumNameCase {
  int note;
  std::string name;
};

// Fills the table directly, without a start-up. Each note maps to itself at level 100.
TEST_F(StartUp, DefaultDrumTableMapsEveryNoteToItselfWithItsName) {
  app().options().InitDrumKitTable();
  const DrumPartMap& drums = app().drumParts();
  for (int n = 0; n < 128; ++n) {
    EXPECT_EQ(drums.map[n], n);
    EXPECT_EQ(drums.level[n], 100);
    // The longest names below, such as "(F# 8)* SnareBrushRim St", use exactly these 24
    // characters.
    EXPECT_LE(drums.name[n].size(), 24u);
  }
  // The octave is the note divided by 12, less one: 114 / 12 = 9 with remainder 6, hence F# in
  // octave 8. The blank at the end of note 24's name belongs to it.
  const std::vector<DrumNameCase> cases = {
      {0, "(C -1)"},
      {11, "(B -1)"},
      {12, "(C 0)* KickOpen"},
      {23, "(B 0)"},
      {24, "(C 1)* HHEnh.Close "},
      {35, "(B 1) Kick Drum 2"},
      {47, "(B 2) Mid Tom 1 R"},
      {60, "(C 4) High Bongo"},
      {88, "(E 6)"},
      {113, "(F 8)* SnareBrush St."},
      {114, "(F# 8)* SnareBrushRim St"},
      {115, "(G 8)* SnareBrushLong St"},
      {127, "(G 9)"},
  };
  for (const DrumNameCase& c : cases) EXPECT_EQ(drums.name[c.note], c.name) << "note " << c.note;
}

TEST_F(StartUp, BankFileForcesTheBanksItNames) {
  // Sixteen channels of 128 bytes make 2048.
  std::string bytes(2048, '\0');
  // Channel 1: both forced, MSB 121, LSB 3; channel 16: MSB only, 8. Channel n begins its
  // slot of 128 bytes.
  bytes.replace(0, 6, std::string("\xFF\xFF\xFF\xFF\x79\x03", 6));
  // The length 6 is passed because the literal holds zero bytes, which would otherwise end it
  // early. Bytes 0-1 switch the MSB on, 2-3 the LSB, and bytes 4 and 5 are the two values; FF FF
  // reads back as -1.
  bytes.replace(15 * 128, 6, std::string("\xFF\xFF\x00\x00\x08\x00", 6));
  WriteFileBytes(app().InProgramFolder("bank.lbk"), bytes);
  app().utility().LoadBankFile(app().InProgramFolder("bank.lbk"));
  const BankSelectTable& t = app().bankSelect();
  EXPECT_EQ(t.channel[1].useMsb, -1);
  EXPECT_EQ(t.channel[1].useLsb, -1);
  EXPECT_EQ(t.channel[1].msb, 121);
  EXPECT_EQ(t.channel[1].lsb, 3);
  EXPECT_EQ(t.channel[16].useMsb, -1);
  EXPECT_EQ(t.channel[16].useLsb, 0);
  EXPECT_EQ(t.channel[16].msb, 8);
  // Channel 2's slot was left at zero, which shows that channel 1's values do not spill into the
  // next slot.
  EXPECT_EQ(t.channel[2].useMsb, 0);
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(StartUp, ShortOrMissingBankFileSaysSo) {
  // Channel 16 starts at 15 * 128 = 1920 and its six bytes end at 1926, so 1925 bytes are one too
  // few. The second case has no file.
  for (const std::optional<std::string>& content : {std::optional<std::string>(std::string(1925, '\0')),
                                                     std::optional<std::string>()}) {
    // Otherwise the box of the first case would satisfy the check of the second.
    dialogs().clearShown();
    const std::string path = app().InProgramFolder("bank.lbk");
    fs::remove(path);
    if (content) WriteFileBytes(path, *content);
    app().utility().LoadBankFile(path);
    EXPECT_TRUE(ShowedDialog("Error!", "Bank not loaded, reinstall Lyravox"));
  }
}

// The bank file is read at start-up under the letter case it has; a new folder's and the 96
// zero bytes an earlier build left are an empty table, not a box at every start.
TEST_F(StartUp, BankFileOfANewOrAnEarlierFolderLoadsWithoutABox) {
  struct Case {
    const char* name;
    std::optional<std::string> bankLbk;  // nothing: as the new folder has it
    const char* spelling;
    bool forced;
  };
  std::string forced(2048, '\0');
  // Slot 4 counted from zero is channel 5: MSB on with value 5, LSB off.
  forced.replace(4 * 128, 6, std::string("\xFF\xFF\x00\x00\x05\x00", 6));
  const Case cases[] = {
      {"new folder", std::nullopt, "bank.lbk", false},
      {"earlier build", std::string(96, '\0'), "bank.lbk", false},
      {"saved by OK", forced, "Bank.lbk", true},
  };
  PrepareFolder();  // the cases run in order: the first finds the new folder's file
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bankLbk) {
      // The lower-case file has to go first; where letter case matters, it would otherwise remain
      // beside "Bank.lbk".
      fs::remove(app().InProgramFolder("bank.lbk"));
      WriteFileBytes(app().InProgramFolder(c.spelling), *c.bankLbk);
    }
    // Comes after the file is written, so that the next Run() reads it. The folder's files carry
    // over from case to case.
    Restart();
    ASSERT_TRUE(Run());
    EXPECT_FALSE(ShowedDialog("Error!", "Bank not loaded, reinstall Lyravox"));
    EXPECT_EQ(app().bankSelect().channel[5].useMsb, c.forced ? -1 : 0);
    EXPECT_EQ(app().bankSelect().channel[5].msb, c.forced ? 5 : 0);
  }
}

TEST_F(StartUp, ThemePictureIsTheBackgroundUnlessTheUsersPictureExists) {
  PrepareFolder();
  app().options().SetDefaultOptions();  // theme 22
  const std::string own = app().InProgramFolder("own.png");
  // A size of 10 x 20 is unlike the theme picture's, so the size alone tells which picture was
  // loaded.
  QImage(10, 20, QImage::Format_RGB32).save(QString::fromStdString(own));
  struct Case {
    bool use;
    std::string imageKar;
    QSize size;
  };
  // A path to a missing file falls back to the theme picture. The row with the background off
  // comes last, after a picture was loaded, so its empty size shows that the old one is dropped.
  const std::vector<Case> cases = {
      {true, "", QSize(1600, 1000)},         // the theme picture lfs22
      {true, own, QSize(10, 20)},
      {true, own + ".gone", QSize(1600, 1000)},
      {false, own, QSize(0, 0)},
  };
  for (const Case& c : cases) {
    app().settings().UsaSfondo = c.use;
    app().settings().ImageKar = c.imageKar;
    app().utility().LoadSkinPictures();
    EXPECT_EQ(app().skin().BackgroundPicture.size(), c.size) << c.use << " " << c.imageKar;
  }
}

}  // namespace
