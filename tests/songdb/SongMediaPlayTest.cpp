// What a song's Media column brings when the song is loaded from the grid and played as the
// program does: a second audio track on player 17 or a MIDI second track on the sequencer,
// both with the deck; a companion video behind the song's lyrics; and the volume a row
// without one plays at.
#include <gtest/gtest.h>

#include <QImage>

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "StoredSong.h"
#include "app/LockFlags.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/Video_Files.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "platform/RecordingVideoPlayer.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"

namespace {

using audio::AudioPlayerState;
constexpr int16_t kSecondTrack = 17;

// Built before the App, so that its layers can leave the video players here.
struct VideoPlayersHolder {
  platform::RecordingVideoPlayers* players = nullptr;
};

class SongMedia : private VideoPlayersHolder, public StoredSong {
 protected:
  SongMedia()
      : StoredSong([holder = static_cast<VideoPlayersHolder*>(this)](PlatformLayers& layers) {
          auto players = std::make_unique<platform::RecordingVideoPlayers>();
          holder->players = players.get();
          layers.video = std::move(players);
        }) {
    S().DelayMS = 0;
    S().AudioMVOL = 100;
    S().AudioMVOL2 = 100;
    S().AudioSil = false;
    S().VideoASSt = 0;
  }

  std::string File(const std::string& name) { return songs.file(name); }
  std::string Demo(const std::string& name) { return JoinPath(app().folders().DemoSongs(), name); }

  // A row of the given type naming `media`, loaded from the grid and started with Play.
  void PlayFromGrid(const std::string& path, const std::string& type, const Columns& columns) {
    Columns row = {{"Type", type}};
    row.insert(row.end(), columns.begin(), columns.end());
    const int32_t id = AddSong(row);
    ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{"Stored", path, type, id, 0, ""}));
    W().vbkPLAY_Click();
  }

  audio::AudioComponent& Ac() { return app().audioComponent(); }
  int16_t Deck() { return app().audioState().ActiveDeck; }
  // The loudest sample of a pull of the null device.
  float Peak(int frames) {
    const std::vector<float> out = audio().pull(frames);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
  }
  // The live video players that were asked to play `path`.
  int VideosPlaying(const std::string& path) {
    int playing = 0;
    for (platform::RecordingVideoPlayer* p : VideoPlayersHolder::players->Live()) {
      const auto& calls = p->calls();
      if (p->path() == path && std::find(calls.begin(), calls.end(), "run") != calls.end()) ++playing;
    }
    return playing;
  }
  // Some row of the lyric area holds a coloured (sung) part.
  // Pixels of one colour in the strip picture the window shows over the video.
  int StripPixels(int32_t bgr) {
    const QImage& strip = app().karEngine().StripCanvas().Image();
    EXPECT_EQ(strip.size(), W().PictureLogVid->size());
    const QRgb colour = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width(); ++x) n += strip.pixel(x, y) == colour;
    return n;
  }
  bool SomethingSung() {
    for (const auto& row : app().lyricModel().RowText)
      if (!row[kRowSung].empty()) return true;
    return false;
  }
};

TEST_F(SongMedia, AnAudioSongsSecondTrackPlaysOnPlayerSeventeenWithTheDeck) {
  const std::string song = File("song.wav"), second = File("second.wav");
  WriteConstantWav(song, 44100 * 4, 0.1f);
  WriteConstantWav(second, 44100 * 4, 0.2f);
  PlayFromGrid(song, "WAV", {{"Volume", int64_t{100}}, {"Media", second}});
  ASSERT_TRUE(Ac().IsLoaded(kSecondTrack));
  EXPECT_EQ(Ac().State(kSecondTrack), AudioPlayerState::Playing);
  const std::vector<float> out = audio().pull(4410);
  EXPECT_NEAR(out[2000], 0.1f + 0.2f, 1e-3) << "the song and its second track sound together";
  EXPECT_EQ(Ac().Position(kSecondTrack), Ac().Position(Deck()));

  // A seek moves both; a stop stops both.
  W().vbkFF->click();
  EXPECT_EQ(Ac().Position(kSecondTrack), Ac().Position(Deck()));
  W().vbkSTOP_Click();
  EXPECT_NE(Ac().State(kSecondTrack), AudioPlayerState::Playing);
}

TEST_F(SongMedia, AnAudioSongsMidiSecondTrackPlaysOnTheSequencerWithTheDeck) {
  const std::string song = File("song.wav");
  WriteConstantWav(song, 44100 * 4, 0.1f);
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000);
  for (int i = 0; i < 8; ++i) smf.NoteOn(i == 0 ? 0 : 240, 1, 60 + i, 90).NoteOff(240, 1, 60 + i);
  const std::string midi = Song("second.mid", smf.Bytes());
  PlayFromGrid(song, "WAV", {{"Media", midi}});
  EXPECT_EQ(app().playlist().CurrentSong.kind, 2) << "the song is the audio song";
  EXPECT_GE(M().eventList().Count, 16) << "the track's notes are the sequencer's events";
  ASSERT_TRUE(bool(app().timer().state().Running));
  EXPECT_EQ(Ac().State(Deck()), AudioPlayerState::Playing);
  Tick(60);
  EXPECT_FALSE(SentSince(0x90, 0x9F).empty()) << "the track's notes are played";

  W().vbkFF->click();
  EXPECT_NEAR(app().songClock().Clock.load(), Ac().Position(Deck()), 20) << "a step moves both";
}

TEST_F(SongMedia, AMidiSongsSecondAudioTrackPlaysOnPlayerSeventeen) {
  const std::string second = File("second.wav");
  WriteConstantWav(second, 44100 * 4, 0.2f);
  PlayFromGrid(TwoChannelSong(), "MID", {{"Media", second}});
  ASSERT_TRUE(Ac().IsLoaded(kSecondTrack));
  EXPECT_EQ(Ac().State(kSecondTrack), AudioPlayerState::Playing);
  EXPECT_NEAR(audio().pull(4410)[2000], 0.2f, 1e-3);
  M().StopAll();
  EXPECT_NE(Ac().State(kSecondTrack), AudioPlayerState::Playing);
}

// The video is played behind the song, the lyric strip stands over it and the song's lyrics
// move on with the display tick.
TEST_F(SongMedia, ACompanionVideoPlaysBehindTheLyricsOfAnAudioOrAMidiSong) {
  const std::string video = File("clip.mp4");
  std::ofstream(video, std::ios::binary) << "a video the recording players take as it is";
  struct Case {
    std::string song, type;
    bool audio;
  };
  const Case cases[] = {{Demo("Mary Had a Little Lamb (audio).mp3"), "MP3", true},
                        {Demo("Frere Jacques.kar"), "KAR", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PlayFromGrid(c.song, c.type, {{"Media", video}});
    ASSERT_TRUE(app().songSettings().BackgroundVideo);
    EXPECT_GE(VideosPlaying(video), 1);
    EXPECT_TRUE(W().PictureLogVid->isVisibleTo(&W())) << "the lyric strip over the video";
    if (c.audio) {
      EXPECT_EQ(Deck(), 1);
      ASSERT_TRUE(app().lyricModel().AudioLyricsPresent);
      Ac().Seek(Deck(), 8000);
    } else {
      StartTimer(10);
      for (int i = 0; i < 10; ++i) Tick(40);
    }
    W().TimerLed_Tick();
    EXPECT_TRUE(SomethingSung()) << "the lyrics move on with the song";
    EXPECT_GT(StripPixels(S().BackText[0]), 0) << "the line stands in the strip";
    EXPECT_GT(StripPixels(S().ColoreKaraoke[0]), 0) << "its sung part coloured";
    M().StopAll();
    EXPECT_EQ(VideosPlaying(video), 0) << "the video stops with the song";
  }
}

// A song after one with a companion video has none of its own unless its row says so: its
// lyrics are drawn on the window, not into the strip over a video that does not play.
TEST_F(SongMedia, ASongWithASecondTrackAfterOneWithAVideoHasNoVideo) {
  const std::string video = File("clip.mp4");
  std::ofstream(video, std::ios::binary) << "a video the recording players take as it is";
  const std::string second = File("second.wav");
  WriteConstantWav(second, 44100 * 2, 0.2f);
  struct Case {
    std::string song, type;
  };
  const Case cases[] = {{Demo("Mary Had a Little Lamb (audio).mp3"), "MP3"}, {Demo("Frere Jacques.kar"), "KAR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PlayFromGrid(c.song, c.type, {{"Media", video}});
    ASSERT_TRUE(app().songSettings().BackgroundVideo);
    M().StopAll();
    PlayFromGrid(c.song, c.type, {{"Media", second}});
    EXPECT_FALSE(app().songSettings().BackgroundVideo);
    EXPECT_FALSE(app().songSettings().BookedVideoFlag);
    M().StopAll();
  }
}

TEST_F(SongMedia, AnAudioSongWhoseRowHasNoVolumePlaysAtFullVolume) {
  const std::string song = File("song.wav");
  WriteConstantWav(song, 44100 * 2, 0.5f);
  S().AudioVol = 30;
  app().lockFlags().volumeLock = false;
  PlayFromGrid(song, "WAV", {});
  EXPECT_EQ(S().AudioVol, 100);
  EXPECT_NEAR(Peak(4410), 0.5f, 1e-3);
}

}  // namespace
