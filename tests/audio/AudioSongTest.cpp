// Audio songs through the audio engine: loading on alternating decks, the start and its
// delay, seeks at a tempo, levels, tempo and pitch heard on the null device, and the load
// through the program's song-loader seam. What a song's row holds (its second track, its
// companion video, its tempo and locators) comes from a row of the working database, loaded
// as the song grid hands the song over.
#include <QCoreApplication>
#include <QKeyEvent>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "AudioFixture.h"
#include "support/LocalWebServer.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "karaoke/StoreLyrics.h"
#include "karaoke/mCDGFile.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/RecordedDisplay.h"
#include "support/SmfBuilder.h"
#include "support/SongRows.h"

using audio::AudioPlayerState;

namespace {

// What the engine shows of an audio song, besides what every song shows.
struct AudioShown : RecordedDisplay {
  using RecordedDisplay::RecordedDisplay;
  std::string audioTempo;
  std::string key = "unset";
  std::optional<int32_t> secondTrack;
  std::optional<int32_t> vocalRemover;
  int eqResets = 0;
  void AudioTempoShown(const std::string& text) override { audioTempo = text; }
  void KeyNameShown(const std::string& k) override { key = k; }
  void SecondTrackShown(int32_t value, bool) override { secondTrack = value; }
  void VocalRemoverShown(int32_t level) override { vocalRemover = level; }
  void EqReset() override { ++eqResets; }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A sound file in one of libsndfile's formats (WAV, FLAC, OGG Vorbis).
void WriteSoundFile(const std::string& path, int format, int64_t frames, float value) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  std::vector<float> data(size_t(frames) * 2, value);
  sf_writef_float(f, data.data(), frames);
  sf_close(f);
}

}  // namespace

class AudioSongs : public AudioFixture {
 protected:
  AudioSongs() { S().Autostart = 0; S().DelayMS = 0; S().AudioMVOL = 100; S().AudioMVOL2 = 100; S().AudioVol = 100; }

  AudioEngine& E() { return app().audioEngine(); }
  AudioSongState& A() { return app().audioState(); }

  // A mono WAV at a low rate, cheap to make however long.
  std::string LongWav(const std::string& name, int seconds) {
    WriteWav(File(name), int64_t(seconds) * 8000, 8000, 1, [](int64_t, int) { return 0.25f; }, true);
    return File(name);
  }
  std::string ToneWav(const std::string& name, int ms, double hz, int silentMs = 0) {
    const int64_t silent = int64_t(silentMs) * 44100 / 1000;
    WriteWav(File(name), silent + int64_t(ms) * 44100 / 1000, 44100, 2, [&](int64_t i, int) {
      return i < silent ? 0.0f : float(0.5 * std::sin(2 * M_PI * hz * double(i - silent) / 44100.0));
    });
    return File(name);
  }

  // A row of the working database (made on first use, as an installed program has it) for an
  // audio song of `type`, holding `columns`; its ID.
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
  // The song with the row `id` loaded as the song grid hands it to the loaders.
  bool LoadStored(const std::string& path, const std::string& type, int32_t id) {
    return app().songLoaders().LoadListSong(SongCell{"Stored", path, type, id, 0, ""});
  }

  // CD+G graphics beside the song (empty packets): the start opens them.
  void CdgBeside(const std::string& song) {
    WriteFileBytes(song.substr(0, song.size() - 3) + "cdg", std::string(24 * 300, '\0'));
  }
  // Timed lyrics for the song in STORE: a syllable every `everyMs` up to `lastMs`.
  void StoredLyricsFor(const std::string& songName, int32_t everyMs, int32_t lastMs) {
    std::string bytes;
    for (int32_t t = 0; t <= lastMs; t += everyMs) {
      const auto u = static_cast<uint32_t>(t);
      bytes += {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
      std::string text = "la ";
      text.resize(32, '\0');
      bytes += text;
    }
    std::filesystem::create_directories(app().folders().Store());
    WriteFileBytes(StoredLyricPath(app().folders().Store(), songName, "ltl"), bytes);
  }
  // The syllables the lyrics have passed.
  int32_t SyllablesSung() { return app().karEngine().AudioSyllables.CurrentSyllable; }
  mCDGFile& Cdg() { return app().cdg(); }

  AudioShown shown{app().midi()};

 private:
  std::unique_ptr<SongRows> rows_;
};

TEST_F(AudioSongs, LoadsFlipTheDeckAndACompanionVideoAlwaysTakesDeckOne) {
  const std::string a = ConstantWav("a.wav", 4410, 0.1f), b = ConstantWav("b.wav", 4410, 0.2f);
  const std::string video = File("clip.mp4");
  WriteFileBytes(video, "a video that no start plays here");
  struct Case {
    bool video;
    std::vector<int> decks;
  };
  const Case cases[] = {{false, {1, 0, 1}}, {true, {1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.video ? "with a companion video" : "plain");
    A().ActiveDeck = 0;
    const SongRows::Columns media = c.video ? SongRows::Columns{{"Media", video}} : SongRows::Columns{};
    const int32_t rowA = AddRow("WAV", media), rowB = AddRow("WAV", media);
    std::vector<int> decks;
    for (const auto& [path, id] : {std::pair{a, rowA}, std::pair{b, rowB}, std::pair{a, rowA}}) {
      ASSERT_TRUE(LoadStored(path, "WAV", id));
      EXPECT_EQ(app().songSettings().BackgroundVideo, c.video);
      decks.push_back(A().ActiveDeck);
      EXPECT_TRUE(ac().IsLoaded(A().ActiveDeck));
    }
    EXPECT_EQ(decks, c.decks);
  }
}

TEST_F(AudioSongs, AMissingFileChangesNothingButTheStatus) {
  const std::string a = ConstantWav("a.wav", 4410, 0.1f);
  E().LoadAudioSong(a);
  const uint8_t deck = A().ActiveDeck;
  E().LoadAudioSong(File("gone.mp3"));
  EXPECT_EQ(shown.status, "File Not Found. -" + File("gone.mp3"));
  EXPECT_EQ(A().ActiveDeck, deck);
  EXPECT_EQ(A().Path, a);
  EXPECT_EQ(shown.nowPlaying->title, "a");
}

TEST_F(AudioSongs, AnHttpAddressInAnyCaseIsStreamedAndGetsNoCompanions) {
  const std::string body = ReadAll(ConstantWav("served.wav", 22050, 0.3f));
  LocalWebServer server;
  server.Serve("*", body);
  // Side files that the companions step would find for either song.
  std::filesystem::create_directories(app().folders().Store());
  for (const char* name : {"song.wav.ltl", "served.wav.ltl"})
    std::ofstream(app().folders().Store() + "/" + name) << "x";
  // A preload of the same address on the same deck still opens the stream afresh.
  A().NextAudioPreloaded = -1;
  const std::string url = "hTTp://127.0.0.1:" + std::to_string(server.port()) + "/song.wav";
  A().PreloadedPath = url;
  A().PreloadedDeck = 1;
  S().Autostart = 1;
  E().LoadAudioSong(url);
  EXPECT_TRUE(A().IsUrl);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(ac().Length(A().ActiveDeck), 500);
  EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Playing);
  EXPECT_FALSE(E().HasStoreLyrics) << "a stream looked for companions";
  const auto out = Pull(441);
  EXPECT_NEAR(out[200], 0.3f, 1e-4);

  // A file on disk gets them.
  E().LoadAudioSong(File("served.wav"));
  EXPECT_FALSE(A().IsUrl);
  EXPECT_TRUE(E().HasStoreLyrics);
}

TEST_F(AudioSongs, WithoutAutostartTheSongWaitsTitledAndThePlayWaitsTheDelayOnce) {
  S().DelayMS = 300;
  clock().set(1000);
  const std::string path = ConstantWav("quiet song.wav", 44100, 0.1f);
  E().LoadAudioSong(path);
  EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Stopped);
  ASSERT_TRUE(shown.nowPlaying);
  EXPECT_EQ(shown.nowPlaying->title, "quiet song");
  EXPECT_EQ(shown.nowPlaying->seconds, 1);
  EXPECT_EQ(shown.audioTempo, "-");
  EXPECT_EQ(shown.savable, false);
  EXPECT_TRUE(shown.displayTick);

  const double loadedAt = clock().NowMs();
  E().PlayAudioSong();
  EXPECT_EQ(clock().NowMs(), loadedAt + 300) << "the wait ran on the App's clock";
  ASSERT_FALSE(shown.waitTexts.empty());
  EXPECT_EQ(shown.waitTexts.front(), "Milliseconds to wait before the start  - 300");
  EXPECT_FALSE(shown.waitVisible);
  EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Playing);
  EXPECT_EQ(shown.playStarts, 1);

  // Play while playing: back to the start, no second wait.
  Pull(4410);
  E().PlayAudioSong();
  EXPECT_EQ(clock().NowMs(), loadedAt + 300);
  EXPECT_EQ(ac().Position(A().ActiveDeck), 0);
  EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Playing);
}

TEST_F(AudioSongs, EscDuringTheStartDelayStartsNothing) {
  S().DelayMS = 500;
  clock().set(1000);
  E().LoadAudioSong(ConstantWav("a.wav", 44100, 0.1f));
  const double loadedAt = clock().NowMs();
  QObject anywhere;
  QCoreApplication::postEvent(&anywhere, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  E().PlayAudioSong();
  EXPECT_LT(clock().NowMs(), loadedAt + 500) << "Esc ended the wait";
  EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Stopped);
  EXPECT_EQ(shown.playStarts, 0);
  EXPECT_FALSE(shown.waitVisible);
  EXPECT_NE(A().LoadTick, 0) << "the next play waits what is left";
}

TEST_F(AudioSongs, LevelsTempoAndPitchReachThePlayersAsTheyAreScaled) {
  const std::string song = ConstantWav("a.wav", 44100, 0.1f);
  ASSERT_TRUE(LoadStored(song, "WAV", AddRow("WAV", {{"Media", ConstantWav("second.wav", 44100, 0.1f)}})));
  ASSERT_TRUE(ac().IsLoaded(17));
  const int16_t deck = A().ActiveDeck;
  struct Case {
    const char* name;
    std::function<void()> act;
    std::function<double()> read;
    double expected;
  };
  const Case cases[] = {
      {"volume 50 at master 80", [&] { S().AudioMVOL = 80; E().SetPlayerVolume(deck, 50); }, [&] { return ac().Volume(deck); }, 40},
      {"second track at its own master", [&] { S().AudioMVOL2 = 60; E().SetPlayerVolume(17, 50); }, [&] { return ac().Volume(17); }, 30},
      {"player 18 is left alone", [&] { E().SetPlayerVolume(18, 50); }, [&] { return ac().Volume(18); }, 100},
      {"gain 100", [&] { E().SetPlayerGain(deck, 100); }, [&] { return ac().Gain(deck); }, 100},
      {"gain 101", [&] { E().SetPlayerGain(deck, 101); }, [&] { return ac().Gain(deck); }, 102},
      {"gain 150", [&] { E().SetPlayerGain(deck, 150); }, [&] { return ac().Gain(deck); }, 200},
      {"tempo 1.10", [&] { E().ApplyAudioTempo(1.10f); }, [&] { return ac().TempoFactor(deck); }, 1.10},
      {"tempo +90 %", [&] { E().ApplyAudioTempo(1.90f); }, [&] { return ac().TempoFactor(deck); }, 1.90},
      {"tempo -90 %", [&] { E().ApplyAudioTempo(0.10f); }, [&] { return ac().TempoFactor(deck); }, 0.10},
      {"tempo +91 % resets", [&] { A().TempoFactor = 1.91f; E().ApplyAudioTempo(1.91f); }, [&] { return ac().TempoFactor(deck); }, 1.0},
      {"tempo -91 % resets the factor", [&] { A().TempoFactor = 0.09f; E().ApplyAudioTempo(0.09f); }, [&] { return A().TempoFactor; }, 1.0},
      {"transposition -2 tuned +15 cents", [&] { app().songSettings().AudioTransposition = -2; S().AUDIOTUNE = 15; E().ApplyAudioPitch(); }, [&] { return ac().Pitch(deck); }, -1.85},
      {"the same on player 17", [] {}, [&] { return ac().Pitch(17); }, -1.85},
      {"vocal remover 70", [&] { E().SetVocalRemover(uint8_t(deck), 70); }, [&] { return ac().VocalRemover(deck); }, 70},
      {"vocal remover 101 sends nothing", [&] { E().SetVocalRemover(uint8_t(deck), 101); }, [&] { return ac().VocalRemover(deck); }, 70},
      {"vocal remover 0", [&] { E().SetVocalRemover(uint8_t(deck), 0); }, [&] { return ac().VocalRemover(deck); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_NEAR(c.read(), c.expected, 1e-5);
  }
  EXPECT_EQ(A().VocalRemoverLevel, 0);
}

// The song's row gives the tempo and the second track; the CD+G graphics and the timed lyrics
// beside the song come with its start.
TEST_F(AudioSongs, ASeekAtATempoKeepsDeckSecondTrackMidiAndLyricsOnOneSongTime) {
  S().OFFSETKAR = 0;
  const std::string song = LongWav("song.wav", 70);
  const std::string second = LongWav("second.wav", 70);
  const std::string midi = File("second.mid");
  {
    std::ofstream out(midi, std::ios::binary);
    out << SmfBuilder(0, 480).Bpm(0, 120).NoteOn(0, 0, 60, 90).NoteOff(480 * 150, 0, 60).Bytes();
  }
  CdgBeside(song);
  StoredLyricsFor("song.wav", 2500, 67500);
  // The syllables that start before `ms`.
  const auto sungBefore = [](int32_t ms) { return (ms + 2499) / 2500; };
  ASSERT_TRUE(LoadStored(song, "WAV", AddRow("WAV", {{"TempoP", 120.0}, {"Media", second}})));
  ASSERT_TRUE(ac().IsLoaded(17));
  EXPECT_FLOAT_EQ(A().TempoFactor, 1.20f);
  EXPECT_NEAR(ac().TempoFactor(A().ActiveDeck), 1.20, 1e-6);
  E().PlayAudioSong();
  ASSERT_TRUE(Cdg().IsOpen());
  ASSERT_TRUE(app().lyricModel().AudioLyricsPresent);

  struct Case {
    int32_t seekTo, displayedAt;
    bool cdgRewound;
  };
  const Case cases[] = {{60000, 10000, false}, {20000, 60000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seekTo);
    // The display tick has shown the song and drawn its graphics up to here.
    A().AudioPosition = c.displayedAt;
    Cdg().AdvanceCdg(c.displayedAt);
    E().SeekAudio(c.seekTo, false);
    EXPECT_EQ(ac().Position(A().ActiveDeck), c.seekTo) << "song time on the deck";
    EXPECT_EQ(ac().Position(17), c.seekTo) << "the second track plays unstretched";
    EXPECT_EQ(A().LyricPositionMs, c.seekTo);
    EXPECT_EQ(SyllablesSung(), sungBefore(c.seekTo)) << "the lyrics are brought to the song time";
    EXPECT_EQ(Cdg().Clock(), c.cdgRewound ? 0 : c.displayedAt) << "only going back rewinds the graphics";
    EXPECT_FALSE(app().playState().Busy);
  }

  // The start skips the lyric re-sync of its seek.
  E().SeekAudio(5000, true);
  EXPECT_EQ(ac().Position(A().ActiveDeck), 5000);
  EXPECT_EQ(SyllablesSung(), sungBefore(20000));

  // A row with a MIDI second track instead: the sequencer goes to the deck's pace.
  ASSERT_TRUE(LoadStored(song, "WAV", AddRow("WAV", {{"TempoP", 120.0}, {"Media", midi}})));
  ASSERT_TRUE(bool(app().playState().CompanionMidi));
  EXPECT_EQ(A().SecondAudioTrack, 0);
  EXPECT_GT(app().midi().eventList().Count, 0) << "the track's notes are the sequencer's events";
  E().SeekAudio(60000, false);
  EXPECT_EQ(ac().Position(A().ActiveDeck), 60000);
  EXPECT_EQ(app().songClock().Clock.load(), 50000);
  E().SeekAudio(20000, false);
  // Played on, the deck reports song time: 1,000 ms of output is 1,200 ms of song.
  ac().Play(A().ActiveDeck);
  Pull(44100);
  EXPECT_NEAR(ac().Position(A().ActiveDeck), 20000 + 1200, 30);
}

TEST_F(AudioSongs, StepsMoveTheSecondTrackAlongAndOnlyGoingBackRestartsTheCdg) {
  S().FFAudioMs = 5000;
  ac().SetStepLength(0, 5000);
  ac().SetStepLength(1, 5000);
  const std::string song = LongWav("song.wav", 30);
  CdgBeside(song);
  ASSERT_TRUE(LoadStored(song, "WAV", AddRow("WAV", {{"Media", LongWav("second.wav", 30)}})));
  ASSERT_TRUE(ac().IsLoaded(17));
  E().PlayAudioSong();
  ASSERT_TRUE(Cdg().IsOpen());
  E().SeekAudio(10000, true);
  struct Case {
    const char* name;
    bool forward;
    int32_t at;
    bool cdgRewound;
  };
  const Case cases[] = {{"forward", true, 15000, false}, {"back", false, 10000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The graphics drawn up to where the song stands.
    const int32_t drawn = ac().Position(A().ActiveDeck);
    Cdg().AdvanceCdg(drawn);
    c.forward ? E().FastForwardAudio() : E().RewindAudio();
    EXPECT_EQ(ac().Position(A().ActiveDeck), c.at);
    EXPECT_EQ(ac().Position(17), c.at);
    EXPECT_EQ(A().LyricPositionMs, c.at);
    EXPECT_EQ(Cdg().Clock(), c.cdgRewound ? 0 : drawn);
  }
}

TEST_F(AudioSongs, TempoShortensAToneWithoutMovingItsPitchAndPitchMovesItAlone) {
  S().NoDistTempoMp3 = true;
  struct Case {
    const char* name;
    float tempo;
    int32_t semitones;
    double lengthMs, hz;
  };
  const Case cases[] = {{"tempo 1.10", 1.10f, 0, 909, 440},
                        {"pitch +12", 1.0f, 12, 1000, 880},
                        {"pitch -12", 1.0f, -12, 1000, 220},
                        {"tempo 1.10 and pitch -2", 1.10f, -2, 909, 392}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E().LoadAudioSong(ToneWav("tone.wav", 1000, 440));
    A().TempoFactor = c.tempo;
    E().ApplyAudioTempo(c.tempo);
    app().songSettings().AudioTransposition = c.semitones;
    E().ApplyAudioPitch();
    ac().Play(A().ActiveDeck);
    std::vector<float> left;
    while (ac().State(A().ActiveDeck) == AudioPlayerState::Playing && left.size() < 3 * 44100) {
      const auto out = Pull(1024);
      for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    }
    size_t last = left.size();
    while (last > 0 && std::fabs(left[last - 1]) < 0.01f) --last;
    EXPECT_NEAR(last * 1000.0 / 44100, c.lengthMs, c.lengthMs * 0.03);
    // Rising zero crossings over the steady middle.
    const size_t from = last / 4, to = last * 3 / 4;
    int rising = 0;
    for (size_t i = from + 1; i < to; ++i)
      if (left[i - 1] < 0 && left[i] >= 0) ++rising;
    EXPECT_NEAR(rising * 44100.0 / double(to - from), c.hz, c.hz * 0.02);
  }
}

// The start locator is the song's own, from its row of locators; the override is the start
// position the audio component hands over after the load.
TEST_F(AudioSongs, TheStartPositionComesFromTheOverrideTheLocatorOrTheSilence) {
  S().AudioSil = true;
  const std::string late = ToneWav("late.wav", 500, 440, 800);
  struct Case {
    const char* name;
    int32_t override, locator;
    bool groove;
    int32_t lo, hi;
    bool lyricSync = false;
  };
  const Case cases[] = {
      {"the leading silence", 0, 0, false, 795, 805},
      {"a start locator wins", 0, 300, false, 300, 300},
      {"an override wins over both", 450, 300, false, 450, 450},
      {"a groove starts at its start", 0, 0, true, 0, 0},
      {"a lyric sync starts where the deck stands", 450, 300, false, 450, 450, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string type = c.groove ? "AGV" : "WAV";
    const int32_t id = AddRow(type, {{"Locators", int64_t{c.locator ? 1 : 0}}});
    if (c.locator) AddLocatorRow(id, {{"Loc1", int64_t{c.locator}}, {"StartLoc", int64_t{1}}});
    ASSERT_TRUE(LoadStored(late, type, id));
    A().StartOverrideMs = c.override;
    app().syncro().SyncActive = c.lyricSync;
    E().PlayAudioSong();
    app().syncro().SyncActive = false;
    EXPECT_GE(A().StartMs, c.lo);
    EXPECT_LE(A().StartMs, c.hi);
    EXPECT_NEAR(ac().Position(A().ActiveDeck), c.lyricSync ? 0 : A().StartMs, 1);
    EXPECT_EQ(A().StartOverrideMs, 0) << "used up";
    EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Playing);
  }
}

TEST_F(AudioSongs, APreloadIsUsedOnlyForItsOwnSongOnItsOwnDeck) {
  const std::string booked = ConstantWav("booked.wav", 44100, 0.4f);
  const std::string other = ConstantWav("other.wav", 44100, 0.2f);
  S().Autostart = 1;
  struct Case {
    const char* name;
    std::function<void()> between;  // what happens after the preload, before the load
    std::string load;
    float heard;
  };
  const Case cases[] = {
      {"the booked song", [] {}, booked, 0.4f},
      {"another song after the booking", [] {}, other, 0.2f},
      {"the idle deck closed meanwhile", [&] { ac().Close(int16_t(1 - A().ActiveDeck)); E().ForgetPreload(); }, booked, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E().LoadAudioSong(ConstantWav("first.wav", 44100, 0.1f));
    E().PreloadNextAudio(booked);
    EXPECT_EQ(A().NextAudioPreloaded, -1);
    c.between();
    E().LoadAudioSong(c.load);
    const auto out = Pull(4410);
    EXPECT_NEAR(out[2000], c.heard, 1e-4);
    EXPECT_EQ(A().NextAudioPreloaded, 0);
  }

  // An asynchronous preload that fails leaves no mark.
  S().AsyncPreload = true;
  const std::string broken = File("broken.wav");
  std::ofstream(broken) << "not a sound";
  E().PreloadNextAudio(broken);
  EXPECT_TRUE(A().PreloadInProgress);
  ASSERT_TRUE(WaitFor("failed"));
  EXPECT_FALSE(A().PreloadInProgress);
  EXPECT_EQ(A().NextAudioPreloaded, 0);
}

// The file loader is one thread: a load stuck on a pipe that nobody writes holds every later
// asynchronous open back, so the booked song's preload is surely still under way.
TEST_F(AudioSongs, ABookedSongWhosePreloadIsStillUnderWayIsOpenedAgain) {
  const std::string first = ConstantWav("first.wav", 44100 * 3, 0.1f);
  const std::string booked = ConstantWav("booked.wav", 44100 * 2, 0.4f);
  const std::string pipe = File("stuck.wav");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  S().Autostart = 1;
  S().AsyncPreload = true;
  E().LoadAudioSong(first);
  ASSERT_TRUE(ac().OpenAsync(6, pipe));
  E().PreloadNextAudio(booked);
  ASSERT_TRUE(A().PreloadInProgress);
  E().LoadAudioSong(booked);
  EXPECT_EQ(A().LengthMs[0], 2000) << "the length of the song the deck held before";
  EXPECT_EQ(shown.nowPlaying->seconds, 2);
  const auto out = Pull(4410);
  EXPECT_NEAR(out[2000], 0.4f, 1e-4) << "the deck plays the booked song";
  // Each open of the pipe for writing lets a reader of it see its end, until the stuck load
  // has given up.
  std::atomic<bool> given{false};
  std::thread writer([&] {
    while (!given) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(WaitFor("failed"));
  given = true;
  writer.join();
}

TEST_F(AudioSongs, ResetEqFlattensBothDecks) {
  for (int16_t deck : {0, 1})
    for (float centre : {200.0f, 1500.0f, 10000.0f}) ac().SetEqBand(deck, centre, 6.0f);
  E().ResetPlayerEq();
  for (int16_t deck : {0, 1})
    for (float centre : {200.0f, 1500.0f, 10000.0f}) EXPECT_EQ(ac().EqBand(deck, centre), 0.0f);
  EXPECT_EQ(shown.eqResets, 1);
}

TEST_F(AudioSongs, SongsOfEveryTypeLoadThroughTheSongLoaderAndPlay) {
  S().Autostart = 1;
  struct Case {
    const char* file;
    std::function<bool(const std::string&)> make;
  };
  const Case cases[] = {
      {"song one.wav", [&](const std::string& p) { WriteConstantWav(p, 88200, 0.25f); return true; }},
      {"song two.flac", [&](const std::string& p) { WriteSoundFile(p, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 88200, 0.25f); return true; }},
      {"song three.ogg", [&](const std::string& p) { WriteSoundFile(p, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 88200, 0.25f); return true; }},
      {"song four.mp3", [&](const std::string& p) {
         WriteConstantWav(File("four.wav"), 88200, 0.25f);
         return LameAvailable() && EncodeMp3(File("four.wav"), p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = File(c.file);
    if (!c.make(path)) continue;
    app().songLoaders().Load(SongLoaders::KindOf(path), path);
    EXPECT_EQ(A().Path, path);
    EXPECT_EQ(ac().State(A().ActiveDeck), AudioPlayerState::Playing);
    ASSERT_TRUE(shown.nowPlaying);
    EXPECT_EQ(shown.nowPlaying->title, Utility::FileNameFromPath(path, false));
    EXPECT_EQ(shown.nowPlaying->seconds, 2);
    EXPECT_EQ(shown.audioTempo, "-");
    EXPECT_EQ(app().playlist().CurrentSong.kind, 2);
    EXPECT_EQ(shown.playStarts, 1);
    shown.playStarts = 0;
    const auto out = Pull(8820);
    EXPECT_GT(std::fabs(out[8000]), 0.1f) << "it sounds";
  }
}
