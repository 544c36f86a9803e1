// MP3 encoding of WAV files with LAME in the process: what it makes decodes back to the same
// length and sound, and every failure leaves the target as it was with a reason.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <filesystem>
#include <string>

#include "platform/AudioFileReader.h"
#include "platform/Mp3Encoder.h"
#include "support/AudioFiles.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

namespace {

// The root mean square of 4,096 frames from the middle of a one-second file, as read back.
double MiddleRms(platform::AudioFileReader& reader) {
  std::vector<float> frames(4096 * 2);
  reader.seek(22050);
  if (reader.read(frames.data(), 4096) != 4096) return 0;
  double power = 0;
  for (float v : frames) power += double(v) * v;
  return std::sqrt(power / double(frames.size()));
}

// A 440 Hz tone at half scale.
float Tone(int64_t frame, int) { return 0.5f * float(std::sin(2 * M_PI * 440.0 * double(frame) / 44100.0)); }

TEST(Mp3Encoder, StereoAndMonoWavsBecomeMp3sOfTheirLength) {
  TempFolder dir;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::string wav = dir.file("in" + std::to_string(channels) + ".wav");
    const std::string mp3 = dir.file("out" + std::to_string(channels) + ".mp3");
    WriteWav(wav, 44100, 44100, channels, Tone, true);
    std::string error;
    ASSERT_TRUE(platform::EncodeWavToMp3(wav, mp3, 6, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(wav)) << "the WAV is left for its owner";
    EXPECT_FALSE(std::filesystem::exists(mp3 + ".part"));
    std::string readError;
    auto reader = platform::AudioFileReader::Open(mp3, true, readError);
    ASSERT_TRUE(reader) << readError;
    // The Info tag lets the decoder leave the encoder's delay and padding out.
    EXPECT_NEAR(double(reader->lengthFrames()), 44100.0, 100.0);
    auto source = platform::AudioFileReader::Open(wav, true, readError);
    ASSERT_TRUE(source) << readError;
    // Stereo keeps its level; a mono file's comes back through the decoder's own mono path.
    const double tolerance = channels == 2 ? 0.1 : 0.25;
    EXPECT_NEAR(MiddleRms(*reader), MiddleRms(*source), tolerance * MiddleRms(*source)) << "the tone keeps its level";
  }
}

// What mpg123 finds in an MP3: its first frame's bit rate and channels, and its length.
struct Decoded {
  int kbps = 0;
  int channels = 0;
  long rate = 0;
  double seconds = 0;
  int frameSamples = 0;
  double onsetSeconds = -1;  // where the sound first reaches a quarter of full scale
};

Decoded DecodeWithMpg123(const std::string& path) {
  Decoded d;
  mpg123_init();
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return d;
  // The file's own rate, and its length without the encoder's delay and padding.
  mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(h, path.c_str()) == MPG123_OK) {
    int channels = 0, encoding = 0;
    mpg123_getformat(h, &d.rate, &channels, &encoding);
    mpg123_frameinfo info{};
    mpg123_scan(h);
    if (mpg123_info(h, &info) == MPG123_OK) {
      d.kbps = info.bitrate;
      d.channels = info.mode == MPG123_M_MONO ? 1 : 2;
      d.frameSamples = info.layer == 3 && info.version != MPG123_1_0 ? 576 : 1152;
    }
    const off_t samples = mpg123_length(h);
    if (samples > 0 && d.rate > 0) d.seconds = double(samples) / double(d.rate);
    std::vector<short> pcm(4096 * size_t(std::max(channels, 1)));
    size_t done = 0;
    int64_t frame = 0;
    while (d.onsetSeconds < 0 && mpg123_read(h, pcm.data(), pcm.size() * sizeof(short), &done) == MPG123_OK) {
      const size_t values = done / sizeof(short);
      for (size_t i = 0; i < values && d.onsetSeconds < 0; ++i)
        if (std::abs(pcm[i]) > 32767 / 4) d.onsetSeconds = double(frame + int64_t(i) / channels) / double(d.rate);
      frame += int64_t(values) / channels;
    }
    mpg123_close(h);
  }
  mpg123_delete(h);
  return d;
}

// Silence, then a tone from 0.5 s on.
float LateTone(int64_t frame, int channel) { return frame < 22050 ? 0.0f : Tone(frame, channel); }

// Every quality of the export's list gives its constant bit rate, mono where the list says
// so, from a stereo WAV, and decodes to the WAV's length with its sound where it was, also
// where the frames are too small for the encoder's Info tag.
TEST(Mp3Encoder, EachQualityGivesItsBitRateAndChannels) {
  TempFolder dir;
  const std::string wav = dir.file("in.wav");
  WriteWav(wav, 44100, 44100, 2, LateTone, true);
  struct Case {
    int quality, kbps, channels;
  } cases[] = {{1, 16, 1}, {2, 32, 1}, {3, 48, 2}, {4, 64, 1}, {5, 96, 2},
               {6, 128, 2}, {7, 192, 2}, {8, 256, 2}, {9, 320, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    const std::string mp3 = dir.file("q" + std::to_string(c.quality) + ".mp3");
    std::string error;
    ASSERT_TRUE(platform::EncodeWavToMp3(wav, mp3, c.quality, &error)) << error;
    const Decoded d = DecodeWithMpg123(mp3);
    EXPECT_EQ(d.kbps, c.kbps);
    EXPECT_EQ(d.channels, c.channels);
    ASSERT_GT(d.rate, 0);
    EXPECT_NEAR(d.seconds, 1.0, double(d.frameSamples) / double(d.rate)) << "within one frame at " << d.rate << " Hz";
    EXPECT_NEAR(d.onsetSeconds, 0.5, 0.01) << "the tone starts where it did";
  }
}

TEST(Mp3Encoder, FailuresLeaveTheTargetAsItWasAndSayWhy) {
  TempFolder dir;
  const std::string wav = dir.file("in.wav");
  WriteWav(wav, 4410, 44100, 2, Tone, true);
  const std::string threeChannels = dir.file("three.wav");
  WriteWav(threeChannels, 4410, 44100, 3, Tone, true);
  const std::string empty = dir.file("empty.wav");
  WriteWav(empty, 0, 44100, 2, Tone, true);
  const std::string kept = dir.file("kept.mp3");
  WriteFileBytes(kept, "old");
  struct Case {
    const char* what;
    std::string wav, mp3;
  } cases[] = {{"missing WAV", dir.file("none.wav"), kept},
               {"three channels", threeChannels, kept},
               {"no sound", empty, kept},
               {"no such folder", wav, dir.file("none/out.mp3")}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(platform::EncodeWavToMp3(c.wav, c.mp3, 4, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  EXPECT_EQ(ReadFileBytes(kept), "old");
}

TEST(Mp3Encoder, AFullDiskIsAFailureAndLeavesNoPartialFile) {
  TempFolder dir;
  const std::string wav = dir.file("in.wav");
  WriteWav(wav, 44100 * 4, 44100, 2, Tone, true);
  const std::string mp3 = dir.file("out.mp3");
  std::string error;
  bool encoded = true;
  {
    FileSizeLimit limit(4096);
    encoded = platform::EncodeWavToMp3(wav, mp3, 9, &error);
  }
  EXPECT_FALSE(encoded);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(mp3));
  EXPECT_FALSE(std::filesystem::exists(mp3 + ".part"));
}

}  // namespace
