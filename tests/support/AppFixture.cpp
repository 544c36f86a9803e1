#include "support/AppFixture.h"

#include "app/ConstLang.h"
#include "platform/SingleInstance.h"

AppFixture::AppFixture() { Build(); }

AppFixture::~AppFixture() = default;

void AppFixture::Build() {
  PlatformLayers layers;
  auto dialogs = std::make_unique<platform::ScriptedDialogs>();
  auto clock = std::make_unique<platform::ManualClock>();
  auto audio = std::make_unique<platform::NullAudioDevice>();
  auto audioFallback = std::make_unique<platform::NullAudioDevice>();
  dialogs_ = dialogs.get();
  clock_ = clock.get();
  audio_ = audio.get();
  audioFallback_ = audioFallback.get();
  layers.dialogs = std::move(dialogs);
  layers.clock = std::move(clock);
  platform::SingleInstance::Options instance;
  instance.folder = runtime_.path();
  layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
  layers.audio = std::move(audio);
  layers.audioFallback = std::move(audioFallback);
  app_.reset();
  app_ = std::make_unique<App>(home_.path(), std::move(layers));
  app_->lang().SetLanguage("EN");
}

void AppFixture::Restart() {
  TearDown();
  Build();
}

void AppFixture::TearDown() {
  for (const auto& d : dialogs_->unexpected())
    ADD_FAILURE() << "unexpected dialog: " << d.title << " / " << d.text;
  EXPECT_EQ(dialogs_->pendingAnswers(), 0u) << "scripted answers left unused";
}
