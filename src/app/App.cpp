// The App object. User-interface thread.
#include "app/App.h"

#include "app/ConstLang.h"
#include "app/MergeSort.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "karaoke/LyricModel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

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
  options_ = std::make_unique<ParametriOpzioni>(*this);
  mergeSort_ = std::make_unique<Mod_mergeSort>();
  songClock_ = std::make_unique<SongClock>();
  playState_ = std::make_unique<PlayState>();
  lyricModel_ = std::make_unique<LyricModel>();
  chordTable_ = std::make_unique<ChordTable>();
  songSettings_ = std::make_unique<SongSettings>();
  songLocators_ = std::make_unique<SongLocators>();
  midi_ = std::make_unique<MidiEngine>(*this);
}

App::~App() = default;

std::string App::InProgramFolder(const std::string& name) const { return JoinPath(programFolder_, name); }

const std::string& App::LangText(int n) const { return lang_->LangText(n); }

Settings& App::settings() { return options_->settings(); }
