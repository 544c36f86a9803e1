/*
 * Builds the platform doubles, hands them to an App that owns them, and keeps plain pointers so
 * that a test can script and inspect them. Those pointers are valid only as long as that App: a
 * restart replaces both, so a reference taken before it must not be used after it. The two
 * temporary folders and the language belong to the fixture and outlive each App, which is how
 * saved settings reach the next one.
 */
#include "support/AppFixture.h"

#include <filesystem>

#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "platform/SingleInstance.h"
#include "songdb/SongDatabase.h"

AppFixture::AppFixture() { Build(); }

AppFixture::AppFixture(LayerChange change) : change_(std::move(change)) { Build(); }

AppFixture::~AppFixture() = default;

void AppFixture::Build() {
  PlatformLayers layers;
  auto dialogs = std::make_unique<platform::ScriptedDialogs>();
  auto clock = std::make_unique<platform::ManualClock>();
  auto audio = std::make_unique<platform::NullAudioDevice>();
  auto audioFallback = std::make_unique<platform::NullAudioDevice>();
  audio_ = audio.get();
  audioFallback_ = audioFallback.get();
  // The ports keep using the clock after it is moved into the layers; the move changes its owner,
  // not its address.
  auto midiPorts = std::make_unique<platform::RecordingMidiPorts>(
      std::vector<std::string>{"Port A", "Port B"}, clock.get());
  auto midiInPorts = std::make_unique<RecordingMidiInPorts>(std::vector<std::string>{"Keyboard"});
  auto synth = std::make_unique<RecordingSynthOut>();
  auto timers = std::make_unique<ScriptedTimerService>();
  timers_ = timers.get();
  dialogs_ = dialogs.get();
  clock_ = clock.get();
  midiPorts_ = midiPorts.get();
  midiInPorts_ = midiInPorts.get();
  synth_ = synth.get();
  layers.dialogs = std::move(dialogs);
  layers.clock = std::move(clock);
  layers.midiOutPorts = std::move(midiPorts);
  layers.midiInPorts = std::move(midiInPorts);
  layers.synth = std::move(synth);
  layers.timers = std::move(timers);
  platform::SingleInstance::Options instance;
  instance.folder = runtime_.path();
  layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
  auto keys = std::make_unique<platform::HeldKeys>();
  keys_ = keys.get();
  layers.keyboard = std::move(keys);
  auto fileManager = std::make_unique<platform::RecordingFileManager>();
  fileManager_ = fileManager.get();
  layers.fileManager = std::move(fileManager);
  layers.audio = std::move(audio);
  layers.audioFallback = std::move(audioFallback);
  // Runs on every build, so a restarted App gets the same change. It may remove or replace
  // doubles, so the pointers below are checked again before the layers move on.
  if (change_) change_(layers);
  if (!layers.synth) synth_ = nullptr;
  if (layers.timers.get() != timers_) timers_ = nullptr;
  // A replaced audio device is still reachable when it is a NullAudioDevice; for another type
  // audio_ becomes null and audio() must not be called.
  if (layers.audio.get() != audio_) audio_ = dynamic_cast<platform::NullAudioDevice*>(layers.audio.get());
  // The old App has to be gone first: assigning alone would build the new one while the old still
  // held the same folders.
  app_.reset();
  app_ = std::make_unique<App>(home_.path(), std::move(layers));
  app_->lang().SetLanguage(language_);
}

void AppFixture::Restart() {
  // The scripted dialogs go away with the old App, so its unexpected boxes and unused answers are
  // reported now. The test framework calls TearDown once more for the last App.
  TearDown();
  Build();
}

void AppFixture::RestartInLanguage(const std::string& code) {
  // Kept in the fixture, so later restarts stay in this language too.
  language_ = code;
  Restart();
}


void AppFixture::TearDown() {
  for (const auto& d : dialogs_->unexpected())
    ADD_FAILURE() << "unexpected dialog: " << d.title << " / " << d.text;
  EXPECT_EQ(dialogs_->pendingAnswers(), 0u) << "scripted answers left unused";
}

void AppFixture::SaveSettings(const std::function<void(Settings&)>& change) {
  app_->options().SetDefaultOptions();
  change(app_->settings());
  app_->options().SaveOptions();
}

bool AppFixture::StartWithSettings(const std::function<void(Settings&)>& change) {
  SaveSettings(change);
  // The new App starts with none of the settings held in memory; they reach it through the saved
  // file.
  Restart();
  return SUB_MAIN::StartUp(*app_);
}

void AppFixture::InstallProgramFolders() {
  const ProgramFolders& folders = app_->folders();
  // A failed ASSERT leaves only this function, and the calling test goes on.
  ASSERT_TRUE(folders.Prepare());
  // The fixture's folder holds files by now, so it is not new to Prepare: its database is made
  // here as a new folder's would be.
  const std::string database = JoinPath(folders.Database(), SongDatabase::kWorkingFileName);
  if (!std::filesystem::exists(database)) {
    ASSERT_TRUE(SongDatabase::Create(database, nullptr));
  }
}

bool AppFixture::ShowedDialog(const std::string& title, const std::string& text) const {
  for (const auto& d : dialogs_->shown())
    if (d.title == title && d.text == text) return true;
  return false;
}

Settings& AppFixture::S() { return app_->settings(); }

std::vector<std::string> AppFixture::Port(int port) { return HexMessages(midiPorts().SentTo(port)); }

void AppFixture::StartTimer(int periodMs) { ASSERT_TRUE(Ticks().Start(periodMs)); }

void AppFixture::Tick(int count) { Ticks().Tick(count); }

int AppFixture::TickUntil(const std::function<bool()>& done, int limit) { return Ticks().TickUntil(done, limit); }
