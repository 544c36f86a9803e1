// Decoding of sound files. Runs on the opening thread, then on the decoding worker.
#include "platform/AudioFileReader.h"

#include "platform/AvAudioDecoder.h"

#include <mpg123.h>
#include <samplerate.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/AudioDevice.h"

namespace platform {

namespace {
// Turns a sound file of one of several kinds into stereo float frames at kAudioRate. OpenSource
// picks a Source by file name and first bytes, and that Source delivers frames in the file's own
// rate and channel count. ReadSource reduces them to stereo through raw_. When the rates match,
// read takes them straight from there; otherwise libsamplerate pulls them through FeedResampler
// and feed_. A seek has to reset the resampler and the end flag together with the source, since
// all three hold the position.
constexpr int kRawFrames = 1024;
// With this limit raw_ stays at 1024 * 16 = 16384 floats at most for a file libsndfile opens.
constexpr int kMaxChannels = 16;
}  // namespace

// Positions and counts here are in the file's own frames, not output frames; AudioFileReader
// converts between the two.
class AudioFileReader::Source {
 public:
  virtual ~Source() = default;
  virtual int rate() const = 0;
  virtual int channels() const = 0;
  virtual int64_t length() const = 0;  // source frames, -1 unknown
  // Reads interleaved source frames; fewer than asked only at the end.
  virtual int read(float* data, int frames) = 0;
  virtual bool seek(int64_t frame) = 0;
};

namespace {

class SndfileSource final : public AudioFileReader::Source {
 public:
  static std::unique_ptr<SndfileSource> Open(const std::string& path, std::string& error) {
    // libsndfile wants the info zeroed before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
      error = sf_strerror(nullptr);
      return nullptr;
    }
    // MPEG audio that libsndfile recognises is turned down here, so it cannot slip in without the
    // gapless trimming when mpg123 has refused it. The rate limits also keep the resampling ratio
    // within about 0.11 to 44.1.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || info.channels < 1 ||
        info.channels > kMaxChannels || info.samplerate < 1000 || info.samplerate > 384000) {
      sf_close(f);
      error = "not a sound file libsndfile reads";
      return nullptr;
    }
    return std::unique_ptr<SndfileSource>(new SndfileSource(f, info));
  }
  ~SndfileSource() override { sf_close(file_); }

  int rate() const override { return info_.samplerate; }
  int channels() const override { return info_.channels; }
  int64_t length() const override { return info_.frames; }
  int read(float* data, int frames) override { return int(sf_readf_float(file_, data, frames)); }
  bool seek(int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) >= 0; }

 private:
  SndfileSource(SNDFILE* f, const SF_INFO& info) : file_(f), info_(info) {}
  SNDFILE* file_;
  SF_INFO info_;
};

class Mpg123Source final : public AudioFileReader::Source {
 public:
  static std::unique_ptr<Mpg123Source> Open(const std::string& path, bool exactLength, std::string& error) {
    static std::once_flag once;
    // mpg123_init has to come before the first handle, and files may be opened from more than one
    // thread, so it runs under a once flag.
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) {
      error = mpg123_plain_strerror(err);
      return nullptr;
    }
    // The handle gets its owner before Start runs, so a failed start closes and deletes it through
    // the destructor.
    std::unique_ptr<Mpg123Source> s(new Mpg123Source(h));
    if (!s->Start(path, exactLength, error)) return nullptr;
    return s;
  }
  ~Mpg123Source() override {
    mpg123_close(h_);
    mpg123_delete(h_);
  }

  int rate() const override { return int(rate_); }
  int channels() const override { return channels_; }
  int64_t length() const override { return length_; }
  int read(float* data, int frames) override {
    size_t done = 0;
    const size_t want = size_t(frames) * size_t(channels_) * sizeof(float);
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    // One mpg123_read may deliver less than asked, so the loop goes on until the request is full.
    // MPG123_NEW_FORMAT is only a notice and reading continues; the end, an error, or a call that
    // succeeds without giving bytes sets ended_, which stops this loop from spinning and keeps
    // later reads at 0 until a seek.
    while (done < want && !ended_) {
      size_t got = 0;
      const int r = mpg123_read(h_, bytes + done, want - done, &got);
      done += got;
      if (r == MPG123_DONE || (r != MPG123_OK && r != MPG123_NEW_FORMAT) || (got == 0 && r == MPG123_OK))
        ended_ = true;
    }
    // Bytes become whole frames: 4096 bytes of stereo float are 4096 / (2 * 4) = 512 frames.
    return int(done / (size_t(channels_) * sizeof(float)));
  }
  bool seek(int64_t frame) override {
    // Without this a seek back from the end would succeed and the next read would still give
    // nothing.
    ended_ = false;
    return mpg123_seek(h_, off_t(frame), SEEK_SET) >= 0;
  }

 private:
  explicit Mpg123Source(mpg123_handle* h) : h_(h) {}

  bool Start(const std::string& path, bool exactLength, std::string& error) {
    // Gapless: the decoder leaves out the encoder delay and padding the Info tag gives.
    mpg123_param(h_, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    // Limits how many bytes of junk mpg123 searches for the next frame before it gives up.
    mpg123_param(h_, MPG123_RESYNC_LIMIT, 16384, 0.0);
    // Clears the accepted output formats, then allows float alone at each rate mpg123 supports, in
    // mono and stereo. The file thus keeps its own rate and channels, and read can count in
    // floats.
    mpg123_format_none(h_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(h_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    int encoding = 0;
    // Asking for the format makes mpg123 read up to the first frame, so a file without MPEG audio
    // fails here and not at the first read.
    if (mpg123_open(h_, path.c_str()) != MPG123_OK ||
        mpg123_getformat(h_, &rate_, &channels_, &encoding) != MPG123_OK) {
      error = mpg123_strerror(h_);
      return false;
    }
    if (encoding != MPG123_ENC_FLOAT_32 || channels_ < 1 || channels_ > 2) {
      error = "unsupported MP3 format";
      return false;
    }
    // The scan walks through the whole file. Without it the length of a file that has no Info tag
    // is an estimate from its size.
    if (exactLength) mpg123_scan(h_);
    const off_t len = mpg123_length(h_);
    length_ = len >= 0 ? int64_t(len) : -1;
    return true;
  }

  mpg123_handle* h_;
  long rate_ = 0;
  int channels_ = 0;
  int64_t length_ = -1;
  bool ended_ = false;
};

// True when the file starts like MPEG audio: an ID3v2 tag or a frame sync.
bool LooksLikeMpeg(const std::string& path) {
  unsigned char head[3] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // A frame sync is eleven set bits: all of the first byte and the top three of the second. FF FB
  // passes, since FB & E0 is E0.
  return (n == 3 && std::memcmp(head, "ID3", 3) == 0) || (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
}

// False for a file whose ID3v2 tag claims more bytes than the file has: both decoders
// allocate a tag's claimed size before reading it, up to 256 MB for a file of a few bytes,
// and no sound can follow such a tag.
bool Id3TagFitsFile(const std::string& path) {
  unsigned char head[10] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened passes, as does one without a tag; the decoders then report what
  // is wrong.
  if (!f) return true;
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n < sizeof head || std::memcmp(head, "ID3", 3) != 0) return true;
  // The tag's size field leaves out its own 10-byte header and the 10-byte footer that flag 0x10
  // announces. The size has four bytes of seven bits, highest first: 00 00 02 01 is 2 * 128 + 1 =
  // 257, so the tag claims 267 bytes without a footer.
  uint64_t claimed = 10 + ((head[5] & 0x10) ? 10 : 0);
  for (int i = 6; i < 10; ++i) claimed += uint64_t(head[i] & 0x7F) << (7 * (9 - i));
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec || claimed <= size;
}

// The sound of a video file, through FFmpeg's libraries.
class VideoSoundSource final : public AudioFileReader::Source {
 public:
  explicit VideoSoundSource(std::unique_ptr<AvAudioDecoder> d) : d_(std::move(d)) {}
  int rate() const override { return d_->rate(); }
  // AvAudioDecoder has already mixed the sound to stereo, whatever the file holds.
  int channels() const override { return 2; }
  int64_t length() const override { return d_->lengthFrames(); }
  int read(float* data, int frames) override { return d_->read(data, frames); }
  bool seek(int64_t frame) override { return d_->seek(frame); }

 private:
  std::unique_ptr<AvAudioDecoder> d_;
};

// MPEG audio goes to mpg123 first (libsndfile would open it too, without the gapless
// trimming); whatever has a header libsndfile knows goes to libsndfile; anything else may
// still be MPEG audio behind some junk.
std::unique_ptr<AudioFileReader::Source> OpenSource(const std::string& path, bool exactLength, std::string& error) {
  std::string mpgError, sndfileError;
  // A video container never goes to mpg123, which might take its bytes for MPEG audio.
  if (AvAudioDecoder::IsVideoFileName(path)) {
    auto d = AvAudioDecoder::Open(path, error);
    return d ? std::make_unique<VideoSoundSource>(std::move(d)) : nullptr;
  }
  if (!Id3TagFitsFile(path)) {
    error = "the file's ID3v2 tag claims more bytes than the file has";
    return nullptr;
  }
  // The first bytes only set the order of the attempts. Either way both decoders get their turn
  // before the file is refused.
  const bool mpeg = LooksLikeMpeg(path);
  if (mpeg)
    if (auto s = Mpg123Source::Open(path, exactLength, mpgError)) return s;
  if (auto s = SndfileSource::Open(path, sndfileError)) return s;
  if (!mpeg)
    if (auto s = Mpg123Source::Open(path, exactLength, mpgError)) return s;
  // Reports the decoder that was tried first, as the likelier one for this file.
  error = mpeg ? mpgError : sndfileError;
  return nullptr;
}

}  // namespace

// The libraries' own messages speak of pipes, headers and resyncs.
std::string PlainReason(const std::string& path, const char* otherwise) {
  // The error_code forms keep a missing or locked file from throwing. A folder is not a regular
  // file and so counts as unreadable too.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "The file cannot be read.";
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return "The file cannot be read.";
  if (size == 0) return "The file is empty.";
  return otherwise;
}

std::unique_ptr<AudioFileReader> AudioFileReader::Open(const std::string& path, bool exactLength, std::string& error) {
  auto source = OpenSource(path, exactLength, error);
  if (!source) {
    // Replaces the decoder's own message with one in the user's words.
    error = PlainReason(path, "The file holds no sound that can be played.");
    return nullptr;
  }
  std::unique_ptr<AudioFileReader> reader(new AudioFileReader(std::move(source)));
  // The constructor cannot report a failure, so a missing resampler is noticed here.
  if (reader->source_->rate() != kAudioRate && !reader->resampler_) {
    error = "cannot convert the sample rate";
    return nullptr;
  }
  return reader;
}

AudioFileReader::AudioFileReader(std::unique_ptr<Source> source) : source_(std::move(source)) {
  raw_.resize(size_t(kRawFrames) * size_t(source_->channels()));
  feed_.resize(size_t(kRawFrames) * 2);
  const int64_t len = source_->length();
  if (source_->rate() != kAudioRate) {
    // Output frames per source frame: 44100 / 48000 = 0.91875, so 96000 source frames give a
    // length of 88200. An unknown length stays -1 and is not scaled.
    ratio_ = double(kAudioRate) / source_->rate();
    int err = 0;
    // The resampler keeps this object's address for its callback, so the reader must stay where it
    // is; it is not copyable and lives behind a unique_ptr.
    resampler_ = src_callback_new(&FeedResampler, SRC_SINC_FASTEST, 2, &err, this);
    length_ = len >= 0 ? int64_t(std::llround(double(len) * ratio_)) : -1;
  } else {
    length_ = len;
  }
}

AudioFileReader::~AudioFileReader() {
  if (resampler_) src_delete(static_cast<SRC_STATE*>(resampler_));
}

int AudioFileReader::sourceRate() const { return source_->rate(); }

// Source frames as stereo: mono goes to both sides, more channels give their first two.
int AudioFileReader::ReadSource(float* stereo, int frames) {
  // The caller must not ask for more than kRawFrames, because raw_ holds no more. Both callers
  // keep to that.
  const int ch = source_->channels();
  const int n = source_->read(raw_.data(), frames);
  for (int i = 0; i < n; ++i) {
    const float* f = raw_.data() + size_t(i) * size_t(ch);
    stereo[2 * i] = f[0];
    stereo[2 * i + 1] = ch > 1 ? f[1] : f[0];
  }
  return n;
}

long AudioFileReader::FeedResampler(void* self, float** data) {
  auto* r = static_cast<AudioFileReader*>(self);
  *data = r->feed_.data();
  // Returning 0 tells libsamplerate that the input has ended, and it then gives out what it still
  // holds. A short read sets the flag, so the source is not asked again after its end.
  if (r->sourceDone_) return 0;
  const int n = r->ReadSource(r->feed_.data(), kRawFrames);
  if (n < kRawFrames) r->sourceDone_ = true;
  return n;
}

int AudioFileReader::read(float* stereo, int frames) {
  int done = 0;
  while (done < frames) {
    // Going in pieces of at most kRawFrames keeps ReadSource within raw_. A short piece does not
    // end the loop; only a piece of nothing does.
    const int want = std::min(frames - done, kRawFrames);
    const int n = resampler_ ? int(src_callback_read(static_cast<SRC_STATE*>(resampler_), ratio_, want,
                                                     stereo + size_t(done) * 2))
                             : ReadSource(stereo + size_t(done) * 2, want);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

bool AudioFileReader::seek(int64_t frame) {
  sourceDone_ = false;
  if (!resampler_) return source_->seek(frame);
  // Drops the input and filter history of the old place, which would otherwise sound into the new
  // one.
  src_reset(static_cast<SRC_STATE*>(resampler_));
  // The source counts in its own frames: output frame 44100 of a 48000 Hz file is source frame
  // 44100 / 0.91875 = 48000.
  return source_->seek(int64_t(std::llround(double(frame) / ratio_)));
}

}  // namespace platform
