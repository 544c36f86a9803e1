// The synthesizer's operations on FluidSynth: streams, fonts and events, and the units of the
// effect parameters. Threads as Synthesizer.h says.
#include "audio/FluidSynthesizer.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "audio/AudioComponent.h"
#include "audio/FluidSynthCalls.h"
#include "audio/FluidSynthStream.h"
#include "platform/AudioDevice.h"

Q_LOGGING_CATEGORY(lcSynth, "lyravox.synth", QtWarningMsg)

namespace audio {

using platform::AudioDevice;
using platform::kAudioRate;

namespace {

constexpr int kLiveStream = 13;
constexpr int kRenderStream = 14;
constexpr int kGsReset = 4;

// FluidSynth reports a missing instrument on every note that falls back to another; what the
// user needs to know shows through the stream's start instead.
void LogFluid(int level, const char* message, void*) {
  if (level <= FLUID_ERR)
    qCInfo(lcSynth) << "FluidSynth:" << message;
  else
    qCDebug(lcSynth) << "FluidSynth:" << message;
}

}  // namespace

void RouteFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      Fluid().set_log_function(level, &LogFluid, nullptr);
  });
}

// ---- Units of the effect parameters ----

namespace FluidEffectUnits {

double ReverbRoomSize(int timeMs) {
  // Time to fall by 60 dB that FluidSynth's reverb gives at room sizes 0, 0.2 ... 1, as
  // measured here on a short percussive note.
  static constexpr std::pair<double, double> kDecay[] = {
      {700, 0.0}, {1000, 0.2}, {1400, 0.4}, {2200, 0.6}, {3900, 0.8}, {12600, 1.0}};
  const double t = timeMs;
  if (t <= kDecay[0].first) return 0.0;
  for (size_t i = 1; i < std::size(kDecay); ++i) {
    const auto [t0, r0] = kDecay[i - 1];
    const auto [t1, r1] = kDecay[i];
    if (t <= t1) return r0 + (r1 - r0) * (t - t0) / (t1 - t0);
  }
  return 1.0;
}

double ReverbDamping(int lowPassHz) {
  const double hz = std::clamp(lowPassHz, 500, 16000);
  return std::log(16000.0 / hz) / std::log(16000.0 / 500.0);
}

// 100 gives FluidSynth's own level 0.9; 200 its highest.
double ReverbLevel(int level) {
  const double l = std::clamp(level, 0, 200);
  return l <= 100 ? 0.9 * l / 100.0 : 0.9 + 0.1 * (l - 100.0) / 100.0;
}

// 60 gives FluidSynth's own 8 ms.
double ChorusDepthMs(int depth) { return std::clamp(depth, 0, 200) * 8.0 / 60.0; }

double ChorusSpeedHz(int rate) { return std::clamp(0.3 * std::exp2((rate - 100) / 50.0), 0.1, 5.0); }

// 100 gives FluidSynth's own level 2.
double ChorusLevel(int level) { return std::clamp(level, 0, 200) * 0.02; }

}  // namespace FluidEffectUnits

// ---- Streams ----

FluidSynthesizer::FluidSynthesizer(AudioComponent& audio) : audio_(audio) {
  streams_[0] = std::make_unique<Stream>(kLiveStream);
  streams_[1] = std::make_unique<Stream>(kRenderStream);
}

FluidSynthesizer::~FluidSynthesizer() {
  for (const auto& s : streams_)
    if (s->attached) audio_.SetSource(int16_t(s->number), nullptr);
}

FluidSynthesizer::Stream* FluidSynthesizer::StreamOf(int stream) const {
  for (const auto& s : streams_)
    if (s->number == stream) return s.get();
  return nullptr;
}

int FluidSynthesizer::InitStream(int stream, int sampleRate) {
  Stream* s = StreamOf(stream);
  // The audio component mixes at one rate only.
  if (!s || sampleRate != kAudioRate) return 1;
  const int failed = Apply(*s, true);
  if (!s->attached) {
    audio_.SetSource(int16_t(stream), s);
    s->attached = true;
  }
  audio_.Play(int16_t(stream));
  return failed > 0 || !s->AnyLoaded() ? 1 : 0;
}

int FluidSynthesizer::Apply(Stream& s, bool start) {
  std::vector<FluidFontFile> fonts;
  for (int32_t f : s.bound)
    if (auto it = fonts_.find(f); it != fonts_.end()) fonts.push_back({f, it->second.path});
  if (fonts.empty() && !userFontPath_.empty()) fonts.push_back({0, userFontPath_});
  const bool unchanged = s.Running() && s.BuiltWith() == fonts;
  if (unchanged || (!s.Running() && !start)) return s.FailedLoads();
  return s.Build(fonts);
}

void FluidSynthesizer::PrepareStream(int stream, const std::vector<std::string>& fontPaths) {
  if (Stream* s = StreamOf(stream)) s->Prepare(fontPaths);
}

void FluidSynthesizer::SetPolyphony(int stream, int notes) {
  if (Stream* s = StreamOf(stream)) s->SetPolyphony(notes);
}

void FluidSynthesizer::CloseStream(int stream) {
  Stream* s = StreamOf(stream);
  if (!s) return;
  if (s->attached) audio_.Stop(int16_t(stream));
  s->Use([](fluid_synth_t* f) {
    for (int ch = 0; ch < 16; ++ch) Fluid().synth_all_sounds_off(f, ch);
  });
}

void FluidSynthesizer::ReopenStream(int stream) {
  Stream* s = StreamOf(stream);
  if (s && s->attached && s->Running()) audio_.Play(int16_t(stream));
}

void FluidSynthesizer::DropStream(int stream) {
  Stream* s = StreamOf(stream);
  if (!s) return;
  if (s->attached) audio_.Stop(int16_t(stream));
  s->Drop();
}

void FluidSynthesizer::LeavePlayer(int stream) {
  Stream* s = StreamOf(stream);
  if (!s || !s->attached) return;
  audio_.SetSource(int16_t(stream), nullptr);
  s->attached = false;
}

// ---- Fonts ----

int32_t FluidSynthesizer::LoadFont(const std::string& path) {
  const int32_t font = nextFont_++;
  fonts_[font].path = path;
  return font;
}

void FluidSynthesizer::Bind(int stream, int32_t font) {
  Stream* s = StreamOf(stream);
  if (!s || !fonts_.count(font)) return;
  if (std::find(s->bound.begin(), s->bound.end(), font) == s->bound.end()) s->bound.push_back(font);
}

// Every bank of a SoundFont plays once it is bound: the slot asks for nothing more.
void FluidSynthesizer::BindDefaultBank(int stream, int32_t font, int) { Bind(stream, font); }

void FluidSynthesizer::DefaultBanksBound(int stream) {
  if (Stream* s = StreamOf(stream)) Apply(*s, false);
}

void FluidSynthesizer::BindUserFont(int stream, int32_t font) { Bind(stream, font); }

void FluidSynthesizer::SetUserFontPath(const std::string& path) { userFontPath_ = path; }

void FluidSynthesizer::ReleaseFont(int stream, int32_t font) {
  if (Stream* s = StreamOf(stream)) s->bound.erase(std::remove(s->bound.begin(), s->bound.end(), font), s->bound.end());
}

// FluidSynth has no volume per font: the streams that play the font take it as their gain.
void FluidSynthesizer::SetFontVolume(int32_t font, float volume) {
  auto it = fonts_.find(font);
  if (it == fonts_.end()) return;
  it->second.volume = volume;
  for (const auto& s : streams_)
    if (std::find(s->bound.begin(), s->bound.end(), font) != s->bound.end()) s->SetVolume(volume);
}

std::string FluidSynthesizer::PresetName(int32_t font, int program, int bank) {
  // Through the senders' turn: any FluidSynth call may stop voices the drum notes are changing.
  for (const auto& s : streams_) {
    const int id = s->LoadedId(font);
    if (id < 0 || !s->Running()) continue;
    std::string name;
    s->Use([&](fluid_synth_t* f) {
      fluid_sfont_t* sfont = Fluid().synth_get_sfont_by_id(f, id);
      fluid_preset_t* preset = sfont ? Fluid().sfont_get_preset(sfont, bank, program) : nullptr;
      if (const char* text = preset ? Fluid().preset_get_name(preset) : nullptr) name = text;
    });
    return name;
  }
  return "";
}

// ---- Events ----

void FluidSynthesizer::ChannelEvent(int stream, int code, int value, int channel) {
  Stream* s = StreamOf(stream);
  if (!s) return;
  switch (code) {
    case SynthEvent::kDrumChannel:
      if (channel >= 0 && channel < 16) s->Use([&](fluid_synth_t* f) { SetDrumChannel(f, channel, value != 0); });
      break;
    case SynthEvent::kReset:
      if (value == kGsReset) s->ResetGS();
      break;
    default:
      if (code >= SynthEvent::kReverbTime && code <= SynthEvent::kChorusToReverb) s->SetEffect(code, value);
      break;
  }
}

void FluidSynthesizer::TuneKey(int stream, int value, int key, int channel) {
  if (Stream* s = StreamOf(stream)) s->TuneKey(value, key, channel);
}

void FluidSynthesizer::ShortMessage(int stream, const uint8_t* bytes, int length) {
  Stream* s = StreamOf(stream);
  if (!s || !bytes || length < 1) return;
  s->Play(bytes, length);
}

}  // namespace audio
