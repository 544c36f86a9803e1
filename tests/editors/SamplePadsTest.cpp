// The sample pads panel on the main window: its banks as table SAMPLES holds them, its pads
// fired on players 3 to 12 (the null device pulled by hand), text and picture pads on the
// stands through stops and loads, and its boxes and buttons.
#include <gtest/gtest.h>

#include "PanelsOnWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/EffectRecords.h"
#include "editors/pads/SamplePadsHost.h"
#include "editors/pads/SamplePlayer.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "monitor/KarMonitor.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"
#include "video/VideoFixture.h"

namespace {

QColor LightOf(const SamplePlayer& pads, int pad) { return pads.SmActive[size_t(pad)]->palette().color(QPalette::Window); }
const QColor kRed(255, 0, 0);
const QColor kDark(64, 0, 0);

class SamplePads : public PanelsOnWindow {
 protected:
  // Shown as the program shows it: by its command.
  SamplePlayer& ShowPads() {
    if (SamplePlayer* shown = samplepads::Shown(app())) return *shown;
    app().browseW().RunCommand(QStringLiteral("popSamplePads"), -1);
    SamplePlayer* pads = samplepads::Shown(app());
    EXPECT_NE(pads, nullptr);
    return *pads;
  }
  // A file chosen for the pad as a click on its name does.
  void Choose(SamplePlayer& pads, int pad, const std::string& path) {
    dialogs().AnswerOpenFile(path);
    pads.LabeName_Click(uint8_t(pad));
  }
  platform::SqlDatabase& Db() { return *app().mainwData1().Database(); }
};

// ---- Banks ----

TEST_F(SamplePads, AFreshTableGivesTenEmptyGreyPadsInEveryBank) {
  SamplePlayer& pads = ShowPads();
  EXPECT_TRUE(W().FrameList->isHidden()) << "the pads take the song list's place";
  EXPECT_EQ(pads.geometry().top(), W().FrameList->geometry().top());
  EXPECT_FALSE(pads.geometry().intersects(W().FrameBottom->geometry())) << "the transport bar stays at hand";
  EXPECT_TRUE(W().Panels.SamplePadsShown);
  for (uint8_t bank = 1; bank <= 10; ++bank) {
    pads.BANKSET_SMP(bank);
    SCOPED_TRACE("bank " + std::to_string(bank));
    for (uint8_t b = 1; b <= 10; ++b) EXPECT_EQ(pads.Option1[b]->isChecked(), b == bank);
    for (int pad = 1; pad <= 10; ++pad) {
      SCOPED_TRACE("pad " + std::to_string(pad));
      EXPECT_EQ(pads.LabeName[size_t(pad)]->text().toStdString(), "No file load");
      EXPECT_EQ(pads.LabeName[size_t(pad)]->palette().color(QPalette::WindowText), QColor(128, 128, 128));
      EXPECT_EQ(pads.SampleVol[size_t(pad)]->value(), 100);
      EXPECT_TRUE(pads.SamplePlay[size_t(pad)]->isVisible());
      EXPECT_TRUE(pads.CheckLoop[size_t(pad)]->isVisible());
      EXPECT_FALSE(pads.CheckLoop[size_t(pad)]->isChecked());
    }
  }
  EXPECT_EQ(pads.Label1[0]->text().toStdString(), "1.");
  EXPECT_EQ(pads.Label1[9]->text().toStdString(), "0.");
}

// SQLite keeps no stored order: rows written backwards still reach their own pads, and a pad
// whose row is missing shows empty.
TEST_F(SamplePads, RowsMapByTheirPadNumberWhateverTheirOrder) {
  ASSERT_TRUE(Db().Execute("DELETE FROM SAMPLES WHERE Bank = 2"));
  for (int pad = 10; pad >= 1; --pad) {
    if (pad == 4) continue;
    const std::string path = songs.file("pad" + std::to_string(pad) + ".wav");
    ASSERT_TRUE(Db().Execute("INSERT INTO SAMPLES (Bank, Chan, Vol, Perc) VALUES (2, ?, ?, ?)",
                             {int64_t{pad}, int64_t{pad * 5}, path}));
  }
  SamplePlayer& pads = ShowPads();
  pads.BANKSET_SMP(2);
  for (int pad = 1; pad <= 10; ++pad) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    const bool missing = pad == 4;
    EXPECT_EQ(pads.LabeName[size_t(pad)]->text().toStdString(), missing ? "No file load" : "pad" + std::to_string(pad));
    EXPECT_EQ(pads.SampleVol[size_t(pad)]->value(), missing ? 100 : pad * 5);
  }
  // The missing pad can still be given a file: its row is added.
  const std::string file = Constant("four.wav", 0.1f);
  Choose(pads, 4, file);
  pads.BANKSET_SMP(1);
  pads.BANKSET_SMP(2);
  EXPECT_EQ(pads.SamplePads[4].Path, file);
}

// A looping pad is stored above 100, at volume 0 too, and comes back looping after the bank is
// chosen again and after a restart.
TEST_F(SamplePads, ALoopSurvivesABankReselectAndARestart) {
  struct Case {
    int volume;
    int64_t stored;   // the Vol column
    int volumeBack;   // a looping pad at 0 is stored as 1 above the mark
  };
  const Case cases[] = {{60, 160, 60}, {0, 101, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("volume " + std::to_string(c.volume));
    {
      SamplePlayer& pads = ShowPads();
      pads.BANKSET_SMP(3);
      Choose(pads, 7, Constant("loop.wav", 0.1f));
      pads.SampleVol[7]->setValue(c.volume);
      pads.CheckLoop[7]->click();
      EXPECT_EQ(platform::DbInt(*Db().Scalar("SELECT Vol FROM SAMPLES WHERE Bank = 3 AND Chan = 7")), c.stored);
      pads.BANKSET_SMP(1);
      pads.BANKSET_SMP(3);
      EXPECT_TRUE(pads.CheckLoop[7]->isChecked());
      EXPECT_EQ(pads.SampleVol[7]->value(), c.volumeBack);
    }
    RestartShown();
    SamplePlayer& pads = ShowPads();
    pads.BANKSET_SMP(3);
    EXPECT_TRUE(pads.CheckLoop[7]->isChecked());
    EXPECT_TRUE(pads.SamplePads[7].Loop);
    EXPECT_EQ(pads.SampleVol[7]->value(), c.volumeBack);
    pads.CheckLoop[7]->click();
    EXPECT_FALSE(pads.SamplePads[7].Loop);
  }
}

TEST_F(SamplePads, AFileNameWithAnApostropheIsRefusedAndThePadKeepsItsFile) {
  SamplePlayer& pads = ShowPads();
  const std::string kept = Constant("kept.wav", 0.1f);
  Choose(pads, 2, kept);
  Choose(pads, 2, Constant("it's.wav", 0.1f));
  EXPECT_TRUE(ShowedDialog("Error!", "Char (') not valid. You must rename the file first"));
  EXPECT_EQ(pads.SamplePads[2].Path, kept);
  EXPECT_EQ(pads.LabeName[2]->text().toStdString(), "kept");
  EXPECT_EQ(platform::DbText(*Db().Scalar("SELECT Perc FROM SAMPLES WHERE Bank = 1 AND Chan = 2")), kept);
}

// A pad's file and volume land together or not at all: a table that refuses the volume's
// write keeps the old file too, and the user is told.
TEST_F(SamplePads, APadsFileAndVolumeAreWrittenTogetherOrNotAtAll) {
  SamplePlayer& pads = ShowPads();
  const std::string kept = Constant("kept.wav", 0.1f);
  Choose(pads, 8, kept);
  ASSERT_TRUE(Db().Execute(
      "CREATE TRIGGER NoVolume BEFORE UPDATE OF Vol ON SAMPLES BEGIN SELECT RAISE(ABORT, 'read-only volumes'); END"));
  Choose(pads, 8, Constant("other.wav", 0.1f));
  EXPECT_EQ(platform::DbText(*Db().Scalar("SELECT Perc FROM SAMPLES WHERE Bank = 1 AND Chan = 8")), kept);
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().shown().back().title, "Error!");
  EXPECT_NE(dialogs().shown().back().text.find("read-only volumes"), std::string::npos);
}

TEST_F(SamplePads, ResetAllBanksEmptiesEveryPadButLeavesTheFiles) {
  SamplePlayer& pads = ShowPads();
  const std::string file = Constant("kept.wav", 0.1f);
  Choose(pads, 1, file);
  pads.BANKSET_SMP(9);
  Choose(pads, 10, file);
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  pads.CmdReset->click();
  EXPECT_EQ(pads.CurrentBank, 1);
  EXPECT_TRUE(pads.Option1[1]->isChecked());
  EXPECT_EQ(platform::DbInt(*Db().Scalar("SELECT COUNT(*) FROM SAMPLES WHERE Perc <> '' OR Vol <> 100")), 0);
  EXPECT_EQ(platform::DbInt(*Db().Scalar("SELECT COUNT(*) FROM SAMPLES")), 100);
  EXPECT_EQ(pads.LabeName[1]->text().toStdString(), "No file load");
  EXPECT_TRUE(app().utility().FileExists(file));
}

// ---- Firing ----

// Pad n plays on player n + 2, by its button and by its digit key; its light is red while it
// plays and dark after its end.
TEST_F(SamplePads, APadPlaysOnItsPlayerWithItsLightOnUntilItsEnd) {
  struct Case {
    int pad;
    int player;
    bool byKey;
  };
  const Case cases[] = {{1, 3, false}, {10, 12, false}, {1, 3, true}, {10, 12, true}};
  SamplePlayer& pads = ShowPads();
  for (const Case& c : cases) {
    SCOPED_TRACE("pad " + std::to_string(c.pad) + (c.byKey ? " by its key" : " by its button"));
    Choose(pads, c.pad, Constant("short" + std::to_string(c.pad) + ".wav", 0.25f, 300));
    EXPECT_EQ(LightOf(pads, c.pad), kDark);
    if (c.byKey) W().Form_KeyDown(int16_t('0' + c.pad % 10), 0);
    else pads.SamplePlay[size_t(c.pad)]->click();
    EXPECT_NEAR(Pull(100), 0.25f, 1e-3);
    EXPECT_TRUE(Plays(c.player));
    for (int other = 3; other <= 12; ++other)
      if (other != c.player) EXPECT_FALSE(Plays(other)) << other;
    EXPECT_EQ(LightOf(pads, c.pad), kRed);
    EXPECT_EQ(Pull(400), 0.0f);
    EXPECT_EQ(LightOf(pads, c.pad), kDark);
  }
}

// With Mono ticked a starting pad silences the others; without it all ten sound together.
TEST_F(SamplePads, MonoLetsOnePadSoundPolyLetsTenSoundTogether) {
  SamplePlayer& pads = ShowPads();
  for (int pad = 1; pad <= 10; ++pad) Choose(pads, pad, Constant("c" + std::to_string(pad) + ".wav", 0.01f * pad));
  const struct {
    bool mono;
    float level;
    int playing;
  } cases[] = {{false, 0.55f, 10}, {true, 0.10f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mono ? "mono" : "poly");
    if (pads.CheckMono->isChecked() != c.mono) pads.CheckMono->click();
    EXPECT_EQ(S().SampleMono, c.mono);
    for (int pad = 1; pad <= 10; ++pad) pads.PLAY(uint8_t(pad));
    EXPECT_NEAR(Pull(100), c.level, 1e-3);
    int playing = 0;
    for (int player = 3; player <= 12; ++player) playing += Plays(player);
    EXPECT_EQ(playing, c.playing);
    EXPECT_EQ(LightOf(pads, 9), c.mono ? kDark : kRed);
    pads.StopALL();
  }
}

// Changing bank leaves the pads of the bank before playing; STOP and closing stop all ten.
TEST_F(SamplePads, ABankChangeLeavesPadsPlayingWhileStopAndClosingStopThemAll) {
  SamplePlayer& pads = ShowPads();
  const std::string file = Constant("long.wav", 0.05f);
  for (int pad = 1; pad <= 10; ++pad) Choose(pads, pad, file);
  const struct {
    const char* name;
    void (*stop)(SamplePlayer&);
  } stops[] = {
      {"STOP", [](SamplePlayer& p) { p.AllStop->click(); }},
      {"Close", [](SamplePlayer& p) { p.CmdClose->click(); }},
  };
  for (const auto& s : stops) {
    SCOPED_TRACE(s.name);
    SamplePlayer& shown = ShowPads();
    shown.BANKSET_SMP(1);
    for (int pad = 1; pad <= 10; ++pad) shown.PLAY(uint8_t(pad));
    shown.BANKSET_SMP(5);
    EXPECT_NEAR(Pull(50), 0.5f, 1e-3);
    for (int player = 3; player <= 12; ++player) EXPECT_TRUE(Plays(player)) << player;
    s.stop(shown);
    EXPECT_EQ(Pull(50), 0.0f);
    for (int player = 3; player <= 12; ++player) EXPECT_FALSE(Plays(player)) << player;
    for (int pad = 1; pad <= 10; ++pad) EXPECT_EQ(LightOf(shown, pad), kDark);
  }
  EXPECT_FALSE(W().Panels.SamplePadsShown);
  EXPECT_FALSE(W().FrameList->isHidden()) << "closing shows the song list again";
  EXPECT_FALSE(W().MSfilesGrid->isHidden());
}

// A pad's volume reaches its player at once, playing or not.
TEST_F(SamplePads, AVolumeMoveChangesAPlayingPadAtOnce) {
  SamplePlayer& pads = ShowPads();
  Choose(pads, 5, Constant("half.wav", 0.5f));
  pads.PLAY(5);
  EXPECT_NEAR(Pull(50), 0.5f, 1e-3);
  pads.SampleVol[5]->setValue(40);
  EXPECT_NEAR(Pull(50), 0.2f, 1e-3);
  EXPECT_EQ(platform::DbInt(*Db().Scalar("SELECT Vol FROM SAMPLES WHERE Bank = 1 AND Chan = 5")), 40);
}

// ---- The stands ----

// A text pad's document stays on the stand through the song's stop and the next song's load;
// PLAY of a pad or STOP lets the next stop take it away.
TEST_F(SamplePads, ATextPadsDocumentStaysThroughStopsAndLoadsUntilPlayOrStop) {
  SamplePlayer& pads = ShowPads();
  const std::string text = songs.file("words.txt");
  WriteFileBytes(text, "Thank you all\r\n");
  Choose(pads, 3, text);
  Choose(pads, 4, Constant("sound.wav", 0.1f));
  EXPECT_TRUE(pads.SampleImage[3]->isVisible());
  EXPECT_FALSE(pads.SamplePlay[3]->isVisible());
  const std::string midi = Song("song.mid", SmfBuilder(0).Track().NoteOn(0, 1, 60, 100).NoteOff(4800, 1, 60).Bytes());
  const std::string wav = Constant("song.wav", 0.1f);
  const struct {
    const char* name;
    void (*clear)(SamplePlayer&);
  } clears[] = {
      {"PLAY", [](SamplePlayer& p) { p.PLAY(4); }},
      {"STOP", [](SamplePlayer& p) { p.AllStop->click(); }},
  };
  for (const auto& c : clears) {
    SCOPED_TRACE(c.name);
    pads.PLAY(3);
    EXPECT_TRUE(app().viewFlags().padOnStand);
    EXPECT_TRUE(pads.ShapeSel->isVisible());
    ASSERT_TRUE(W().LeggioRTF->isVisible());
    EXPECT_NE(W().LeggioRTF->toPlainText().toStdString().find("Thank you all"), std::string::npos);
    M().StopAll();
    EXPECT_TRUE(W().LeggioRTF->isVisible()) << "after a stop";
    M().OpenSong(midi, false, false);
    EXPECT_TRUE(W().LeggioRTF->isVisible()) << "after a MIDI song's load";
    app().utility().LoadFileByType(wav);
    EXPECT_TRUE(W().LeggioRTF->isVisible()) << "after an audio song's load";
    c.clear(pads);
    EXPECT_FALSE(app().viewFlags().padOnStand);
    EXPECT_FALSE(pads.ShapeSel->isVisible());
    M().StopAll();
    EXPECT_FALSE(W().LeggioRTF->isVisible());
  }
}

// A picture pad becomes the background of the window and of the shown monitor, and stays it
// through the next songs' loads.
TEST_F(SamplePads, APicturePadBecomesTheBackgroundAndStaysThroughALoad) {
  SamplePlayer& pads = ShowPads();
  const std::string picture = songs.file("stage.bmp");
  QImage red(64, 48, QImage::Format_RGB32);
  red.fill(QColor(200, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(picture)));
  Choose(pads, 6, picture);
  app().browseW().RunCommand(QStringLiteral("KaraMon"), -1);
  KarMonitor& monitor = app().karMonitor();
  ASSERT_TRUE(monitor.isVisible());
  W().LeggioRTF->show();
  monitor.LeggioRTF->show();
  pads.PLAY(6);
  EXPECT_FALSE(W().LeggioRTF->isVisible());
  EXPECT_FALSE(monitor.LeggioRTF->isVisible());
  EXPECT_EQ(monitor.Picture.size(), monitor.size()) << "the monitor shows it at its own size";
  EXPECT_EQ(monitor.Picture.pixelColor(5, 5), QColor(200, 0, 0));
  EXPECT_EQ(app().songSettings().MediaPath, picture);
  ASSERT_FALSE(W().Picture().isNull());
  EXPECT_EQ(W().Picture().size(), W().size());
  EXPECT_EQ(W().Picture().pixelColor(10, 10), QColor(200, 0, 0));
  M().OpenSong(Song("next.mid", SmfBuilder(0).Track().NoteOn(0, 1, 60, 100).NoteOff(480, 1, 60).Bytes()), false, false);
  EXPECT_EQ(app().songSettings().MediaPath, picture) << "after a MIDI song's load";
  app().utility().LoadFileByType(Constant("next.wav", 0.1f));
  EXPECT_EQ(app().songSettings().MediaPath, picture) << "after an audio song's load";
  pads.AllStop->click();
  app().utility().LoadFileByType(Constant("last.wav", 0.1f));
  EXPECT_EQ(app().songSettings().MediaPath, "") << "once STOP took the pad off the stand";
}

// During a video song a picture pad hides the stands and changes no picture; it is still
// marked as on the stand.
TEST_F(SamplePads, APicturePadDuringAVideoSongHidesTheStandAndChangesNoPicture) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string clip = songs.file("clip.mp4");
  ASSERT_TRUE(MakeVideo(clip, 2.0, VideoFormats().front().codecs));
  app().utility().LoadFileByType(clip);
  ASSERT_EQ(app().playlist().CurrentSong.kind, 3);
  SamplePlayer& pads = ShowPads();
  const std::string picture = songs.file("stage.bmp");
  QImage blue(64, 48, QImage::Format_RGB32);
  blue.fill(QColor(0, 0, 200));
  ASSERT_TRUE(blue.save(QString::fromStdString(picture)));
  Choose(pads, 2, picture);
  const std::string mediaBefore = app().songSettings().MediaPath;
  const QImage pictureBefore = W().Picture();
  W().LeggioRTF->show();
  pads.PLAY(2);
  EXPECT_FALSE(W().LeggioRTF->isVisible());
  EXPECT_EQ(app().songSettings().MediaPath, mediaBefore);
  EXPECT_EQ(W().Picture(), pictureBefore);
  EXPECT_TRUE(app().viewFlags().padOnStand);
}

// ---- The boxes ----

// Comp switches the compressor on the ten pad players only, and the setting is kept by Close.
TEST_F(SamplePads, CompSwitchesTheCompressorOnThePadPlayersAndCloseKeepsIt) {
  audio::AudioComponent& ac = app().audioComponent();
  SamplePlayer& pads = ShowPads();
  pads.CheckAudioComp->click();
  for (int player = 0; player <= 18; ++player)
    EXPECT_EQ(ac.EffectOn(int16_t(player), audio::EffectType::Compressor), player >= 3 && player <= 12) << player;
  pads.CheckMono->click();
  pads.CmdClose->click();
  RestartShown();
  EXPECT_TRUE(S().SampleComp);
  EXPECT_TRUE(S().SampleMono);
  // The next show ticks both boxes, and the compressor is on again.
  SamplePlayer& again = ShowPads();
  EXPECT_TRUE(again.CheckAudioComp->isChecked());
  EXPECT_TRUE(again.CheckMono->isChecked());
  EXPECT_TRUE(app().audioComponent().EffectOn(7, audio::EffectType::Compressor));
}

}  // namespace
