// Start, messages, drum channels, reset and fine tuning of the synthesizer engine. The sends
// and the drum-channel mark run on any thread that sends MIDI; the rest on the
// user-interface thread.
#include "synth/SoundFontseVSTi.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "platform/Dialogs.h"
#include "audio/DX_effect.h"
#include "audio/Synthesizer.h"
#include "audio/AudioComponent.h"
#include "synth/SongRender.h"
#include "synth/UserSoundBank.h"

namespace {

constexpr char kProgramTitle[] = "Lyravox";
constexpr char kCannotInitialise[] =
    "Internal #1 Lyravox Synth Engine Cannot Be Initialized , file missing;invalid or corrupted";
constexpr char kInstrumentBank[] = "H_dataI.dat";
constexpr char kDrumBank[] = "H_dataD.dat";
// General MIDI SoundFonts of the system, the fuller first.
constexpr const char* kSystemSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                             "/usr/share/sounds/sf2/TimGM6mb.sf2"};
constexpr int kGsResetValue = 4;
constexpr uint8_t kDrumChannelController = 0xB9;  // channel 10
constexpr uint8_t kReverbSend = 91;
constexpr uint8_t kChorusSend = 93;

uint32_t Packed(uint8_t status, uint8_t data1, uint8_t data2) {
  return uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16;
}

}  // namespace

SoundFontseVSTi::SoundFontseVSTi(App& app) : app_(app) {
  state_.shortMessageAddress = reinterpret_cast<uintptr_t>(&state_.shortMessage);
}

SoundFontseVSTi::~SoundFontseVSTi() = default;

void SoundFontseVSTi::EndSongRender() {
  if (songRender_) songRender_->Close();
}

SongRender& SoundFontseVSTi::songRender() {
  if (!songRender_) songRender_ = std::make_unique<SongRender>(app_.audioComponent(), synth(), *this);
  return *songRender_;
}

audio::Synthesizer& SoundFontseVSTi::synth() { return app_.synthesizer(); }

// ---- Start ----

void SoundFontseVSTi::StartSynthEngine(const std::string& userSoundFontPath) {
  state_.shortMessage = 0;
  state_.shortMessageAddress = reinterpret_cast<uintptr_t>(&state_.shortMessage);
  const bool user = userSoundFontPath.size() > 2 && app_.utility().FileExists(userSoundFontPath);
  ReleaseFonts();
  if (user)
    LoadUserSoundFont(userSoundFontPath);
  else
    LoadDefaultBanks();
  InitLiveStream();
  const Settings& s = app_.settings();
  synth().SetPolyphony(kSynthStream, s.LsePoly);
  synth().SetFontVolume(state_.instrumentFont, float(s.LseGain));
  synth().SetFontVolume(state_.drumFont, float(s.LseGain));
  FillEffectPresets();
  if (s.CustomEff) ApplyReverbChorusParams();
  audio::DX_effect& effects = app_.dxEffect();
  if (s.LseComp) effects.ApplySynthCompressor(kSynthStream, true, false);
  if (s.LseEnchhold) effects.ApplyAudioEnhancer(kSynthStream, true, s.Lseeqfn, s.Lseegn, s.Lseeampl, false);
}

void SoundFontseVSTi::PrepareSynthEngine(const std::string& userSoundFontPath) {
  std::vector<std::string> paths;
  if (userSoundFontPath.size() > 2 && app_.utility().FileExists(userSoundFontPath)) {
    paths = {userSoundFontPath};
  } else {
    const DefaultBanks banks = DefaultBankFiles();
    paths = {banks.instruments};
    if (!banks.drums.empty()) paths.push_back(banks.drums);
  }
  synth().PrepareStream(kSynthStream, paths);
}

// The handles keep their values: a later start with the user's SoundFont still addresses the
// drum bank of an earlier one.
void SoundFontseVSTi::ReleaseFonts() {
  for (int32_t font : {state_.instrumentFont, state_.drumFont}) {
    if (font == 0) continue;
    synth().ReleaseFont(kSynthStream, font);
    synth().ReleaseFont(kRenderStream, font);
  }
}

// The stream that renders to files gets no font of its own; it plays the path given here.
void SoundFontseVSTi::LoadUserSoundFont(const std::string& path) {
  state_.instrumentFont = synth().LoadFont(path);
  state_.drumBankBound = false;
  synth().BindUserFont(kSynthStream, state_.instrumentFont);
  synth().SetUserFontPath(path);
}

void SoundFontseVSTi::LoadDefaultBanks() {
  const DefaultBanks banks = DefaultBankFiles();
  state_.instrumentFont = synth().LoadFont(banks.instruments);
  state_.drumFont = banks.drums.empty() ? 0 : synth().LoadFont(banks.drums);
  state_.drumBankBound = state_.drumFont != 0;
  for (int stream : {kSynthStream, kRenderStream}) {
    for (int slot = 0; slot < 3; ++slot) synth().BindDefaultBank(stream, state_.instrumentFont, slot);
    if (state_.drumFont != 0) synth().BindDefaultBank(stream, state_.drumFont, 0);
    synth().DefaultBanksBound(stream);
  }
}

// The program folder's two banks when the instrument bank is there (a missing drum bank then
// shows at the start); otherwise the system's General MIDI SoundFont, which holds the kits.
SoundFontseVSTi::DefaultBanks SoundFontseVSTi::DefaultBankFiles() const {
  const std::string instruments = app_.InProgramFolder(kInstrumentBank);
  if (Utility::FileExistsByAttr(instruments)) return {instruments, app_.InProgramFolder(kDrumBank)};
  for (const char* path : kSystemSoundFonts)
    if (Utility::FileExistsByAttr(path)) return {path, ""};
  return {instruments, app_.InProgramFolder(kDrumBank)};
}

void SoundFontseVSTi::InitLiveStream() {
  if (synth().InitStream(kSynthStream, kSampleRate) != 0)
    app_.dialogs().Message(kProgramTitle, kCannotInitialise, platform::MsgIcon::None, platform::MsgButtons::Ok);
}

// ---- The render stream ----

// Every effect of the render's player goes first: only the synthesizer's own are put back.
int SoundFontseVSTi::StartRenderStream() {
  const Settings& s = app_.settings();
  audio::AudioComponent& audio = app_.audioComponent();
  for (audio::EffectType type : {audio::EffectType::Compressor, audio::EffectType::Echo, audio::EffectType::Flanger,
                                 audio::EffectType::ParamEq, audio::EffectType::Reverb})
    audio.EffectSwitch(kRenderStream, type, false);
  const int failed = synth().InitStream(kRenderStream, kSampleRate);
  synth().ChannelEvent(kRenderStream, audio::SynthEvent::kReset, kGsResetValue, 0);
  synth().SetPolyphony(kRenderStream, s.LsePoly);
  if (s.CustomEff) ApplyReverbChorusParams(kRenderStream);
  audio::DX_effect& effects = app_.dxEffect();
  if (s.LseComp) effects.ApplySynthCompressor(kRenderStream, true, false);
  if (s.LseEnchhold) effects.ApplyAudioEnhancer(kRenderStream, true, s.Lseeqfn, s.Lseegn, s.Lseeampl, false);
  return failed;
}

// Nothing of one render sounds in the next, so the same song renders the same each time.
void SoundFontseVSTi::StopRenderStream() { synth().DropStream(kRenderStream); }

// ---- Messages ----

// The bytes go from this call's own buffer, so that senders on two threads never mix theirs.
void SoundFontseVSTi::SendSynthShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  const uint8_t bytes[3] = {status, data1, data2};
  state_.shortMessage.store(Packed(status, data1, data2), std::memory_order_relaxed);
  const int length = status >= 0xC0 && status <= 0xDF ? 2 : 3;
  synth().ShortMessage(kSynthStream, bytes, length);
}

void SoundFontseVSTi::SetSynthDrumChannel(int16_t channel, int32_t drum) {
  synth().ChannelEvent(kSynthStream, audio::SynthEvent::kDrumChannel, drum, channel - 1);
}

void SoundFontseVSTi::SetDrumChannel(int channel, bool drums) { SetSynthDrumChannel(int16_t(channel), drums ? 1 : 0); }

void SoundFontseVSTi::CloseStream() { synth().CloseStream(kSynthStream); }

void SoundFontseVSTi::ReopenStream() { synth().ReopenStream(kSynthStream); }

// ---- Reset and tuning ----

void SoundFontseVSTi::ResetSynthGS() {
  synth().ChannelEvent(kSynthStream, audio::SynthEvent::kReset, kGsResetValue, 0);
  app_.userSounds().userKitActive = 0;
  const Settings& s = app_.settings();
  if (s.CustomEff) ApplyReverbChorusParams();
  // "Notes only": the kit takes its effects from its notes alone.
  if (s.Drmeffmode == 1 && midiOut_) {
    midiOut_->SendShortMessage(kDrumChannelController, kReverbSend, 0);
    midiOut_->SendShortMessage(kDrumChannelController, kChorusSend, 0);
  }
}

int SoundFontseVSTi::FineTuningValue(int32_t cents) {
  const double value = std::nearbyint(cents * 81.92 + 8192);
  return int(std::clamp(value, 0.0, 16384.0));
}

// Every key of the octave takes the same value.
void SoundFontseVSTi::ApplySynthFineTuning() {
  const int value = FineTuningValue(app_.settings().MIDISYNTHCHRD);
  for (int channel = 0; channel < 16; ++channel)
    for (int key = 0; key < 12; ++key) synth().TuneKey(kSynthStream, value, key, channel);
}
