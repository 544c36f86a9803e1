// The drum-style player beside a playing song, both sending through the program's MIDI output:
// a style that cannot be read leaves the song playing, and the style's clock, the song's tick
// and the loads of the user-interface thread run on three threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/StylePlayer.h"
#include "platform/MidiFile.h"
#include "platform/PeriodicTimer.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "support/AppFixture.h"
#include "support/LargeSong.h"
#include "support/SmfBuilder.h"
#include "support/SongLoad.h"
#include "support/TempFolder.h"
#include "support/TimerDoubles.h"

namespace {

// The note-ons that reached the recording ports: the styles' (notes 36 and 38 on channel 10,
// which the songs here never play there) and the song's (on any other channel).
struct Heard {
  int songNotes = 0, styleNotes = 0;
};
Heard HeardIn(const std::vector<platform::RecordedMessage>& sent) {
  Heard heard;
  for (const platform::RecordedMessage& m : sent) {
    if (m.bytes.size() != 3 || (m.bytes[0] & 0xF0) != 0x90 || m.bytes[2] == 0) continue;
    if (m.bytes[0] != 0x99)
      ++heard.songNotes;
    else if (m.bytes[1] == 36 || m.bytes[1] == 38)
      ++heard.styleNotes;
  }
  return heard;
}

// A style of one bar at 480 ticks a quarter, a note on each quarter in the standard section.
std::string BeatStyle(TempFolder& folder) {
  SmfBuilder smf(0, 480);
  smf.Track().TimeSignature(0, 4, 2);
  for (int beat = 0; beat < 4; ++beat) smf.NoteOn(beat == 0 ? 0 : 480, 1, 36, 100);
  smf.Meta(480, 0x01, "end");
  WriteFileBytes(folder.file("beat.lsty"), smf.Bytes());
  return folder.file("beat.lsty");
}

// The program as `main` starts it, its MIDI output on the recording ports, a song of a note
// every 100 ms on channel 1 played by hand ticks, and a style player on that output whose
// clock the test fires too.
class StyleWithASong : public AppFixture {
 protected:
  void SetUp() override {
    InstallProgramFolders();
    ASSERT_TRUE(StartWithSettings([](Settings& s) { s.SoundFonts = false; }));
    SmfBuilder song(0, 480);
    song.Track();
    for (int note = 0; note < 600; ++note) song.NoteOn(note == 0 ? 0 : 48, 1, 60, 90).NoteOff(48, 1, 60);
    WriteFileBytes(folder.file("song.mid"), song.Bytes());
    ASSERT_TRUE(app().midi().OpenSong(folder.file("song.mid"), true, true));
    ASSERT_TRUE(Ticks().Start());
    player = std::make_unique<StylePlayer>(app(), styleTimers, app().newMidi());
  }
  // Song ticks and style steps by turns, 10 ms each.
  void PlayOn(int steps) {
    for (int i = 0; i < steps; ++i) {
      Ticks().Tick();
      styleTimers.Live().Fire();
    }
  }

  TempFolder folder;
  ScriptedTimerService styleTimers;
  std::unique_ptr<StylePlayer> player;
};

TEST_F(StyleWithASong, AStyleThatCannotBeReadIsSaidAndTheSongPlaysOn) {
  const std::string beat = BeatStyle(folder);
  WriteFileBytes(folder.file("junk.lsty"), "not a MIDI file at all");
  WriteFileBytes(folder.file("empty.lsty"), "");
  SmfBuilder headerOnly(0, 480);
  headerOnly.HeaderTrackCount(1);
  WriteFileBytes(folder.file("header.lsty"), headerOnly.Bytes());
  std::filesystem::create_directory(folder.file("folder.lsty"));
  const struct {
    std::string file, message;
  } cases[] = {
      {"gone.lsty", "Style file not found: " + folder.file("gone.lsty")},
      {"folder.lsty", "Style file not found: " + folder.file("folder.lsty")},
      {"junk.lsty", "Cannot read the style file: " + folder.file("junk.lsty")},
      {"empty.lsty", "Cannot read the style file: " + folder.file("empty.lsty")},
      {"header.lsty", "Cannot read the style file: " + folder.file("header.lsty")},
  };
  player->SetPreset("Beat", "4/4", 120);
  player->Load_Style(beat);
  player->START_();
  for (const auto& c : cases)
    for (const bool atPatternStart : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.file << (atPatternStart ? ", chosen while playing" : ""));
      midiPorts().ClearSent();
      PlayOn(100);
      ASSERT_GT(HeardIn(midiPorts().Sent()).styleNotes, 0) << "the style plays before";
      dialogs().clearShown();
      player->Load_Style(folder.file(c.file), 0, 0, atPatternStart);
      EXPECT_TRUE(ShowedDialog("Lyravox", c.message));
      for (int step = 0; player->state().loadPending && step < 400; ++step) PlayOn(1);
      PlayOn(1);  // the failed style is taken: what the player held is released
      midiPorts().ClearSent();
      const double songClock = app().midi().songClock().Clock;
      PlayOn(300);
      const Heard heard = HeardIn(midiPorts().Sent());
      EXPECT_EQ(heard.styleNotes, 0) << "silence from the style";
      EXPECT_TRUE(player->state().running) << "the clock goes on";
      EXPECT_TRUE(bool(app().timer().state().Running)) << "the song plays on";
      EXPECT_DOUBLE_EQ(app().midi().songClock().Clock - songClock, 3000.0);
      EXPECT_GE(heard.songNotes, 29) << "its notes keep arriving";
      dialogs().clearShown();
      player->Load_Style(beat);
      EXPECT_TRUE(dialogs().shown().empty());
    }
  player->STOP_();
}

// The song's tick on the program's timer thread (mode 1) and the style's clock on one of its
// own, stepping as fast as it can, while the user-interface thread loads styles, now at once
// and now at the next pattern start, and with MIDI sync moves the song's tempo to each style's.
class StyleClockBesideTheTick : public AppFixture {
 protected:
  StyleClockBesideTheTick()
      : AppFixture([](PlatformLayers& layers) { layers.timers = std::make_unique<platform::SystemTimerService>(); }) {}
};

TEST_F(StyleClockBesideTheTick, ClockTickAndLoadsOnThreeThreads) {
  InstallProgramFolders();
  ASSERT_TRUE(StartWithSettings([](Settings& s) {
    s.SoundFonts = false;
    s.MTTaskMidiEngine = 1;
  }));
  ASSERT_TRUE(app().midi().midiFile().Parse(LargeSong()));
  BuildOpenSong(app());
  TempFolder folder;
  const std::string beat = BeatStyle(folder);
  SmfBuilder fast(0, 96);
  fast.Track().TimeSignature(0, 3, 2).NoteOn(0, 1, 38, 100).NoteOn(0, 2, 36, 100).NoteOff(48, 1, 38).NoteOff(0, 2, 36);
  WriteFileBytes(folder.file("fast.lsty"), fast.Bytes());
  platform::SystemTimerService styleTimers(FreeRunningClock());
  StylePlayer player(app(), styleTimers, app().newMidi());
  player.SetPreset("Beat", "4/4", 120);
  player.Load_Style(beat);
  midiPorts().ClearSent();
  app().timer().StartSequencerTimer();
  player.START_();
  ASSERT_TRUE(bool(app().timer().state().Running));
  ASSERT_TRUE(player.state().running);

  const double songBefore = app().midi().songClock().Clock;
  int loads = 0;
  for (; loads < 300 && app().timer().state().Running; ++loads) {
    player.state().midiSync = loads % 4 == 0;
    player.SetPreset(loads % 2 ? "Beat" : "Fast", loads % 2 ? "4/4" : "3/4", 100 + loads % 40);
    player.Load_Style(loads % 2 ? beat : folder.file("fast.lsty"), 0, 0, loads % 3 == 0);
    player.state().section = loads % 5 ? 1 : 2;
    player.state().dynamics = static_cast<int16_t>(loads % 20);
  }
  const bool songPlayedThroughout = bool(app().timer().state().Running);
  const double songAfter = app().midi().songClock().Clock;
  player.STOP_();
  app().timer().StopSequencerTimer();
  EXPECT_EQ(loads, 300);
  EXPECT_TRUE(songPlayedThroughout);
  EXPECT_GT(songAfter, songBefore) << "the song ticked beside the loads";
  const Heard heard = HeardIn(midiPorts().Sent());
  EXPECT_GT(heard.styleNotes, 0);
  EXPECT_GT(heard.songNotes, 0);
  EXPECT_FALSE(midiPorts().SawOverlappingSends());
  EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
