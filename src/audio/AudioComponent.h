// The audio component: the numbered players of `AudioPlayerNumber` with their transport,
// levels and events, mixed per output device and played through an `AudioDevice`. Every
// member runs on the user-interface thread; decoding runs ahead on a worker, and each output
// mixes on its own audio thread. Events arrive as queued signals of `events()`.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEqualiser.h"
#include "audio/DX_effect.h"

class QTimer;

namespace platform {
class AudioDevice;
class Clock;
class Dialogs;
}  // namespace platform

namespace audio {

using platform::AudioDevice;
using platform::Clock;
using platform::Dialogs;

class AudioEvents;
class AudioGraph;
class AudioOutput;
class AudioPlayer;
class AudioSource;
class DeckAnalysis;
struct SweepRecord;
struct WaveformSummary;

// 0 and 1 the song decks, 2 pre-listen, 3 to 12 the sample pads, 13 and 14 the synthesizer
// streams, 15 and 16 the metronome samples, 17 the second track, 18 spare.
using AudioPlayerNumber = int16_t;

enum class AudioPlayerState { Playing = 1, Paused = 2, Stopped = 3 };

// An offline render: the players named play into a WAV file as fast as they can.
struct OfflineRender {
  std::string wavPath;
  std::vector<AudioPlayerNumber> players;  // not heard on their device meanwhile
  int64_t maxFrames = -1;                  // -1: until every one of them has stopped
  const std::atomic<bool>* stop = nullptr; // set from elsewhere to end it early
  std::function<void(int64_t frames)> progress = nullptr;  // after every block
};

class AudioComponent : public EffectTarget, public EqBandTarget {
 public:
  static constexpr int kPlayerCount = 19;

  // `device` plays; `fallback` (a null device) takes over when `device` has no output or
  // loses one. The outputs open at once, unless the device's probe waits for the window: then
  // at OpenOutputs.
  AudioComponent(AudioDevice& device, AudioDevice& fallback, Dialogs& dialogs, const Clock& clock);
  ~AudioComponent();
  AudioComponent(const AudioComponent&) = delete;
  AudioComponent& operator=(const AudioComponent&) = delete;

  AudioEvents& events() { return *events_; }

  // Files. A player number outside 0..18 is ignored. Every open of a song deck (0 or 1) is
  // followed by LoadFinished, or LoadFailed when an asynchronous one fails; Open and OpenFast
  // tell nothing of a load that a later open or close replaced before the event arrived.
  bool Open(AudioPlayerNumber player, const std::string& path, std::string* error = nullptr);
  // Opens without scanning an MP3 that has no Info tag for its exact length.
  bool OpenFast(AudioPlayerNumber player, const std::string& path, std::string* error = nullptr);
  // Opens on the loader thread; LoadFinished or LoadFailed follows. False when refused.
  bool OpenAsync(AudioPlayerNumber player, const std::string& path);
  // Opens an http(s) address: the body is read through libcurl into a file of the system's
  // temporary folder that the decoder then plays. False when the server gives no sound.
  bool OpenStream(AudioPlayerNumber player, const std::string& url, std::string* error = nullptr);
  void Close(AudioPlayerNumber player);
  bool IsLoaded(AudioPlayerNumber player) const;

  // Transport
  void Play(AudioPlayerNumber player);
  void PlayLooped(AudioPlayerNumber player);
  // A looping player plays on to the end of the file and ends there.
  void EndLoop(AudioPlayerNumber player);
  // Stops and goes back to the start.
  void Stop(AudioPlayerNumber player);
  void Pause(AudioPlayerNumber player);
  // The player fades in over `fadeInMs` when it starts and out over `fadeOutMs` when it is
  // stopped while playing (0: at once); State reads Stopped from the stop on.
  void SetSmoothing(AudioPlayerNumber player, int32_t fadeInMs, int32_t fadeOutMs);
  void Resume(AudioPlayerNumber player);
  // `ms` counts at the player's tempo: the song position is ms x the tempo factor, so that
  // the same song moment is asked for at any tempo.
  void Seek(AudioPlayerNumber player, int32_t ms);
  void StepForward(AudioPlayerNumber player);
  void StepBack(AudioPlayerNumber player);
  void SetStepLength(AudioPlayerNumber player, float ms);
  int32_t Position(AudioPlayerNumber player) const;  // ms of song time, at any tempo
  int32_t Length(AudioPlayerNumber player) const;    // ms of song time, 0 when not known
  std::string LengthText(AudioPlayerNumber player) const;  // "m:ss"
  AudioPlayerState State(AudioPlayerNumber player) const;
  // How many of the player's plays have reached their end (the file's end, or its start when
  // reversed); counted before the end event is posted. A stop ends none.
  uint32_t EndCount(AudioPlayerNumber player) const;

  // Levels. Volume and gain in percent: volume 40 plays at 0.4 of full scale; the gain
  // multiplies once its stage is switched on. Volume changes ramp over 10 ms.
  void SetVolume(AudioPlayerNumber player, float percent);
  float Volume(AudioPlayerNumber player) const;
  void SetGain(AudioPlayerNumber player, float percent);
  float Gain(AudioPlayerNumber player) const;
  void SetGainStage(AudioPlayerNumber player, bool on);
  bool GainStage(AudioPlayerNumber player) const;

  // Tempo and pitch. `percent` -90..+90 changes the tempo: with `resample` the pitch moves
  // with it, otherwise only the tempo changes. `semitones` shifts the pitch alone. The base
  // rate is the file's own sample rate; a playback rate changes speed and pitch together by
  // rate / base rate, replacing the tempo.
  void SetTempo(AudioPlayerNumber player, float percent, bool resample);
  void SetPitch(AudioPlayerNumber player, float semitones);
  float Pitch(AudioPlayerNumber player) const;
  double TempoFactor(AudioPlayerNumber player) const;
  int32_t BaseRate(AudioPlayerNumber player) const;
  void SetPlaybackRate(AudioPlayerNumber player, int32_t rate);

  // Vocal remover: 0 off, 1 to 100 how much of the centred voice goes.
  void SetVocalRemover(AudioPlayerNumber player, float level);
  float VocalRemover(AudioPlayerNumber player) const;

  // Where the sound of the player's file begins, in ms: the first frame louder than
  // `thresholdDb` within the first `maxMs` (0 when none is).
  int32_t LeadingSilence(AudioPlayerNumber player, float thresholdDb = -48.0f, int32_t maxMs = 60000) const;

  // Equaliser: the gain in dB of the band at `centreHz` (200, 1500 and 10000 Hz for the song
  // decks' three bands); 0 leaves the sound as it is.
  void SetEqBand(AudioPlayerNumber player, float centreHz, float gainDb) override;
  float EqBand(AudioPlayerNumber player, float centreHz) const;
  // A band of its own width in semitones (the DJ deck functions' bands), set up with its gain;
  // SetEqBand then changes its gain alone. Room for 17 bands per player.
  void SetUpEqBand(AudioPlayerNumber player, float centreHz, float bandwidthSemitones, float gainDb) override;
  float EqBandwidth(AudioPlayerNumber player, float centreHz) const;

  // The DJ panel's deck functions (src/audio/AudioComponentDeck.cpp)
  // Backwards play from where the player stands, and forwards again from where it then is;
  // the file's start ends a reversed play with PlaybackEnded. A new file plays forwards.
  void SetReverse(AudioPlayerNumber player, bool backwards);
  bool Reverse(AudioPlayerNumber player) const;
  // The panel's effects: its switch over both, and the auto-wah and the phaser on (with their
  // values), their state and off.
  void SetPanelEffects(AudioPlayerNumber player, bool on);
  void AutoWahOn(AudioPlayerNumber player, const SweepRecord& record);
  bool AutoWahState(AudioPlayerNumber player) const;
  void AutoWahOff(AudioPlayerNumber player);
  void PhaserOn(AudioPlayerNumber player, const SweepRecord& record);
  bool PhaserState(AudioPlayerNumber player) const;
  void PhaserOff(AudioPlayerNumber player);
  // The tempo of the player's file from its start, on a worker: BpmDetected follows (0 when
  // no beat is found, or nothing is open).
  void DetectBpm(AudioPlayerNumber player);
  // The waveform of the player's file, on a worker: WaveformStarted and WaveformProgress 0 to
  // 100 follow. Stop ends it and drops its summary; the summary is there from 100 on.
  void StartWaveform(AudioPlayerNumber player);
  void StopWaveform(AudioPlayerNumber player);
  WaveformSummary Waveform(AudioPlayerNumber player) const;

  // Effects: switched on or off, and their parameters, which land whole at the player's next
  // block. A player number outside 0..18 is ignored.
  void EffectSwitch(AudioPlayerNumber player, EffectType type, bool on) override;
  void EffectParams(AudioPlayerNumber player, const CompressorRecord& record) override;
  void EffectParams(AudioPlayerNumber player, const EchoRecord& record) override;
  void EffectParams(AudioPlayerNumber player, const FlangerRecord& record) override;
  void EffectParams(AudioPlayerNumber player, const ParamEqRecord& record) override;
  void EffectParams(AudioPlayerNumber player, const ReverbRecord& record) override;
  bool EffectOn(AudioPlayerNumber player, EffectType type) const;

  // Real-time processing, on unless safe mode switches it off for the run. Off, Open skips
  // the scan of an MP3 for its exact length, as OpenFast does, so songs load faster.
  void SetRealTimeProcessing(bool on) { realTimeProcessing_ = on; }
  bool RealTimeProcessing() const { return realTimeProcessing_; }

  // Sound made in the program, played in place of a file; null takes it away. The source
  // must outlive its use: after this returns, the old one is no longer called.
  void SetSource(AudioPlayerNumber player, AudioSource* source);

  // Output devices: the names the options list; index 0 is the system's default.
  std::vector<std::string> OutputDeviceNames();
  // Routes a player to output device `device`; -1 plays it nowhere (it still runs in time).
  void SetPlayerDevice(AudioPlayerNumber player, int device);
  // Opens the main output and routes the players, once; nothing before it touches the device.
  void OpenOutputs();
  bool OutputsOpen() const { return outputsState_ == OutputsState::Open; }
  // Closes every output, then opens the main one again (nothing while they wait to open).
  void ReleaseDevices();
  // Closes every output: once it returns, no audio thread renders a player or a source.
  void CloseOutputs();
  // True when output `device` plays through a JACK server.
  bool OutputIsJack(int device);
  // The outputs' buffer in frames (0: the device chooses); a change opens them again.
  void SetOutputBufferFrames(int frames);
  int OutputBufferFrames() const { return bufferFrames_; }
  // Opens output `device` when it is not open: 0 when it plays, -1 when it cannot be opened.
  int StartOutput(int device);
  // The main output's buffer as a delay in ms.
  double OutputLatencyMs() const;
  // The device a player is routed to (-1: nowhere).
  int PlayerDevice(AudioPlayerNumber player) const;
  // True while the main output has no device of its own: it plays on the null device, or
  // nowhere when even that could not be opened.
  bool OnNullDevice() const;
  // Runs every 200 ms: an output whose device went away moves to the null device (the main
  // one) or into the main output (the others), and the user is told.
  void CheckOutputs();

  // Offline render into a 16-bit stereo WAV file at 44.1 kHz, written whole or not at all.
  bool RenderToWav(const OfflineRender& render, std::string& error);
  // The same render in steps, for a caller that renders a slice at a time between its other
  // work (the window answering meanwhile). Begin routes the players to the render; each
  // RenderSome renders up to `frames` more and is false once the render has ended (its players
  // stopped, `maxFrames` reached, the stop flag seen or a write failed); EndRender puts the
  // players back and the file in its place when `keep` and all went well, else removes it.
  // The job must end before the component does.
  class OfflineJob;
  struct OfflineJobDelete {
    void operator()(OfflineJob* job) const;
  };
  using OfflineJobPtr = std::unique_ptr<OfflineJob, OfflineJobDelete>;
  OfflineJobPtr BeginRender(const OfflineRender& render, std::string& error);
  bool RenderSome(OfflineJob& job, int64_t frames);
  static int64_t RenderedFrames(const OfflineJob& job);
  bool EndRender(OfflineJobPtr job, bool keep, std::string& error);

  // The last failure the component met, kept for the debug console: a code of
  // `AudioErrorCode` and its text; 0 and empty until the first failure.
  enum AudioErrorCode : int32_t { kNoError = 0, kOpenFailed = 1, kOutputOpenFailed = 2, kOutputLost = 3 };
  int32_t LastErrorCode() const { return lastErrorCode_; }
  const std::string& LastErrorText() const { return lastErrorText_; }
  // The about box's text: the engine and the libraries under it with their versions.
  static std::string AboutText();

 private:
  AudioPlayer* player(AudioPlayerNumber n) const;
  template <typename Record>
  void SetEffectRecord(AudioPlayerNumber n, const Record& record);
  bool OpenFile(AudioPlayerNumber player, const std::string& path, bool exactLength, std::string* error);
  void OpenMainOutput();
  void OpenOutput(AudioOutput& output, bool tellFailure);
  AudioOutput* OutputFor(int device);
  int SlotFor(int device);
  void ApplyRoutes();
  void HandleLost(AudioOutput& output, double nowMs);
  void CatchUp(AudioOutput& output, int64_t frames);
  void Tell(const std::string& text);
  void SeekFrame(AudioPlayer& p, int64_t frame);
  void ApplyStage(AudioPlayerNumber player);
  void KeepError(AudioErrorCode code, const std::string& text);

  AudioDevice& device_;
  AudioDevice& fallback_;
  Dialogs& dialogs_;
  const Clock& clock_;
  std::unique_ptr<AudioEvents> events_;
  std::unique_ptr<AudioGraph> graph_;
  std::vector<std::unique_ptr<AudioOutput>> outputs_;  // [0] is the main output
  enum class OutputsState { Waiting, Open, Closed };
  OutputsState outputsState_ = OutputsState::Waiting;
  std::vector<int> routes_;
  std::vector<float> stepMs_;
  std::vector<float> volumes_;
  std::vector<std::string> paths_;        // the file each player has open
  std::vector<double> stretch_;           // tempo without resampling, per player
  std::vector<double> resample_;          // speed by resampling (pitch moves with it)
  std::vector<float> semitones_;
  std::vector<int32_t> baseRates_;
  std::vector<float> vocalRemover_;
  std::vector<std::string> streamFiles_;  // the downloaded body of a player's stream
  std::unique_ptr<QTimer> watchdog_;
  bool realTimeProcessing_ = true;
  int bufferFrames_ = 0;
  int32_t lastErrorCode_ = kNoError;
  std::string lastErrorText_;
  // Last, so it goes first: its workers post through `events_`.
  std::unique_ptr<DeckAnalysis> analysis_;
};

}  // namespace audio
