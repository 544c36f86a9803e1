// The App object. User-interface thread.
#include "app/App.h"

#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "instruments/Midi_Input.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiIn.h"
#include "platform/MidiOut.h"
#include "platform/PeriodicTimer.h"
#include "platform/SynthOut.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"

PlatformLayers::PlatformLayers() = default;
PlatformLayers::PlatformLayers(PlatformLayers&&) noexcept = default;
PlatformLayers& PlatformLayers::operator=(PlatformLayers&&) noexcept = default;
PlatformLayers::~PlatformLayers() = default;

PlatformLayers PlatformLayers::Real() {
  PlatformLayers layers;
  layers.dialogs = std::make_unique<platform::QtDialogs>();
  layers.clock = std::make_unique<platform::SteadyClock>();
  layers.midiOutPorts = platform::MakeSystemMidiOutPorts();
  layers.midiInPorts = platform::MakeSystemMidiInPorts();
  layers.synth = std::make_unique<platform::NoSynthOut>();
  layers.timers = std::make_unique<platform::SystemTimerService>();
  return layers;
}

App::App(std::string programFolder, PlatformLayers layers)
    : programFolder_(std::move(programFolder)), layers_(std::move(layers)) {
  if (!layers_.dialogs) layers_.dialogs = std::make_unique<platform::QtDialogs>();
  if (!layers_.clock) layers_.clock = std::make_unique<platform::SteadyClock>();
  if (!layers_.midiOutPorts) layers_.midiOutPorts = platform::MakeSystemMidiOutPorts();
  if (!layers_.midiInPorts) layers_.midiInPorts = platform::MakeSystemMidiInPorts();
  if (!layers_.synth) layers_.synth = std::make_unique<platform::NoSynthOut>();
  if (!layers_.timers) layers_.timers = std::make_unique<platform::SystemTimerService>();
  lang_ = std::make_unique<ConstLang>();
  utility_ = std::make_unique<Utility>(*this);
  options_ = std::make_unique<ParametriOpzioni>(*this);
  channelOverrides_ = std::make_unique<ChannelOverrides>();
  midiInput_ = std::make_unique<Midi_Input>(*this, *layers_.midiInPorts);
  newMidi_ = std::make_unique<newMIDI>(*this, *layers_.midiOutPorts, *layers_.synth);
  midi_ = std::make_unique<MidiEngine>(*this);
  timer_ = std::make_unique<modMultimediaTimer>(*this, *layers_.timers, SequencerTickFn{});
}

App::~App() = default;

std::string App::InProgramFolder(const std::string& name) const { return JoinPath(programFolder_, name); }

const std::string& App::LangText(int n) const { return lang_->LangText(n); }

Settings& App::settings() { return options_->settings(); }
