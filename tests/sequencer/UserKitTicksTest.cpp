// User kits activated and reset while a song's drums tick on the timer thread: the tick reads
// the live drum-note tables and the drum-part map as the user-interface thread rewrites them,
// and both send. The ThreadSanitizer pass of `make test` runs this.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "ThreadedTicks.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "synth/UserSoundBank.h"

namespace {

// Drum notes 35..50 on channel 10, one every 5 ms for 20 s, beside the markers' song's notes.
std::string BusyDrums() {
  SmfBuilder smf(1, 500);
  smf.Tempo(0, 500000);
  smf.Track();
  for (int n = 0; n < 4000; ++n) smf.NoteOn(n == 0 ? 1 : 3, 10, 35 + n % 16, 100).NoteOff(2, 10, 35 + n % 16);
  return smf.Bytes();
}

using UserKitTicks = ThreadedTicks;

TEST_F(UserKitTicks, KitsChangeWhileTheDrumsTickOnTheTimerThread) {
  S().MTTaskMidiEngine = 1;
  S().RisTimer = 1;
  // Kit k plays every note as 60 + k, at k x 10 %.
  UserSoundBank& bank = app().userSounds();
  for (int k = 1; k <= 3; ++k)
    for (auto& note : bank.kitNotes[size_t(k)]) note = {uint8_t(60 + k), uint8_t(k * 10), 64, 64, 64, 0, 0};
  app().channelOverrides().Channel(10).Program = 128;
  LoadAtStart(BusyDrums());
  app().timer().StartSequencerTimer();
  ASSERT_TRUE(app().timer().state().Running);
  Utility& utility = app().utility();
  DrumPartMap& drums = app().drumParts();
  for (int i = 0; i < 300; ++i) {
    const double at = app().songClock().Clock;
    ASSERT_TRUE(AwaitSongClock([&](double clock) { return clock > at; }, std::chrono::seconds(20)));
    switch (i % 4) {
      case 0:
      case 1: utility.ActivateUserKit(i % 3 + 1); break;
      case 2: utility.ResendUserKitNotes(); break;
      default:
        drums.parts[1] = {uint8_t(35 + i % 16), uint8_t(40 + i % 5), uint8_t(50 + i % 50)};
        utility.ApplyDrumPartMap();
        utility.InitUserKits();
        break;
    }
  }
  // A slow machine may have ticked past no drum hit while a kit was on; with a kit on now, the
  // next hits must come as the kit's notes.
  utility.ActivateUserKit(2);
  const auto kitHeard = [&] {
    for (const auto& m : midiPorts().Sent())
      if (m.bytes.size() == 3 && m.bytes[0] == 0x99 && m.bytes[2] > 0 && m.bytes[1] >= 61 && m.bytes[1] <= 63)
        return true;
    return false;
  };
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !kitHeard() && std::chrono::steady_clock::now() < end;)
    std::this_thread::yield();
  app().timer().StopSequencerTimer();
  EXPECT_FALSE(app().timer().state().Running);
  // Every drum hit is a note a kit, the drum-part map or the neutral tables could give.
  std::set<int> heard;
  for (const auto& m : midiPorts().Sent())
    if (m.bytes.size() == 3 && m.bytes[0] == 0x99 && m.bytes[2] > 0) heard.insert(m.bytes[1]);
  ASSERT_FALSE(heard.empty());
  for (int note : heard) EXPECT_TRUE((note >= 35 && note <= 50) || (note >= 61 && note <= 63)) << note;
  EXPECT_TRUE(heard.count(61) + heard.count(62) + heard.count(63) > 0) << "a kit was heard";
}

}  // namespace
