// MIDI input on threads of its own while the user-interface thread changes the layers, panics
// and closes the outputs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/Midi_Input.h"
#include "platform/MidiFile.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/AppFixture.h"

namespace {

class MidiInThreads : public AppFixture {
 protected:
  void SetUp() override {
    InstallProgramFolders();
    ASSERT_TRUE(StartWithSettings([](Settings& s) {
      s.MidiIn = 1;
      s.KeySens = 0;
      s.SoundFonts = false;
    }));
    ASSERT_EQ(midiInPorts().OpenPort(), 0);
    midiPorts().ClearSent();
  }
  // Two input threads, each feeding `notes` note-ons on a channel of its own; the feeds the
  // open port took.
  struct Feeders {
    std::atomic<int> taken{0};
    std::atomic<int> running{2};
    std::vector<std::thread> threads;
    Feeders(RecordingMidiInPorts& ports, int notes) {
      for (uint8_t status : {uint8_t(0x90), uint8_t(0x9F)})
        threads.emplace_back([this, &ports, notes, status] {
          for (int i = 0; i < notes; ++i)
            if (ports.Feed({status, uint8_t(i % 128), 100})) ++taken;
          --running;
        });
    }
    void Join() {
      for (std::thread& t : threads) t.join();
    }
  };
  size_t SentCount() { return midiPorts().Sent().size(); }
};

TEST_F(MidiInThreads, NotesFromTwoThreadsWhileTheLayersChangeAreAllSentWhole) {
  // Every combi here plays a note on exactly one layer, so each note leaves as one message.
  KeyboardLayers& layers = app().midiInput().keyboardLayers();
  Feeders feeders(midiInPorts(), 3000);
  for (int round = 0; feeders.running > 0; ++round) {
    CombiRecord combi;
    combi.OutChannel[0] = uint8_t(1 + round % 16);
    combi.Transpose[0] = uint8_t(52 + round % 24);
    layers.SetCurrent(combi);
    layers.LayeredMode = round % 2 ? -1 : 0;
  }
  feeders.Join();
  EXPECT_EQ(feeders.taken.load(), 6000);
  EXPECT_EQ(SentCount(), size_t(feeders.taken.load())) << "none lost";
  EXPECT_FALSE(midiPorts().SawOverlappingSends());
}

TEST_F(MidiInThreads, PanicWhileNotesArrive) {
  Feeders feeders(midiInPorts(), 3000);
  while (feeders.running > 0) {
    app().midi().MidiPanic();
    EXPECT_EQ(midiInPorts().OpenPort(), 0) << "the panic reopens the input";
  }
  feeders.Join();
  EXPECT_GT(SentCount(), 0u);
  EXPECT_FALSE(midiPorts().SawOverlappingSends());
}

TEST_F(MidiInThreads, NothingIsSentOnceTheOutputsClose) {
  Feeders feeders(midiInPorts(), 3000);
  while (feeders.taken < 100) std::this_thread::yield();
  app().midi().CloseMidiOutputs();
  const size_t atClose = SentCount();
  EXPECT_EQ(midiInPorts().OpenPort(), -1);
  feeders.Join();
  EXPECT_EQ(SentCount(), atClose);
  EXPECT_GT(atClose, 0u);
  EXPECT_FALSE(midiPorts().SawOverlappingSends());
}

// The dense song on the real timer thread of mode 1 while two input threads play.
class MidiInWhileASongTicks : public AppFixture {
 protected:
  MidiInWhileASongTicks()
      : AppFixture([](PlatformLayers& layers) { layers.timers = std::make_unique<platform::SystemTimerService>(); }) {}
};

TEST_F(MidiInWhileASongTicks, NotesFromTwoThreadsAreAllSentBesideTheSong) {
  InstallProgramFolders();
  ASSERT_TRUE(StartWithSettings([](Settings& s) {
    s.MidiIn = 1;
    s.KeySens = 0;
    s.SoundFonts = false;
    s.MTTaskMidiEngine = 1;
  }));
  ASSERT_TRUE(app().midi().midiFile().Parse(LargeSong()));
  BuildOpenSong(app());
  // The input's notes are told from the song's by their velocity, which the song never uses.
  constexpr uint8_t kMark = 77;
  const MidiEventList& list = app().midi().eventList();
  for (int32_t i = 1; i <= list.Count; ++i)
    ASSERT_FALSE((list.Status[i] & 0xF0) == 0x90 && list.Data2[i] == kMark) << "event " << i;
  midiPorts().ClearSent();
  app().timer().StartSequencerTimer();
  ASSERT_TRUE(bool(app().timer().state().Running));
  std::atomic<int> taken{0};
  std::vector<std::thread> players;
  for (uint8_t status : {uint8_t(0x90), uint8_t(0x9F)})
    players.emplace_back([&, status] {
      for (int i = 0; i < 3000; ++i)
        if (midiInPorts().Feed({status, uint8_t(i % 128), kMark})) ++taken;
    });
  for (std::thread& t : players) t.join();
  const bool songPlayedThroughout = bool(app().timer().state().Running);
  app().timer().StopSequencerTimer();
  EXPECT_TRUE(songPlayedThroughout);
  size_t ours = 0;
  const std::vector<platform::RecordedMessage> sent = midiPorts().Sent();
  for (const platform::RecordedMessage& m : sent)
    if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] == kMark) ++ours;
  EXPECT_EQ(taken.load(), 6000);
  EXPECT_EQ(ours, size_t(taken.load())) << "none lost";
  EXPECT_GT(sent.size(), ours) << "the song played too";
  EXPECT_FALSE(midiPorts().SawOverlappingSends());
}

}  // namespace
