// MP3 encoding with LAME: the WAV read by libsndfile in blocks, encoded and written to a
// temporary file that replaces the target only when complete. Any thread.
#include "platform/Mp3Encoder.h"

#include <lame/lame.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace platform {

namespace {

constexpr int kBlockFrames = 4096;

struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
struct LameCloser {
  void operator()(lame_global_flags* l) const { lame_close(l); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

bool WriteAll(std::FILE* out, const unsigned char* bytes, int count) {
  return count <= 0 || std::fwrite(bytes, 1, size_t(count), out) == size_t(count);
}

// Whether the encoder's Info tag, which tells decoders its delay and padding, fits in one
// frame of the chosen bit rate and sample rate; it leaves the tag out when not.
bool InfoTagFits(lame_global_flags* lame) {
  constexpr int kTagBytes = 156;  // the Xing header with its seek table and the encoder's extension
  const int rate = lame_get_out_samplerate(lame);
  const bool mpeg1 = rate >= 32000;
  const bool mono = lame_get_mode(lame) == MONO;
  const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const int frameBytes = (mpeg1 ? 144 : 72) * lame_get_brate(lame) * 1000 / rate;
  return frameBytes >= 4 + sideInfo + kTagBytes;
}

// Without the tag a decoder plays the encoder's and its own delay before the sound: that much
// of the start is left out, so the sound keeps its times and the file its length.
sf_count_t UntaggedDelayFrames(lame_global_flags* lame, int inRate) {
  constexpr int kDecoderDelay = 529;
  if (InfoTagFits(lame)) return 0;
  const double outFrames = lame_get_encoder_delay(lame) + kDecoderDelay;
  return sf_count_t(outFrames * inRate / lame_get_out_samplerate(lame) + 0.5);
}

// Encodes every frame of `in` into `out`; false with the reason at the first failure.
bool EncodeFrames(SNDFILE* in, const SF_INFO& info, lame_global_flags* lame, std::FILE* out, std::string* error) {
  std::vector<short> pcm(size_t(kBlockFrames) * size_t(info.channels));
  for (sf_count_t skip = UntaggedDelayFrames(lame, info.samplerate); skip > 0;) {
    const sf_count_t read = sf_readf_short(in, pcm.data(), std::min<sf_count_t>(skip, kBlockFrames));
    if (read <= 0) break;
    skip -= read;
  }
  // LAME's own bound for a block: 1.25 x samples + 7200 bytes.
  std::vector<unsigned char> mp3(size_t(kBlockFrames) * 5 / 4 + 7200);
  for (;;) {
    const sf_count_t frames = sf_readf_short(in, pcm.data(), kBlockFrames);
    if (frames <= 0) break;
    const int n = int(frames);
    const int bytes = info.channels == 1
                          ? lame_encode_buffer(lame, pcm.data(), pcm.data(), n, mp3.data(), int(mp3.size()))
                          : lame_encode_buffer_interleaved(lame, pcm.data(), n, mp3.data(), int(mp3.size()));
    if (bytes < 0) return Fail(error, "the MP3 encoder failed (code " + std::to_string(bytes) + ")");
    if (!WriteAll(out, mp3.data(), bytes)) return Fail(error, "the MP3 file could not be written");
  }
  if (sf_error(in) != SF_ERR_NO_ERROR) return Fail(error, std::string("the WAV file could not be read: ") + sf_strerror(in));
  const int bytes = lame_encode_flush(lame, mp3.data(), int(mp3.size()));
  if (bytes < 0) return Fail(error, "the MP3 encoder failed (code " + std::to_string(bytes) + ")");
  if (!WriteAll(out, mp3.data(), bytes)) return Fail(error, "the MP3 file could not be written");
  // The Info tag in the frame LAME kept free at the start gives decoders the true length, so
  // the song does not decode longer than it was rendered.
  std::vector<unsigned char> tag(mp3.size());
  const size_t tagBytes = lame_get_lametag_frame(lame, tag.data(), tag.size());
  if (tagBytes > 0 && tagBytes <= tag.size()) {
    if (std::fseek(out, 0, SEEK_SET) != 0 || !WriteAll(out, tag.data(), int(tagBytes)))
      return Fail(error, "the MP3 file could not be written");
  }
  return true;
}

}  // namespace

Mp3Quality Mp3QualityOf(int quality) {
  static constexpr Mp3Quality kTable[] = {{16, true},   {32, true},   {48, false},  {64, true}, {96, false},
                                          {128, false}, {192, false}, {256, false}, {320, false}};
  return kTable[std::clamp(quality, 1, 9) - 1];
}

bool EncodeWavToMp3(const std::string& wavPath, const std::string& mp3Path, int quality, std::string* error) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndCloser> in(sf_open(wavPath.c_str(), SFM_READ, &info));
  if (!in) return Fail(error, "the WAV file could not be opened: " + std::string(sf_strerror(nullptr)));
  if (info.channels < 1 || info.channels > 2) return Fail(error, "only mono and stereo WAV files can be encoded");
  if (info.frames <= 0) return Fail(error, "the WAV file holds no sound");

  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) return Fail(error, "the MP3 encoder could not start");
  lame_set_num_channels(lame.get(), info.channels);
  lame_set_in_samplerate(lame.get(), info.samplerate);
  const Mp3Quality choice = Mp3QualityOf(quality);
  // A stereo WAV is mixed down by the encoder for the mono choices.
  lame_set_mode(lame.get(), choice.mono || info.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), choice.kbps);
  if (lame_init_params(lame.get()) < 0) return Fail(error, "the MP3 encoder refused the WAV file's format");

  const std::string part = mp3Path + ".part";
  bool encoded = false;
  {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(part.c_str(), "wb"));
    if (!out) return Fail(error, "the MP3 file could not be created: " + std::string(std::strerror(errno)));
    encoded = EncodeFrames(in.get(), info, lame.get(), out.get(), error);
    // A full disk may show only when the buffered bytes go out.
    if (std::fflush(out.get()) != 0 && encoded) encoded = Fail(error, "the MP3 file could not be written");
  }
  std::error_code ec;
  if (encoded && std::filesystem::file_size(part, ec) == 0) encoded = Fail(error, "the MP3 file came out empty");
  if (encoded) {
    std::filesystem::rename(part, mp3Path, ec);
    if (ec) encoded = Fail(error, "the MP3 file could not be put in place: " + ec.message());
  }
  if (!encoded) std::filesystem::remove(part, ec);
  return encoded;
}

}  // namespace platform
