// The whole program started as `main` starts it, on the real layers but for the clock, the
// sequencer timers and the dialogs, which the test drives, recording MIDI ports, and a sound
// card that an audio thread of the test pulls: a show with a karaoke file, an MP3 with timed lyrics and an MP3 with
// CD+G graphics, a folder imported while the last one plays, and the exit command. The
// program's own threads (synthesizer, audio graph, decoders, folder walk, import workers) run
// as in a show, so the sanitizer builds see the whole exit: nothing may be freed while one of
// them still uses it, and every one of them ends before what it uses goes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "dbwindow/DataBaseW.h"
#include "import/windows/DataBaseF.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Clock.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "platform/RecordingMidiOut.h"
#include "platform/SingleInstance.h"
#include "platform/SqlDatabase.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/EventLoop.h"
#include "support/HandTicks.h"
#include "support/MidiDoubles.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"
#include "support/TimerDoubles.h"

namespace fs = std::filesystem;

namespace {

using audio::AudioPlayerState;

// The sound card: the program opens its streams on it, and the test's audio thread pulls them
// until the program has closed every one, as a card's own thread calls until its stream closes.
class PulledCard final : public platform::AudioDevice {
 public:
  explicit PulledCard(platform::NullAudioDevice& device) : device_(device) {}
  std::vector<std::string> OutputNames() override { return device_.OutputNames(); }
  bool IsJack(int index) override { return device_.IsJack(index); }
  std::unique_ptr<platform::AudioStream> Open(int index, platform::AudioRenderer& renderer, int bufferFrames,
                                              std::string& error) override {
    return device_.Open(index, renderer, bufferFrames, error);
  }

 private:
  platform::NullAudioDevice& device_;
};

// Pulls the card block after block, as fast as the program renders, until it is stopped, and
// keeps the loudest sample it has heard.
class AudioThread {
 public:
  static constexpr int kBlock = 512;

  explicit AudioThread(platform::NullAudioDevice& device)
      : thread_([this, &device] {
          while (!stop_.load()) {
            float loudest = peak_.load();
            for (float sample : device.pull(kBlock)) loudest = std::max(loudest, std::fabs(sample));
            peak_.store(loudest);
            blocks_.fetch_add(1);
          }
        }) {}
  ~AudioThread() { Stop(); }
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  // Returns once the thread has pulled `frames` more frames, so that what the program has just
  // sent is heard however slowly the thread is scheduled.
  void AwaitFrames(int frames) {
    const int64_t until = blocks_.load() + (frames + kBlock - 1) / kBlock + 1;
    while (blocks_.load() < until) std::this_thread::yield();
  }
  float Peak() const { return peak_.load(); }
  // The loudest sample since the last call.
  float TakePeak() { return peak_.exchange(0.0f); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<float> peak_{0.0f};
  std::atomic<int64_t> blocks_{0};
  std::thread thread_;
};

std::string DemoSong(const std::string& name) { return (fs::path(ResourceDir()) / "demosongs" / name).string(); }

class WholeProgram : public ::testing::Test {
 protected:
  // The program's start as `main` makes it, on a new program folder.
  void Start(const std::string& commandText) {
    const ProgramFolders folders(ResolveProgramFolder(home_.file("lyravox")));
    ASSERT_TRUE(folders.Prepare());
    PlatformLayers layers = PlatformLayers::Real();
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    dialogs_ = dialogs.get();
    layers.dialogs = std::move(dialogs);
    auto clock = std::make_unique<platform::ManualClock>();
    clock_ = clock.get();
    layers.clock = std::move(clock);
    auto timers = std::make_unique<ScriptedTimerService>();
    timers_ = timers.get();
    layers.timers = std::move(timers);
    platform::SingleInstance::Options instance;
    instance.folder = runtime_.path();
    layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
    layers.audio = std::make_unique<PulledCard>(card_);
    // The machine's MIDI devices are left alone: the songs play on the program's synthesizer.
    layers.midiOutPorts = std::make_unique<platform::RecordingMidiPorts>(std::vector<std::string>{"Port A"}, clock_);
    layers.midiInPorts = std::make_unique<RecordingMidiInPorts>(std::vector<std::string>{"Keyboard"});
    // The bound arms a signal that would end the test's process: here it is only noted.
    layers.boundTheExit = [this] { exitBounded_ = true; };
    app_ = std::make_unique<App>(folders.Root(), std::move(layers));
    app_->SetCommandText(commandText);
    ASSERT_TRUE(SUB_MAIN::StartUp(*app_));
    ASSERT_FALSE(app_->RunEnded());
    // Offscreen, the window is never activated by a window manager.
    app_->mainw().Form_Activate();
  }

  // A later start of the program, which hands its song to this one over the instance socket.
  void HandOff(const std::string& path) {
    platform::SingleInstance::Options options;
    options.folder = runtime_.path();
    platform::SingleInstance later(std::move(options));
    ASSERT_EQ(later.ClaimInstance(nullptr), platform::SingleInstance::Claim::AnotherRuns);
    ASSERT_TRUE(later.Send(path));
    ASSERT_TRUE(ProcessEventsUntil([&] { return app().audioState().Path == path; }, 60000));
  }

  App& app() { return *app_; }
  HandTicks Ticks() { return {app(), *clock_, *timers_}; }
  AudioPlayerState Deck() { return app().audioComponent().State(app().audioState().ActiveDeck); }
  bool SequencerRunning() { return bool(app().timer().state().Running); }

  TempFolder home_, runtime_;
  platform::NullAudioDevice card_;
  platform::ScriptedDialogs* dialogs_ = nullptr;
  platform::ManualClock* clock_ = nullptr;
  ScriptedTimerService* timers_ = nullptr;
  bool exitBounded_ = false;
  std::unique_ptr<App> app_;
};

TEST_F(WholeProgram, AShowOfThreeKindsOfSongAndAnImportEndsByTheExitCommand) {
  const std::string kar = DemoSong("Frere Jacques.kar");
  const std::string syltMp3 = (fs::path(SharedTestDataDir()) / "tags/rust-id3/rustid3_SYLT.mp3").string();
  const std::string cdgMp3 = DemoSong("Row Row Row Your Boat (CD+G).mp3");
  for (const std::string& file : {kar, syltMp3, cdgMp3})
    if (!fs::exists(file)) GTEST_SKIP() << "missing " << file;
  AudioThread audioThread(card_);
  Start(kar);

  // The karaoke file on the command line starts by itself on the synthesizer and plays to
  // its end.
  EXPECT_EQ(app().mainw().LabelTitle->text().toStdString(), "Frere Jacques");
  ASSERT_TRUE(SequencerRunning());
  EXPECT_FALSE(app().lyricModel().Line(1).empty()) << "its lyrics are read";
  // Each tick's 10 ms of song is pulled from the card before the next.
  for (int ticks = 0; SequencerRunning() && ticks < 60000; ++ticks) {
    Ticks().Tick();
    audioThread.AwaitFrames(platform::kAudioRate / 100);
  }
  EXPECT_FALSE(SequencerRunning()) << "the song ends by itself";
  EXPECT_GT(audioThread.TakePeak(), 0.01f) << "the synthesizer played it on the card";

  // A later start hands over the MP3 with its timed lyrics; it plays to its end.
  HandOff(syltMp3);
  EXPECT_EQ(app().lyricModel().Line(1), "Sample line");
  ASSERT_TRUE(ProcessEventsUntil([&] { return Deck() != AudioPlayerState::Playing; }, 60000));

  // Then the MP3 with its CD+G graphics, which plays through the import (the test's audio
  // thread plays it faster than a card would, so it may end before the import does).
  audioThread.TakePeak();
  HandOff(cdgMp3);
  EXPECT_TRUE(app().audioState().HasCdg);
  EXPECT_TRUE(app().cdg().IsOpen());
  ASSERT_TRUE(ProcessEventsUntil([&] { return audioThread.Peak() > 0.01f || Deck() != AudioPlayerState::Playing; }, 60000));
  EXPECT_GT(audioThread.TakePeak(), 0.01f) << "the MP3 plays on the card";

  // A folder of songs, found by the database window's folder scan and imported whole.
  TempFolder songs;
  const fs::path folder = fs::path(songs.path()) / "Show";
  fs::create_directories(folder / "Encores");
  for (const char* name : {"Twinkle Twinkle Little Star.kar", "Mary Had a Little Lamb.kar",
                           "Mary Had a Little Lamb (audio).mp3", "Row Row Row Your Boat (CD+G).mp3",
                           "Row Row Row Your Boat (CD+G).cdg"})
    fs::copy_file(DemoSong(name), folder / name);
  fs::copy_file(DemoSong("Row Row Row Your Boat.kar"), folder / "Encores" / "Row Row Row Your Boat.kar");
  // Over a playing song the window asks first.
  dialogs_->AnswerMessage(platform::MsgAnswer::Yes);
  app().browseW().RunCommand(QStringLiteral("ApriDB"), -1);
  ASSERT_TRUE(app().DataBaseWLoaded());
  DataBaseW& db = app().dataBaseW();
  db.SetDir1Path(folder.string());
  db.Check_ScanSubDir->setChecked(false);
  db.Check_ScanSubDir->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !db.FolderScanRunning(); }, 60000));
  for (int row = 0; row < db.FolderList->count(); ++row) db.FolderList->item(row)->setSelected(true);
  ASSERT_EQ(db.SelectedFolders().size(), 2u);
  db.CmdImport->click();
  ASSERT_TRUE(app().DataBaseFLoaded());
  app().dataBaseF().CmdImport->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !app().DataBaseFLoaded() || !app().dataBaseF().Running(); }, 60000));
  {
    const auto rows = app().dataBaseWData1().Database()->Query("SELECT COUNT(*) FROM Songs");
    ASSERT_TRUE(rows);
    EXPECT_EQ(platform::DbInt(rows->Rows().at(0).at(0)), 5) << "four songs of the folder and one of its subfolder";
  }

  // The last song of the show, an imported one, and the exit while it plays.
  HandOff((folder / "Mary Had a Little Lamb (audio).mp3").string());

  // The exit command, answered Yes: the settings are written, the song stops, the windows go
  // and the event loop is told to end; then the program is taken down as `main` leaves.
  const std::string settingsFile = app().InProgramFolder("lxopt.ini");
  const auto writtenBefore = fs::last_write_time(settingsFile);
  fs::last_write_time(settingsFile, writtenBefore - std::chrono::hours(1));
  dialogs_->AnswerMessage(platform::MsgAnswer::Yes);
  app().mainw().ExitPrg_Click();
  EXPECT_TRUE(exitBounded_);
  EXPECT_FALSE(app().mainw().isVisible());
  EXPECT_FALSE(app().DataBaseWLoaded());
  EXPECT_GT(fs::last_write_time(settingsFile), writtenBefore - std::chrono::hours(1)) << "the exit saves the settings";
  EXPECT_NE(Deck(), AudioPlayerState::Playing);
  for (const auto& d : dialogs_->unexpected()) ADD_FAILURE() << "unexpected dialog: " << d.title << " / " << d.text;
  app_.reset();
  audioThread.Stop();
}

}  // namespace
