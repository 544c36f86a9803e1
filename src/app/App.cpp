// The App object. User-interface thread.
#include "app/App.h"

#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "platform/AudioComponent.h"
#include "platform/Clock.h"
#include "platform/NullAudioDevice.h"
#include "platform/PortAudioDevice.h"
#include "sequencer/MidiEngine.h"
#include "platform/Dialogs.h"

PlatformLayers::PlatformLayers() = default;
PlatformLayers::PlatformLayers(PlatformLayers&&) noexcept = default;
PlatformLayers& PlatformLayers::operator=(PlatformLayers&&) noexcept = default;
PlatformLayers::~PlatformLayers() = default;

PlatformLayers PlatformLayers::Real() {
  PlatformLayers layers;
  layers.dialogs = std::make_unique<platform::QtDialogs>();
  layers.clock = std::make_unique<platform::SteadyClock>();
  layers.audio = std::make_unique<platform::PortAudioDevice>();
  layers.audioFallback = std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::RealTime);
  return layers;
}

App::App(std::string programFolder, PlatformLayers layers)
    : programFolder_(std::move(programFolder)), layers_(std::move(layers)) {
  if (!layers_.dialogs) layers_.dialogs = std::make_unique<platform::QtDialogs>();
  if (!layers_.clock) layers_.clock = std::make_unique<platform::SteadyClock>();
  if (!layers_.audio) layers_.audio = std::make_unique<platform::PortAudioDevice>();
  if (!layers_.audioFallback)
    layers_.audioFallback = std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::RealTime);
  lang_ = std::make_unique<ConstLang>();
  utility_ = std::make_unique<Utility>(*this);
  options_ = std::make_unique<ParametriOpzioni>(*this);
  midi_ = std::make_unique<MidiEngine>(*this);
  audioComponent_ = std::make_unique<platform::AudioComponent>(*layers_.audio, *layers_.audioFallback,
                                                               *layers_.dialogs, *layers_.clock);
}

App::~App() = default;

std::string App::InProgramFolder(const std::string& name) const { return JoinPath(programFolder_, name); }

const std::string& App::LangText(int n) const { return lang_->LangText(n); }

Settings& App::settings() { return options_->settings(); }
