// The synthesizer engine: starts the SoundFont synthesizer of the audio component with the
// user's SoundFont or the default banks, hands it every short message while it is the sound
// engine, marks drum channels, resets it, tunes it, and keeps the reverb and chorus presets.
// Sends and the drum-channel mark run on any thread that sends MIDI (the sequencer's tick,
// the user-interface thread); everything else on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "synth/SynthOut.h"
#include "synth/SynthEngineState.h"

class App;
class SongRender;
namespace audio {
class InstrumentHost;
class Synthesizer;
}

class SoundFontseVSTi final : public SynthOut {
 public:
  // The synthesizer's live stream and the one that renders songs to files.
  static constexpr int kSynthStream = 13;
  static constexpr int kRenderStream = 14;
  static constexpr int kSampleRate = 44100;

  explicit SoundFontseVSTi(App& app);
  ~SoundFontseVSTi() override;
  SoundFontseVSTi(const SoundFontseVSTi&) = delete;
  SoundFontseVSTi& operator=(const SoundFontseVSTi&) = delete;

  SynthEngineState& state() { return state_; }
  const SynthEngineState& state() const { return state_; }
  // The SoundFont that answers for the drum kits (bank 128): the drum bank when the last start
  // bound one, else the instrument SoundFont.
  int32_t KitFont() const { return state_.drumBankBound ? state_.drumFont : state_.instrumentFont; }
  // Where the engine's own controller messages go: MIDI output's routing, given once by App
  // before anything plays. Until then they go nowhere.
  void ConnectMidiOut(SynthMidiOut& out) { midiOut_ = &out; }

  // Start, reset and tuning (user-interface thread)
  // (Re)starts the synthesizer with the user's SoundFont, or the default banks when that
  // names no file, and applies the sound settings. A stream that cannot start says so once.
  void StartSynthEngine(const std::string& userSoundFontPath);
  // Starts loading the SoundFonts that StartSynthEngine with this path will play, while the
  // caller goes on; that start then takes them.
  void PrepareSynthEngine(const std::string& userSoundFontPath);
  // The synthesizer's GS reset, then the effect state again.
  void ResetSynthGS();
  // "MIDISYNTHCHRD" on every key of every channel.
  void ApplySynthFineTuning();
  // The tuning value of a number of cents: 0 at -100, 8192 in tune, 16384 at +100.
  static int FineTuningValue(int32_t cents);

  // Messages (any thread that sends MIDI)
  void SendSynthShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  // Channel 1-16; drum non-zero marks it a drum channel, 0 a melodic one.
  void SetSynthDrumChannel(int16_t channel, int32_t drum);
  // The same, as MIDI output passes it on.
  void SetDrumChannel(int channel, bool drums) override;
  // One short message to the plug-in instrument: bank and program as its channel events.
  void SendVstiShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  // The synthesizer's stream stops with the MIDI outputs, and plays again after a panic.
  void CloseStream() override;
  void ReopenStream() override;

  // The plug-in instrument (user-interface thread)
  // Loads the instrument that `pluginPath` names onto stream 13 in the synthesizer's place:
  // non-zero when it loaded; otherwise the user is told why, and `vstiHandle` is 0.
  uint8_t StartVstiEngine(const std::string& pluginPath);
  // Resets the instrument and gives all 16 channels their default controller values.
  void ResetVstiControllers();

  // Reverb and chorus presets (user-interface thread)
  void FillEffectPresets();
  // The custom reverb and chorus parameters and the two levels, to the live stream (or the
  // stream named).
  void ApplyReverbChorusParams(int stream = kSynthStream);

  // The render stream (user-interface thread)
  // Brings it up with the live stream's fonts, polyphony, reverb and chorus and the
  // synthesizer's compressor and enhancer, after a reset: it carries nothing an earlier render
  // or song left on it. 0 when it runs with its fonts.
  int StartRenderStream();
  // Its notes cut and its player stopped.
  void StopRenderStream();
  // A MIDI song rendered to a WAV file on the render stream.
  SongRender& songRender();
  // A render under way ends without its file, before the audio component goes.
  void EndSongRender();

  // The default banks: the program folder's own when it has them, else a General MIDI
  // SoundFont of the system. The drum bank is empty when the instrument bank holds the kits.
  struct DefaultBanks {
    std::string instruments;
    std::string drums;
  };
  DefaultBanks DefaultBankFiles() const;

 private:
  audio::Synthesizer& synth();
  audio::InstrumentHost& host();
  void ReleaseFonts();
  void LoadUserSoundFont(const std::string& path);
  void LoadDefaultBanks();
  void InitLiveStream();

  App& app_;
  SynthMidiOut* midiOut_ = nullptr;
  SynthEngineState state_;
  std::unique_ptr<SongRender> songRender_;
};
