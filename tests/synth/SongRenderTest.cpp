// The render of a MIDI file on the synthesizer's render stream: the file's messages timed by
// its tempo map over all its tracks, and a render that the program's end cuts short.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "support/AppFixture.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SongRender.h"

namespace {

namespace fs = std::filesystem;

// Two tracks: the tempo halves after one quarter note; notes on both tracks.
TEST(SongRenderRead, MessagesOfEveryTrackFallAtTheirTimeByTheTempoMap) {
  TempFolder dir;
  SmfBuilder smf(1, 480);
  smf.Track().Bpm(0, 120).Bpm(480, 60).Meta(960, 0x2F, "").NoEndOfTrack();
  smf.Track().NoteOn(0, 1, 60, 100).NoteOn(480, 2, 62, 90).NoteOff(480, 1, 60).Msg(0, {0xC2, 5});
  const std::string path = dir.file("song.mid");
  WriteFileBytes(path, smf.Bytes());
  std::string error;
  const std::optional<SongRender::Song> song = SongRender::ReadSong(path, error);
  ASSERT_TRUE(song) << error;
  struct Expected {
    int64_t frame;
    std::vector<uint8_t> bytes;
  };
  // 0.5 s for the first quarter at 120, then 1 s a quarter at 60.
  const Expected expected[] = {{0, {0x90, 60, 100}}, {22050, {0x91, 62, 90}}, {66150, {0x80, 60, 0}}, {66150, {0xC2, 5}}};
  ASSERT_EQ(song->messages.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const SongRender::Message& m = song->messages[i];
    EXPECT_EQ(m.frame, expected[i].frame);
    EXPECT_EQ(std::vector<uint8_t>(m.bytes.begin(), m.bytes.begin() + m.length), expected[i].bytes);
  }
  EXPECT_EQ(song->endFrame, 22050 + 44100 * 2) << "the end of the tempo track, after two quarters at 60";
}

TEST(SongRenderRead, AFileThatIsNotMidiIsRefusedWithItsReason) {
  TempFolder dir;
  const std::string path = dir.file("not.mid");
  WriteFileBytes(path, "RIFF....WAVE");
  std::string error;
  EXPECT_FALSE(SongRender::ReadSong(path, error));
  EXPECT_FALSE(error.empty());
}

class SongRenderApp : public AppFixture {};

// The program ends while a song renders: the render ends first, and leaves no file.
TEST_F(SongRenderApp, AProgramEndingDuringARenderLeavesNoFile) {
  constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!fs::exists(kSoundFont)) GTEST_SKIP() << "no TimGM6mb.sf2";
  app().synthEngine().StartSynthEngine(kSoundFont);
  SmfBuilder smf(1, 480);
  smf.Track().Bpm(0, 120);
  for (int beat = 0; beat < 64; ++beat) smf.NoteOn(0, 1, 60, 100).NoteOff(480, 1, 60);
  TempFolder dir;
  const std::string midi = dir.file("song.mid"), wav = dir.file("song.wav");
  WriteFileBytes(midi, smf.Bytes());
  SongRender& render = app().synthEngine().songRender();
  ASSERT_EQ(render.Open(midi), 0);
  ASSERT_TRUE(render.Render(wav));
  QCoreApplication::processEvents();
  ASSERT_TRUE(render.Rendering()) << "32 s of song take more than one slice";
  Restart();
  EXPECT_FALSE(fs::exists(wav));
  EXPECT_FALSE(fs::exists(wav + ".part"));
}

}  // namespace
