// The SoundFont synthesizer of the audio component. A stream is an audio player number (13
// plays live, 14 renders songs to files); a font is a handle from LoadFont. Short messages
// and the drum-channel event come from any thread (the sequencer's tick, MIDI input, the
// user-interface thread); everything else runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// Codes of Synthesizer::ChannelEvent.
namespace SynthEvent {
inline constexpr int kDrumChannel = 5;  // value non-zero: the channel plays drums
inline constexpr int kReverbTime = 27;
inline constexpr int kReverbDelay = 28;
inline constexpr int kReverbLowPass = 29;
inline constexpr int kReverbHiPass = 30;
inline constexpr int kReverbLevel = 31;
inline constexpr int kChorusDelay = 33;
inline constexpr int kChorusDepth = 34;
inline constexpr int kChorusRate = 35;
inline constexpr int kChorusFeedBack = 36;
inline constexpr int kChorusLevel = 37;
inline constexpr int kChorusToReverb = 38;
inline constexpr int kReset = 49;  // value 4: GS reset
}  // namespace SynthEvent

class Synthesizer {
 public:
  virtual ~Synthesizer() = default;

  // Streams
  // Brings the stream up at `sampleRate` with the fonts bound to it and plays it on its audio
  // player; 0 when it runs with every bound font loaded, non-zero otherwise (it runs anyway).
  virtual int InitStream(int stream, int sampleRate) = 0;
  // Starts loading these SoundFont files for the stream's first InitStream, which takes them
  // when its fonts are these, in this order; meanwhile the caller goes on.
  virtual void PrepareStream(int /*stream*/, const std::vector<std::string>& /*fontPaths*/) {}
  virtual void SetPolyphony(int stream, int notes) = 0;
  // Stops the stream and cuts its notes; ReopenStream plays it again.
  virtual void CloseStream(int stream) = 0;
  virtual void ReopenStream(int stream) = 0;
  // The stream gives up its audio player (before an instrument takes it) and keeps its notes
  // and fonts; its next InitStream takes the player back.
  virtual void LeavePlayer(int stream) = 0;
  // Stops the stream and forgets all it played, its effects' tails included: its next
  // InitStream starts it afresh, as at its first.
  virtual void DropStream(int stream) = 0;

  // Fonts
  // A handle for the SoundFont file; whether it can be read shows at InitStream.
  virtual int32_t LoadFont(const std::string& path) = 0;
  // Binding and releasing change the fonts a stream is to play; a running stream takes them
  // at DefaultBanksBound or InitStream, and plays on meanwhile.
  // One bank slot of a default bank.
  virtual void BindDefaultBank(int stream, int32_t font, int slot) = 0;
  virtual void DefaultBanksBound(int stream) = 0;
  virtual void BindUserFont(int stream, int32_t font) = 0;
  // The user's SoundFont, which a stream with no font bound plays when it is brought up.
  virtual void SetUserFontPath(const std::string& path) = 0;
  virtual void ReleaseFont(int stream, int32_t font) = 0;
  // 100 is the normal level.
  virtual void SetFontVolume(int32_t font, float volume) = 0;
  // The name of the font's preset, empty when it has none there.
  virtual std::string PresetName(int32_t font, int program, int bank) = 0;

  // Events
  // A code of SynthEvent with its value, for a channel 0-15.
  virtual void ChannelEvent(int stream, int code, int value, int channel) = 0;
  // Tuning of one key of the octave on a channel: 0 is 100 cents down, 8192 in tune, 16384
  // 100 cents up.
  virtual void TuneKey(int stream, int value, int key, int channel) = 0;
  // A short MIDI message of `length` bytes, read during the call.
  virtual void ShortMessage(int stream, const uint8_t* bytes, int length) = 0;
};

}  // namespace audio
