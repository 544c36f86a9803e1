// One FluidSynth stream: building and swapping its instance, rendering it, and the events
// played on it. Build and the settings run on the user-interface thread, Render on the audio
// thread, the events on any thread.
#include "audio/FluidSynthStream.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>

#include "audio/FluidSynthCalls.h"
#include "platform/AudioDevice.h"

namespace audio {

using platform::AudioDevice;
using platform::kAudioRate;

namespace {

// Builds FluidSynth instances off to the side and publishes them through one atomic pointer. Build
// takes a prepared or freshly made instance, applies the stored polyphony, gain, effects and
// tuning, and swaps it in; the setters store a value first and then send it to the running
// instance, so a later build repeats it. Render and Use raise users_ before they read the pointer,
// and Swap replaces the pointer before it waits for users_ to reach zero. Both orders are needed
// to free an old instance.
constexpr int kVoices = kFluidVoices;
// A full swing of 8192 from the in-tune value is 100 cents.
constexpr double kValuePerCent = 81.92;

void ApplyEffect(fluid_synth_t* s, int code, int value) {
  using namespace FluidEffectUnits;
  switch (code) {
    // Group -1 addresses all effect groups of the synth.
    case SynthEvent::kReverbTime: Fluid().synth_set_reverb_group_roomsize(s, -1, ReverbRoomSize(value)); break;
    case SynthEvent::kReverbLowPass: Fluid().synth_set_reverb_group_damp(s, -1, ReverbDamping(value)); break;
    case SynthEvent::kReverbLevel: Fluid().synth_set_reverb_group_level(s, -1, ReverbLevel(value)); break;
    case SynthEvent::kChorusDepth: Fluid().synth_set_chorus_group_depth(s, -1, ChorusDepthMs(value)); break;
    case SynthEvent::kChorusRate: Fluid().synth_set_chorus_group_speed(s, -1, ChorusSpeedHz(value)); break;
    case SynthEvent::kChorusLevel: Fluid().synth_set_chorus_group_level(s, -1, ChorusLevel(value)); break;
    default: break;  // pre-delay, high-pass, chorus delay and feedback: FluidSynth has none
  }
}

// Every key of a channel takes its own value; a channel all in tune plays untuned.
void ApplyTuning(fluid_synth_t* s, int channel, const std::array<int, 12>& values) {
  const bool inTune = std::all_of(values.begin(), values.end(), [](int v) { return v == kFluidKeyInTune; });
  if (inTune) {
    Fluid().synth_deactivate_tuning(s, channel, 1);
    return;
  }
  double cents[12];
  // A value of 12288 gives (12288 - 8192) / 81.92 = 50 cents; 0 gives -100.
  for (int key = 0; key < 12; ++key) cents[key] = (values[size_t(key)] - kFluidKeyInTune) / kValuePerCent;
  // The channel number serves as the tuning program in bank 0, so no channel overwrites another's
  // tuning. The final 1 retunes notes already sounding.
  Fluid().synth_activate_octave_tuning(s, 0, channel, "channel", cents, 1);
  Fluid().synth_activate_tuning(s, channel, 0, channel, 1);
}

fluid_settings_t* NewSettings() {
  fluid_settings_t* st = Fluid().new_settings();
  if (!st) return nullptr;
  Fluid().settings_setnum(st, "synth.sample-rate", kAudioRate);
  Fluid().settings_setint(st, "synth.polyphony", kVoices);
  Fluid().settings_setnum(st, "synth.gain", FluidSynthesizer::kGainAtVolume100);
  // Senders on the tick's thread and the user-interface thread, rendering on the audio thread.
  Fluid().settings_setint(st, "synth.threadsafe-api", 1);
  Fluid().settings_setint(st, "synth.cpu-cores", 1);
  // Locking a large SoundFont in memory fails under ordinary user limits.
  Fluid().settings_setint(st, "synth.lock-memory", 0);
  Fluid().settings_setstr(st, "synth.midi-bank-select", "gs");
  return st;
}

}  // namespace

// ---- Events ----

void SetDrumChannel(fluid_synth_t* s, int channel, bool drum) {
  if (Fluid().synth_set_channel_type(s, channel, drum ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC) != FLUID_OK) return;
  int bank = 128;
  // Bank 128 holds the percussion presets. A melodic channel goes back to the bank last sent by
  // controller 0, or to bank 0 if that can't be read.
  if (!drum && Fluid().synth_get_cc(s, channel, 0, &bank) != FLUID_OK) bank = 0;
  Fluid().synth_bank_select(s, channel, bank);
  int font = 0, oldBank = 0, program = 0;
  // Selecting a bank leaves the current preset in place; only the program change that follows
  // looks it up in the new bank.
  if (Fluid().synth_get_program(s, channel, &font, &oldBank, &program) == FLUID_OK)
    Fluid().synth_program_change(s, channel, program);
}

// ---- The instance ----

FluidInstance MakeFluidInstance(const std::vector<std::string>& paths) {
  FluidInstance made;
  if (!FluidLibrary()) return made;
  RouteFluidLog();
  made.settings = NewSettings();
  made.synth = made.settings ? Fluid().new_synth(made.settings) : nullptr;
  if (!made.synth) {
    FreeFluidInstance(made);
    return made;
  }
  // One id is stored per path, failures included, because Build matches ids to fonts by index. The
  // 0 leaves presets unassigned until Build's program reset, after all files are in.
  for (const std::string& path : paths)
    made.ids.push_back(path.empty() ? FLUID_FAILED : Fluid().synth_sfload(made.synth, path.c_str(), 0));
  return made;
}

void FreeFluidInstance(FluidInstance& instance) {
  // The synth goes first, since it uses the settings for as long as it lives.
  if (instance.synth) Fluid().delete_synth(instance.synth);
  if (instance.settings) Fluid().delete_settings(instance.settings);
  instance = {};
}

FluidSynthesizer::Stream::~Stream() {
  DiscardPrepared();
  Swap(nullptr, nullptr);
}

void FluidSynthesizer::Stream::Prepare(const std::vector<std::string>& paths) {
  DiscardPrepared();
  try {
    // std::async copies the paths, so the caller's vector need not outlive the load. If no thread
    // starts, prepared_ stays invalid and Made takes the direct way.
    prepared_ = std::async(std::launch::async, MakeFluidInstance, paths);
    preparedPaths_ = paths;
  } catch (const std::system_error&) {
    // No thread to spare: the build makes the instance itself.
  }
}

void FluidSynthesizer::Stream::DiscardPrepared() {
  if (!prepared_.valid()) return;
  // get waits for a load still in progress, so discarding can take as long as loading. The
  // instance must be freed by hand, as FluidInstance has no destructor.
  FluidInstance unused = prepared_.get();
  FreeFluidInstance(unused);
  preparedPaths_.clear();
}

FluidInstance FluidSynthesizer::Stream::Made(const std::vector<std::string>& paths) {
  // The paths must match in order too, because the ids follow that order. A matching load that is
  // unfinished is waited for, not started again.
  if (prepared_.valid() && preparedPaths_ == paths) {
    preparedPaths_.clear();
    return prepared_.get();
  }
  DiscardPrepared();
  return MakeFluidInstance(paths);
}

int FluidSynthesizer::Stream::Render(float* out, int frames) {
  users_.fetch_add(1);
  // Left and right share one buffer: offsets 0 and 1 with a stride of 2 interleave them. Without
  // an instance the same frames are filled with silence.
  if (fluid_synth_t* s = synth_.load())
    Fluid().synth_write_float(s, frames, out, 0, 2, out, 1, 2);
  else
    std::fill(out, out + size_t(frames) * 2, 0.0f);
  users_.fetch_sub(1);
  return frames;
}

int FluidSynthesizer::Stream::Build(const std::vector<FluidFontFile>& fonts) {
  std::vector<std::string> paths;
  for (const FluidFontFile& f : fonts) paths.push_back(f.path);
  FluidInstance made = Made(paths);
  builtWith_ = fonts;
  loadedIds_.clear();
  failed_ = 0;
  if (!made.synth) {
    // At least 1, so that a missing synth counts as a failure even with no fonts. Returning here
    // also keeps the loop below from indexing ids, which may be empty.
    failed_ = int(std::max<size_t>(fonts.size(), 1));
    Swap(nullptr, nullptr);
    return failed_;
  }
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (made.ids[i] == FLUID_FAILED) {
      ++failed_;
      continue;
    }
    loadedIds_.emplace_back(fonts[i].font, made.ids[i]);
  }
  fluid_synth_t* s = made.synth;
  Fluid().synth_program_reset(s);
  AddSoundControllerModulators(s);
  // Still private to this thread, the instance needs no send lock until Swap publishes it and
  // takes ownership.
  Configure(s);
  Swap(s, made.settings);
  return failed_;
}

int FluidSynthesizer::Stream::LoadedId(int32_t font) const {
  for (const auto& [f, id] : loadedIds_)
    if (f == font) return id;
  return -1;
}

void FluidSynthesizer::Stream::Configure(fluid_synth_t* s) const {
  // With 0 the instance keeps the kVoices set in NewSettings.
  if (polyphony_ > 0) Fluid().synth_set_polyphony(s, polyphony_);
  Fluid().synth_set_gain(s, float(kGainAtVolume100 * volume_ / 100.0));
  for (const auto& [code, value] : effects_) ApplyEffect(s, code, value);
  for (int ch = 0; ch < 16; ++ch) ApplyTuning(s, ch, tuning_[size_t(ch)]);
}

// The old instance goes once no sender and no render is inside it any more.
void FluidSynthesizer::Stream::Swap(fluid_synth_t* s, fluid_settings_t* settings) {
  // Later users see the new pointer, so the wait covers those who may hold the old one. Calling
  // this from inside Use would wait forever on its own count.
  fluid_synth_t* old = synth_.exchange(s);
  while (users_.load() != 0) std::this_thread::yield();
  if (old) Fluid().delete_synth(old);
  if (settings_) Fluid().delete_settings(settings_);
  settings_ = settings;
}

// ---- Settings of the stream, kept for the next build ----

void FluidSynthesizer::Stream::SetPolyphony(int notes) {
  polyphony_ = std::clamp(notes, 1, kVoices);
  Use([&](fluid_synth_t* s) { Fluid().synth_set_polyphony(s, polyphony_); });
}

// The upper limit is 1000 / 0.3, about 3333, which gives gain 10; volume 50 gives 0.15.
void FluidSynthesizer::Stream::SetVolume(float volume) {
  // FluidSynth takes gains up to 10.
  volume_ = std::clamp(volume, 0.0f, float(1000.0 / kGainAtVolume100));
  Use([&](fluid_synth_t* s) { Fluid().synth_set_gain(s, float(kGainAtVolume100 * volume_ / 100.0)); });
}

void FluidSynthesizer::Stream::SetEffect(int code, int value) {
  effects_[code] = value;
  Use([&](fluid_synth_t* s) { ApplyEffect(s, code, value); });
}

void FluidSynthesizer::Stream::TuneKey(int value, int key, int channel) {
  if (key < 0 || key > 11 || channel < 0 || channel > 15) return;
  // The limits 0 and 16384 are 100 cents down and up. The whole channel is sent again, since an
  // octave tuning is set as twelve keys at once.
  tuning_[size_t(channel)][size_t(key)] = std::clamp(value, 0, 2 * kFluidKeyInTune);
  Use([&](fluid_synth_t* s) { ApplyTuning(s, channel, tuning_[size_t(channel)]); });
}

}  // namespace audio
