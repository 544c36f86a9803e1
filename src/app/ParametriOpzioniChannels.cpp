// The channel settings back to their defaults, as at start-up and for a song without stored
// settings. User-interface thread; the tick reads these atomics meanwhile and may see some
// channels reset and others not yet.
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/LockFlags.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {
constexpr uint8_t kNeutral = 64;  // a sound controller's "leave the device's value"
constexpr int32_t kNoProgram = 254;
}  // namespace

void ParametriOpzioni::ResetChannelState() {
  Settings& s = *settings_;
  ChannelOverrides& overrides = app_.channelOverrides();
  ChannelRuntimeState& runtime = app_.midi().channelRuntime();
  CrossfadeState& crossfade = app_.crossfade();
  const double scale = Mixing::LoadedSongScale(app_);
  // The device lock keeps the channels' output ports as the user set them.
  const bool deviceLock = app_.lockFlags().deviceLock;
  for (int channel = 1; channel <= 16; ++channel) {
    ChannelOverride& o = overrides.Channel(channel);
    o.VolumeLevel = s.BaseMidiVol;
    o.Pan = 64;
    o.Reverb = 0;
    o.Chorus = 0;
    for (auto* sound : {&o.Resonance, &o.Cutoff, &o.Attack, &o.Release, &o.Decay, &o.VibratoDepth, &o.VibratoRate, &o.Mdl})
      sound->store(kNeutral);
    if (!deviceLock) o.OutputPort = static_cast<uint8_t>(s.MidiDevice);
    o.PortOverride = 0;
    o.PanOverride = 0;
    o.ReverbOverride = 0;
    o.ChorusOverride = 0;
    // No stored program: the song's own program changes play. The banks stay as they were.
    o.Program = kNoProgram;
    o.ProgramOverride = 0;
    ChannelRuntime& r = runtime.Channel(channel);
    r.KeyOffset = 0;
    r.LastVolume = 127;
    r.NoTranspose = 0;
    crossfade.ChannelFadeScale[size_t(channel - 1)] = scale;
  }
  app_.midi().UnmuteAllChannels();
  crossfade.MixRemainingMs = Mixing::FadeTime(s);
  InitDrumKitTable();
  InitNoteTables();
  SongSettings& song = app_.songSettings();
  song.MidiTransposition = song.MasterTranspose;
  song.TempoFactor = 1.0;
  uint8_t volume = 100;
  if (app_.MainwLoaded()) {
    Mainw& main = app_.mainw();
    main.labelTonalita->setText(QString::number(song.MasterTranspose));
    const double bpm = main.LblTempo->text().toDouble() * song.TempoFactor;
    main.LbLtempo2->setText(QString::number(int64_t(std::floor(bpm))));
    const QSignalBlocker quiet(main.SliderMidiVol);  // the reset sets the volumes itself
    main.SliderMidiVol->setValue(100);
    volume = static_cast<uint8_t>(std::clamp(main.SliderMidiVol->value(), 0, 255));
  }
  song.SongVolume = volume;
  s.MidiVol = volume;
}
