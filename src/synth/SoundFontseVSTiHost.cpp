// The plug-in instrument as the sound engine: its start on stream 13, the short messages it is
// handed, and its reset. The sends run on any thread that sends MIDI; the start and the reset
// on the user-interface thread.
#include <string>

#include "app/App.h"
#include "platform/Dialogs.h"
#include "audio/InstrumentHost.h"
#include "audio/Synthesizer.h"
#include "synth/SoundFontseVSTi.h"

namespace {

constexpr int kTextPluginNotLoaded = 459;
constexpr char kErrorTitle[] = "Error!";
constexpr char kErrorCode[] = " Error Code #";
constexpr int kChannels = 16;
constexpr int kResetValue = 4;

// The controller values every channel starts from after a reset, in the order they are sent.
struct ResetEvent {
  int code, value;
};
constexpr ResetEvent kChannelDefaults[] = {
    {audio::InstrumentEvent::kBank, 0},        {audio::InstrumentEvent::kProgram, 0},
    {audio::InstrumentEvent::kPitchBendRange, 2}, {audio::InstrumentEvent::kFineTuning, 8192},
    {audio::InstrumentEvent::kCoarseTuning, 64},  {audio::InstrumentEvent::kChannelPressure, 0},
    {audio::InstrumentEvent::kPitchBend, 8192},   {audio::InstrumentEvent::kModulation, 0},
    {audio::InstrumentEvent::kVolume, 100},       {audio::InstrumentEvent::kPan, 64},
    {audio::InstrumentEvent::kExpression, 127},   {audio::InstrumentEvent::kSustain, 0},
    {audio::InstrumentEvent::kNotesOff, 0},
};

}  // namespace

audio::InstrumentHost& SoundFontseVSTi::host() { return app_.instrumentHost(); }

// ---- Start ----

uint8_t SoundFontseVSTi::StartVstiEngine(const std::string& pluginPath) {
  // The synthesizer gives the stream's player up; its next start takes it back.
  synth().LeavePlayer(kSynthStream);
  host().Release(kSynthStream);
  state_.vstiHandle = host().Load(kSynthStream, pluginPath, kSampleRate, kChannels);
  host().Activate(kSynthStream, state_.vstiHandle);
  if (state_.vstiHandle != 0) return 1;
  const std::string text = app_.LangText(kTextPluginNotLoaded) + kErrorCode +
                           std::to_string(int32_t(host().LastError())) + "\n" + host().LastErrorText();
  app_.dialogs().Message(kErrorTitle, text, platform::MsgIcon::Critical, platform::MsgButtons::Ok);
  return 0;
}

// ---- Messages ----

// Bank and program go as the host's channel events, both bank bytes as one; the rest whole.
void SoundFontseVSTi::SendVstiShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  if (status >= 0xC0 && status <= 0xCF) {
    host().ChannelEvent(kSynthStream, audio::InstrumentEvent::kProgram, data1, status - 0xC0);
  } else if (status >= 0xB0 && status <= 0xBF && (data1 == 0 || data1 == 32)) {
    host().ChannelEvent(kSynthStream, audio::InstrumentEvent::kBank, data2, status - 0xB0);
  } else {
    host().ShortMessage(kSynthStream, status, data1, data2);
  }
}

// ---- Reset ----

void SoundFontseVSTi::ResetVstiControllers() {
  host().ChannelEvent(kSynthStream, audio::InstrumentEvent::kReset, kResetValue, 0);
  for (int channel = 0; channel < kChannels; ++channel)
    for (const ResetEvent& e : kChannelDefaults) host().ChannelEvent(kSynthStream, e.code, e.value, channel);
}
