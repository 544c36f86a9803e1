// The libraries under the video songs: the sound of a video file decoded frame-exactly, and
// the libmpv player opening, seeking, drawing its picture and reporting its end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/AudioFileReader.h"
#include "platform/AvAudioDecoder.h"
#include "platform/MpvVideoPlayer.h"
#include "support/TempFolder.h"
#include "video/VideoFixture.h"

using platform::AvAudioDecoder;
using platform::MpvVideoPlayer;

namespace {
// Runs the real decoder and the real player on small files in a temporary folder, without an App.
// The sound tests compare reads after a seek with one full decode, and check which files and names
// are accepted. The player tests go from opening to drawing and playing; the last one runs an
// event loop by hand, because the picture and the end arrive later than the calls that cause them.
class VideoLayer : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return folder.path() + "/" + name; }
  std::string Text(const std::string& name) {
    std::FILE* f = std::fopen(File(name).c_str(), "wb");
    std::fputs("no film here\n", f);
    std::fclose(f);
    return File(name);
  }
  // A frame is two interleaved floats, so n frames are 2 * n values. After a short read the rest
  // of the block is stale and is not copied.
  std::vector<float> ReadAll(AvAudioDecoder& d) {
    std::vector<float> all, block(2 * 1000);
    for (int n; (n = d.read(block.data(), 1000)) > 0;) all.insert(all.end(), block.begin(), block.begin() + 2 * n);
    return all;
  }
  TempFolder folder;
};
}  // namespace

// A rising tone never repeats, so a block of its samples tells where it lies. A container that
// keeps its sound's times in samples lands on the exact frame; one that keeps milliseconds
// lands within one.
TEST_F(VideoLayer, TheSoundOfAVideoSeeksToItsFrame) {
  SKIP_WITHOUT_FFMPEG();
  struct Case {
    std::string name;
    int64_t slack;  // frames
  };
  // One millisecond at 44100 Hz is 44.1 frames, hence the slack of 44. Uncompressed PCM lets
  // blocks be compared sample for sample.
  for (const Case& c : {Case{"pcm.mov", 0}, Case{"pcm.mkv", 44}}) {
    SCOPED_TRACE(c.name);
    const std::string path = File(c.name);
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=64x48:rate=25", "-f", "lavfi", "-i",
                                           "aevalsrc=exprs=0.5*sin(2*PI*(200+300*t)*t):s=44100", "-t", "3", "-c:v",
                                           "mpeg4", "-c:a", "pcm_s16le", QString::fromStdString(path)}),
              0);
    std::string error;
    auto d = AvAudioDecoder::Open(path, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->rate(), 44100);
    EXPECT_NEAR(double(d->lengthFrames()), 3.0 * 44100, 441);
    const std::vector<float> all = ReadAll(*d);
    // The search below relies on this length: its furthest comparison ends at frame 131000 + 100 +
    // 512 = 131612, and the shortest length let through here is 131859.
    ASSERT_NEAR(double(all.size() / 2), 3.0 * 44100, 441);
    // The first seek goes back from the end, where ReadAll left the decoder. Frame 44100 is
    // exactly 1000 ms, while 100003 (2267.64 ms) falls between two milliseconds.
    for (int64_t frame : {int64_t(0), int64_t(1), int64_t(44100), int64_t(100003), int64_t(131000)}) {
      SCOPED_TRACE(frame);
      ASSERT_TRUE(d->seek(frame));
      std::vector<float> got(2 * 512);
      const int n = d->read(got.data(), 512);
      ASSERT_EQ(n, 512);
      int64_t landed = -1;
      for (int64_t k = std::max<int64_t>(0, frame - 100); k <= frame + 100 && landed < 0; ++k)
        if (std::equal(got.begin(), got.end(), all.begin() + 2 * k)) landed = k;
      ASSERT_GE(landed, 0) << "the block read is nowhere near the frame";
      EXPECT_LE(std::abs(landed - frame), c.slack) << "landed at " << landed;
    }
  }
}

TEST_F(VideoLayer, OnlyVideoFilesWithSoundOpenAndTheReaderTakesThemByName) {
  SKIP_WITHOUT_FFMPEG();
  const std::string silent = File("silent.mp4");
  ASSERT_EQ(QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=64x48:rate=25", "-t", "1", "-c:v", "mpeg4",
                                         QString::fromStdString(silent)}),
            0);
  const std::string sound = File("tone.webm");
  ASSERT_TRUE(MakeVideo(sound, 1.0, {"-c:v", "libvpx", "-c:a", "libopus", "-ar", "48000"}));
  struct Case {
    std::string path;
    bool opens;
  };
  // The refusals differ in cause: a film without sound, a file that is no media, and a missing
  // file. The general reader has to agree with the decoder on each.
  const Case cases[] = {{silent, false}, {Text("letter.avi"), false}, {File("gone.mkv"), false}, {sound, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(AvAudioDecoder::Open(c.path, error) != nullptr, c.opens);
    EXPECT_EQ(platform::AudioFileReader::Open(c.path, false, error) != nullptr, c.opens);
    if (!c.opens) {
      EXPECT_FALSE(error.empty());
    }
  }
  struct Name {
    const char* path;
    bool video;
  };
  // None of these files is made, so the name alone decides. Upper and lower case count alike, and
  // a bare mp4 without a dot is no extension.
  for (const Name& n : {Name{"/a/b.MP4", true}, Name{"c.webm", true}, Name{"d.Wmv", true}, Name{"e.mpg", true},
                        Name{"f.mp3", false}, Name{"g.wav", false}, Name{"mp4", false}})
    EXPECT_EQ(AvAudioDecoder::IsVideoFileName(n.path), n.video) << n.path;
}

TEST_F(VideoLayer, TheMpvPlayerOpensSeeksAndRefusesWhatIsNoVideo) {
  SKIP_WITHOUT_FFMPEG();
  const std::string path = File("clip.mp4");
  ASSERT_TRUE(MakeVideo(path, 3.0, {"-c:v", "mpeg4", "-c:a", "aac"}));
  MpvVideoPlayer player(false);
  std::string error;
  // One player takes the three refusals and then the good file, so a failed Open must leave it
  // closed but usable.
  for (const std::string& bad : {std::string(), Text("letter.mp4"), File("gone.mp4")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(player.Open(bad, error));
    EXPECT_FALSE(player.IsOpen());
  }
  ASSERT_TRUE(player.Open(path, error)) << error;
  EXPECT_NEAR(player.Length(), 3.0, 0.1);
  EXPECT_EQ(player.State(), platform::VideoState::Stopped);
  player.Seek(1.5);
  // At 25 pictures a second, 1.5 s lies between those at 1.48 and 1.52, so Position gives the time
  // asked for, not a picture's.
  EXPECT_DOUBLE_EQ(player.Position(), 1.5);
  player.Run();
  EXPECT_EQ(player.State(), platform::VideoState::Running);
  player.Pause();
  EXPECT_EQ(player.State(), platform::VideoState::Paused);
  player.Close();
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(player.Length(), 0.0);
}

// Waits on the player's own events (its picture, its end), never on a set time.
TEST_F(VideoLayer, TheMpvPlayerDrawsIntoItsOwnerAndTellsItsEnd) {
  SKIP_WITHOUT_FFMPEG();
  const std::string path = File("short.mp4");
  ASSERT_TRUE(MakeVideo(path, 0.6, {"-c:v", "mpeg4", "-c:a", "aac"}));
  QWidget owner;
  owner.resize(160, 120);
  MpvVideoPlayer player(true);
  player.Place({0, 0, 160, 120});
  player.SetOwner(&owner);
  std::string error;
  ASSERT_TRUE(player.Open(path, error)) << error;
  EXPECT_TRUE(player.PictureVisible());

  // Samples every fourth pixel both ways, 40 x 30 = 1200 points of the owner at a scale of 1, and
  // counts those with a grey level above 64.
  const auto litPixels = [&] {
    const QImage shot = owner.grab().toImage();
    int lit = 0;
    for (int y = 0; y < shot.height(); y += 4)
      for (int x = 0; x < shot.width(); x += 4) lit += qGray(shot.pixel(x, y)) > 64;
    return lit;
  };
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (litPixels() > 100) loop.quit();
  });
  poll.start(20);
  // Caps the wait, so a picture that never comes fails the check below instead of hanging the
  // test. Run has not been called yet: the picture has to show while the player is stopped.
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  loop.exec();
  // Left running, the timer would find the picture still lit and end the second loop before the
  // film does.
  poll.stop();
  EXPECT_GT(litPixels(), 100);

  int ends = 0;
  // Set before Run so that the end of so short a film cannot be missed. Each notice empties the
  // event queue, and only completions are counted.
  player.SetNotify([&] {
    int code = 0;
    while (player.GetEvent(code)) ends += code == platform::kVideoComplete;
    loop.quit();
  });
  player.Run();
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(ends, 1);
}
