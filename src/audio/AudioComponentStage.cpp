// The audio component's tempo, pitch and vocal remover, the search for where a file's sound
// begins, and the opening of http(s) addresses. User-interface thread.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "audio/AudioComponent.h"
#include "audio/AudioGraph.h"
#include "audio/AudioPlayer.h"
#include "platform/AudioDevice.h"
#include "platform/AudioFileReader.h"
#include "platform/HeldInputWait.h"
#include "platform/HttpDownload.h"

namespace audio {

using platform::AudioFileReader;
using platform::kAudioRate;


// Combines each player's stored stretch, resample and pitch settings into the two values its
// decoding uses, and restarts the decoding only if one has changed. Resampling enters both speed
// and pitch, stretching only speed: 12 semitones with a resample factor of 1.5 give speed 1.5 and
// pitch 3.0. The setters store their share first and then come here. LeadingSilence works apart
// from this, with a reader of its own, and OpenStream downloads an address to a temporary file
// that is then opened like a local one.
void AudioComponent::ApplyStage(AudioPlayerNumber n) {
  AudioPlayer* p = player(n);
  if (!p) return;
  const size_t i = size_t(n);
  const double speed = stretch_[i] * resample_[i];
  const double pitch = std::pow(2.0, double(semitones_[i]) / 12.0) * resample_[i];
  if (p->speed.load() == speed && p->pitchScale.load() == pitch) return;
  // The same song moment goes on at the new values: a request at the position restarts the
  // decoding through the stage.
  const int64_t at = p->PositionFrames();
  // Stored before the request, so that the restarted decoding finds the new values.
  p->speed = speed;
  p->pitchScale = pitch;
  if (p->loaded.load()) {
    p->Request(at);
    graph_->Kick();
  }
}

void AudioComponent::SetTempo(AudioPlayerNumber n, float percent, bool resample) {
  if (!player(n)) return;
  // 25 percent gives 1.25; -95 would give 0.05 and is raised to 0.1.
  const double factor = std::max(0.1, 1.0 + double(percent) / 100.0);
  // The factor not in use returns to 1, so changing the mode never multiplies two tempos.
  stretch_[size_t(n)] = resample ? 1.0 : factor;
  resample_[size_t(n)] = resample ? factor : 1.0;
  ApplyStage(n);
}

void AudioComponent::SetPitch(AudioPlayerNumber n, float semitones) {
  if (!player(n)) return;
  semitones_[size_t(n)] = semitones;
  ApplyStage(n);
}

float AudioComponent::Pitch(AudioPlayerNumber n) const { return player(n) ? semitones_[size_t(n)] : 0.0f; }

double AudioComponent::TempoFactor(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p ? p->speed.load() : 1.0;
}

int32_t AudioComponent::BaseRate(AudioPlayerNumber n) const { return player(n) ? baseRates_[size_t(n)] : 0; }

// Replaces any tempo set before. With a base rate of 44100, a rate of 22050 gives 0.5: half speed
// and an octave lower. A base rate of zero is refused, as it is the divisor.
void AudioComponent::SetPlaybackRate(AudioPlayerNumber n, int32_t rate) {
  if (!player(n) || rate <= 0 || baseRates_[size_t(n)] <= 0) return;
  stretch_[size_t(n)] = 1.0;
  resample_[size_t(n)] = double(rate) / baseRates_[size_t(n)];
  ApplyStage(n);
}

void AudioComponent::SetVocalRemover(AudioPlayerNumber n, float level) {
  AudioPlayer* p = player(n);
  if (!p) return;
  vocalRemover_[size_t(n)] = std::clamp(level, 0.0f, 100.0f);
  p->vocalRemover = vocalRemover_[size_t(n)] / 100.0f;
}

float AudioComponent::VocalRemover(AudioPlayerNumber n) const { return player(n) ? vocalRemover_[size_t(n)] : 0.0f; }

// Returns the milliseconds before the first frame with either channel above the threshold. 0 can
// also mean that no sound was found or the file did not open.
int32_t AudioComponent::LeadingSilence(AudioPlayerNumber n, float thresholdDb, int32_t maxMs) const {
  if (!player(n) || paths_[size_t(n)].empty()) return 0;
  std::string why;
  auto reader = AudioFileReader::Open(paths_[size_t(n)], false, why);
  if (!reader) return 0;
  // Decibels to amplitude: -40 dB becomes 0.01.
  const float threshold = std::pow(10.0f, thresholdDb / 20.0f);
  const int64_t limit = int64_t(maxMs) * kAudioRate / 1000;
  std::vector<float> block(4096 * 2);
  for (int64_t at = 0; at < limit;) {
    const int got = reader->read(block.data(), 4096);
    for (int i = 0; i < got; ++i)
      if (std::fabs(block[size_t(i) * 2]) > threshold || std::fabs(block[size_t(i) * 2 + 1]) > threshold)
        return int32_t((at + i) * 1000 / kAudioRate);
    if (got < 4096) break;
    at += got;
  }
  return 0;
}

bool AudioComponent::OpenStream(AudioPlayerNumber n, const std::string& url, std::string* error) {
  if (!player(n)) return false;
  // A reference, so the name made once per player is kept and later streams overwrite the same
  // file.
  std::string& file = streamFiles_[size_t(n)];
  if (file.empty())
    file = (std::filesystem::temp_directory_path() /
            ("lyravox-stream-" + std::to_string(::getpid()) + "-" + std::to_string(n)))
               .string();
  // The player lets go of the previous download before the file is written anew.
  Close(n);
  // The window keeps painting while the body arrives; Esc gives up on it.
  std::string why;
  bool fetched = false;
  platform::HeldInputWait::OnWorker(
      [&](const std::atomic<bool>& cancel) { fetched = platform::HttpDownload{}.ToFile(url, file, why, cancel); });
  if (!fetched) {
    KeepError(kOpenFailed, "Cannot open \"" + url + "\": " + why);
    if (error) *error = "Cannot open \"" + url + "\": " + why;
    return false;
  }
  if (!OpenFile(n, file, false, error)) return false;
  // Lets LeadingSilence and the deck analyses read the local copy.
  paths_[size_t(n)] = file;
  return true;
}

}  // namespace audio
