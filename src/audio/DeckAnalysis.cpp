// The tempo and waveform workers of the DJ panel's decks. Start, stop and the summary's read
// run on the user-interface thread; Run* on the analysis's own thread, reading the file
// through a reader of its own, so the player's decoding is never held up.
#include "audio/QueuedCall.h"
#include "audio/DeckAnalysis.h"

#include <BPMDetect.h>
#include <QObject>

#include <algorithm>
#include <cmath>

#include "audio/AudioEvents.h"
#include "platform/AudioDevice.h"
#include "platform/AudioFileReader.h"

namespace audio {

using platform::AudioFileReader;

namespace {
constexpr int kReadFrames = 4096;
}  // namespace

DeckAnalysis::DeckAnalysis(AudioEvents& events, int players)
    : events_(events), context_(std::make_unique<QObject>()), bpm_(size_t(players)), wave_(size_t(players)),
      bpmSerial_(size_t(players), 0), waveSerial_(size_t(players), 0), summaries_(size_t(players)) {}

DeckAnalysis::~DeckAnalysis() {
  for (auto& job : bpm_) End(job);
  for (auto& job : wave_) End(job);
}

void DeckAnalysis::End(std::unique_ptr<Job>& job) {
  if (!job) return;
  job->stop = true;
  if (job->thread.joinable()) job->thread.join();
  job.reset();
}

// ---- Tempo ----

void DeckAnalysis::DetectBpm(int player, const std::string& path) {
  if (!Valid(player)) return;
  End(bpm_[size_t(player)]);
  const uint64_t serial = ++bpmSerial_[size_t(player)];
  auto job = std::make_unique<Job>();
  const std::atomic<bool>& stop = job->stop;
  job->thread = std::thread([this, player, serial, path, &stop] { RunBpm(player, serial, path, stop); });
  bpm_[size_t(player)] = std::move(job);
}

void DeckAnalysis::RunBpm(int player, uint64_t serial, const std::string& path, const std::atomic<bool>& stop) {
  std::string why;
  auto reader = AudioFileReader::Open(path, false, why);
  if (!reader) {
    PostBpm(player, serial, 0);
    return;
  }
  soundtouch::BPMDetect detector(2, platform::kAudioRate);
  std::vector<float> block(size_t(kReadFrames) * 2);
  for (;;) {
    if (stop) return;
    const int got = reader->read(block.data(), kReadFrames);
    if (got > 0) detector.inputSamples(block.data(), got);
    if (got < kReadFrames) break;
  }
  const float bpm = detector.getBpm();
  PostBpm(player, serial, std::isfinite(bpm) && bpm > 0 ? bpm : 0.0f);
}

void DeckAnalysis::PostBpm(int player, uint64_t serial, float bpm) {
  PostQueuedCall(
      context_.get(),
      [this, player, serial, bpm] {
        if (bpmSerial_[size_t(player)] == serial) emit events_.BpmDetected(player, bpm);
      });
}

// ---- Waveform ----

void DeckAnalysis::StartWaveform(int player, const std::string& path) {
  if (!Valid(player)) return;
  StopWaveform(player);
  const uint64_t serial = waveSerial_[size_t(player)];
  auto job = std::make_unique<Job>();
  const std::atomic<bool>& stop = job->stop;
  job->thread = std::thread([this, player, serial, path, &stop] { RunWaveform(player, serial, path, stop); });
  wave_[size_t(player)] = std::move(job);
}

void DeckAnalysis::StopWaveform(int player) {
  if (!Valid(player)) return;
  End(wave_[size_t(player)]);
  ++waveSerial_[size_t(player)];
  std::lock_guard lock(summaryMutex_);
  summaries_[size_t(player)] = {};
}

WaveformSummary DeckAnalysis::Waveform(int player) const {
  if (!Valid(player)) return {};
  std::lock_guard lock(summaryMutex_);
  return summaries_[size_t(player)];
}

// A file that cannot be read goes straight to 100 with no summary: the panel then shows that
// there is no waveform.
void DeckAnalysis::RunWaveform(int player, uint64_t serial, const std::string& path, const std::atomic<bool>& stop) {
  PostQueuedCall(
      context_.get(),
      [this, player, serial] {
        if (waveSerial_[size_t(player)] == serial) emit events_.WaveformStarted(player);
      });
  PostWaveform(player, serial, 0);
  // Without the scan for an exact length: a stop must not wait for it, and the progress of
  // an estimated length still ends at 100 with the file.
  std::string why;
  auto reader = AudioFileReader::Open(path, false, why);
  if (!reader) {
    PostWaveform(player, serial, 100);
    return;
  }
  const int64_t length = reader->lengthFrames();
  WaveformSummary summary;
  if (length > 0) summary.peaks.reserve(size_t(length / WaveformSummary::kWindowFrames + 1));
  std::vector<float> block(size_t(WaveformSummary::kWindowFrames) * 2);
  int told = 0;
  for (;;) {
    if (stop) return;
    const int got = reader->read(block.data(), WaveformSummary::kWindowFrames);
    if (got > 0) {
      const auto [low, high] = std::minmax_element(block.begin(), block.begin() + got * 2);
      summary.peaks.push_back({*low, *high});
      summary.frames += got;
    }
    if (got < WaveformSummary::kWindowFrames) break;
    const int percent = length > 0 ? int(std::min<int64_t>(summary.frames * 100 / length, 99)) : 0;
    if (percent > told) PostWaveform(player, serial, told = percent);
  }
  {
    std::lock_guard lock(summaryMutex_);
    if (stop) return;
    summaries_[size_t(player)] = std::move(summary);
  }
  PostWaveform(player, serial, 100);
}

void DeckAnalysis::PostWaveform(int player, uint64_t serial, int percent) {
  PostQueuedCall(
      context_.get(),
      [this, player, serial, percent] {
        if (waveSerial_[size_t(player)] == serial) emit events_.WaveformProgress(player, percent);
      });
}

}  // namespace audio
