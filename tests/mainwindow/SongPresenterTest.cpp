// The main window's song presenter: what the engine's notices show on the window once a song
// is loaded through the real path (the program's folder, the window loaded, OpenSong).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongPresenter.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongSettings.h"
#include "support/AppFixture.h"
#include "support/SmfBuilder.h"

namespace {

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// One track at a tick per millisecond, its last event at 124,500 ms.
std::string LongSong() { return SmfBuilder(0, 480).NoteOn(0, 1, 60, 90).NoteOff(124500, 1, 60).Bytes(); }

class SongPresenterTest : public AppFixture {
 protected:
  SongPresenterTest() {
    InstallProgramFolders();
    app().options().SetDefaultOptions();
    app().settings().SoundFonts = false;
    app().settings().Autostart = 0;
    app().mainw();
    clock().set(1000);
  }
  Mainw& W() { return app().mainw(); }
  MidiEngine& M() { return app().midi(); }
  std::string Song(const std::string& name, const std::string& bytes) {
    const std::string path = songs.file(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  TempFolder songs;
};

TEST_F(SongPresenterTest, LengthsShowAsMinutesAndTwoDigitSeconds) {
  const std::pair<int64_t, const char*> cases[] = {{0, "0:00"}, {3, "0:03"}, {124, "2:04"}, {268, "4:28"}, {3600, "60:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SongPresenter::LengthText(seconds), text) << seconds;
}

TEST_F(SongPresenterTest, NowPlayingLabelsShowTheStoredTitleOrTheFileName) {
  struct Case {
    const char* name;
    int32_t id;
    bool keepOptions;  // the settings in memory stay, with their interpreter and author
    std::string title, current;
    bool saveEnabled;
  };
  const Case cases[] = {
      {"database song", 42, false, "Stored Title", "Stored Title - ", true},
      {"file without ID", 0, false, "My Song", "My Song - ", false},
      {"kept settings show the interpreter", 42, true, "Stored Title", "Stored Title - Ana", false},
  };
  const std::string path = Song("My Song.kar", LongSong());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W().CmdSaveVirtually->setEnabled(false);
    W().TimerLed->stop();
    app().songSettings().Interpreter = "Ana";
    app().songSettings().Author = "Bo";
    app().playlist().CurrentSong.cell = SongCell{"Stored Title", "old/path.kar", "KAR", c.id, 0, ""};
    M().OpenSong(path, c.keepOptions, false);
    EXPECT_EQ(Text(W().LabelTitle), c.title);
    EXPECT_EQ(Text(W().LabelCurrent), c.current);
    EXPECT_EQ(Text(W().LabelInterpreter), c.keepOptions ? "Ana" : "");
    EXPECT_EQ(Text(W().LabelAuthor), c.keepOptions ? "Bo" : "");
    EXPECT_EQ(Text(W().TotMillsc), "2:04");
    EXPECT_EQ(W().CmdSaveVirtually->isEnabled(), c.saveEnabled);
    EXPECT_EQ(W().TimerLed->isActive(), !c.keepOptions) << "a load that keeps the settings leaves the display tick off";
  }
}

TEST_F(SongPresenterTest, CoverListShowsTheLoadsPresetWithoutApplyingItAgain) {
  int userChoices = 0;
  QObject::connect(W().ComboCover, &QComboBox::currentIndexChanged, [&] { userChoices += !W().CoverGuard; });
  ASSERT_EQ(W().ComboCover->count(), 11) << "the preset names are filled at load";
  const std::string song = Song("cover.mid", LongSong());
  struct Case {
    CoverLock lock;
    int shown;
  };
  const Case cases[] = {{{-1, 4}, 4}, {{0, 4}, 0}, {{-1, 9}, 9}};
  for (const Case& c : cases) {
    M().coverLock() = c.lock;
    M().OpenSong(song, false, false);
    EXPECT_EQ(W().ComboCover->currentIndex(), c.shown) << c.lock.Preset;
  }
  EXPECT_EQ(userChoices, 0) << "the list's handler sees the guard set";
}

TEST_F(SongPresenterTest, StatusTempoAndKeyLabelsFollowTheEngine) {
  const std::string missing = songs.file("gone.kar");
  M().OpenSong(missing, false, false);
  EXPECT_TRUE(W().LabelSave->isVisibleTo(&W()));
  EXPECT_EQ(Text(W().LabelSave), "File Not Found. -" + missing);
  EXPECT_TRUE(W().TimerNotify->isActive()) << "the status goes after its period";

  M().OpenSong(Song("song.mid", LongSong()), false, false);
  struct Step {
    const char* name;
    void (MidiEngine::*press)();
    const char* key;
  };
  const Step steps[] = {{"up", &MidiEngine::TransposeUp, "1"}, {"up", &MidiEngine::TransposeUp, "2"},
                        {"down", &MidiEngine::TransposeDown, "1"}};
  for (const Step& s : steps) {
    (M().*s.press)();
    EXPECT_EQ(W().labelTonalita->text().toStdString(), s.key) << s.name;
  }
  const std::pair<int32_t, const char*> tempos[] = {{90, "90"}, {150, "150"}};
  for (const auto& [bpm, text] : tempos) {
    M().SetTempoFromBpm(bpm, true);
    EXPECT_EQ(W().LbLtempo2->text().toStdString(), text) << bpm;
  }
  W().ProgressControl1->setValue(70);
  W().ProgressControl2->setValue(40);
  M().ResetChannelMeters();
  EXPECT_EQ(W().ProgressControl1->value(), 0);
  EXPECT_EQ(W().ProgressControl2->value(), 0);
}

}  // namespace
