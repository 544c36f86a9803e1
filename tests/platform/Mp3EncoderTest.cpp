// MP3 encoding of WAV files with LAME in the process: what it makes decodes back to the same
// length and sound, and every failure leaves the target as it was with a reason.
#include <gtest/gtest.h>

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
    ASSERT_TRUE(platform::EncodeWavToMp3(wav, mp3, 2, &error)) << error;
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
    encoded = platform::EncodeWavToMp3(wav, mp3, 0, &error);
  }
  EXPECT_FALSE(encoded);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(mp3));
  EXPECT_FALSE(std::filesystem::exists(mp3 + ".part"));
}

}  // namespace
