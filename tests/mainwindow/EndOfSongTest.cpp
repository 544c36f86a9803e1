// The end of the playing song and the key poll: what the poll does with a song that has
// ended (the booked song, a stop, a cross-fade that holds it back, a lyric sync that takes it),
// the stop guard that keeps the players' own end events after a stop from ending the next
// song, the audio end event and the Next button, the polled keys, and a song list played from
// one song into the booked one with every tick driven by hand.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "audio/CrossfadeState.h"
#include "WindowSong.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/SmfBuilder.h"

namespace {

using Kind = SongLoaders::Kind;

SongCell Cell(const std::string& title, const std::string& path, const std::string& type, int32_t id) {
  return SongCell{title, path, type, id, 0, ""};
}

std::string Text(const QLabel* label) { return label->text().toStdString(); }

class EndOfSong : public WindowSong {
 protected:
  EndOfSong() {
    pollRunsFromTheStart = W().TimerKey->isActive() && W().TimerKey->interval() == 20;
    // Every tick comes from the test.
    W().TimerKey->stop();
  }
  PlayState& P() { return app().playState(); }
  // Every loader records the path it was handed and takes the file.
  void RecordLoaders() {
    for (Kind kind : {Kind::Midi, Kind::Audio, Kind::Video, Kind::Text, Kind::Picture})
      app().songLoaders().SetLoader(kind, [this](const std::string& path) {
        loaded.push_back(path);
        return true;
      });
  }
  void Book(const SongCell& song) {
    app().playlist().NextSong = {song, 0};
    W().ShowBooking();
  }
  void BookNothing() { W().ShowNothingBooked(); }
  void BookNextOrNothing(bool booked) {
    if (booked)
      Book(Cell("Next", "/s/next.kar", "KAR", 40));
    else
      BookNothing();
  }
  // What happened to the playing song: "loaded <path>", "stopped" or "".
  std::string Outcome() {
    if (!loaded.empty()) return "loaded " + loaded.back();
    return P().StopGuard ? "stopped" : "";
  }
  void Reset() {
    loaded.clear();
    P().SongEnded.Clear();
    P().StopGuard.Clear();
    app().crossfade().MixingActive.Clear();
    W().StopGuardCount = 0;
    W().Panels = PanelFlags{};
    S().StopAllaFine = false;
    app().playlist().OptionsDialogOpen = 0;
    app().audioState().AudioGrooveLoop = false;
    W().DJControl1->hide();
    W().DjDecks.Reverse = {false, false};
  }

  std::vector<std::string> loaded;
  bool pollRunsFromTheStart = false;
};

TEST_F(EndOfSong, KeyPollStartsTheBookedSongOrStops) {
  RecordLoaders();
  struct Case {
    const char* name;
    bool booked;
    bool stopAtEnd;
    bool lyricSync;
    bool dialogOpen;
    std::string outcome;
    bool syncFinished;
  };
  const Case cases[] = {
      {"booked song starts", true, false, false, false, "loaded /s/next.kar", false},
      {"nothing booked stops", false, false, false, false, "stopped", false},
      {"stop even if booked", true, true, false, false, "stopped", false},
      {"an open dialog does not hold the end back", true, false, false, true, "loaded /s/next.kar", false},
      {"a lyric sync stops and is finished", true, false, true, false, "stopped", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    BookNextOrNothing(c.booked);
    S().StopAllaFine = c.stopAtEnd;
    app().syncro().SyncActive = c.lyricSync;
    app().playlist().OptionsDialogOpen = c.dialogOpen ? -1 : 0;
    bool finished = false;
    W().FinishSync = [&] { finished = true; };
    P().SongEnded.Set();
    W().TimerKey_Tick();
    EXPECT_EQ(Outcome(), c.outcome);
    EXPECT_FALSE(P().SongEnded);
    EXPECT_EQ(finished, c.syncFinished);
    // Stopping at the end leaves the booking shown for the next start.
    if (c.booked && c.stopAtEnd) {
      EXPECT_EQ(Text(W().labelTitleNext), "Next");
      EXPECT_TRUE(booking::HasBooking(app().playlist()));
    }
    // The tick that finished a sync counts nothing of the guard it set.
    if (c.lyricSync) {
      EXPECT_EQ(W().StopGuardCount, 0);
    }
  }
  W().FinishSync = nullptr;
  app().syncro().SyncActive = false;
  // Without an end nothing happens.
  Reset();
  Book(Cell("Next", "/s/next.kar", "KAR", 40));
  W().TimerKey_Tick();
  EXPECT_EQ(Outcome(), "");
}

TEST_F(EndOfSong, EndDuringACrossfadeWaitsForTheFirstTickAfterIt) {
  RecordLoaders();
  Reset();
  Book(Cell("Next", "/s/next.kar", "KAR", 40));
  app().crossfade().MixingActive.Set();
  P().SongEnded.Set();
  for (int i = 0; i < 5; ++i) W().TimerKey_Tick();
  EXPECT_EQ(Outcome(), "");
  EXPECT_TRUE(P().SongEnded);
  app().crossfade().MixingActive.Clear();
  W().TimerKey_Tick();
  EXPECT_EQ(Outcome(), "loaded /s/next.kar");
  EXPECT_FALSE(P().SongEnded);
}

TEST_F(EndOfSong, StopGuardHidesThePlayersEndEventsFor100Ticks) {
  RecordLoaders();
  Reset();
  Book(Cell("Next", "/s/next.kar", "KAR", 40));
  W().vbkSTOP_Click();
  ASSERT_TRUE(P().StopGuard);
  for (int tick = 1; tick <= 100; ++tick) {
    // A second stop inside the guard does not start its count again.
    if (tick == 50) W().vbkSTOP_Click();
    W().TimerKey_Tick();
    W().Zaz3ov_PlaybackEnded(0);
    ASSERT_FALSE(P().SongEnded) << "tick " << tick;
  }
  EXPECT_TRUE(P().StopGuard);
  W().TimerKey_Tick();
  EXPECT_FALSE(P().StopGuard);
  EXPECT_EQ(W().StopGuardCount, 0);
  W().Zaz3ov_PlaybackEnded(0);
  EXPECT_TRUE(P().SongEnded);
  W().TimerKey_Tick();
  EXPECT_EQ(Outcome(), "loaded /s/next.kar");
}

TEST_F(EndOfSong, AudioEndEventEndsTheSongOfADeckOnly) {
  RecordLoaders();
  struct Case {
    const char* name;
    int16_t player;
    bool crossfade;
    bool djReverse;
    bool groove;
    bool booked;
    bool stopAtEnd;
    bool songEnded;
    std::string outcome;
  };
  const Case cases[] = {
      {"deck 0 marks the end for the poll", 0, false, false, false, true, false, true, ""},
      {"deck 1 marks the end for the poll", 1, false, false, false, true, false, true, ""},
      {"ignored during a cross-fade", 0, true, false, false, true, false, false, ""},
      {"a deck playing backwards reaches its start", 1, false, true, false, true, false, false, ""},
      {"pre-listen player", 2, false, false, false, true, false, false, ""},
      {"sample pad player", 5, false, false, false, true, false, false, ""},
      {"groove starts the booked song at once, even stopping at the end", 0, false, false, true, true, true, false,
       "loaded /s/next.kar"},
      {"groove with nothing booked stops", 0, false, false, true, false, false, false, "stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    BookNextOrNothing(c.booked);
    if (c.crossfade) app().crossfade().MixingActive.Set();
    if (c.djReverse) {
      W().DJControl1->show();
      W().DjDecks.Reverse[size_t(c.player)] = true;
    }
    app().audioState().AudioGrooveLoop = c.groove;
    S().StopAllaFine = c.stopAtEnd;
    W().Zaz3ov_PlaybackEnded(c.player);
    EXPECT_EQ(bool(P().SongEnded), c.songEnded);
    EXPECT_EQ(Outcome(), c.outcome);
  }
}

TEST_F(EndOfSong, NextButtonStartsTheBookedSongOrStops) {
  RecordLoaders();
  Reset();
  BookNothing();
  W().vbkNext->click();
  EXPECT_EQ(Outcome(), "stopped");
  // Neither stopping at the end nor a cross-fade holds the button back.
  Reset();
  Book(Cell("Next", "/s/next.kar", "KAR", 40));
  S().StopAllaFine = true;
  app().crossfade().MixingActive.Set();
  W().vbkNext->click();
  EXPECT_EQ(Outcome(), "loaded /s/next.kar");
}

TEST_F(EndOfSong, TabRunsTheSearchOncePerPressAndNotWithAltOrADialog) {
  int searches = 0;
  W().RunTitleSearch = [&] { ++searches; };
  auto press = [&](const std::vector<int>& keys) {
    for (int key : keys) this->keys().Press(key);
    W().TimerKey_Tick();
    for (int key : keys) this->keys().Release(key);
  };
  // Armed only by a poll that finds Tab up.
  press({Qt::Key_Tab});
  EXPECT_EQ(searches, 0);
  W().TimerKey_Tick();
  press({Qt::Key_Tab});
  EXPECT_EQ(searches, 1);
  // Held down, it does not search again; a press and release between two polls still counts.
  keys().Press(Qt::Key_Tab);
  W().TimerKey_Tick();
  W().TimerKey_Tick();
  EXPECT_EQ(searches, 1);
  keys().Release(Qt::Key_Tab);
  W().TimerKey_Tick();
  keys().Press(Qt::Key_Tab);
  keys().Release(Qt::Key_Tab);
  W().TimerKey_Tick();
  EXPECT_EQ(searches, 2);
  W().TimerKey_Tick();
  // Task switching and an open dialog leave the search alone.
  press({Qt::Key_Alt, Qt::Key_Tab});
  app().playlist().OptionsDialogOpen = -1;
  press({Qt::Key_Tab});
  app().playlist().OptionsDialogOpen = 0;
  EXPECT_EQ(searches, 2);
  W().RunTitleSearch = nullptr;
}

TEST_F(EndOfSong, LeftAndRightPageASideListOncePerPress) {
  S().PosSlist = 0;
  S().RowsSlist = 5;
  std::vector<SongCell> songs;
  for (int i = 0; i < 200; ++i) songs.push_back(Cell("Song " + std::to_string(i), "/s/" + std::to_string(i) + ".kar", "KAR", i + 1));
  SongModelOf(app()).Refill(std::move(songs), 201, 1, 0);
  W().show();
  W().FrameList->show();
  W().MSfilesGrid->resize(200, 200);
  W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
  ASSERT_TRUE(W().FrameList->isVisible());
  auto top = [&] { return W().MSfilesGrid->rowAt(0); };
  auto row = [&] { return W().MSfilesGrid->currentIndex().row(); };
  keys().Press(Qt::Key_Right);
  W().TimerKey_Tick();
  EXPECT_EQ(top(), 5);
  EXPECT_EQ(row(), 4);
  W().TimerKey_Tick();  // still held
  EXPECT_EQ(top(), 5);
  keys().Release(Qt::Key_Right);
  W().TimerKey_Tick();
  keys().Press(Qt::Key_Right);
  W().TimerKey_Tick();
  EXPECT_EQ(top(), 10);
  EXPECT_EQ(row(), 9);
  keys().Release(Qt::Key_Right);
  keys().Press(Qt::Key_Left);
  W().TimerKey_Tick();
  W().TimerKey_Tick();
  EXPECT_EQ(top(), 5);
  EXPECT_EQ(row(), 5);
  keys().Release(Qt::Key_Left);
  W().TimerKey_Tick();
  // The bottom layout pages by itself.
  S().PosSlist = 1;
  keys().Press(Qt::Key_Left);
  W().TimerKey_Tick();
  EXPECT_EQ(top(), 5);
  keys().Release(Qt::Key_Left);
}

// A short karaoke song, one tick per millisecond: its words, then one note that ends at 600 ms.
std::string ShortKar(int note) {
  return SmfBuilder(0, 500)
      .Text(0, "@KMIDI KARAOKE FILE")
      .Text(0, "@TShort song")
      .Text(100, "/La ")
      .NoteOn(0, 1, note, 90)
      .Text(200, "la")
      .NoteOff(300, 1, note)
      .Bytes();
}

TEST_F(EndOfSong, SongFromTheListPlaysIntoTheBookedOne) {
  S().Autostart = 1;
  S().DelayMS = 0;
  S().AutoNext = true;
  S().StopAllaFine = false;
  PlaylistState& lists = app().playlist();
  lists.SongListNumber = 1;
  lists.SongListTable[1].stopAtEnd = false;
  const std::string first = Song("first.kar", ShortKar(60));
  const std::string second = Song("second.kar", ShortKar(64));
  SongModelOf(app()).Refill({Cell("First", first, "KAR", 0), Cell("Second", second, "KAR", 0)}, 3, 1, 0);
  W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));

  ASSERT_TRUE(pollRunsFromTheStart);
  W().MSfilesGrid_DblClick();
  ASSERT_EQ(lists.CurrentSong.cell.path, first);
  ASSERT_EQ(Text(W().labelTitleNext), "Second");
  ASSERT_TRUE(app().timer().state().Running);
  ClearSent();
  // The first song plays to its end; only the key poll acts on it.
  ASSERT_LT(TickUntil([&] { return bool(P().SongEnded); }, 200), 200);
  EXPECT_EQ(lists.CurrentSong.cell.path, first);
  EXPECT_EQ(Port(0).empty(), false);

  ASSERT_TRUE(W().ImageLogo->isHidden());
  W().TimerKey_Tick();
  EXPECT_EQ(lists.CurrentSong.cell.path, second);
  EXPECT_FALSE(P().SongEnded);
  // One song's screen into the next, with no idle logo between them.
  EXPECT_TRUE(W().ImageLogo->isHidden());
  EXPECT_FALSE(W().Logo2->isHidden());
  // Nothing follows the last song of the list.
  EXPECT_EQ(Text(W().labelTitleNext), "STOP");
  ASSERT_TRUE(app().timer().state().Running);
  ClearSent();
  TickUntil([&] { return bool(P().SongEnded); }, 200);
  std::vector<std::string> notes;
  for (const std::string& m : Port(0))
    if (m.rfind("90 ", 0) == 0 && m.substr(6) != "00") notes.push_back(m);
  EXPECT_EQ(notes, std::vector<std::string>{"90 40 5A"});

  // The booked song has played to its end too, with nothing booked after it: the poll stops.
  W().TimerKey_Tick();
  EXPECT_EQ(lists.CurrentSong.cell.path, second);
  EXPECT_TRUE(P().StopGuard);
  EXPECT_FALSE(W().ImageLogo->isHidden());
}

}  // namespace
