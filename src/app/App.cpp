// The App object. User-interface thread.
#include "app/App.h"

#include "app/ConstLang.h"
#include "app/ModuleFilesUtils.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SpecialFolders.h"
#include "app/Utility.h"
#include "platform/Clock.h"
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
  return layers;
}

App::App(std::string programFolder, PlatformLayers layers)
    : programFolder_(std::move(programFolder)), layers_(std::move(layers)) {
  if (!layers_.dialogs) layers_.dialogs = std::make_unique<platform::QtDialogs>();
  if (!layers_.clock) layers_.clock = std::make_unique<platform::SteadyClock>();
  lang_ = std::make_unique<ConstLang>();
  utility_ = std::make_unique<Utility>(*this);
  specialFolders_ = std::make_unique<SpecialFolders>(*this);
  filesUtils_ = std::make_unique<ModuleFilesUtils>(*this);
  options_ = std::make_unique<ParametriOpzioni>(*this);
  midi_ = std::make_unique<MidiEngine>(*this);
}

App::~App() = default;

std::string App::InProgramFolder(const std::string& name) const { return JoinPath(programFolder_, name); }

const std::string& App::LangText(int n) const { return lang_->LangText(n); }

Settings& App::settings() { return options_->settings(); }
