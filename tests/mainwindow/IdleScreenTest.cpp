// What a stop leaves on the main window (the song list, the mixer, the logos and background,
// CD+G, the ball, the music bars, the karaoke monitor's seam), and the song's text sheet on
// the text stand.
#include <gtest/gtest.h>

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {

// Counts the hide and show events of one widget, in order.
struct ShowHideLog : QObject {
  std::string events;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) events += "H";
    if (e->type() == QEvent::Show) events += "S";
    return false;
  }
};

class IdleScreen : public WindowSong {
 protected:
  IdleScreen() { W().show(); }
  AudioEngine& E() { return app().audioEngine(); }

  // The screen of a playing song: the song list open, the small logo, the song's picture,
  // CD+G graphics painted red, the ball on a syllable, the melody bar scrolled.
  void ShowPlayingSong() {
    Mainw& w = W();
    w.FrameList->show();
    w.ImageLogo->hide();
    w.Logo2->show();
    w.ImageCDG->show();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    w.SetPicture(picture);
    app().audioState().HasCdg = true;
    CdgScreen& cdg = app().cdg().Screen();
    std::array<uint8_t, kCdgPacketBytes> colours{9, 30}, preset{9, 1};
    colours[4] = 15 << 2;  // colour 0 red
    cdg.DecodePacket(colours.data());
    cdg.DecodePacket(preset.data());
    KarEngine& kar = app().karEngine();
    kar.Ball = {true, 120, 60, 20, 0};
    kar.Window.ballChanged();
    w.MelodyBarPICALL->move(-300, w.MelodyBarPICALL->y());
  }
  bool CdgCleared() { return app().cdg().Frame().pixelColor(150, 100) == QColor(Qt::black); }
};

TEST_F(IdleScreen, TheSongListStaysOnlyWhenKeptOrLocked) {
  struct Case {
    bool lslist, locked, stays;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "Lslist " << c.lslist << ", locked " << c.locked);
    S().Lslist = c.lslist;
    W().CheckLockList->setChecked(c.locked);
    W().FrameList->show();
    M().StopAll();
    EXPECT_EQ(W().FrameList->isVisible(), c.stays);
  }
}

TEST_F(IdleScreen, AStopBringsTheLogoBackAndClearsTheSongsPictures) {
  S().BallBnc = true;
  ShowHideLog mixer;
  W().FrameMixer->installEventFilter(&mixer);
  W().FrameMixer->hide();
  M().StopAll();
  EXPECT_FALSE(W().FrameMixer->isVisible()) << "a hidden mixer stays hidden";

  W().FrameMixer->show();
  ShowPlayingSong();
  mixer.events.clear();
  M().StopAll();

  Mainw& w = W();
  EXPECT_EQ(mixer.events, "HS") << "the mixer frame comes back over the pictures";
  EXPECT_TRUE(w.FrameMixer->isVisible());
  EXPECT_TRUE(w.ImageLogo->isVisible());
  EXPECT_FALSE(w.Logo2->isVisible());
  EXPECT_TRUE(w.Picture().isNull());
  EXPECT_FALSE(w.ImageCDG->isVisible());
  EXPECT_TRUE(CdgCleared());
  EXPECT_FALSE(w.circleText->isVisible());
  EXPECT_EQ(w.circleText->pos(), QPoint(-40, -40));
  EXPECT_EQ(w.MelodyBarPICALL->x(), 0);
  EXPECT_FALSE(M().SongLoading());
}

// The booked song replacing a playing one keeps the song's screen; a sample pad on the stands
// keeps the background; without "BallBnc" the ball is left where it is; a song without CD+G
// leaves the CD+G picture alone, though its image goes.
TEST_F(IdleScreen, WhatTheStopLeavesAsItWas) {
  struct Case {
    const char* what;
    bool keepScreen, padOnStand, ballBnc, hasCdg;
    bool logo, pictureKept, ballParked, cdgCleared;
  };
  const Case cases[] = {
      {"plain stop", false, false, true, true, true, false, true, true},
      {"keep-screen flag", true, false, true, true, false, true, true, true},
      {"sample pad on the stands", false, true, true, true, true, true, true, true},
      {"ball not bouncing", false, false, false, true, true, false, false, true},
      {"no CD+G", false, false, true, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowPlayingSong();
    app().playlist().KeepLogoFlag = c.keepScreen;
    app().viewFlags().padOnStand = c.padOnStand;
    app().audioState().HasCdg = c.hasCdg;
    S().BallBnc = c.ballBnc;
    M().StopAll();
    Mainw& w = W();
    EXPECT_EQ(w.ImageLogo->isVisible(), c.logo);
    EXPECT_EQ(w.Logo2->isVisible(), !c.logo);
    EXPECT_EQ(!w.Picture().isNull(), c.pictureKept);
    EXPECT_EQ(w.circleText->pos() == QPoint(-40, -40), c.ballParked);
    EXPECT_EQ(CdgCleared(), c.cdgCleared);
    EXPECT_FALSE(w.ImageCDG->isVisible());
  }
}

// The karaoke monitor hears of the stop only while it is shown, with what it is to keep.
TEST_F(IdleScreen, TheKaraokeMonitorGetsItsIdleLookWhileShown) {
  std::vector<IdleLook> looks;
  int relayouts = 0;
  app().midi().hooks().ShowMonitorIdleScreen = [&](const IdleLook& look) { looks.push_back(look); };
  app().midi().hooks().LayoutMonitorLyricBox = [&] { ++relayouts; };
  app().viewFlags().padOnStand = true;
  M().StopAll();
  EXPECT_TRUE(looks.empty());
  EXPECT_EQ(relayouts, 1) << "the sample pad's lyric boxes are laid out again";

  app().viewFlags().monitorShown = true;
  S().FixedKmon = true;
  app().playlist().KeepLogoFlag = true;
  M().StopAll();
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_TRUE(looks[0].fixedMonitor);
  EXPECT_FALSE(looks[0].showLogo);
  EXPECT_TRUE(looks[0].keepBackground);
  EXPECT_EQ(relayouts, 2);

  app().viewFlags().padOnStand = false;
  M().StopAll();
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_FALSE(looks[1].keepBackground);
  EXPECT_EQ(relayouts, 2) << "without a sample pad nothing is laid out again";
}

TEST_F(IdleScreen, OnlyATxtOrRtfSheetGoesOnTheTextStand) {
  struct Case {
    const char* file;
    const char* content;
    bool shown;
  };
  for (const Case& c : {Case{"words.txt", "La la la", true}, Case{"WORDS.Rtf", "{\\rtf1 La la la}", true},
                        Case{"words.doc", "La la la", false}, Case{"words.txt.bak", "La la la", false},
                        Case{"", "", false}}) {
    SCOPED_TRACE(c.file);
    W().LeggioRTF->hide();
    std::string path;
    if (*c.file) {
      path = songs.file(c.file);
      std::ofstream(path) << c.content;
    }
    app().songSettings().TextFilePath = path;
    // The sequencer's start reaches the sheet through its hook.
    app().midi().hooks().OpenLyricSheetFile();
    EXPECT_EQ(W().LeggioRTF->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_TRUE(W().LeggioRTF->toPlainText().contains(QStringLiteral("La la la")));
    }
  }
}

}  // namespace
