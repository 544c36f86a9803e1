// The sound of a video file (MP4, AVI, MPG, FLV, WMV, MKV, WebM …) decoded through FFmpeg's
// libraries as interleaved stereo float frames at the file's own rate. Used by one thread at
// a time, as AudioFileReader is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AvAudioDecoder {
 public:
  // Null, with the reason, when the file is no media file or has no sound.
  static std::unique_ptr<AvAudioDecoder> Open(const std::string& path, std::string& error);
  ~AvAudioDecoder();
  AvAudioDecoder(const AvAudioDecoder&) = delete;
  AvAudioDecoder& operator=(const AvAudioDecoder&) = delete;

  int rate() const;
  int64_t lengthFrames() const;  // -1 when not known
  // Up to `frames` stereo frames; fewer only at the end of the sound.
  int read(float* stereo, int frames);
  // To frame `frame` exactly: the decoder starts at the key point before it and drops the rest.
  bool seek(int64_t frame);

  // By the file name's extension: the containers a video song comes in.
  static bool IsVideoFileName(const std::string& path);
  // True, with the reason, when the file opens as no media file holding pictures or sound.
  // False when it does, and when the libraries are missing: then nothing can tell. Any thread.
  static bool Unreadable(const std::string& path, std::string& reason);

 private:
  struct Impl;
  explicit AvAudioDecoder(std::unique_ptr<Impl> impl);
  bool DecodeMore();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
