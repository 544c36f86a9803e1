// Which source an audio song's timed lyrics and chords come from: the side files in STORE,
// the tag blocks and synchronised lyrics inside the file, its Lyrics3 block; and a real load
// that shows the lyrics of a STORE side file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "support/LocalWebServer.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyricSong.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/StoreLyrics.h"
#include "karaoke/MelodyBarState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "support/Id3Builder.h"

namespace {

std::string Le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
}
// One side-file record: the time, then the text padded with zero bytes to `size`.
std::string Record(int32_t time, const std::string& text, size_t size) {
  std::string field = text;
  field.resize(size, '\0');
  return Le32(time) + field;
}
const std::string kStoredLyrics = Record(0, "Stored words", 32);
const std::string kStoredChords = Record(800, "Dm", 16);
// The tag blocks the lyric-sync tool appends: one line of lyrics, one chord.
const std::string kTagBlocks = "<LX5SYNCT>100|\rTagged words|/<LX5SYNCT><LX5CHORD>1500|Em|/<LX5CHORD>";

using id3::Lyrics3Block;
// `lines` synchronised lyric lines "Synced 1" ... in the ID3v2 tag.
std::string SyltTag(int lines) {
  std::vector<std::pair<uint32_t, std::string>> entries;
  for (int i = 1; i <= lines; ++i) entries.emplace_back(uint32_t(i * 100), "\nSynced " + std::to_string(i));
  return id3::Tag(id3::Frame("SYLT", id3::SyltBody(id3::Latin1, entries)));
}

class AudioCompanions : public AudioFixture {
 protected:
  AudioCompanions() {
    S().OFFSETKAR = 0;
    app().audioState().PlayLengthMs = 60000;
    std::filesystem::create_directories(app().folders().Store());
  }
  AudioEngine& E() { return app().audioEngine(); }
  LyricModel& M() { return app().lyricModel(); }

  std::string Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Side files in STORE for the song file named `songName`.
  void Store(const std::string& songName, bool lyrics, bool chords) {
    const std::string store = app().folders().Store();
    if (lyrics) Write(StoredLyricPath(store, songName, "ltl"), kStoredLyrics);
    if (chords) Write(StoredLyricPath(store, songName, "lcl"), kStoredChords);
  }
  // Every lyric line, joined with "/".
  std::string Lines() {
    std::string all;
    for (int32_t i = 0; i < 12; ++i)
      if (!M().Line(i).empty()) all += (all.empty() ? "" : "/") + M().Line(i);
    return all;
  }
  // The first timed chord's name, or "" when the song has none.
  std::string Chord() { return M().HasChords ? app().chordTable().Name(2) : std::string(); }
};

TEST_F(AudioCompanions, StoreFilesComeFirstAndTheFileItselfOnlyWhereItMayCarryTags) {
  struct Case {
    const char* what;
    const char* song;    // in the songs folder; its bytes carry both tag blocks
    const char* storedFor;  // the song file name the side files are made for ("" none)
    bool lyricsFile, chordsFile;
    bool hasCdg, wavkf;
    const char* lyrics;
    const char* chord;
  };
  const Case cases[] = {
      {"tags only", "a.mp3", "", false, false, false, false, "Tagged words", "Em"},
      {"both side files", "b.mp3", "b.mp3", true, true, false, false, "Stored words", "Dm"},
      {"a chord side file", "c.mp3", "c.mp3", false, true, false, false, "Tagged words", "Dm"},
      {"a lyric side file", "d.mp3", "d.mp3", true, false, false, false, "Stored words", "Em"},
      {"CD+G with side files", "e.mp3", "e.mp3", true, true, true, false, "Stored words", "Dm"},
      {"CD+G without side files", "f.mp3", "", false, false, true, false, "", "Em"},
      {"WAV, wavkf off", "g.wav", "", false, false, false, false, "", ""},
      {"WAV, wavkf off, side files", "h.wav", "h.wav", true, true, false, false, "Stored words", "Dm"},
      {"WAV, wavkf on", "i.wav", "", false, false, false, true, "Tagged words", "Em"},
      {"WAV beside an MP3's side files", "j.wav", "j.mp3", true, true, false, true, "Tagged words", "Em"},
      {"MP3 beside a WAV's side files", "k.mp3", "k.wav", true, true, false, false, "Tagged words", "Em"},
  };
  int conversions = 0;
  app().midi().hooks().ConvertChordNotation = [&](bool) { ++conversions; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(File(c.song), kMp3Audio + kTagBlocks);
    Store(c.storedFor, c.lyricsFile, c.chordsFile);
    AudioSongState& a = app().audioState();
    a.HasCdg = c.hasCdg;
    a.IsWav = std::string(c.song).ends_with(".wav");
    S().Wavkf = c.wavkf;
    app().melodyBar().ChordCharPos = 7;
    conversions = 0;

    E().LoadAudioCompanions(path);

    EXPECT_EQ(Lines(), c.lyrics);
    EXPECT_EQ(Chord(), c.chord);
    const bool ownFiles = c.storedFor == std::string(c.song);
    EXPECT_EQ(E().HasStoreLyrics, ownFiles && c.lyricsFile);
    EXPECT_EQ(E().HasStoreChords, ownFiles && c.chordsFile);
    const bool chords = *c.chord != '\0';
    EXPECT_EQ(conversions, chords ? 1 : 0) << "the chord names are put in the chosen notation";
    EXPECT_EQ(app().melodyBar().ChordCharPos, chords ? 0 : 7);
  }
}

// The tags' lines decide whether the Lyrics3 block is read: below five it takes over; a
// STORE lyric file or a CD+G companion keeps it out altogether.
TEST_F(AudioCompanions, TheLyrics3BlockIsReadOnlyAfterFewerThanFiveTagLines) {
  struct Case {
    const char* what;
    int syncedLines;
    bool storeLyrics, hasCdg;
    const char* lyrics;
  };
  const Case cases[] = {
      {"four lines", 4, false, false, "From Lyrics3"},
      {"five lines", 5, false, false, "Synced 1/Synced 2/Synced 3/Synced 4/Synced 5"},
      {"no lines", 0, false, false, "From Lyrics3"},
      {"a STORE file", 0, true, false, "Stored words"},
      {"CD+G", 0, false, true, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "song" + std::to_string(++n) + ".mp3";
    const std::string tag = c.syncedLines > 0 ? SyltTag(c.syncedLines) : std::string();
    const std::string path = Write(File(name), tag + kMp3Audio + Lyrics3Block("[00:01]From Lyrics3"));
    Store(name, c.storeLyrics, false);
    app().audioState().HasCdg = c.hasCdg;
    app().audioState().IsWav = false;
    E().LoadAudioCompanions(path);
    EXPECT_EQ(Lines(), c.lyrics);
  }
}

// The real start of a WAV song reads its STORE side file; the side file of the same name with
// another extension is no companion of it.
TEST_F(AudioCompanions, AStartedSongShowsItsStoredLyricsAndChords) {
  const std::string song = ConstantWav("duet.wav", 44100, 0.1f);
  Store("duet.wav", true, true);
  Write(StoredLyricPath(app().folders().Store(), "duet.mp3", "ltl"), Record(0, "Other song", 32));
  S().Autostart = 1;
  S().DelayMS = 0;
  ASSERT_TRUE(E().LoadAudioSong(song));
  EXPECT_TRUE(E().HasStoreLyrics);
  EXPECT_TRUE(E().HasStoreChords);
  EXPECT_EQ(Lines(), "Stored words");
  EXPECT_EQ(Chord(), "Dm");
  EXPECT_TRUE(M().AudioLyricsPresent);

  // The next song without side files keeps nothing of them.
  ASSERT_TRUE(E().LoadAudioSong(ConstantWav("solo.wav", 44100, 0.1f)));
  EXPECT_FALSE(E().HasStoreLyrics);
  EXPECT_EQ(Lines(), "");
  EXPECT_EQ(Chord(), "");
}

// A stream brings no lyrics of its own: nothing of the karaoke song before it stays.
TEST_F(AudioCompanions, AStreamAfterAKaraokeSongShowsNoneOfItsLines) {
  const std::string song = ConstantWav("duet.wav", 44100, 0.1f);
  Store("duet.wav", true, true);
  LocalWebServer server;
  server.Serve("*", ReadFileBytes(ConstantWav("served.wav", 22050, 0.3f)));
  S().Autostart = 1;
  S().DelayMS = 0;
  SongLoaders& loaders = app().songLoaders();
  ASSERT_TRUE(loaders.LoadFile(SongLoaders::Way::Dialog, song));
  ASSERT_EQ(Lines(), "Stored words");
  ASSERT_EQ(Chord(), "Dm");

  const std::string stream = "http://127.0.0.1:" + std::to_string(server.port()) + "/radio.wav";
  ASSERT_TRUE(loaders.LoadFile(SongLoaders::Way::HandOff, stream));
  ASSERT_TRUE(app().audioState().IsUrl);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(Lines(), "");
  EXPECT_EQ(Chord(), "");
  EXPECT_FALSE(M().AudioLyricsPresent);
  for (const auto& row : M().RowText) EXPECT_EQ(row[kRowWhole] + row[kRowSung], "");
}

// The exit frees the two song decks; any other player plays on.
TEST_F(AudioCompanions, ClosingTheDecksSilencesAndFreesOnlyTheSongDecks) {
  for (audio::AudioPlayerNumber player : {0, 1, 18}) {
    ASSERT_TRUE(ac().Open(player, ConstantWav("p" + std::to_string(player) + ".wav", 44100, 0.1f)));
    ac().Play(player);
  }
  const float all = Pull(882).back();
  ASSERT_NEAR(all, 0.3f, 1e-3);
  E().CloseAudioDecks();
  EXPECT_FALSE(ac().IsLoaded(0));
  EXPECT_FALSE(ac().IsLoaded(1));
  EXPECT_TRUE(ac().IsLoaded(18));
  EXPECT_EQ(ac().State(18), audio::AudioPlayerState::Playing);
  EXPECT_NEAR(Pull(882).back(), 0.1f, 1e-3);
}

}  // namespace
