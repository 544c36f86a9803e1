// The played-songs log and its window: the line each song start adds, through the song hook
// and through the real loaders of MIDI, audio and video songs; the log's save point and the
// exit writing nothing; the window opened from its menu item, its refresh, resize, reset,
// save type and folder button.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "import/windows/SiaeList.h"
#include "import/SiaeLog.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "platform/RecordingVideoPlayer.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/SongRows.h"
#include "support/TextLines.h"

namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;

// Only the fixed beginning of the header is kept here. What follows it in the real line changes
// from run to run, so the tests compare this prefix and, in one place, the closing dashes.
const std::string kHeaderStart = "------------SIAE LIST  (Date)";

// Gives each test a running program whose log holds just its header, with recording players in
// place of real video output. Tests set the current song and call the hook, or load real files,
// and then read the log text back as lines. The window tests build on the same fixture, so both
// sets look at the one log the program owns.
class PlayedSongsLog : public SongFixture {
 protected:
  PlayedSongsLog()
      : SongFixture([](PlatformLayers& layers) { layers.video = std::make_unique<platform::RecordingVideoPlayers>(); }) {
    // Set before the main window loads. The loader test turns it to 1 itself, because its log
    // lines must come from loads that start the song.
    S().Autostart = 0;
    app().mainw();  // its load starts the log with its header
    // Boxes from the start-up are dropped so that a test sees those it caused itself.
    dialogs().clearShown();
  }

  // This is a reference to the live text, so it changes with the next line or reset. A test that
  // needs the earlier text must copy it, as the reset test does.
  const std::string& Log() { return app().siaeLog().text; }
  // The log's lines, each without its CR LF; the log ends with one.
  std::vector<std::string> Lines() { return CrLfLines(Log()); }
  // A song line without its time: what follows the time's tab. The time is checked.
  static std::string WithoutTime(const std::string& line) {
    // Only the shape of the time is checked, not its value. The pattern is static so that it is
    // compiled once.
    static const QRegularExpression time(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}\t"));
    EXPECT_TRUE(time.match(QString::fromStdString(line)).hasMatch()) << line;
    // Without a tab, find returns npos, and adding 1 wraps to 0, so the whole line comes back and
    // the caller's comparison prints it in full.
    return line.substr(line.find('\t') + 1);
  }
  std::vector<std::string> SiaeFolderFiles() {
    std::vector<std::string> names;
    // The iterator throws when the folder does not exist, so an empty result means a folder that
    // is there and holds nothing.
    for (const auto& entry : fs::directory_iterator(app().folders().Siae())) names.push_back(entry.path().string());
    return names;
  }
};

// One song start: what the program knows about the song, and the line expected for it. The id
// decides the source of the title: with 0 it is the label, otherwise the cell's title, so a case
// for a song from a file needs a label that differs from its title.
struct LineCase {
  const char* name;
  int32_t id;  // 0: a song from a file
  std::string author;
  std::string title;
  std::string label;  // the now-playing label's text
  std::string logged;
};

TEST_F(PlayedSongsLog, EachStartAddsTimeAuthorAndTitleAfterTheHeaderAndAnEmptyLine) {
  const std::string forty = "0123456789012345678901234567890123456789";
  const std::string accented40 = [] {
    std::string s;
    // Each character takes two bytes, so the 40 characters make 80 bytes.
    for (int i = 0; i < 40; ++i) s += "\xC3\xA8";  // è
    return s;
  }();
  // 32 characters of two bytes are 64 bytes. A cut at 32 bytes would keep only 16 of them.
  const std::string accented32 = accented40.substr(0, 64);
  // Two limits are tried. An author needs at least three characters, counted as characters: the
  // third case has three bytes but two characters and is logged as having none. A title is cut
  // after 32 characters. The literal in the third case is split in two because the letter A is
  // also a hex digit and would otherwise be read as part of the escape.
  const std::vector<LineCase> cases = {
      {"two-character author", 7, "AB", "Song", "", " - No auth.\t\t\tSong"},
      {"three-character author", 7, "ABC", "Song", "", " - ABC\t\t\tSong"},
      {"two characters in three bytes", 7, "\xC3\xA9" "A", "Song", "", " - No auth.\t\t\tSong"},
      {"forty-character title", 7, "Writer", forty, "", " - Writer\t\t\t" + forty.substr(0, 32)},
      {"cut in characters, not bytes", 7, "Writer", accented40, "", " - Writer\t\t\t" + accented32},
      {"song from a file", 0, "Writer", "Cell title", forty, " - No auth.\t\t\t" + forty.substr(0, 32)},
      {"nothing known", 7, "", "", "", " - No auth.\t\t\t"},
  };
  const std::function<void()>& hook = M().hooks().AppendSiaeLine;
  // Calling an empty std::function throws, so the test stops here when the hook was not connected.
  ASSERT_TRUE(hook) << "the song starts reach the log";
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting each case from a fresh header keeps the song line at index 2.
    app().utility().ResetSiaeLog();
    // The cell, the author and the label are all set for every case, since values left from the
    // case before could otherwise supply the expected text.
    app().playlist().CurrentSong = {SongCell{c.title, "/songs/x.mid", "MID", c.id, 0, ""}, 1};
    app().songSettings().Author = c.author;
    app().mainw().LabelTitle->setText(QString::fromStdString(c.label));
    hook();

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << Log();
    EXPECT_EQ(lines[0].rfind(kHeaderStart, 0), 0u);
    EXPECT_TRUE(lines[0].ends_with("----------------"));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(WithoutTime(lines[2]), c.logged);
  }
}

TEST_F(PlayedSongsLog, MidiAudioAndVideoStartsAddALineEachAndNoSaveTypeWritesAFile) {
  // Without ffmpeg the video steps are left out, while the MIDI and audio starts are still
  // checked.
  const bool video = !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
  const std::string mid = Song("Fly.mid", SmfBuilder(0, 500).NoteOn(0, 1, 60, 90).NoteOff(4000, 1, 60).Bytes());
  const std::string wav = songs.file("Rain.wav");
  WriteConstantWav(wav, 44100 * 2, 0.1f);
  const std::string mp4 = songs.file("Clip.mp4");
  // The clip lasts one second and has both a picture and a sound track from ffmpeg's built-in
  // generators, so no media file has to be kept with the tests.
  if (video)
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=64x48:rate=25", "-f", "lavfi", "-i", "sine=frequency=1000", "-t", "1",
                                 "-c:v", "mpeg4", "-c:a", "aac", QString::fromStdString(mp4)}),
              0);
  SongRows rows(app());
  // The composer's name is put in the database row and nowhere else. The list cell loaded below
  // carries the row's id but no author, so finding the name in the log shows that the row was
  // read.
  const int32_t midId = rows.Add({{"Title", std::string("Fly")}, {"Author", std::string("Composer")},
                                  {"Type", std::string("MID")}, {"File", mid}});
  S().Autostart = 1;

  for (const uint8_t saveType : {0, 1}) {
    SCOPED_TRACE("save type " + std::to_string(saveType));
    S().Siaesavetipo = saveType;
    app().utility().ResetSiaeLog();
    // The list song brings its database author and title. The files loaded after it have no row,
    // so they are logged without an author and under their file names less the extension: Rain.wav
    // becomes Rain.
    ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{"Fly", mid, "MID", midId, 0, ""}));
    ASSERT_TRUE(app().songLoaders().LoadFile(SongLoaders::Way::Dialog, wav));
    if (video) ASSERT_TRUE(app().songLoaders().LoadFile(SongLoaders::Way::Dialog, mp4));

    const auto lines = Lines();
    // The header and the empty line make two, and each start adds one: 2 + 3 with the video, 2 + 2
    // without it.
    ASSERT_EQ(lines.size(), video ? 5u : 4u) << Log();
    EXPECT_EQ(WithoutTime(lines[2]), " - Composer\t\t\tFly");
    EXPECT_EQ(WithoutTime(lines[3]), " - No auth.\t\t\tRain");
    if (video) EXPECT_EQ(WithoutTime(lines[4]), " - No auth.\t\t\tClip");
    // The save point reports success under either save type, yet the folder stays empty. A result
    // of true therefore does not mean that a file was written.
    EXPECT_TRUE(app().utility().SaveSiaeLogFile());
    EXPECT_TRUE(SiaeFolderFiles().empty());
  }
  // The skip returns from the test, so the exit steps below run only where a video could be made.
  // Failures found before this point still count.
  if (!video) GTEST_SKIP() << "no ffmpeg to make a video: the video start was not tried";

  // The exit's save point writes nothing either, and the exit goes on past it.
  app().startupFlags().SkipExitConfirmation = -1;
  // The confirmation is switched off beforehand, so the exit does not stop at a question that has
  // no queued answer.
  app().mainw().ExitPrg_Click();
  EXPECT_FALSE(app().mainw().isVisible());
  EXPECT_TRUE(SiaeFolderFiles().empty());
}

// ---- The window ----

class PlayedSongsWindow : public PlayedSongsLog {
 protected:
  // Goes through the browse window's command, so the tests also cover the way from the menu item
  // to the window. The loaded state is checked before the window is handed out.
  SiaeList& Open() {
    app().browseW().RunCommand(QStringLiteral("SiaeListMen"), -1);
    EXPECT_TRUE(app().SiaeListLoaded());
    return app().siaeList();
  }
  void AddLine(const std::string& title) {
    // The id is not 0, so the line takes its author and title from here and not from the label.
    app().playlist().CurrentSong = {SongCell{title, "/songs/x.mid", "MID", 3, 0, ""}, 1};
    app().songSettings().Author = "Writer";
    M().hooks().AppendSiaeLine();
  }
  static std::string BoxText(SiaeList& w) {
    // The text box gives its lines back with a bare line feed, while the log ends them with CR LF.
    // Converting makes the two comparable byte for byte.
    return w.Text1->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
  }
  static bool AllSelected(SiaeList& w) {
    const QTextCursor cursor = w.Text1->textCursor();
    // Qt counts the document's closing paragraph mark as a character, so the last cursor position
    // is one less than the count: for the text abc the count is 4 and a full selection ends at 3.
    return cursor.selectionStart() == 0 && cursor.selectionEnd() == w.Text1->document()->characterCount() - 1;
  }
};

TEST_F(PlayedSongsWindow, OpeningShowsTheLogAtOnceAndAChangeShowsAtTheNextTickAllSelected) {
  AddLine("First");
  SiaeList& w = Open();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle().toStdString(), "Siae List");
  EXPECT_EQ(BoxText(w), Log());
  EXPECT_TRUE(AllSelected(w));
  EXPECT_EQ(w.LabelFile->text().toStdString(), app().siaeLog().fileName);
  EXPECT_EQ(w.CheckTop->text().toStdString(), "Always on top");
  EXPECT_EQ(w.CmdReset->toolTip().toStdString(), "Reset SIAE list");
  ASSERT_TRUE(w.RefreshTimer->isActive());
  // Four seconds, since Qt takes the interval in milliseconds. The test calls the tick's handler
  // itself and does not wait for it.
  EXPECT_EQ(w.RefreshTimer->interval(), 4000);

  AddLine("Second");
  EXPECT_NE(BoxText(w), Log()) << "the box waits for the tick";
  w.RefreshTimer_Timer();
  EXPECT_EQ(BoxText(w), Log());
  EXPECT_TRUE(AllSelected(w));

  // An unchanged log leaves the box alone: the user's own selection stays.
  QTextCursor cursor = w.Text1->textCursor();
  // Moving the cursor without keeping its anchor drops the selection, which makes a later
  // select-all visible.
  cursor.setPosition(3);
  w.Text1->setTextCursor(cursor);
  // A refresh that set the text again would select everything, giving a start of 0 and a
  // selection, so the two checks below would both fail.
  w.RefreshTimer_Timer();
  EXPECT_EQ(w.Text1->textCursor().selectionStart(), 3);
  EXPECT_FALSE(w.Text1->textCursor().hasSelection());

  w.hide();
  EXPECT_FALSE(w.RefreshTimer->isActive()) << "the timer runs only while the window is shown";
}

TEST_F(PlayedSongsWindow, ResizeFollowsTheInnerSizeAboveThreeHundredTwentyByTwoHundredForty) {
  SiaeList& w = Open();
  struct Size {
    int width, height;
    bool follows;
  };
  // Both sides must be above their limits. 320 x 500 fails on a width equal to the limit, 600 x
  // 240 on a height equal to it, and 200 x 150 on both. A followed size stands between the refused
  // ones, so the controls are seen to move again after having stayed put.
  for (const Size s : {Size{700, 400, true}, Size{320, 500, false}, Size{600, 240, false}, Size{900, 500, true},
                       Size{200, 150, false}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    // Taken before the resize, because a refused size must leave the controls exactly where the
    // previous size put them.
    const QRect text = w.Text1->geometry(), frame = w.Frame1->geometry(), file = w.LabelFile->geometry(),
                label = w.Label1->geometry();
    w.resize(s.width, s.height);
    ASSERT_EQ(w.size(), QSize(s.width, s.height));
    if (!s.follows) {
      EXPECT_EQ(w.Text1->geometry(), text);
      EXPECT_EQ(w.Frame1->geometry(), frame);
      EXPECT_EQ(w.LabelFile->geometry(), file);
      EXPECT_EQ(w.Label1->geometry(), label);
      continue;
    }
    // The frame keeps its width and the text takes the rest, so the two meet without a gap and the
    // frame ends at the right edge.
    EXPECT_EQ(w.Text1->width(), s.width - w.Frame1->width());
    // The text keeps its top and leaves 32 below it. With a height of 400 and the text's top at y,
    // it is 400 - y - 32 high, and the labels, placed at that height plus 32, land at 400 - y.
    EXPECT_EQ(w.Text1->height(), s.height - w.Text1->y() - 32);
    EXPECT_EQ(w.Frame1->x(), w.Text1->width());
    EXPECT_EQ(w.Label1->y(), w.Text1->height() + 32);
    EXPECT_EQ(w.LabelFile->y(), w.Text1->height() + 32);
  }
}

TEST_F(PlayedSongsWindow, ResetAsksAndOnlyYesLeavesANewHeaderAlone) {
  SiaeList& w = Open();
  AddLine("Kept");
  // A copy is needed here, as Log returns the live text.
  const std::string before = Log();
  // No comes first, since a Yes would already have removed the line that No must keep.
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
    dialogs().clearShown();
    dialogs().AnswerMessage(answer);
    w.CmdReset->click();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].title, "Warning!");
    EXPECT_EQ(dialogs().shown()[0].text, "Delete all SIAE elements?");
    EXPECT_EQ(dialogs().shown()[0].buttons, platform::MsgButtons::YesNo);
    if (answer == MsgAnswer::No) {
      EXPECT_EQ(Log(), before);
    } else {
      const auto lines = Lines();
      ASSERT_EQ(lines.size(), 2u) << Log();
      EXPECT_EQ(lines[0].rfind(kHeaderStart, 0), 0u);
      EXPECT_EQ(lines[1], "");
    }
  }
  // The reset changes the log alone; the box is compared after a tick has brought it up to date.
  w.RefreshTimer_Timer();
  EXPECT_EQ(BoxText(w), Log());
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(PlayedSongsWindow, TheSaveTypeIsStoredOnlyOnceTheWindowHasLoaded) {
  // A value the list has no entry for shows whether the load wrote the setting.
  S().Siaesavetipo = 5;
  SiaeList& w = Open();
  EXPECT_EQ(S().Siaesavetipo, 5) << "the load writes nothing";
  ASSERT_EQ(w.ComboSaveTipo->count(), 2);
  EXPECT_EQ(w.ComboSaveTipo->itemText(0).toStdString(), "Save when exit program");
  EXPECT_EQ(w.ComboSaveTipo->itemText(1).toStdString(), "Save for each song");
  // The order makes each step a real change: the combo box does not signal when it is given the
  // index it already has, so nothing would be stored.
  for (const int index : {1, 0}) {
    w.ComboSaveTipo->setCurrentIndex(index);
    EXPECT_EQ(S().Siaesavetipo, index);
  }
  // Opened again, it shows the stored type.
  w.CmdClose->click();
  // Closing leaves the deletion as a posted event. No event loop runs in the test, so the event is
  // delivered by hand before the window can count as unloaded.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(app().SiaeListLoaded());
  // The loop above left 0 stored, so showing entry 1 proves that the setting is read when the
  // window opens.
  S().Siaesavetipo = 1;
  EXPECT_EQ(Open().ComboSaveTipo->currentIndex(), 1);
}

TEST_F(PlayedSongsWindow, StayingOnTopKeepsThePlaceAndTheFolderButtonShowsTheSiaeFolder) {
  SiaeList& w = Open();
  w.move(40, 50);
  // Qt hides a window when its flags are changed, and showing it again may move it. Place and
  // visibility are therefore checked after switching on and after switching off.
  const QRect place = w.geometry();
  for (const bool top : {true, false}) {
    w.CheckTop->click();
    EXPECT_EQ(w.CheckTop->isChecked(), top);
    EXPECT_EQ(bool(w.windowFlags() & Qt::WindowStaysOnTopHint), top);
    EXPECT_EQ(w.geometry(), place);
    EXPECT_TRUE(w.isVisible());
  }

  // The main window is put on screen first so that the button has something to minimise.
  app().mainw().show();
  w.CmdShell->click();
  EXPECT_EQ(fileManager().opened(), std::vector<std::string>{app().folders().Siae()});
  EXPECT_TRUE(app().mainw().windowState() & Qt::WindowMinimized);
}

TEST_F(PlayedSongsWindow, TheExitAndTheSideWindowsUnloadUnloadTheWindow) {
  // The window is opened twice because there are two ways to unload it: with the other side
  // windows, and through the program's exit.
  Open();
  app().utility().UnloadSideWindows();
  EXPECT_FALSE(app().SiaeListLoaded());
  Open();
  app().startupFlags().SkipExitConfirmation = -1;
  app().mainw().ExitPrg_Click();
  EXPECT_FALSE(app().SiaeListLoaded());
}

}  // namespace
