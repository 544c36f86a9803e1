// One stream of the FluidSynth synthesizer: the FluidSynth instance its audio player renders,
// with what it must be built with again. The instance is swapped whole on the user-interface
// thread; senders and the renderer reach it through Use, which never waits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/FluidSynthesizer.h"

struct _fluid_synth_t;
struct _fluid_hashtable_t;
using fluid_synth_t = _fluid_synth_t;
using fluid_settings_t = _fluid_hashtable_t;

namespace audio {

// Voices made when an instance is built; the polyphony setting uses up to this many.
inline constexpr int kFluidVoices = 256;
// The tuning value of a key in tune.
inline constexpr int kFluidKeyInTune = 8192;

// Channel 10's drum-note parameters as the GS and XG drum-note NRPNs set them (MSB the
// parameter, LSB the note, data entry the value), kept per note and given to the voices that a
// note-on of that note starts. FluidSynth knows only its own NRPN set. Used by one sender at a
// time (the stream's send lock).
struct FluidDrumNotes {
  static constexpr int kParams = 5;
  // The NRPN numbers, in the order of `values`: pitch, reverb send, chorus send, cutoff,
  // resonance; and what leaves a note as its SoundFont plays it.
  static constexpr std::array<uint8_t, kParams> kNumbers = {24, 29, 30, 20, 21};
  static constexpr std::array<uint8_t, kParams> kNeutral = {64, 0, 0, 64, 64};
  FluidDrumNotes() { Clear(); }
  void Clear();
  // The NRPN chosen on channel 10 (127 127 is none) and whether data entry goes to it.
  uint8_t msb = 127, lsb = 127;
  bool nrpnSelected = false;
  std::array<std::array<uint8_t, kParams>, 128> values{};
  std::array<bool, 128> changed{};  // a value of the note is not neutral
};

// An instance with its SoundFont files loaded, made on any thread without the stream: the
// FluidSynth id of each file, FLUID_FAILED where one did not load. No synth when FluidSynth
// could not be opened or made one.
struct FluidInstance {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::vector<int> ids;
};
FluidInstance MakeFluidInstance(const std::vector<std::string>& paths);
void FreeFluidInstance(FluidInstance& instance);
// FluidSynth's messages go to our log (once, with the library open).
void RouteFluidLog();

// A font as a stream loads it: its handle (0 for the user's SoundFont of a stream with none
// bound) and its file.
struct FluidFontFile {
  int32_t font = 0;
  std::string path;
  bool operator==(const FluidFontFile&) const = default;
};

class FluidSynthesizer::Stream final : public AudioSource {
 public:
  explicit Stream(int number) : number(number) {
    for (auto& channel : tuning_) channel.fill(kFluidKeyInTune);
  }
  ~Stream() override;  // nothing may use it any more

  // Audio thread.
  int Render(float* out, int frames) override;

  // Any thread: runs `fn` on the running instance; nothing when the stream is not up. Every
  // call on the instance comes through here and takes its turn: the drum notes' voices are
  // changed outside FluidSynth's own lock. The render never takes this turn.
  template <class Fn>
  void Use(Fn&& fn) {
    users_.fetch_add(1);
    if (fluid_synth_t* s = synth_.load()) {
      const std::lock_guard turn(sendLock_);
      fn(s);
    }
    users_.fetch_sub(1);
  }
  // Any thread: one short message, with channel 10's drum-note parameters.
  void Play(const uint8_t* bytes, int length);
  // Any thread: the GS reset, which forgets the drum-note parameters too.
  void ResetGS();

  // User-interface thread.
  bool Running() const { return synth_.load() != nullptr; }
  // Starts making the instance of these files on a thread of its own, for the next Build.
  void Prepare(const std::vector<std::string>& paths);
  // Builds an instance with these fonts and the stream's settings and swaps it in; the
  // number of fonts that could not be loaded.
  int Build(const std::vector<FluidFontFile>& fonts);
  // The fonts the running instance was built with, and how many of them it could not load.
  const std::vector<FluidFontFile>& BuiltWith() const { return builtWith_; }
  int FailedLoads() const { return failed_; }
  // The instance goes with everything it played; the next Build makes a new one.
  void Drop() {
    Swap(nullptr, nullptr);
    builtWith_.clear();
    loadedIds_.clear();
  }
  bool AnyLoaded() const { return !loadedIds_.empty(); }
  // The FluidSynth id of a font in the running instance, -1 when it is not loaded there.
  int LoadedId(int32_t font) const;
  void SetPolyphony(int notes);
  void SetVolume(float volume);
  // Effect codes of SynthEvent with their values in the settings' units.
  void SetEffect(int code, int value);
  void TuneKey(int value, int key, int channel);

  const int number;
  std::vector<int32_t> bound;  // fonts bound to the stream, in order
  bool attached = false;       // its audio player renders it

 private:
  void Configure(fluid_synth_t* s) const;
  // The prepared instance when it was made of these files, else one made here.
  FluidInstance Made(const std::vector<std::string>& paths);
  void DiscardPrepared();
  void Swap(fluid_synth_t* s, fluid_settings_t* settings);

  std::atomic<fluid_synth_t*> synth_{nullptr};
  std::atomic<int> users_{0};
  std::mutex sendLock_;
  FluidDrumNotes drumNotes_;  // under sendLock_
  fluid_settings_t* settings_ = nullptr;
  std::vector<FluidFontFile> builtWith_;
  std::vector<std::pair<int32_t, int>> loadedIds_;  // font, FluidSynth id
  int failed_ = 0;
  std::vector<std::string> preparedPaths_;
  std::future<FluidInstance> prepared_;
  int polyphony_ = 0;  // 0: FluidSynth's own
  float volume_ = 100.0f;
  std::map<int, int> effects_;  // code -> value, as last set
  std::array<std::array<int, 12>, 16> tuning_;  // per channel and key
};

// Plays one short message on an instance; channel 10's drum-note NRPNs go into `notes`, whose
// values the voices of a drum note-on take (any thread, one sender at a time).
void PlayShortMessage(fluid_synth_t* s, FluidDrumNotes& notes, const uint8_t* bytes, int length);
// The modulators by which controllers 71-78 move resonance, release, attack, cutoff, decay,
// vibrato rate, depth and delay; 64 moves nothing. FluidSynth has none of them itself.
void AddSoundControllerModulators(fluid_synth_t* s);
// Marks a channel as a drum channel or a melodic one, and selects its program again from the
// drum bank or its own (any thread).
void SetDrumChannel(fluid_synth_t* s, int channel, bool drum);

}  // namespace audio
