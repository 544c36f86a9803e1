// Video songs: the load and its failures, the start, the stop, steps and seeks, the companion
// video, and the sound and volume that are deck 0's. What a song's row holds (its volume, its
// locators, the companion video of an audio song) comes from a row of the working database,
// loaded as the song grid hands the song over.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "app/SongLoaders.h"
#include "audio/CrossfadeState.h"
#include "audio/AudioEngine.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SongRows.h"
#include "video/VideoFixture.h"

using audio::AudioPlayerState;
using platform::VideoState;

namespace {
constexpr uint8_t kVideo = 3;
}

class VideoSongs : public VideoFixture {
 protected:
  // A row of the working database (made on first use, as an installed program has it) for a
  // song of `type`, holding `columns`; its ID.
  int32_t AddRow(const std::string& type, const SongRows::Columns& columns = {}) {
    if (!rows_) {
      InstallProgramFolders();
      rows_ = std::make_unique<SongRows>(app());
    }
    SongRows::Columns row = {{"Type", type}};
    row.insert(row.end(), columns.begin(), columns.end());
    return rows_->Add(row);
  }
  void AddLocatorRow(int32_t id, const SongRows::Columns& columns) { rows_->AddLocator(id, columns); }
  // The song with the row `id` loaded as the song grid hands it to the loaders (and started:
  // autostart is on).
  bool LoadStored(const std::string& path, const std::string& type, int32_t id) {
    return app().songLoaders().LoadListSong(SongCell{"Stored", path, type, id, 0, ""});
  }

 private:
  std::unique_ptr<SongRows> rows_;
};

TEST_F(VideoSongs, EveryContainerLoadsAndPlaysWithItsPictureAndItsSound) {
  SKIP_WITHOUT_FFMPEG();
  for (const VideoFormat& f : VideoFormats()) {
    SCOPED_TRACE(f.extension);
    const std::string path = File("clip." + f.extension);
    ASSERT_TRUE(MakeVideo(path, 2.0, f.codecs));
    V().LoadVideoSong(path);
    EXPECT_EQ(app().playlist().CurrentSong.kind, kVideo);
    EXPECT_EQ(A().ActiveDeck, 0);
    EXPECT_EQ(A().Path, path);
    EXPECT_NEAR(A().LengthMs[0], 2000, 150);
    EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
    ASSERT_NE(MainGraph(), nullptr);
    EXPECT_EQ(MainGraph()->path(), path);
    EXPECT_EQ(MainGraph()->State(), VideoState::Running);
    EXPECT_TRUE(MainGraph()->Muted());
    EXPECT_TRUE(view.pictureShown);
    // The tone of the video comes out of the decks' output.
    PullPeak(4096);
    EXPECT_GT(PullPeak(4096), 0.05f);
    EXPECT_EQ(shown.nowPlaying->title, "clip");
    EXPECT_EQ(shown.nowPlaying->seconds, 2);
  }
}

TEST_F(VideoSongs, AMissingFileChangesNothingButTheStatus) {
  SKIP_WITHOUT_FFMPEG();
  const std::string path = Video();
  V().LoadVideoSong(path);
  const auto graphCalls = MainGraph()->calls();
  V().LoadVideoSong(File("gone.mp4"));
  EXPECT_EQ(shown.status, "File Not Found. -" + File("gone.mp4"));
  EXPECT_EQ(A().Path, path);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  EXPECT_EQ(MainGraph()->path(), path);
  EXPECT_EQ(MainGraph()->calls(), graphCalls);
}

TEST_F(VideoSongs, AFileThatIsNoVideoSaysSoAndTheProgramRunsOn) {
  SKIP_WITHOUT_FFMPEG();
  const std::string good = Video();
  const std::string bad = File("letter.mp4");
  {
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("Dear friends, this is no film at all.\n", f);
    std::fclose(f);
  }
  players().refused.insert(bad);
  V().LoadVideoSong(good);
  const auto graphCalls = MainGraph()->calls();
  EXPECT_FALSE(V().LoadVideoSong(bad));
  EXPECT_EQ(shown.status, bad + " - The file holds no video that can be played.");
  // It is found out before anything is touched: the video before it plays on.
  EXPECT_EQ(app().playlist().CurrentSong.kind, kVideo);
  EXPECT_EQ(A().Path, good);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  ASSERT_NE(MainGraph(), nullptr);
  EXPECT_EQ(MainGraph()->path(), good);
  EXPECT_EQ(MainGraph()->calls(), graphCalls);
  // And the next load works.
  V().LoadVideoSong(good);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
}

// Only a file that opens neither way is refused: a video without sound plays its picture.
TEST_F(VideoSongs, AVideoWithoutSoundIsNotRefused) {
  SKIP_WITHOUT_FFMPEG();
  const std::string silent = File("silent.mp4");
  ASSERT_TRUE(MakeVideo(silent, 2.0, {"-c:v", "mpeg4", "-an"}));
  EXPECT_TRUE(V().LoadVideoSong(silent));
  EXPECT_EQ(A().Path, silent);
  ASSERT_NE(MainGraph(), nullptr);
  EXPECT_EQ(MainGraph()->path(), silent);
  EXPECT_EQ(MainGraph()->State(), VideoState::Running);
}

// The deck a video plays on may hold an earlier song's echo and reverb; a video with no
// effect of its own plays with none.
TEST_F(VideoSongs, AVideoWithNoEffectOfItsOwnPlaysWithNone) {
  SKIP_WITHOUT_FFMPEG();
  using audio::EffectType;
  const std::string clip = Video();
  const int32_t echoed =
      AddRow("MP4", {{"DrumEx1", SongRows::Coded(32, 0, {0xFF, 0xFF, 100, 100, 80, 1, 80, 3, 80, 2, 80, 4})}});
  const auto effects = [&] {
    return std::array<bool, 4>{ac().EffectOn(0, EffectType::Echo), ac().EffectOn(0, EffectType::Reverb),
                               ac().EffectOn(17, EffectType::Echo), ac().EffectOn(17, EffectType::Reverb)};
  };
  ASSERT_TRUE(LoadStored(clip, "MP4", echoed));
  ASSERT_EQ(effects(), (std::array<bool, 4>{true, true, true, true}));
  ASSERT_TRUE(LoadStored(clip, "MP4", 0));
  EXPECT_EQ(effects(), (std::array<bool, 4>{false, false, false, false}));
}

TEST_F(VideoSongs, PlayOnAPlayingVideoGoesBackToItsStartWithoutASecondPlay) {
  SKIP_WITHOUT_FFMPEG();
  V().LoadVideoSong(Video());
  PullPeak(44100);
  ASSERT_GT(ac().Position(0), 900);
  const size_t before = MainGraph()->calls().size();
  V().PlayVideoSong(0);
  EXPECT_EQ(ac().Position(0), 0);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  // The follower is run and brought to the start again, nothing more.
  EXPECT_EQ(std::vector<std::string>(MainGraph()->calls().begin() + long(before), MainGraph()->calls().end()),
            (std::vector<std::string>{"run", "seek 0"}));
}

TEST_F(VideoSongs, AStartLocatorStartsTheVideoAtItsPosition) {
  SKIP_WITHOUT_FFMPEG();
  const std::string path = Video();
  const int32_t id = AddRow("MP4", {{"Locators", int64_t{1}}});
  AddLocatorRow(id, {{"Loc1", int64_t{400}}, {"Loc2", int64_t{1500}}, {"StartLoc", int64_t{2}}});
  ASSERT_TRUE(LoadStored(path, "MP4", id));
  EXPECT_EQ(app().playlist().CurrentSong.kind, kVideo);
  EXPECT_NEAR(ac().Position(0), 1500, 30);
  EXPECT_DOUBLE_EQ(MainGraph()->Position(), 1.5);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
}

TEST_F(VideoSongs, StopClosesTheVideoUnlessACrossFadeRuns) {
  SKIP_WITHOUT_FFMPEG();
  V().LoadVideoSong(Video());
  app().crossfade().MixingActive.Set();
  V().StopVideoSong();
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  EXPECT_TRUE(Dx().state().main.open);
  EXPECT_TRUE(view.pictureShown);
  app().crossfade().MixingActive.Clear();
  V().StopVideoSong();
  EXPECT_FALSE(ac().IsLoaded(0));
  EXPECT_FALSE(Dx().state().main.open);
  EXPECT_TRUE(players().Live().empty());
  EXPECT_FALSE(view.pictureShown);
  EXPECT_EQ(shown.nowPlaying->title, "No Song Loaded");
}

TEST_F(VideoSongs, SeekPutsTheSoundAndEveryFollowerAtThePosition) {
  SKIP_WITHOUT_FFMPEG();
  S().NonNint2ndVideo = false;
  view.monitorShown = true;
  V().LoadVideoSong(Video(95.0, "long.mp4", 8000));
  V().SeekVideo(90500);
  EXPECT_NEAR(ac().Position(0), 90500, 30);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  ASSERT_TRUE(Dx().state().monitor.open);
  EXPECT_DOUBLE_EQ(MainGraph()->Position(), 90.5);
  EXPECT_DOUBLE_EQ(MonitorGraph()->Position(), 90.5);
  EXPECT_FALSE(app().playState().Busy);
}

TEST_F(VideoSongs, StepsMoveTheDeckAndTheFollowersGoWhereItStands) {
  SKIP_WITHOUT_FFMPEG();
  S().FFAudioMs = 3000;
  V().LoadVideoSong(Video(20.0, "twenty.mp4", 8000));
  ac().SetStepLength(0, 3000);
  struct Step {
    bool forward;
    int32_t at;
  };
  for (const Step& s : {Step{true, 3000}, Step{true, 6000}, Step{false, 3000}}) {
    s.forward ? V().FastForwardVideo() : V().RewindVideo();
    EXPECT_NEAR(ac().Position(0), s.at, 30);
    EXPECT_NEAR(MainGraph()->Position(), ac().Position(0) / 1000.0, 0.001);
    EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  }
  // A step while another move holds the busy flag does nothing.
  app().playState().Busy.Set();
  V().FastForwardVideo();
  EXPECT_NEAR(ac().Position(0), 3000, 30);
  app().playState().Busy.Clear();
}

TEST_F(VideoSongs, TheVideoVolumeIsDeckZerosAndAFadeStepLowersIt) {
  SKIP_WITHOUT_FFMPEG();
  const std::string path = Video();
  ASSERT_TRUE(LoadStored(path, "MP4", AddRow("MP4", {{"Volume", int64_t{80}}})));
  EXPECT_EQ(S().AudioVol, 80);
  EXPECT_FLOAT_EQ(ac().Volume(0), 80.0f);
  PullPeak(8192);
  const float full = PullPeak(8192);
  // A fade-out step sets the level of player 0.
  app().audioEngine().SetPlayerVolume(0, 20);
  EXPECT_FLOAT_EQ(ac().Volume(0), 20.0f);
  PullPeak(8192);
  EXPECT_NEAR(PullPeak(8192), full * 20.0f / 80.0f, 0.02f);
}

TEST_F(VideoSongs, PicturesFollowTheDecksStateAndPosition) {
  SKIP_WITHOUT_FFMPEG();
  V().LoadVideoSong(Video(10.0, "ten.mp4", 8000));
  platform::RecordingVideoPlayer* graph = MainGraph();
  struct Case {
    const char* name;
    std::function<void()> change;
    VideoState state;
    double position;
  };
  const Case cases[] = {
      {"the deck pauses", [&] { ac().Pause(0); }, VideoState::Paused, 0.0},
      {"the deck goes on", [&] { ac().Resume(0); }, VideoState::Running, 0.0},
      {"the picture drifts behind", [&] { ac().Seek(0, 4000); graph->Reach(2.0); }, VideoState::Running, 4.0},
      {"a small drift is left alone", [&] { graph->Reach(4.2); }, VideoState::Running, 4.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    V().FollowDeck();
    EXPECT_EQ(graph->State(), c.state);
    if (c.state == VideoState::Running) {
      EXPECT_NEAR(graph->Position(), c.position, 0.05);
    }
  }
}

TEST_F(VideoSongs, TheComponentPathDrawsInTheBandsOfTheMainPicture) {
  SKIP_WITHOUT_FFMPEG();
  S().VideoOnDx = false;
  V().InitVideoOutput();
  V().LoadVideoSong(Video());
  EXPECT_EQ(MainGraph(), nullptr);
  platform::RecordingVideoPlayer* picture = Picture(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->owner(), &view.picture);
  EXPECT_EQ(picture->State(), VideoState::Running);
  EXPECT_TRUE(picture->Muted());
  EXPECT_EQ(picture->Placement(), (platform::VideoRect{0, 72, 800, 456}));
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  // No picture of the component on a monitor that shows no videos.
  EXPECT_EQ(Picture(1), nullptr);
}

// The companion video of an audio song, named by the song's row and started with the song.
TEST_F(VideoSongs, CompanionVideoStripsAndLoopFollowTheSettings) {
  SKIP_WITHOUT_FFMPEG();
  const std::string path = Video();
  const std::string song = File("song.wav");
  WriteConstantWav(song, 44100 * 4, 0.1f);
  const auto play = [&](const std::string& media) { ASSERT_TRUE(LoadStored(song, "WAV", AddRow("WAV", {{"Media", media}}))); };
  struct Case {
    uint8_t videoAsst;
    std::optional<bool> main, monitor;
    bool video;
  };
  // 4 shows no companion videos at all: the strips the song before showed went with it, and
  // nothing shows them again.
  const Case cases[] = {{0, true, true, true},   {1, false, true, true}, {2, true, false, true},
                        {3, false, false, true}, {4, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.videoAsst));
    S().VideoASSt = c.videoAsst;
    view.mainStrip.reset();
    view.monitorStrip.reset();
    play(path);
    EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Playing);
    EXPECT_EQ(view.mainStrip, c.main);
    EXPECT_EQ(view.monitorStrip, c.monitor);
    if (c.video) {
      ASSERT_NE(MainGraph(), nullptr);
      EXPECT_EQ(MainGraph()->path(), path);
      EXPECT_EQ(MainGraph()->State(), VideoState::Running);
      // A companion video is never heard: the decks belong to the song.
      EXPECT_EQ(A().ActiveDeck, 1);
      EXPECT_FALSE(ac().IsLoaded(0));
    } else {
      EXPECT_TRUE(MainGraph() == nullptr || MainGraph()->State() != VideoState::Running);
    }
  }
  // Without the followers the component's picture loops only with "AssLoopVid".
  S().VideoASSt = 0;
  S().VideoOnDx = false;
  V().InitVideoOutput();
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looped" : "once");
    S().AssLoopVid = loop;
    play(path);
    ASSERT_NE(Picture(0), nullptr);
    EXPECT_EQ(Picture(0)->path(), path);
    EXPECT_EQ(Picture(0)->looping(), loop);
    EXPECT_EQ(Picture(0)->State(), VideoState::Running);
  }
  // A row naming a video that is not there: the song plays without one, and no video is loaded.
  const size_t statuses = view.statuses.size();
  play(File("gone.mp4"));
  EXPECT_EQ(A().Path, song);
  EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Playing);
  EXPECT_EQ(view.statuses.size(), statuses);
  EXPECT_EQ(Picture(0)->path(), path);
  EXPECT_NE(Picture(0)->State(), VideoState::Running);
}
