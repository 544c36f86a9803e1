// The dense song played by the program to a recording port in real time, and how late its
// events went out: what the tick benchmark and the import benchmark both measure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "platform/NullAudioDevice.h"
#include "platform/PeriodicTimer.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/TempFolder.h"

// The program with the dense song loaded at its start, ready to play in timer `mode` at
// `periodMs` (0: the default period) through `timers`, to the recording port.
struct DenseSongProgram {
  TempFolder folder;
  platform::RecordingMidiPorts* ports = nullptr;
  std::unique_ptr<App> app;

  DenseSongProgram(std::unique_ptr<platform::TimerService> timers, uint8_t mode, int periodMs = 0,
                   double speed = 1.0) {
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::SteadyClock>();
    auto recording = std::make_unique<platform::RecordingMidiPorts>();
    ports = recording.get();
    layers.midiOutPorts = std::move(recording);
    layers.timers = std::move(timers);
    // Devices without threads of their own, so that only the tick's thread works besides this one.
    layers.audio = std::make_unique<platform::NullAudioDevice>();
    layers.audioFallback = std::make_unique<platform::NullAudioDevice>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    Settings& s = app->options().settings();
    app->options().SetDefaultOptions();
    app->options().InitDrumKitTable();
    s.SoundFonts = false;
    s.ResetGSBeforeSong = false;
    s.MTTaskMidiEngine = mode;
    if (periodMs > 0) s.RisTimer = periodMs;
    app->newMidi().CountMidiOutputs();
    app->midi().OpenMidiOutputs();
    app->songSettings().TempoFactor = speed;
    if (!app->midi().midiFile().Parse(LargeSong())) std::abort();
    BuildOpenSong(*app);
    int32_t start = 0;
    app->midi().SeekTo(start, false);
    ports->ClearSent();
  }
};

// The ideal time of each event that sends a message, in list order: channel messages but key
// pressure, which is not played.
struct PlayedEvent {
  int status, data1;
  double ms;
};

inline std::vector<PlayedEvent> PlayedEvents(const MidiEventList& list) {
  std::vector<PlayedEvent> out;
  for (int32_t i = 1; i <= list.Count; ++i) {
    const int s = list.Status[i];
    if (s >= 0x80 && s <= 0xEF && (s & 0xF0) != 0xA0) out.push_back({s, list.Data1[i], double(list.Time[i])});
  }
  return out;
}

// Notes on and off are one kind: a note-off goes out as a note-on with velocity 0.
inline bool Matches(const PlayedEvent& e, const std::vector<uint8_t>& m) {
  if (m.empty() || (m[0] & 0x0F) != (e.status & 0x0F)) return false;
  const int kind = e.status & 0xF0, sent = m[0] & 0xF0;
  const bool note = kind == 0x80 || kind == 0x90;
  if (note ? !(sent == 0x80 || sent == 0x90) : sent != kind) return false;
  return m.size() < 2 || m[1] == e.data1 || kind == 0xE0 || kind == 0xD0;
}

// The song's time 0 is where the timer began counting its periods, which its least late
// wake-up shows; how long after the start that was is latency, not lateness.
inline double TimerOrigin(const std::vector<double>& wakeUpsMs, size_t ticks, int periodMs) {
  if (wakeUpsMs.empty()) return 0;
  double origin = wakeUpsMs[0] - periodMs;
  for (size_t n = 0; n < std::min(ticks, wakeUpsMs.size()); ++n)
    origin = std::min(origin, wakeUpsMs[n] - static_cast<double>((n + 1) * static_cast<size_t>(periodMs)));
  return origin;
}

// How late each of `events` went out among `sent`, against `origin` plus its time at `speed`.
inline std::vector<double> Lateness(const std::vector<PlayedEvent>& events,
                                    const std::vector<platform::RecordedMessage>& sent, double origin,
                                    double speed = 1.0) {
  std::vector<double> late;
  size_t e = 0;
  for (const auto& m : sent) {
    if (e == events.size() || !Matches(events[e], m.bytes)) continue;
    late.push_back(m.ms - (origin + events[e].ms / speed));
    ++e;
  }
  return late;
}
