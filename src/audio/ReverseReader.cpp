// Backwards reading of a player's file. Decoding worker only.
#include "audio/ReverseReader.h"

#include <algorithm>

#include "platform/AudioFileReader.h"

namespace audio {

void ReverseReader::Reset(int64_t frame) {
  position_ = std::max<int64_t>(frame, 0);
  left_ = 0;
}

// A file that holds fewer frames than the position (a short MP3) starts where it really ends.
bool ReverseReader::LoadSpan(platform::AudioFileReader& reader) {
  const int64_t start = std::max<int64_t>(position_ - kSpanFrames, 0);
  const int want = int(position_ - start);
  if (want == 0 || !reader.seek(start)) return false;
  span_.resize(size_t(kSpanFrames) * 2);
  const int got = reader.read(span_.data(), want);
  if (got <= 0) return false;
  position_ = start + got;
  left_ = got;
  return true;
}

int ReverseReader::Read(platform::AudioFileReader& reader, float* out, int frames) {
  int written = 0;
  while (written < frames) {
    if (left_ == 0 && !LoadSpan(reader)) break;
    const int n = std::min(frames - written, left_);
    for (int i = 0; i < n; ++i) {
      const size_t from = size_t(left_ - 1 - i) * 2;
      out[size_t(written + i) * 2] = span_[from];
      out[size_t(written + i) * 2 + 1] = span_[from + 1];
    }
    written += n;
    left_ -= n;
    position_ -= n;
  }
  return written;
}

}  // namespace audio
