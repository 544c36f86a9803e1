// The plug-in instrument host of the audio component: an instrument loaded onto a stream (an
// audio player number, 13) that plays the MIDI it is handed, and its own editor inside a window
// of ours. Events come from any thread (the sequencer's tick, MIDI input, the user-interface
// thread); loading, the editor and its idle call run on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

namespace audio {

// Codes of InstrumentHost::ChannelEvent: what a channel is set to, turned into MIDI by the host.
namespace InstrumentEvent {
inline constexpr int kProgram = 1;
inline constexpr int kChannelPressure = 2;
inline constexpr int kPitchBend = 3;        // 0-16383, 8192 in the middle
inline constexpr int kPitchBendRange = 4;   // semitones
inline constexpr int kFineTuning = 6;       // 0-16383, 8192 in tune
inline constexpr int kCoarseTuning = 7;     // semitones, 64 in tune
inline constexpr int kBank = 9;
inline constexpr int kModulation = 10;
inline constexpr int kVolume = 11;
inline constexpr int kPan = 12;
inline constexpr int kExpression = 13;
inline constexpr int kSustain = 14;
inline constexpr int kNotesOff = 17;
inline constexpr int kReset = 49;  // value 4: the whole instrument, every channel
}  // namespace InstrumentEvent

// Why the last load failed.
enum class InstrumentLoadError : int32_t {
  kNone = 0,
  kNotFound = 1,         // no file, folder or plug-in of that name
  kNoInstrument = 2,     // nothing there is an instrument we can play
  kFeatureRequired = 3,  // the instrument needs a host feature we do not offer
  kInstantiation = 4,    // the instrument would not start
};

struct InstrumentEditorSize {
  int16_t width = 0;  // pixels; 0 when the editor has not told its size
  int16_t height = 0;
};

class InstrumentHost {
 public:
  virtual ~InstrumentHost() = default;

  // Loading (user-interface thread)
  // Loads the instrument named by `plugin` for `stream` at `sampleRate` and replaces the one
  // loaded there; a handle, or 0 when it failed (LastError says why).
  virtual int32_t Load(int stream, const std::string& plugin, int sampleRate, int channels) = 0;
  // Starts the loaded instrument playing on the stream's audio player.
  virtual void Activate(int stream, int32_t handle) = 0;
  // Takes the instrument off the stream; its player stops playing it.
  virtual void Release(int stream) = 0;
  virtual InstrumentLoadError LastError() const = 0;
  // What failed, for the user: "no instrument in /plugins/x.dll".
  virtual std::string LastErrorText() const = 0;

  // Editor (user-interface thread)
  // Opens the instrument's editor inside the native window `window`, or closes it; true when
  // an editor is open inside it afterwards (opening) or was closed (closing).
  virtual bool Editor(int stream, int32_t handle, bool open, uintptr_t window) = 0;
  // The size the open editor asked for.
  virtual InstrumentEditorSize EditorSize(int stream, int32_t handle) = 0;
  virtual bool EditorOpen(int stream) const = 0;
  // Lets the open editor do its work: called on a timer of its window.
  virtual void EditorIdle(int stream) = 0;

  // Events (any thread): played in the order they are handed over, never waiting.
  // A code of InstrumentEvent with its value, for a channel 0-15.
  virtual void ChannelEvent(int stream, int code, int value, int channel) = 0;
  virtual void ShortMessage(int stream, uint8_t status, uint8_t data1, uint8_t data2) = 0;
};

}  // namespace audio
