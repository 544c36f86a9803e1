// The synthesizer of the audio component on FluidSynth. Each stream is a FluidSynth instance
// of its own that its audio player renders; it is built whole when the stream comes up or
// its fonts change, and swapped in, so that no sender ever waits for a SoundFont to load.
// Threads as Synthesizer says; the audio thread renders.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/Synthesizer.h"

namespace audio {

class AudioComponent;

// How the effect parameters of the settings become FluidSynth's own values. Reverb time in
// ms, low-pass in Hz, depth 0-200, rate 2-200; levels 0-200, where 100 gives FluidSynth's
// default.
namespace FluidEffectUnits {
double ReverbRoomSize(int timeMs);  // 0-1, by FluidSynth's measured decay times
double ReverbDamping(int lowPassHz);  // 0 at 16 kHz, 1 at 500 Hz, logarithmic
double ReverbLevel(int level);  // 0-1
double ChorusDepthMs(int depth);
double ChorusSpeedHz(int rate);  // 0.3 Hz at 100, doubling every 50
double ChorusLevel(int level);  // 0-4
}  // namespace FluidEffectUnits

class FluidSynthesizer final : public Synthesizer {
 public:
  // The gain of a stream at font volume 100. FluidSynth's own 0.2 leaves a sparse karaoke song
  // quiet; above about 0.3 dense orchestral songs on a General MIDI SoundFont clip.
  static constexpr double kGainAtVolume100 = 0.3;

  // `audio` plays the streams; it must outlive this.
  explicit FluidSynthesizer(AudioComponent& audio);
  ~FluidSynthesizer() override;
  FluidSynthesizer(const FluidSynthesizer&) = delete;
  FluidSynthesizer& operator=(const FluidSynthesizer&) = delete;

  int InitStream(int stream, int sampleRate) override;
  void PrepareStream(int stream, const std::vector<std::string>& fontPaths) override;
  void SetPolyphony(int stream, int notes) override;
  void CloseStream(int stream) override;
  void ReopenStream(int stream) override;
  void LeavePlayer(int stream) override;
  void DropStream(int stream) override;

  int32_t LoadFont(const std::string& path) override;
  void BindDefaultBank(int stream, int32_t font, int slot) override;
  void DefaultBanksBound(int stream) override;
  void BindUserFont(int stream, int32_t font) override;
  void SetUserFontPath(const std::string& path) override;
  void ReleaseFont(int stream, int32_t font) override;
  void SetFontVolume(int32_t font, float volume) override;
  std::string PresetName(int32_t font, int program, int bank) override;

  void ChannelEvent(int stream, int code, int value, int channel) override;
  void TuneKey(int stream, int value, int key, int channel) override;
  void ShortMessage(int stream, const uint8_t* bytes, int length) override;

 private:
  class Stream;
  struct Font {
    std::string path;
    float volume = 100.0f;
  };

  Stream* StreamOf(int stream) const;
  void Bind(int stream, int32_t font);
  // Builds the stream anew when its fonts differ from the running ones; the number of fonts
  // that could not be loaded.
  int Apply(Stream& s, bool start);

  AudioComponent& audio_;
  std::map<int32_t, Font> fonts_;
  int32_t nextFont_ = 1;
  std::string userFontPath_;
  std::array<std::unique_ptr<Stream>, 2> streams_;
};

}  // namespace audio
