// Tempo and pitch through Rubber Band. Decoding worker thread.
#include "platform/TempoPitchStage.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

#include "platform/AudioDevice.h"
#include "platform/AudioFileReader.h"

namespace platform {

using RubberBand::RubberBandStretcher;

namespace {
// The faster engine and pitch method, smooth transients and independent phases keep a playing
// deck under a twentieth of a core (backing tracks lose little by it); a change of tempo or
// pitch starts the stage afresh, so the steadier methods would buy nothing.
constexpr RubberBandStretcher::Options kOptions =
    RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFaster |
    RubberBandStretcher::OptionPitchHighSpeed | RubberBandStretcher::OptionTransientsSmooth |
    RubberBandStretcher::OptionPhaseIndependent | RubberBandStretcher::OptionDetectorSoft;

bool Unity(double v) { return std::fabs(v - 1.0) < 1e-6; }
}  // namespace

TempoPitchStage::TempoPitchStage()
    : interleaved_(size_t(kBlock) * 2), left_(kBlock), right_(kBlock) {}

TempoPitchStage::~TempoPitchStage() = default;

void TempoPitchStage::Reset(double speed, double pitchScale) {
  speed_ = speed > 0 ? speed : 1.0;
  active_ = !Unity(speed_) || !Unity(pitchScale);
  finished_ = false;
  if (!active_) return;
  if (!stretcher_) {
    stretcher_ = std::make_unique<RubberBandStretcher>(platform::kAudioRate, 2, kOptions, 1.0 / speed_, pitchScale);
    stretcher_->setMaxProcessSize(kBlock);
  } else {
    stretcher_->reset();
    stretcher_->setTimeRatio(1.0 / speed_);
    stretcher_->setPitchScale(pitchScale);
  }
  // Silence ahead of the sound lets the stretcher settle; its delay is left out of the output
  // so that the first frame out is the first frame of the file.
  int pad = int(stretcher_->getPreferredStartPad());
  std::fill(left_.begin(), left_.end(), 0.0f);
  std::fill(right_.begin(), right_.end(), 0.0f);
  while (pad > 0) {
    const int n = std::min(pad, kBlock);
    FeedPlanar(n, false);
    pad -= n;
  }
  dropLeft_ = int64_t(stretcher_->getStartDelay());
}

void TempoPitchStage::FeedPlanar(int frames, bool final) {
  const float* planes[2] = {left_.data(), right_.data()};
  stretcher_->process(planes, size_t(frames), final);
}

void TempoPitchStage::Feed(AudioFileReader& reader, bool loop, bool& wrapped) {
  const int want = std::clamp(int(stretcher_->getSamplesRequired()), 1, kBlock);
  int n = reader.read(interleaved_.data(), want);
  if (n < want && loop && reader.seek(0)) {
    wrapped = true;
    n += reader.read(interleaved_.data() + size_t(n) * 2, want - n);
  }
  for (int i = 0; i < n; ++i) {
    left_[size_t(i)] = interleaved_[size_t(i) * 2];
    right_[size_t(i)] = interleaved_[size_t(i) * 2 + 1];
  }
  finished_ = n < want;
  FeedPlanar(n, finished_);
}

int TempoPitchStage::Pull(AudioFileReader& reader, float* out, int frames, bool loop, bool& wrapped) {
  wrapped = false;
  if (!active_) {
    int n = reader.read(out, frames);
    if (n < frames && loop && reader.seek(0)) {
      wrapped = true;
      n += reader.read(out + size_t(n) * 2, frames - n);
    }
    return n;
  }
  int produced = 0;
  while (produced < frames) {
    const int available = stretcher_->available();
    if (available < 0) break;  // everything fed has come out
    if (available == 0) {
      if (finished_) break;
      Feed(reader, loop, wrapped);
      continue;
    }
    const int n = std::min({available, kBlock, dropLeft_ > 0 ? int(std::min<int64_t>(dropLeft_, kBlock)) : frames - produced});
    float* planes[2] = {left_.data(), right_.data()};
    const int got = int(stretcher_->retrieve(planes, size_t(n)));
    if (dropLeft_ > 0) {
      dropLeft_ -= got;
      continue;
    }
    for (int i = 0; i < got; ++i) {
      out[size_t(produced + i) * 2] = left_[size_t(i)];
      out[size_t(produced + i) * 2 + 1] = right_[size_t(i)];
    }
    produced += got;
  }
  return produced;
}

}  // namespace platform
