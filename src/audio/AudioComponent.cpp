// The audio component's players: files, transport and levels. User-interface thread.
#include "audio/QueuedCall.h"
#include "audio/AudioComponent.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <thread>

#include "audio/AudioEvents.h"
#include "audio/DeckAnalysis.h"
#include "platform/AudioFileReader.h"
#include "audio/AudioGraph.h"
#include "audio/AudioOutput.h"
#include "audio/AudioPlayer.h"

namespace audio {

using platform::AudioDevice;
using platform::AudioFileReader;
using platform::Clock;
using platform::Dialogs;
using platform::kAudioRate;

namespace {
constexpr int kWatchdogMs = 200;
constexpr float kDefaultStepMs = 5000.0f;

int64_t MsToFrames(double ms) { return int64_t(std::llround(ms * kAudioRate / 1000.0)); }
int32_t FramesToMs(int64_t frames) { return int32_t(frames * 1000 / kAudioRate); }
}  // namespace

AudioComponent::AudioComponent(AudioDevice& device, AudioDevice& fallback, Dialogs& dialogs, const Clock& clock)
    : device_(device), fallback_(fallback), dialogs_(dialogs), clock_(clock),
      events_(std::make_unique<AudioEvents>()), graph_(std::make_unique<AudioGraph>(*events_)),
      routes_(kPlayerCount, 0), stepMs_(kPlayerCount, kDefaultStepMs), volumes_(kPlayerCount, 100.0f),
      paths_(kPlayerCount), stretch_(kPlayerCount, 1.0), resample_(kPlayerCount, 1.0), semitones_(kPlayerCount, 0.0f),
      baseRates_(kPlayerCount, kAudioRate), vocalRemover_(kPlayerCount, 0.0f), streamFiles_(kPlayerCount),
      analysis_(std::make_unique<DeckAnalysis>(*events_, kPlayerCount)) {
  if (!device_.ProbeWaitsForWindow()) OpenOutputs();
  watchdog_ = std::make_unique<QTimer>();
  QObject::connect(watchdog_.get(), &QTimer::timeout, events_.get(), [this] { CheckOutputs(); });
  QObject::connect(events_.get(), &AudioEvents::LoadFailed, events_.get(),
                   [this](int, const QString& message) { KeepError(kOpenFailed, message.toStdString()); });
  watchdog_->start(kWatchdogMs);
}

AudioComponent::~AudioComponent() {
  analysis_.reset();
  watchdog_.reset();
  CloseOutputs();
  graph_.reset();
  for (const std::string& file : streamFiles_)
    if (!file.empty()) std::remove(file.c_str());
}

AudioPlayer* AudioComponent::player(AudioPlayerNumber n) const {
  return n >= 0 && n < kPlayerCount ? &graph_->player(n) : nullptr;
}

// ---- Files ----

bool AudioComponent::OpenFile(AudioPlayerNumber n, const std::string& path, bool exactLength, std::string* error) {
  AudioPlayer* p = player(n);
  if (!p) return false;
  p->openSerial.fetch_add(1);
  std::string why;
  auto reader = AudioFileReader::Open(path, exactLength, why);
  if (!reader) {
    const std::string text = "Cannot open \"" + path + "\": " + why;
    KeepError(kOpenFailed, text);
    if (error) *error = text;
    return false;
  }
  paths_[size_t(n)] = path;
  baseRates_[size_t(n)] = reader->sourceRate();
  {
    std::lock_guard lock(p->workerMutex);
    p->Install(std::move(reader));
  }
  graph_->Kick();
  // A song deck tells of every load, as an asynchronous open does: what follows a deck's song
  // (its tempo, its waveform) must follow a song opened here too. A load that a later open or
  // close of the deck has replaced by the time the event arrives tells nothing.
  if (n == 0 || n == 1) {
    const uint64_t serial = p->openSerial.load();
    PostQueuedCall(
        events_.get(),
        [events = events_.get(), p, n, serial] {
          if (p->openSerial.load() == serial) emit events->LoadFinished(n);
        });
  }
  return true;
}

bool AudioComponent::Open(AudioPlayerNumber n, const std::string& path, std::string* error) {
  return OpenFile(n, path, realTimeProcessing_, error);
}

bool AudioComponent::OpenFast(AudioPlayerNumber n, const std::string& path, std::string* error) {
  return OpenFile(n, path, false, error);
}

bool AudioComponent::OpenAsync(AudioPlayerNumber n, const std::string& path) {
  AudioPlayer* p = player(n);
  if (!p) return false;
  // Known at once, so the analyses of the deck read the file that is loading.
  paths_[size_t(n)] = path;
  graph_->LoadAsync(n, path, p->openSerial.fetch_add(1) + 1);
  return true;
}

void AudioComponent::Close(AudioPlayerNumber n) {
  AudioPlayer* p = player(n);
  if (!p) return;
  p->openSerial.fetch_add(1);
  paths_[size_t(n)].clear();
  std::lock_guard lock(p->workerMutex);
  p->Install(nullptr);
}

bool AudioComponent::IsLoaded(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p && p->loaded.load();
}

// ---- Transport ----

void AudioComponent::Play(AudioPlayerNumber n) {
  AudioPlayer* p = player(n);
  if (!p || (!p->loaded.load() && !p->source.load())) return;
  p->looping = false;
  // A start while the last stop fades out starts from the beginning, as after any stop.
  if (p->fadingOut.exchange(false)) p->Request(0);
  if (p->state.load() != AudioPlayer::Playing) p->state = AudioPlayer::Playing;
  graph_->Kick();
}

void AudioComponent::PlayLooped(AudioPlayerNumber n) {
  AudioPlayer* p = player(n);
  if (!p || !p->loaded.load()) return;
  p->looping = true;
  // The decoder may have written the end already: decode again from here, looping.
  if (p->decodedToEnd.load()) p->Request(p->PositionFrames());
  p->state = AudioPlayer::Playing;
  graph_->Kick();
}

void AudioComponent::EndLoop(AudioPlayerNumber n) {
  if (AudioPlayer* p = player(n)) p->looping = false;
}

void AudioComponent::Stop(AudioPlayerNumber n) {
  AudioPlayer* p = player(n);
  if (!p) return;
  if (p->fadeOutFrames.load() > 0 && p->state.load() == AudioPlayer::Playing && !p->source.load()) {
    p->looping = false;
    p->fadingOut = true;
    graph_->Kick();
    return;
  }
  p->fadingOut = false;
  p->state = AudioPlayer::Stopped;
  p->looping = false;
  p->Request(0);
  graph_->Kick();
}

void AudioComponent::SetSmoothing(AudioPlayerNumber n, int32_t fadeInMs, int32_t fadeOutMs) {
  AudioPlayer* p = player(n);
  if (!p) return;
  const auto frames = [](int32_t ms) { return int(std::max<int64_t>(ms, 0) * platform::kAudioRate / 1000); };
  p->fadeInFrames = frames(fadeInMs);
  p->fadeOutFrames = frames(fadeOutMs);
}

void AudioComponent::Pause(AudioPlayerNumber n) {
  AudioPlayer* p = player(n);
  int expected = AudioPlayer::Playing;
  if (p) p->state.compare_exchange_strong(expected, AudioPlayer::Paused);
}

void AudioComponent::Resume(AudioPlayerNumber n) {
  AudioPlayer* p = player(n);
  int expected = AudioPlayer::Paused;
  if (p) p->state.compare_exchange_strong(expected, AudioPlayer::Playing);
}

void AudioComponent::SeekFrame(AudioPlayer& p, int64_t frame) {
  frame = std::max<int64_t>(frame, 0);
  const int64_t len = p.length.load();
  if (len >= 0) frame = std::min(frame, len);
  p.Request(frame);
  graph_->Kick();
}

void AudioComponent::Seek(AudioPlayerNumber n, int32_t ms) {
  if (AudioPlayer* p = player(n)) SeekFrame(*p, MsToFrames(double(std::max(ms, 0)) * p->speed.load()));
}

void AudioComponent::StepForward(AudioPlayerNumber n) {
  if (AudioPlayer* p = player(n)) SeekFrame(*p, p->PositionFrames() + MsToFrames(stepMs_[size_t(n)]));
}

void AudioComponent::StepBack(AudioPlayerNumber n) {
  if (AudioPlayer* p = player(n)) SeekFrame(*p, p->PositionFrames() - MsToFrames(stepMs_[size_t(n)]));
}

void AudioComponent::SetStepLength(AudioPlayerNumber n, float ms) {
  if (player(n)) stepMs_[size_t(n)] = std::max(ms, 0.0f);
}

int32_t AudioComponent::Position(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p ? FramesToMs(p->PositionFrames()) : 0;
}

int32_t AudioComponent::Length(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p && p->length.load() > 0 ? FramesToMs(p->length.load()) : 0;
}

std::string AudioComponent::LengthText(AudioPlayerNumber n) const {
  const int32_t seconds = Length(n) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

AudioPlayerState AudioComponent::State(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  // A player fading out after a stop is stopped for everyone but its renderer.
  if (!p || p->fadingOut.load()) return AudioPlayerState::Stopped;
  return AudioPlayerState(p->state.load());
}

uint32_t AudioComponent::EndCount(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p ? p->ends.load(std::memory_order_acquire) : 0;
}

// ---- Levels ----

void AudioComponent::SetVolume(AudioPlayerNumber n, float percent) {
  AudioPlayer* p = player(n);
  if (!p) return;
  volumes_[size_t(n)] = percent;
  p->volume = std::max(percent, 0.0f);
}

float AudioComponent::Volume(AudioPlayerNumber n) const { return player(n) ? volumes_[size_t(n)] : 0.0f; }

void AudioComponent::SetEqBand(AudioPlayerNumber n, float centreHz, float gainDb) {
  if (AudioPlayer* p = player(n)) p->equaliser.SetBand(centreHz, gainDb);
}

float AudioComponent::EqBand(AudioPlayerNumber n, float centreHz) const {
  const AudioPlayer* p = player(n);
  return p ? p->equaliser.Band(centreHz) : 0.0f;
}

void AudioComponent::SetUpEqBand(AudioPlayerNumber n, float centreHz, float bandwidthSemitones, float gainDb) {
  if (AudioPlayer* p = player(n)) p->equaliser.SetUpBand(centreHz, bandwidthSemitones, gainDb);
}

float AudioComponent::EqBandwidth(AudioPlayerNumber n, float centreHz) const {
  const AudioPlayer* p = player(n);
  return p ? p->equaliser.Bandwidth(centreHz) : 0.0f;
}

void AudioComponent::SetGain(AudioPlayerNumber n, float percent) {
  if (AudioPlayer* p = player(n)) p->gain = std::max(percent, 0.0f);
}

float AudioComponent::Gain(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p ? p->gain.load() : 0.0f;
}

void AudioComponent::SetGainStage(AudioPlayerNumber n, bool on) {
  if (AudioPlayer* p = player(n)) p->gainStage = on;
}

bool AudioComponent::GainStage(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p && p->gainStage.load();
}

void AudioComponent::SetSource(AudioPlayerNumber n, AudioSource* source) {
  AudioPlayer* p = player(n);
  if (!p) return;
  // The old source may be inside its render on an audio thread: wait out that one block. The
  // store and the read of the claim are both sequentially consistent, as is the audio
  // thread's claim: with release and acquire alone the store may still wait in this core's
  // buffer while the audio thread claims the player and reads the old source, and the claim
  // read here may be the one from before, so that the source goes while it renders.
  p->source.store(source);
  while (p->renderer.load() != -1) std::this_thread::yield();
}

}  // namespace audio
