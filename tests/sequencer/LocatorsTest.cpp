// Locators: following the clock, keys, jump marks, media and jumps, and the notices they leave
// for the buttons. The window's rows are tested in LocatorButtonsTest.cpp.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "PlayingSong.h"
#include "support/RecordedDisplay.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"

namespace {

using Strings = std::vector<std::string>;

// A MIDI song of 35 s (a millisecond a tick): controller 71 at 5,000 ms and notes 60 to 65 on
// channel 1 every 5,000 ms from 10,000 ms, none released; locators at 10,000 and 20,000 ms and
// a 10 ms tick period.
class Locators : public PlayingSong {
 protected:
  Locators() {
    SmfBuilder smf(0, 500);
    smf.Controller(5000, 1, 71, 9);
    for (int i = 0; i < 6; ++i) smf.NoteOn(5000, 1, 60 + i, 100);
    Load(smf.Bytes());
    S().RisTimer = 10;
    S().ModalitaNoteOff = 0;
    app().playlist().CurrentSong.kind = 1;
    loc().Slots[1] = {10000, "Verse"};
    loc().Slots[2] = {20000, "Chorus"};
  }

  SongLocators& loc() { return app().songLocators(); }
  Utility& utility() { return app().utility(); }
  void At(double clock) { app().songClock().Clock = clock; }
  double Clock() { return app().songClock().Clock.load(); }
  uint8_t CurrentSlot() { return loc().CurrentSlot; }
  // Plays from `ms` with the locators followed, as a song that has them plays.
  void Play(int32_t ms) {
    app().playState().HasLocators.Set();
    PlayFrom(ms);
  }
  // One period: the tick, then the display tick's look at the locators' media.
  void Period() {
    Ticks().Tick();
    utility().ShowLocatorMedia(1);
  }
  // Periods until the clock reaches `clock`; the periods it took.
  int PlayTo(double clock) {
    int periods = 0;
    for (; Clock() < clock && periods < 100000; ++periods) Period();
    return periods;
  }
  // Periods until a jump takes the clock back, at most `limit`; the periods it took.
  int PlayToJump(int limit) {
    for (int periods = 1; periods <= limit; ++periods) {
      const double before = Clock();
      Period();
      if (Clock() < before) return periods;
    }
    return limit;
  }
  // A new load of the song: its locators are read again with their marks.
  void Reload() {
    SongLocators fresh;
    fresh.Slots = loc().Slots;
    fresh.Key = loc().Key;
    loc() = fresh;
  }

  RecordedDisplay shown{app().midi()};
};

TEST_F(Locators, CurrentSlotFollowsTheClockOnePeriodEarly) {
  Play(9900);
  const std::pair<double, uint8_t> steps[] = {{9980, 0}, {9990, 1}, {15000, 1}, {19980, 1}, {19990, 2}, {29000, 2}};
  for (const auto& [clock, slot] : steps) {
    PlayTo(clock);
    EXPECT_EQ(Clock(), clock);
    EXPECT_EQ(CurrentSlot(), slot) << clock;
  }
}

TEST_F(Locators, MediaShowsOnlyOnceTheClockIsPast) {
  const std::string text = home() + "/verse.txt";
  const std::string rtf = home() + "/chorus.RTF";
  loc().MediaPath[1] = text;
  loc().MediaPath[2] = rtf;
  Play(9900);
  PlayTo(10000);
  EXPECT_EQ(CurrentSlot(), 1);
  EXPECT_EQ(shown.locatorDocument, "") << "current already, but its media waits for the clock to pass";
  Period();
  EXPECT_EQ(shown.locatorDocument, text);
  EXPECT_EQ(app().songSettings().MediaPath, text);
  PlayTo(20000);
  EXPECT_EQ(shown.locatorDocument, text);
  Period();
  EXPECT_EQ(shown.locatorDocument, rtf);
  EXPECT_EQ(shown.locatorPictures, 0);
}

TEST_F(Locators, PictureMediaBecomesTheBackground) {
  const std::string picture = home() + "/stage.jpg";
  loc().MediaPath[1] = picture;
  At(10000);
  utility().ShowLocatorMedia(1);
  EXPECT_EQ(shown.locatorPictures, 0) << "not before the clock is past";
  At(10010);
  utility().ShowLocatorMedia(1);
  EXPECT_EQ(shown.locatorPictures, 1);
  EXPECT_EQ(app().songSettings().MediaPath, picture) << "the picture the window shows";
  EXPECT_EQ(shown.locatorDocument, "");
}

TEST_F(Locators, JumpAlwaysRepeatsUntilTheExitLoopKey) {
  loc().Slots[2].JumpAlways = '1';
  Play(10000);
  // Each pass plays the section's two notes and, at the jump one period before the second
  // locator, releases them and goes back to the first locator.
  const Strings loop = {"90 3C 64", "90 3D 64", "90 3C 00", "90 3D 00"};
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    ClearSent();
    EXPECT_EQ(PlayToJump(2000), 999);
    EXPECT_EQ(Clock(), 10000);
    EXPECT_EQ(CurrentSlot(), 1);
    EXPECT_EQ(Port(0), loop);
  }
  // The exit-loop key lets one pass through: the song plays on into the second section.
  loc().SkipNextJump = -1;
  ClearSent();
  EXPECT_EQ(PlayToJump(1001), 1001);
  EXPECT_EQ(Clock(), 20010);
  EXPECT_EQ(CurrentSlot(), 2);
  EXPECT_EQ(Port(0), (Strings{"90 3C 64", "90 3D 64", "90 3E 64"}));
  EXPECT_FALSE(loc().SkipNextJump);
  // Back in the first section, the loop holds again.
  utility().GoToLocator(1, false);
  EXPECT_EQ(PlayToJump(2000), 999);
  EXPECT_EQ(Clock(), 10000);
}

TEST_F(Locators, JumpOnceActsOncePerLoad) {
  loc().Slots[2].JumpOnce = '1';
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    Play(10000);
    EXPECT_EQ(PlayToJump(2000), 999);
    EXPECT_EQ(Clock(), 10000);
    EXPECT_EQ(PlayToJump(1001), 1001) << "the second pass runs on";
    EXPECT_EQ(Clock(), 20010);
    EXPECT_EQ(CurrentSlot(), 2);
    Reload();
  }
}

TEST_F(Locators, KeysSetTheMidiTranspositionAfterTheNotesAreReleased) {
  app().songSettings().BaseTransposition = -1;
  app().songSettings().MidiTransposition = -1;
  loc().Key[1] = "0";
  loc().Key[2] = "2";
  Play(9900);
  struct Step {
    double clock;
    int32_t transposition;
    std::optional<int32_t> shown;  // by the display tick's look at the media
  };
  // The first locator's key is the song's own; the second's moves it two semitones up.
  const Step steps[] = {{10020, -1, {}}, {19980, -1, {}}, {19990, 1, {}}, {20020, 1, 1}};
  for (const Step& s : steps) {
    PlayTo(s.clock);
    EXPECT_EQ(static_cast<int32_t>(app().songSettings().MidiTransposition), s.transposition) << s.clock;
    EXPECT_EQ(shown.transposition, s.shown) << "the display tick shows the change";
  }
  // The notes that sound at the old key are released before the first note at the new one.
  EXPECT_EQ(SentTimed(0), (std::vector<Sent>{{10010, 0, "90 3B 64"},
                                             {15010, 0, "90 3C 64"},
                                             {19990, 0, "90 3B 00"},
                                             {19990, 0, "90 3C 00"},
                                             {20010, 0, "90 3F 64"}}));
  EXPECT_EQ(static_cast<int32_t>(loc().KeyLabelRefresh), 0);
}

TEST_F(Locators, AudioSongKeysStepTheAudioTranspositionWithinItsLimits) {
  app().playlist().CurrentSong.kind = 2;
  app().audioState().ActiveDeck = 0;
  loc().Key[1] = "3";
  loc().Key[2] = "20";
  const std::pair<int32_t, int32_t> steps[] = {{10001, 3}, {20001, 12}};
  for (const auto& [position, transposition] : steps) {
    app().audioState().AudioPosition = position;
    EXPECT_EQ(utility().FollowLocators(2), 0);
    EXPECT_EQ(app().songSettings().AudioTransposition, transposition);
    EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(0), static_cast<float>(transposition));
  }
  EXPECT_EQ(static_cast<int32_t>(app().songSettings().MidiTransposition), 0);
}

TEST_F(Locators, GoToLocatorMovesQuietlyAndShowsTheButtons) {
  utility().GoToLocator(3, false);
  EXPECT_EQ(Clock(), 0) << "an empty slot moves nothing";
  EXPECT_EQ(shown.locatorButtonShows, 1) << "the buttons are shown all the same";
  utility().GoToLocator(1, true);
  EXPECT_EQ(Clock(), 10000);
  EXPECT_EQ(static_cast<uint8_t>(loc().CurrentSlot), 1);
  EXPECT_EQ(shown.locatorButtonShows, 1) << "keep buttons";
  EXPECT_EQ(Port(0), Strings{}) << "quiet: the controller before the position is not sent";
}

TEST_F(Locators, RightClickJumpsAtTheNextBarLineOnlyForMidiSongs) {
  utility().QueueLocatorJump(2);
  EXPECT_TRUE(app().playState().PendingJump);
  EXPECT_EQ(app().playState().PendingJumpSlot.load(), 2);
  EXPECT_EQ(Clock(), 0);
  app().playState().PendingJump.Clear();
  app().playlist().CurrentSong.kind = 2;
  utility().QueueLocatorJump(2);
  EXPECT_FALSE(app().playState().PendingJump);
  EXPECT_EQ(static_cast<uint8_t>(loc().CurrentSlot), 2) << "an audio song jumps at once";
}

TEST_F(Locators, JumpInsideTheTickShowsTheButtonsThroughTheUserInterfaceThread) {
  app().audioState().SecondAudioTrack = -1;
  loc().Key[1] = "4";
  PlayState& play = app().playState();
  std::thread tick([&] {
    EXPECT_TRUE(play.Gate.Enter(play.Busy));
    At(9990);
    utility().FollowLocators(1);
    utility().GoToLocator(2, false);
    play.Gate.Leave();
  });
  tick.join();
  EXPECT_EQ(Clock(), 20000);
  EXPECT_EQ(shown.locatorButtonShows, 0) << "no window is touched from the tick";
  EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(17), 0.0f) << "nor an audio player";
  EXPECT_TRUE(ProcessEventsUntil([&] { return shown.locatorButtonShows == 1; }));
  EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(17), 4.0f);
}

}  // namespace
