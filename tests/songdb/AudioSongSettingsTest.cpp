// Loading an audio or video song's stored settings: the tempo factor, the volume and its
// lock, the Track columns' numbers, the effect slots A to D with their guard, the booked song
// taking over, the media column, and a song loaded from the grid through the audio loader.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <optional>
#include <tuple>
#include <vector>

#include "StoredSong.h"
#include "app/LockFlags.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/EffectPresetCalls.h"

using platform::DbBytes;

namespace {

// Runs stored song rows through the settings loader and compares the engine state, the main
// window's controls and the deck with what the row should give. AddAudio writes a row, Load puts
// its ID into the current grid cell and calls LoadAudioSongSettings, and the test then reads the
// results back through Song(), A(), W() and S(). The app object lives through a whole test, so a
// later load also has to replace what an earlier one left. The last test goes in through the audio
// loader instead of Load.
class AudioSongSettings : public StoredSong {
 protected:
  SongSettings& Song() { return app().songSettings(); }
  AudioSongState& A() { return app().audioState(); }
  // The cell has to be filled first, because LoadAudioSongSettings takes no arguments and finds
  // the song through CurrentSong. An id of 0 stands for a song that has no row.
  void Load(int32_t id, const std::string& type = "MP3") {
    app().playlist().CurrentSong.cell = SongCell{"Song", "/s/a." + type, type, id, 0, ""};
    app().options().LoadAudioSongSettings();
  }
  // Puts the defaults behind the caller's columns and then keeps the first entry of each name, so
  // a caller's value wins. With TrackCho "150" passed in, the default "0" comes later in the list
  // and is dropped.
  int32_t AddAudio(Columns columns) {
    // Audio rows keep plain numbers in their Track columns.
    for (const char* c : {"TrackVol", "TrackOut", "TrackPan", "TrackRev", "TrackCho"})
      columns.emplace_back(c, std::string("0"));
    columns.emplace_back("Type", std::string("MP3"));
    Columns ordered;
    // Linear search in what is already kept, so the order of the columns survives and no name
    // reaches AddSong twice.
    for (auto it = columns.begin(); it != columns.end(); ++it)
      if (std::none_of(ordered.begin(), ordered.end(), [&](const auto& o) { return o.first == it->first; }))
        ordered.push_back(*it);
    return AddSong(ordered);
  }
};

// TempoP is a percentage here: 110 gives the factor 1.10. TrackCho holds the gain, TrackRev the
// vocal remover level, and TrackVol, TrackOut and TrackPan the three EQ bands in that order. A
// gain of "0", as AddAudio fills in, comes out as 100, and so does text without a number. "2.6 dB"
// shows that a unit after the number is ignored and the value rounded to 3.
TEST_F(AudioSongSettings, TempoAndTrackColumnsBecomeTheSongsValues) {
  const struct {
    const char* name;
    Columns columns;
    float tempo;
    int32_t gain;
    int32_t vocalRemover;
    std::array<int32_t, 3> eq;
  } cases[] = {
      {"TempoP 110", {{"TempoP", 110.0}}, 1.10f, 100, 0, {0, 0, 0}},
      {"no TempoP", {}, 1.0f, 100, 0, {0, 0, 0}},
      {"gain and vocal remover", {{"TrackCho", std::string("150")}, {"TrackRev", std::string("35")}}, 1.0f, 150, 35, {0, 0, 0}},
      {"gain that is no number", {{"TrackCho", std::string("abc")}}, 1.0f, 100, 0, {0, 0, 0}},
      {"EQ bands, rounded", {{"TrackVol", std::string("-6")}, {"TrackOut", std::string("2.6 dB")}, {"TrackPan", std::string("12")}},
       1.0f, 100, 0, {-6, 3, 12}},
      {"MIDI channel coding left there", {{"TrackCho", DbBytes{std::string(16, '\xFF')}}}, 1.0f, 100, 0, {0, 0, 0}},
  };
  // The cases share one app, so their order matters: the second expects 1.0 right after a song at
  // 1.10, and the fourth expects a gain of 100 right after 150. A loader that skipped missing
  // values would fail there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(AddAudio(c.columns));
    EXPECT_NEAR(A().TempoFactor, c.tempo, 1e-6);
    EXPECT_EQ(A().Gain, c.gain);
    EXPECT_EQ(W().SliderCHGain->value(), c.gain);
    EXPECT_EQ(A().VocalRemoverLevel, c.vocalRemover);
    EXPECT_EQ(app().options().songEqBands().Gain, c.eq);
  }
}

// With the lock off the row's volume reaches both the setting and the fader, and a row without a
// volume gives 100. With the lock on the stored 70 is ignored.
TEST_F(AudioSongSettings, VolumeLockKeepsTheCurrentVolume) {
  const struct {
    const char* name;
    bool locked;
    std::optional<int64_t> stored;
    int32_t volume;
    int slider;
  } cases[] = {{"lock off", false, 70, 70, 70}, {"lock off, no volume", false, std::nullopt, 100, 100},
               {"lock on", true, 70, 55, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fader's handler takes its value into the setting: the setting is changed after it.
    W().SliderAudioVol->setValue(40);
    // Setting and fader differ on purpose, 55 against 40, so the locked case can tell that the
    // load wrote to neither of them.
    S().AudioVol = 55;
    app().lockFlags().volumeLock = c.locked;
    Columns columns;
    // Without a value the column is left out of the row altogether, which is not the same as
    // storing 0.
    if (c.stored) columns.emplace_back("Volume", *c.stored);
    Load(AddAudio(columns));
    EXPECT_EQ(S().AudioVol, c.volume);
    EXPECT_EQ(W().SliderAudioVol->value(), c.slider);
    // The deck gets the song volume scaled by AudioMVOL: 55 with an AudioMVOL of 80 would be 44.
    // This holds for the locked case too, where the volume is the kept 55.
    EXPECT_NEAR(app().audioComponent().Volume(A().ActiveDeck), c.volume * S().AudioMVOL / 100.0f, 0.01f);
  }
}

TEST_F(AudioSongSettings, EffectSlotsFillTheControlsGuardedThenApplyAToD) {
  EffectPresetCalls effects(app().audioEngine().hooks());
  // A reference to the recorder's own list, so clearing it below empties the recorder before the
  // second load.
  auto& applied = effects.calls;
  std::vector<bool> guardWhileFilling;
  // Qt emits currentIndexChanged just when the index really changes, so the presets in the row
  // must differ from what the boxes show, or nothing would be recorded.
  for (QComboBox* combo : {W().Comboefxa, W().ComboefxB, W().Comboefxc, W().Comboefxd})
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { guardWhileFilling.push_back(A().EffectsLoading); });

  // Second-track volumes 80 and 60, then A: 30/4, B: 20/2, C: 0/3, D: 50/8.
  Load(AddAudio({{"DrumEx1", Coded(32, 0, {0xFF, 0xFF, 80, 60, 30, 4, 20, 2, 0, 3, 50, 8})}}));
  const int16_t deck = A().ActiveDeck;
  // Comparing whole lists checks the order A, B, C, D together with the values. A and B go to the
  // playing deck, C and D to 17. The row stores level before preset while a call has preset before
  // level, so A's 30/4 appears as 4, 30. Slot C is applied with its preset 3 even though its level
  // is 0.
  const std::vector<EffectPresetCalls::Call> order = {
      {"echo", deck, 4, 30, false}, {"reverb", deck, 2, 20, false}, {"echo", 17, 3, 0, false}, {"reverb", 17, 8, 50, false}};
  EXPECT_EQ(applied, order);
  EXPECT_EQ(W().SliderEFXMaster[0]->value(), 30);
  // Presets count from 1 and box entries from 0, so preset 4 is entry 3.
  EXPECT_EQ(W().Comboefxa->currentIndex(), 3);
  EXPECT_EQ(W().ComboefxB->currentIndex(), 1);
  EXPECT_EQ(W().Comboefxc->currentIndex(), 2);
  EXPECT_EQ(W().SliderEFXSecond[1]->value(), 50);
  EXPECT_EQ(W().Comboefxd->currentIndex(), 7);
  EXPECT_EQ(Song().SecondTrackVolume, 80);
  EXPECT_EQ(Song().MidiSecondTrackVolume, 60);
  // Without this check the loop below would pass on an empty list and prove nothing about the
  // guard.
  ASSERT_FALSE(guardWhileFilling.empty());
  for (bool guard : guardWhileFilling) EXPECT_TRUE(guard);
  EXPECT_FALSE(A().EffectsLoading);

  // An all-unset header switches every slot off at preset 1.
  applied.clear();
  Load(AddAudio({}));
  for (const auto& call : applied) {
    EXPECT_EQ(std::get<2>(call), 1);
    EXPECT_EQ(std::get<3>(call), 0);
  }
  // The four slots are still applied when nothing is stored. The count also keeps the loop above
  // from passing without a single call.
  EXPECT_EQ(applied.size(), order.size());
  EXPECT_EQ(W().Comboefxd->currentIndex(), 0);
}

TEST_F(AudioSongSettings, TranspositionKeyAndTheBookedSongTakingOver) {
  // The master transposition is added to the row's own: -2 + 1 gives the -1 expected below.
  Song().MasterTranspose = 1;
  const int32_t id = AddAudio({{"Transpose", int64_t{-2}}, {"TempoP", 90.0}, {"Extra1", DbBytes{"\xFF\xFF\xFF\xFF"}}});
  Load(id);
  EXPECT_EQ(Song().AudioTransposition, -1);
  EXPECT_EQ(W().labelTonalita->text(), "-1");
  // AUDIOTUNE counts in hundredths of a semitone on top of the transposition; a tuning of 25 would
  // make the pitch -0.75.
  EXPECT_NEAR(app().audioComponent().Pitch(A().ActiveDeck), -1 + S().AUDIOTUNE / 100.0f, 1e-4);
  EXPECT_EQ(Song().KeyName, "-");

  // Booked with its transposition raised by 3 and another tempo: the load takes those once.
  Song().BookedTransposition = -1 + 3;
  Song().BookedTempoFactor = 1.2;
  app().songLocators().NextStartSlot = 2;
  // -1 arms the takeover. The load uses the booked values, moves NextStartSlot to StartSlot and
  // puts the flag back to 0.
  Song().TakeOver = -1;
  Load(id);
  EXPECT_EQ(Song().AudioTransposition, 2);
  EXPECT_EQ(Song().BaseTransposition, 2);
  EXPECT_NEAR(A().TempoFactor, 1.2f, 1e-6);
  EXPECT_EQ(app().songLocators().StartSlot, 2);
  EXPECT_EQ(Song().TakeOver, 0);
  // The flag is 0 now, so the same row gives its own values again: -1 and 0.9.
  Load(id);
  EXPECT_EQ(Song().AudioTransposition, -1);
  EXPECT_NEAR(A().TempoFactor, 0.9f, 1e-6);
}

// Covers both ways to have no row: an ID of 0 and an ID whose row was deleted. The transposition
// is then the master's 2 alone.
TEST_F(AudioSongSettings, SongsWithoutARowGetTheDefaults) {
  // With the lock on, the volume of 40 set below would stay instead of becoming 100.
  app().lockFlags().volumeLock = false;
  Song().MasterTranspose = 2;
  S().AudioVol = 40;
  app().options().songEqBands().Gain = {5, 5, 5};
  // The row held a volume of 20 before it was deleted, so a result of 100 shows that nothing of it
  // is used.
  const int32_t gone = AddAudio({{"Volume", int64_t{20}}});
  ASSERT_TRUE(Db().Execute("DELETE FROM Songs WHERE ID = ?", {int64_t{gone}}));
  for (int32_t id : {0, gone}) {
    SCOPED_TRACE(id);
    Load(id);
    EXPECT_EQ(Song().AudioTransposition, 2);
    EXPECT_EQ(S().AudioVol, 100);
    EXPECT_EQ(A().Gain, 100);
    EXPECT_EQ(app().options().songEqBands().Gain, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_NEAR(A().TempoFactor, 1.0f, 1e-6);
  }
}

// One column serves several purposes, told apart by the kind of file. A video becomes the
// background video unless the setting is 4, a picture fills MediaPath without the video flag, and
// a sound or MIDI file becomes the second track.
TEST_F(AudioSongSettings, MediaColumnGivesVideoSecondTrackOrBackground) {
  const std::string secondTrack = JoinPath(home(), "second.wav");
  WriteConstantWav(secondTrack, 4410, 0.1f);
  const std::string secondMidi = JoinPath(home(), "second.kar");
  // These four bytes are the start of a MIDI file and nothing more, yet the test expects a
  // companion MIDI object for it.
  WriteFileBytes(secondMidi, "MThd");
  const struct {
    std::string media;
    uint8_t videoSetting;
    bool related;
    std::string mediaPath;
    std::string second;
    bool secondAudio, secondMidi;
  } cases[] = {{"/v/clip.mp4", 0, true, "/v/clip.mp4", "", false, false},
               {"/v/clip.mp4", 4, false, "", "", false, false},
               {"/p/picture.jpg", 0, false, "/p/picture.jpg", "", false, false},
               {secondTrack, 0, false, "", secondTrack, true, false},
               {secondMidi, 0, false, "", secondMidi, false, true},
               {"/missing/track.mp3", 0, false, "", "", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.media);
    S().VideoASSt = c.videoSetting;
    // Lowered before each load, so a raised flag comes from this row and not from the case before.
    Song().BackgroundVideo = false;
    Load(AddAudio({{"Media", c.media}}));
    EXPECT_EQ(Song().BackgroundVideo, c.related);
    EXPECT_EQ(Song().MediaPath, c.mediaPath);
    EXPECT_EQ(Song().SecondTrackPath, c.second);
    EXPECT_EQ(A().SecondTrackPath, c.second);
    EXPECT_EQ(A().SecondAudioTrack != 0, c.secondAudio);
    EXPECT_EQ(bool(app().playState().CompanionMidi), c.secondMidi);
    EXPECT_EQ(Song().SecondTrackIsMidi, c.secondMidi);
  }
}

// The program's own audio loader reads the row through its settings step.
TEST_F(AudioSongSettings, AudioLoaderAppliesTheStoredSettings) {
  const std::string path = JoinPath(home(), "song.wav");
  WriteConstantWav(path, 44100, 0.1f);
  const int32_t id = AddAudio({{"Transpose", int64_t{3}}, {"TempoP", 80.0}, {"Title", std::string("Stored")}});
  // The cell is set directly because Load would run the settings step itself and hide whether the
  // audio loader does.
  app().playlist().CurrentSong.cell = SongCell{"Song", path, "WAV", id, 0, ""};
  app().audioEngine().LoadAudioSong(path);
  // The cell says "Song" and the row says "Stored", so this title can come from the database row
  // alone.
  EXPECT_EQ(Song().Title, "Stored");
  EXPECT_EQ(Song().AudioTransposition, 3);
  EXPECT_NEAR(A().TempoFactor, 0.8f, 1e-6);
  EXPECT_NEAR(app().audioComponent().Pitch(A().ActiveDeck), 3 + S().AUDIOTUNE / 100.0f, 1e-4);
}

}  // namespace
