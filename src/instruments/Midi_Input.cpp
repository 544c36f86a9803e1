// MIDI input: opening and closing on the user-interface thread, the callback on the input
// port's thread.
#include "instruments/Midi_Input.h"

#include <algorithm>
#include <cmath>
#include <shared_mutex>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/MidiIn.h"
#include "sequencer/newMIDI.h"
#include "synth/SynthOut.h"

namespace {

uint8_t Limit(int v, int low, int high) { return uint8_t(std::clamp(v, low, high)); }

}  // namespace

// Curve 2 lowers soft and middle velocities and leaves 127 alone: 64 gives 64 - 12 = 52. Curve 3
// raises them: 64 gives 64 + 20 + 1 = 85. The clamps keep a sounding note at 3 or 10 at least, so
// shaping never turns a note-on into a release.
uint8_t CurvedVelocity(uint8_t velocity, uint8_t curve) {
  const int v = velocity;
  if (v == 0) return 0;  // a note-on with velocity 0 is a note-off
  switch (curve) {
    case 1:
      return v < 5 ? 5 : velocity;
    case 2:  // v < 128, so the logarithm's argument is at least 1
      return Limit(v - int(std::floor(std::log(128.0 - v) / std::log(1.4))), 3, 127);
    case 3:
      return Limit(v + int(std::floor(5.0 * std::log(double(v)))) + 1, 10, 127);
    default:
      return velocity;
  }
}

Midi_Input::Midi_Input(App& app, platform::MidiInPorts& ports) : app_(app), ports_(ports) {}

// Members go in reverse order of declaration, so in_ is destroyed while layers_, which its
// callback reads, still exists.
Midi_Input::~Midi_Input() = default;

// The position in the result is the list position, the value the platform's port number. With the
// program's own port second of three, the result is {0, 2}, so setting 2 (device 1) opens platform
// port 2.
std::vector<int> Midi_Input::ShownPorts(const std::vector<std::string>& names) {
  std::vector<int> shown;
  for (int i = 0; i < int(names.size()); ++i)
    if (!platform::IsOwnPortName(names[size_t(i)])) shown.push_back(i);
  return shown;
}

void Midi_Input::OpenMidiInput() {
  const int32_t device = app_.settings().MidiIn - 1;
  OpenDevice = int16_t(std::max(device, -1));
  if (device < 0) return;
  in_.reset();
  VelocityCurve = app_.settings().KeySens;
  const std::vector<int> shown = ShownPorts(ports_.PortNames());
  if (device >= int32_t(shown.size())) return;
  SynthMidiOut& out = app_.newMidi();
  std::shared_mutex& settingsSwap = app_.options().SwapLock();
  in_ = ports_.Open(shown[size_t(device)], [this, &out, &settingsSwap](const uint8_t* bytes, size_t count) {
    uint32_t message = 0;
    // The first byte lands lowest: 90 3C 64 becomes 0x643C90. Bytes that a shorter message lacks
    // stay 0.
    for (size_t i = 0; i < count && i < 3; ++i) message |= uint32_t(bytes[i]) << (8 * i);
    // The options stay open beside the input and may replace the settings its sends route by.
    const std::shared_lock settings(settingsSwap);
    MidiInCallback(message, *this, layers_, out);
  });
}

void Midi_Input::CloseMidiInput() { in_.reset(); }

// Mode 0 passes everything through. Mode -1 splits channel messages over the layers, passes system
// messages unsplit and drops program changes.
void Midi_Input::MidiInCallback(uint32_t message, MidiInputState& state, const KeyboardLayers& layers,
                                SynthMidiOut& out) {
  const uint8_t status = uint8_t(message & 0xFF);
  const uint8_t data1 = uint8_t((message >> 8) & 0xFF);
  uint8_t data2 = uint8_t((message >> 16) & 0xFF);
  // A SysEx start or end alone would leave a broken SysEx on the wire.
  if (message != 0 && status != 0xF0 && status != 0xF7) {
    if ((status & 0xF0) == 0x90) data2 = CurvedVelocity(data2, state.VelocityCurve.load(std::memory_order_relaxed));
    const int16_t mode = layers.LayeredMode.load(std::memory_order_acquire);
    if (mode == 0 || (mode == -1 && status >= 0xF0)) {
      out.SendShortMessage(status, data1, data2);
    } else if (mode == -1 && (status & 0xF0) != 0xC0 && status >= 0x80) {
      // One record is held for all four layers, so a note is not split between two settings.
      const std::shared_ptr<const CombiRecord> combi = layers.Current();
      const int channel = status % 16 + 1;
      if (combi->ChannelIn == 0 || combi->ChannelIn == channel)
        for (int layer = 0; layer < 4; ++layer) PlayLayeredNote(layer, data2, data1, status, *combi, out);
    }
  }
  state.InputReceived.store(-1, std::memory_order_relaxed);
}

void Midi_Input::PlayLayeredNote(int layer, uint8_t velocity, uint8_t note, uint8_t status, const CombiRecord& combi,
                                 SynthMidiOut& out) {
  const size_t l = size_t(layer);
  const uint8_t kind = status & 0xF0;
  if (combi.Mute[l] != 0) return;
  // The mask confines the output channel to the low four bits: channel 10 with a note-on gives
  // 0x99.
  const uint8_t outStatus = uint8_t(kind + ((combi.OutChannel[l] - 1) & 0x0F));
  if (kind == 0x80 || kind == 0x90) {
    if (note < combi.KeyFrom[l] || note > combi.KeyTo[l]) return;
    // A release always reaches every layer that holds the key.
    const bool release = kind == 0x80 || velocity == 0;
    if (!release && (velocity < combi.VelFrom[l] || velocity > combi.VelTo[l])) return;
    // A transpose of 64 means none: note 60 with 76 sounds as 72. Note-offs take the same sum and
    // so reach the same key.
    out.SendShortMessage(outStatus, Limit(note + combi.Transpose[l] - 64, 0, 127), velocity);
    return;
  }
  out.SendShortMessage(outStatus, note, velocity);
}
