// Tempo and pitch through Rubber Band and libsamplerate. Decoding worker thread.
#include "platform/TempoPitchStage.h"

#include <rubberband/RubberBandStretcher.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>

#include "platform/AudioDevice.h"
#include "platform/AudioFileReader.h"

namespace platform {

using RubberBand::RubberBandStretcher;

namespace {
// The faster engine, smooth transients and independent phases keep a playing deck under a
// twentieth of a core (backing tracks lose little by it, and a steady tone stays steady); a
// change of tempo or pitch starts the stage afresh, so the steadier methods would buy nothing.
constexpr RubberBandStretcher::Options kOptions =
    RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFaster |
    RubberBandStretcher::OptionPitchHighSpeed | RubberBandStretcher::OptionTransientsSmooth |
    RubberBandStretcher::OptionPhaseIndependent | RubberBandStretcher::OptionDetectorSoft;

// Room past a block for what the resampler holds back and lets out at the end.
constexpr int kTail = 1024;

bool Unity(double v) { return std::fabs(v - 1.0) < 1e-6; }

SRC_STATE* Src(void* state) { return static_cast<SRC_STATE*>(state); }
}  // namespace

TempoPitchStage::TempoPitchStage()
    : interleaved_(size_t(kBlock) * 2), left_(kBlock), right_(kBlock), ready_(size_t(kBlock + kTail) * 2) {}

TempoPitchStage::~TempoPitchStage() {
  if (resampler_) src_delete(Src(resampler_));
}

void TempoPitchStage::Reset(double speed, double pitchScale) {
  speed_ = speed > 0 ? speed : 1.0;
  pitchScale_ = pitchScale > 0 ? pitchScale : 1.0;
  active_ = !Unity(speed_) || !Unity(pitchScale_);
  finished_ = false;
  flushed_ = false;
  readyAt_ = readyEnd_ = 0;
  if (!active_) return;
  resample_ = !Unity(pitchScale_);
  if (resample_ && !resampler_) {
    int error = 0;
    resampler_ = src_new(SRC_SINC_FASTEST, 2, &error);
    resample_ = resampler_ != nullptr;
  }
  // The stretcher's own pitch shifting resamples with a filter worked out afresh for every
  // sample (its ratio may change at any time in real-time mode); ours keeps one ratio per
  // play and costs a small part of it. The stretcher then only changes the length, by the pitch
  // scale as well, and the resampler takes the length back and moves the pitch. Up, it goes
  // first so that the stretcher has fewer frames to work on; down, it goes last.
  resampleFirst_ = resample_ && pitchScale_ > 1.0;
  if (resample_) {
    src_reset(Src(resampler_));
    const size_t frames = size_t(std::ceil(kBlock * std::max(1.0, 1.0 / pitchScale_))) + kTail;
    if (ready_.size() < frames * 2) ready_.resize(frames * 2);
    Configure(pitchScale_ / speed_, 1.0);
  } else {
    Configure(1.0 / speed_, pitchScale_);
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

void TempoPitchStage::Configure(double timeRatio, double stretcherPitch) {
  if (!stretcher_) {
    stretcher_ = std::make_unique<RubberBandStretcher>(platform::kAudioRate, 2, kOptions, timeRatio, stretcherPitch);
    stretcher_->setMaxProcessSize(kBlock);
    return;
  }
  stretcher_->reset();
  stretcher_->setTimeRatio(timeRatio);
  stretcher_->setPitchScale(stretcherPitch);
}

void TempoPitchStage::FeedPlanar(int frames, bool final) {
  const float* planes[2] = {left_.data(), right_.data()};
  stretcher_->process(planes, size_t(frames), final);
}

void TempoPitchStage::FeedStereo(const float* stereo, int frames, bool final) {
  do {
    const int n = std::min(frames, kBlock);
    for (int i = 0; i < n; ++i) {
      left_[size_t(i)] = stereo[size_t(i) * 2];
      right_[size_t(i)] = stereo[size_t(i) * 2 + 1];
    }
    stereo += size_t(n) * 2;
    frames -= n;
    FeedPlanar(n, final && frames == 0);
  } while (frames > 0);
}

// Runs `frames` stereo frames through the resampler into `out` (room for `capacity`);
// `last` lets out what it still holds.
int TempoPitchStage::Resample(const float* in, int frames, bool last, float* out, int capacity) {
  int made = 0;
  for (;;) {
    SRC_DATA d{};
    d.data_in = in;
    d.input_frames = frames;
    d.data_out = out + size_t(made) * 2;
    d.output_frames = capacity - made;
    d.end_of_input = last ? 1 : 0;
    d.src_ratio = 1.0 / pitchScale_;
    if (src_process(Src(resampler_), &d) != 0) return made;
    made += int(d.output_frames_gen);
    in += size_t(d.input_frames_used) * 2;
    frames -= int(d.input_frames_used);
    const bool more = frames > 0 || (last && d.output_frames_gen > 0);
    if (!more || made >= capacity) return made;
  }
}

void TempoPitchStage::Feed(AudioFileReader& reader, bool loop, bool& wrapped) {
  const int required = std::clamp(int(stretcher_->getSamplesRequired()), 1, kBlock);
  const int want = resampleFirst_ ? std::clamp(int(std::ceil(required * pitchScale_)), 1, kBlock) : required;
  int n = reader.read(interleaved_.data(), want);
  if (n < want && loop && reader.seek(0)) {
    wrapped = true;
    n += reader.read(interleaved_.data() + size_t(n) * 2, want - n);
  }
  finished_ = n < want;
  if (!resampleFirst_) return FeedStereo(interleaved_.data(), n, finished_);
  // `ready_` is empty whenever the stretcher is fed.
  const int m = Resample(interleaved_.data(), n, finished_, ready_.data(), int(ready_.size() / 2));
  FeedStereo(ready_.data(), m, finished_);
}

// Puts the stretcher's next frames into `ready_`; false once everything has come out.
bool TempoPitchStage::Produce(AudioFileReader& reader, bool loop, bool& wrapped) {
  for (;;) {
    const int available = stretcher_->available();
    if (available < 0 || (available == 0 && finished_)) {
      // Everything fed has come out of the stretcher; the resampler after it still holds a
      // few frames.
      if (!resample_ || resampleFirst_ || flushed_) return false;
      flushed_ = true;
      readyAt_ = 0;
      readyEnd_ = Resample(interleaved_.data(), 0, true, ready_.data(), int(ready_.size() / 2));
      return readyEnd_ > 0;
    }
    if (available == 0) {
      Feed(reader, loop, wrapped);
      continue;
    }
    const int n = int(std::min<int64_t>({available, kBlock, dropLeft_ > 0 ? dropLeft_ : kBlock}));
    float* planes[2] = {left_.data(), right_.data()};
    const int got = int(stretcher_->retrieve(planes, size_t(n)));
    if (dropLeft_ > 0) {
      dropLeft_ -= got;
      continue;
    }
    const bool after = resample_ && !resampleFirst_;
    float* stereo = after ? interleaved_.data() : ready_.data();
    for (int i = 0; i < got; ++i) {
      stereo[size_t(i) * 2] = left_[size_t(i)];
      stereo[size_t(i) * 2 + 1] = right_[size_t(i)];
    }
    readyAt_ = 0;
    readyEnd_ = after ? Resample(stereo, got, false, ready_.data(), int(ready_.size() / 2)) : got;
    if (readyEnd_ > 0) return true;
  }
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
    if (readyAt_ == readyEnd_ && !Produce(reader, loop, wrapped)) break;
    const int n = std::min(readyEnd_ - readyAt_, frames - produced);
    std::copy_n(ready_.data() + size_t(readyAt_) * 2, size_t(n) * 2, out + size_t(produced) * 2);
    readyAt_ += n;
    produced += n;
  }
  return produced;
}

}  // namespace platform
