// The audio set-up, in the order the players depend on: outputs first, then the players'
// levels and effects, then their routes.
#include "audio/EffettiGrafici.h"

#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/DJmod.h"
#include "audio/DX_effect.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextWarning = 115;
constexpr int kTextNoLowLatencyDriver = 425;
constexpr int kTextPleaseWait = 260;
constexpr int kTextDetectingDevices = 261;
constexpr int32_t kShortestSmoothingMs = 20;
constexpr int16_t kPreListen = 2;
constexpr int16_t kFirstPad = 3, kLastPad = 12;
constexpr int16_t kSynthStream = 13;
constexpr int16_t kMetronomeBeat = 15, kMetronomeAccent = 16;
constexpr int16_t kSecondTrack = 17;
constexpr int16_t kLastPlayer = 18;

}  // namespace

void EffettiGrafici::SetUpAudioPlayers() {
  Settings& s = app_.settings();
  audio::AudioComponent& c = app_.audioComponent();
  AudioEngine& engine = app_.audioEngine();
  audio::DX_effect& effects = app_.dxEffect();
  // Outputs that wait for the window are probed when they open (StartOutputs).
  const bool probe = c.OutputsOpen();
  if (probe) ChooseOutputSystem();
  c.SetOutputBufferFrames(s.AudioBuffer);
  // The players exist for the whole run; this gives the first four their devices.
  c.SetPlayerDevice(0, s.AudioDevice);
  c.SetPlayerDevice(1, s.AudioDevice);
  c.SetPlayerDevice(kPreListen, s.AudioDeviceSec);
  c.SetPlayerDevice(kFirstPad, s.AudioDevice);
  c.SetStepLength(0, float(s.FFAudioMs));
  c.SetStepLength(1, float(s.FFAudioMs));
  engine.SetPlayerVolume(0, int16_t(s.AudioVol));
  engine.SetPlayerVolume(1, int16_t(s.AudioVol));
  ApplySmoothingSettings();
  c.SetGainStage(kPreListen, true);
  engine.SetPlayerVolume(kPreListen, 100);
  engine.SetPlayerVolume(kSecondTrack, s.AudioMVOL2);
  if (s.CanGain) {
    c.SetGainStage(0, true);
    c.SetGainStage(1, true);
  }
  engine.ResetPlayerEq();
  for (int16_t deck : {0, 1}) effects.ApplyAudioCompressor(deck, s.AudioComp, false);
  for (int16_t deck : {0, 1}) effects.ApplyAudioEnhancer(deck, s.AudioENH, s.AudioEFQ, s.AudioEGN, s.AudioEAMPL, false);
  for (int16_t pad = kFirstPad; pad <= kLastPad; ++pad) effects.ApplyAudioCompressor(pad, s.SampleComp, false);
  RoutePlayers();
  if (probe) OpenAsioOutput();
  // From here on the main window's load handlers reach the decks' tempo and waveform.
  DJmod::AssignDeckHooks(app_);
}

void EffettiGrafici::StartOutputs() {
  audio::AudioComponent& c = app_.audioComponent();
  if (c.OutputsOpen()) return;
  c.OpenOutputs();
  if (!c.OutputsOpen()) return;  // the run is ending
  ChooseOutputSystem();
  OpenAsioOutput();
}

// The low-latency path stands on a JACK server; without one the user is told once and the
// setting goes off for the run.
void EffettiGrafici::ChooseOutputSystem() {
  Settings& s = app_.settings();
  if (!s.AsioDriver) return;
  audio::AudioComponent& c = app_.audioComponent();
  const int outputs = int(c.OutputDeviceNames().size());
  for (int device = 0; device < outputs; ++device)
    if (c.OutputIsJack(device)) return;
  app_.dialogs().Info(app_.LangText(kTextWarning), app_.LangText(kTextNoLowLatencyDriver));
  s.AsioDriver = false;
  c.ReleaseDevices();
}

// Lengths under 20 ms are no smoothing at all, and are stored so.
void EffettiGrafici::ApplySmoothingSettings() {
  Settings& s = app_.settings();
  if (s.Smoothin < kShortestSmoothingMs) s.Smoothin = 0;
  if (s.Smoothout < kShortestSmoothingMs) s.Smoothout = 0;
  for (int16_t deck : {0, 1}) app_.audioComponent().SetSmoothing(deck, s.Smoothin, s.Smoothout);
}

void EffettiGrafici::RoutePlayers() {
  const Settings& s = app_.settings();
  audio::AudioComponent& c = app_.audioComponent();
  for (int16_t pad = kFirstPad; pad <= kLastPad; ++pad) c.SetPlayerDevice(pad, s.AudioDevice);
  c.SetPlayerDevice(kSynthStream, s.LseDevice);
  if (s.Metmthd == 1 || s.Metmthd == 2) {
    const int device = s.Metmthd == 1 ? s.AudioDevice : s.AudioDeviceSec;
    c.SetPlayerDevice(kMetronomeBeat, device);
    c.SetPlayerDevice(kMetronomeAccent, device);
    app_.audioEngine().LoadMetronomeSamples();
  }
  c.SetPlayerDevice(kSecondTrack, s.SecondTrackAudioDevice);
  c.SetPlayerDevice(kLastPlayer, s.AudioDevice);
}

void EffettiGrafici::OpenAsioOutput() {
  const Settings& s = app_.settings();
  audio::AudioComponent& c = app_.audioComponent();
  if (!c.OutputIsJack(s.AudioDevice)) return;
  app_.audioState().AsioDriverIndex = int16_t(s.AudioDevice);
  for (int16_t player : {int16_t(0), int16_t(1), kSynthStream}) c.SetPlayerDevice(player, s.AudioDevice);
}

void EffettiGrafici::RestartAudioPlayers() {
  Utility& utility = app_.utility();
  utility.ShowWaitingWindow(app_.LangText(kTextPleaseWait), app_.LangText(kTextDetectingDevices), 0);
  app_.audioComponent().ReleaseDevices();
  SetUpAudioPlayers();
  utility.ShowWaitingWindow("", "", -1);
}
