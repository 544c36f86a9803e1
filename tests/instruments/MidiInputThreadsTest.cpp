// MIDI input on threads of its own while the user-interface thread changes the layers, panics,
// opens and closes the options, closes the outputs and ends the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

#include "app/App.h"
#include "app/StartupFlags.h"
#include "app/Settings.h"
#include "editors/piano/LyravoxDigitalPiano.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "options/OpzioniW.h"
#include "platform/MidiFile.h"
#include "platform/PeriodicTimer.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/AppFixture.h"
#include "support/TimerDoubles.h"

namespace {

// Two input threads, each feeding `notes` note-ons (velocity 100) on a channel of its own, or
// feeding until stopped when `notes` is negative; the feeds the open port took and those it
// refused (no port open).
struct Feeders {
  std::atomic<int> taken{0};
  std::atomic<int> refused{0};
  std::atomic<int> running{2};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  Feeders(RecordingMidiInPorts& ports, int notes) {
    for (uint8_t status : {uint8_t(0x90), uint8_t(0x9F)})
      threads.emplace_back([this, &ports, notes, status] {
        for (int i = 0; i != notes && !stop; ++i) {
          if (ports.Feed({status, uint8_t(i % 128), 100}))
            ++taken;
          else
            ++refused;
        }
        --running;
      });
  }
  int Tried() const { return taken + refused; }
  // Lets both threads feed `count` more times; the threads never wait on the test.
  void FeedOn(int count) const {
    const int until = Tried() + count;
    while (Tried() < until && running > 0) std::this_thread::yield();
  }
  void Join() {
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
  }
  void Stop() {
    stop = true;
    Join();
  }
  ~Feeders() { Stop(); }
};

// The note-ons of the feeders among what the ports were sent.
size_t FedNotes(const std::vector<platform::RecordedMessage>& sent) {
  size_t notes = 0;
  for (const platform::RecordedMessage& m : sent)
    if (m.bytes.size() == 3 && (m.bytes[0] == 0x90 || m.bytes[0] == 0x9F) && m.bytes[2] == 100) ++notes;
  return notes;
}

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

// The digital piano's tick builds a new combi from its controls every time and swaps it in
// while the input plays through it; each note plays on one layer, so each leaves as one message.
TEST_F(MidiInThreads, TheDigitalPianosTickSwapsTheCombiWhileNotesArrive) {
  app().mainw();
  app().browseW().RunCommand(QStringLiteral("popLyravoxDP"), -1);
  LyravoxDigitalPiano& piano = *app().mainw().LyravoxDigitalPiano1;
  ASSERT_EQ(app().midiInput().keyboardLayers().LayeredMode.load(), -1);
  midiPorts().ClearSent();
  Feeders feeders(midiInPorts(), 3000);
  for (int round = 0; feeders.running > 0; ++round) {
    piano.ComboDevOut[0]->setCurrentIndex(round % 16);
    piano.DPkeyFrom[0]->setCurrentIndex(0);
    piano.DPvelTo[0]->setCurrentIndex(126);
    piano.StatusTimer_Timer();
  }
  feeders.Join();
  size_t notes = 0;
  for (const platform::RecordedMessage& m : midiPorts().Sent())
    if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90) ++notes;
  EXPECT_EQ(notes, size_t(feeders.taken.load())) << "none lost, none doubled";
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

// While the options are open the input is closed; their close opens it again. Every note the
// input took reaches the outputs, whichever way the window was left.
TEST_F(MidiInThreads, OptionsOpenedAndClosedWhileNotesArrive) {
  app().featureSwitches().MidiInput = -1;  // offered in tests only
  Feeders feeders(midiInPorts(), -1);
  feeders.FeedOn(100);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const int refusedBefore = feeders.refused;
    app().mainw().CmdOpzioni_Click();
    ASSERT_TRUE(app().OpzioniWLoaded());
    EXPECT_EQ(midiInPorts().OpenPort(), -1) << "the options close the input";
    feeders.FeedOn(100);
    EXPECT_GT(feeders.refused, refusedBefore) << "notes came while the options were open";
    OpzioniW& options = app().opzioniW();
    if (round % 2) {  // what Apply does once confirmed
      options.DialogToOptions();
      options.ApplyOptions();
    }
    options.close();
    EXPECT_EQ(midiInPorts().OpenPort(), 0) << "their close opens it again";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int takenBefore = feeders.taken;
    feeders.FeedOn(100);
    EXPECT_GT(feeders.taken, takenBefore) << "the input plays again";
  }
  feeders.Stop();
  EXPECT_EQ(FedNotes(midiPorts().Sent()), size_t(feeders.taken.load())) << "none the input took is lost";
  EXPECT_FALSE(midiPorts().SawOverlappingSends());
}

// As the program ships, the options leave the input open; their Apply replaces the settings
// that route each note the input plays meanwhile.
TEST_F(MidiInThreads, ApplyingTheOptionsWhileTheInputStaysOpenPlaysOn) {
  ASSERT_FALSE(app().featureSwitches().MidiInput);
  Feeders feeders(midiInPorts(), -1);
  app().mainw().CmdOpzioni_Click();
  ASSERT_TRUE(app().OpzioniWLoaded());
  EXPECT_EQ(midiInPorts().OpenPort(), 0) << "the options leave the input open";
  OpzioniW& options = app().opzioniW();
  for (int round = 0; round < 6; ++round) {
    feeders.FeedOn(100);
    options.DialogToOptions();
    options.ApplyOptions();
  }
  options.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  feeders.FeedOn(100);
  feeders.Stop();
  EXPECT_EQ(midiInPorts().OpenPort(), 0);
  EXPECT_GT(FedNotes(midiPorts().Sent()), 0u) << "the input plays once the outputs are back";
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
  // On a slow machine the feed can end before the timer's first tick has sent anything of the
  // song's: give it that tick (the song keeps running meanwhile).
  const auto songSent = [&] {
    for (const platform::RecordedMessage& m : midiPorts().Sent())
      if (!(m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] == kMark)) return true;
    return false;
  };
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !songSent() && std::chrono::steady_clock::now() < end;)
    std::this_thread::yield();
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

// Ports the test keeps and lends to each App, so that notes go on arriving while the program
// ends and while it is taken down.
struct KeptPorts {
  std::shared_ptr<RecordingMidiInPorts> in =
      std::make_shared<RecordingMidiInPorts>(std::vector<std::string>{"Keyboard"});
  std::shared_ptr<platform::RecordingMidiPorts> out =
      std::make_shared<platform::RecordingMidiPorts>(std::vector<std::string>{"Port A", "Port B"});
  std::shared_ptr<std::atomic<size_t>> sentAtClose = std::make_shared<std::atomic<size_t>>(0);
};

class LentMidiInPorts final : public platform::MidiInPorts {
 public:
  explicit LentMidiInPorts(std::shared_ptr<RecordingMidiInPorts> ports) : ports_(std::move(ports)) {}
  std::vector<std::string> PortNames() override { return ports_->PortNames(); }
  std::unique_ptr<platform::MidiIn> Open(int port, platform::MidiInHandler handler) override {
    return ports_->Open(port, std::move(handler));
  }

 private:
  std::shared_ptr<RecordingMidiInPorts> ports_;
};

// Also notes how much the ports had been sent when a port last closed.
class LentMidiOutPorts final : public platform::MidiOutPorts {
 public:
  LentMidiOutPorts(std::shared_ptr<platform::RecordingMidiPorts> ports, std::shared_ptr<std::atomic<size_t>> atClose)
      : ports_(std::move(ports)), atClose_(std::move(atClose)) {}
  std::vector<std::string> PortNames() override { return ports_->PortNames(); }
  std::unique_ptr<platform::MidiOut> Open(int port) override {
    std::unique_ptr<platform::MidiOut> open = ports_->Open(port);
    if (!open) return nullptr;
    return std::make_unique<Port>(std::move(open), ports_, atClose_);
  }

 private:
  class Port final : public platform::MidiOut {
   public:
    Port(std::unique_ptr<platform::MidiOut> open, std::shared_ptr<platform::RecordingMidiPorts> ports,
         std::shared_ptr<std::atomic<size_t>> atClose)
        : open_(std::move(open)), ports_(std::move(ports)), atClose_(std::move(atClose)) {}
    ~Port() override {
      open_.reset();
      *atClose_ = ports_->Sent().size();
    }
    bool Send(const uint8_t* bytes, size_t size) override { return open_->Send(bytes, size); }

   private:
    std::unique_ptr<platform::MidiOut> open_;
    std::shared_ptr<platform::RecordingMidiPorts> ports_;
    std::shared_ptr<std::atomic<size_t>> atClose_;
  };
  std::shared_ptr<platform::RecordingMidiPorts> ports_;
  std::shared_ptr<std::atomic<size_t>> atClose_;
};

// The program as `main` starts it, MIDI input on, the song ticking on its own thread (mode 1).
class MidiInAtTheEnd : private KeptPorts, public AppFixture {
 protected:
  MidiInAtTheEnd()
      : AppFixture([this](PlatformLayers& layers) {
          layers.midiInPorts = std::make_unique<LentMidiInPorts>(in);
          layers.midiOutPorts = std::make_unique<LentMidiOutPorts>(out, sentAtClose);
          layers.timers = std::make_unique<platform::SystemTimerService>(FreeRunningClock());
        }) {}
  using KeptPorts::in;
  using KeptPorts::out;
  using KeptPorts::sentAtClose;
};

// The exit while the keyboard plays: from the exit's closing of the outputs on nothing is sent,
// also while the App is taken down as `main` leaves, and the ports stay closed. The options
// may be open at the exit: their close, which gives the devices back at any other time, must
// leave them closed then.
TEST_F(MidiInAtTheEnd, NothingIsSentOnceTheProgramHasClosedItsOutputs) {
  const struct {
    const char* what;
    bool optionsOpen;
    int16_t inputSwitch;
  } cases[] = {
      {"a song playing", false, 0},
      {"the options open", true, 0},
      {"the options open, listing the input", true, -1},
  };
  InstallProgramFolders();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartWithSettings([](Settings& s) {
      s.MidiIn = 1;
      s.KeySens = 0;
      s.SoundFonts = false;
      s.MTTaskMidiEngine = 1;
    }));
    app().featureSwitches().MidiInput = c.inputSwitch;
    ASSERT_EQ(in->OpenPort(), 0);
    if (c.optionsOpen) {
      app().mainw().CmdOpzioni_Click();
      ASSERT_TRUE(app().OpzioniWLoaded());
    } else {
      ASSERT_TRUE(app().midi().midiFile().Parse(LargeSong()));
      BuildOpenSong(app());
      app().timer().StartSequencerTimer();
      ASSERT_TRUE(bool(app().timer().state().Running));
    }
    Feeders feeders(*in, -1);
    feeders.FeedOn(200);
    if (!c.optionsOpen) {
      EXPECT_GT(feeders.taken, 0);
      EXPECT_TRUE(bool(app().timer().state().Running)) << "the song plays at the exit";
    }
    dialogs().AnswerMessage(platform::MsgAnswer::Yes);
    app().mainw().ExitPrg_Click();
    const size_t atExit = *sentAtClose;
    EXPECT_EQ(out->Sent().size(), atExit) << "sent after the outputs closed";
    EXPECT_FALSE(bool(app().timer().state().Running));
    EXPECT_EQ(in->OpenPort(), -1) << "the input is closed";
    for (int port : {0, 1}) EXPECT_FALSE(out->IsOpen(port)) << "port " << port;
    feeders.FeedOn(200);
    EXPECT_EQ(out->Sent().size(), atExit) << "sent after the exit";
    Restart();  // the App taken down while the notes still come
    feeders.FeedOn(200);
    feeders.Stop();
    EXPECT_EQ(out->Sent().size(), atExit) << "sent while the App was taken down";
    EXPECT_FALSE(out->SawOverlappingSends());
    out->ClearSent();
  }
}

}  // namespace
