// Loading a MIDI song's stored settings from its row: what reaches the channels, the drum
// parts, the song's settings and the main window; damaged rows; songs without a row; the
// melody channel and the booked song taking over; the output ports; the song's media.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "StoredSong.h"
#include "app/LockFlags.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongSettings.h"
#include "support/EffectPresetCalls.h"
#include "support/TempFolder.h"

using platform::DbBytes;
using platform::DbValue;

namespace {

// Each test stores a row, loads it through Load and reads the outcome from the channel overrides,
// the song settings and the widgets. The tests that loop over cases keep one program instance for
// the whole loop, so what one load leaves behind is still there when the next begins.
class SongSettingsLoad : public StoredSong {
 protected:
  // The base volume is what a channel without a stored volume of its own comes out with, hence the
  // 90 expected throughout these tests.
  SongSettingsLoad() { S().BaseMidiVol = 90; }
  ChannelOverride& O(int channel) { return app().channelOverrides().Channel(channel); }
  // The key offset is read from the sequencer's channel runtime, while the other per-channel
  // values come from the overrides.
  int32_t Key(int channel) { return M().channelRuntime().Channel(channel).KeyOffset; }
  SongSettings& Song() { return app().songSettings(); }
  std::string Label(QLabel* label) { return label->text().toStdString(); }
  void Load(int32_t id) { LoadSong(id, song_); }

  std::string song_ = TwoChannelSong();
};

TEST_F(SongSettingsLoad, RowSettingsReachTheChannelsTheSongAndTheWindow) {
  // A locked cover replaces the stored programs; these rows keep their own.
  app().lockFlags().coverLock = false;
  // The master transpose is added to the row's own: 3 stored and -2 here give the 1 expected
  // below, in the song and on the label.
  Song().MasterTranspose = -2;
  // Byte n of a 16-byte column belongs to channel n + 1. Volume, pan, program and resonance are
  // stored one above their value, so 51 means volume 50, while the key is stored 64 above, so 65
  // means +1. TrackBANK holds 16 MSB bytes and then 16 LSB bytes: 0x09 at position 4 and 0x02 at
  // position 20 both belong to channel 5 and give bank 8/1. The two drum columns hold their levels
  // and notes as they are.
  const int32_t id = AddSong({{"Title", std::string("Stored")},
                              {"Interpreter", std::string("Singer")},
                              {"Author", std::string("Writer")},
                              {"Tempo", int64_t{120}},
                              {"TempoP", 150.0},
                              {"Transpose", int64_t{3}},
                              {"ChOff", std::string("2,5")},
                              {"Volume", int64_t{80}},
                              {"TextFile", std::string("/songs/words.txt")},
                              {"TrackVol", Coded(16, 0, {51})},
                              {"TrackKey", Coded(16, 1, {65})},
                              {"TrackPan", Coded(16, 2, {11})},
                              {"TrackPCG", Coded(16, 4, {6})},
                              {"TrackBANK", DbBytes{std::string(4, '\xFF') + "\x09" + std::string(15, '\xFF') + "\x02" +
                                                    std::string(11, '\xFF')}},
                              {"TrackTim", Coded(16, 5, {101})},
                              {"DrumEdit", Coded(32, 4, {38, 40, 90, 0xFF})},
                              {"DrumEx1", Coded(32, 0, {2, 10, 70, 0xFF, 30, 4, 20, 2})},
                              {"Extra1", std::string("Am  ")},
                              {"Extra2", int64_t{5}}});
  Load(id);

  EXPECT_EQ(Song().Title, "Stored");
  EXPECT_EQ(Song().Interpreter, "Singer");
  EXPECT_EQ(Song().Author, "Writer");
  EXPECT_EQ(Song().TextFilePath, "/songs/words.txt");
  EXPECT_EQ(Song().KeyName, "Am  ");
  // The factor is the chosen tempo over the song's own, 150 / 120 = 1.25, while the label shows
  // the chosen tempo itself.
  EXPECT_EQ(Song().TempoFactor, static_cast<float>(150.0 / 120.0));
  EXPECT_EQ(Song().BaseTempo, 120);
  EXPECT_EQ(Label(W().LbLtempo2), "150");
  EXPECT_EQ(int32_t(Song().MidiTransposition), 1);
  EXPECT_EQ(Song().BaseTransposition, 1);
  EXPECT_EQ(Label(W().labelTonalita), "1");
  EXPECT_EQ(int(Song().SongVolume), 80);
  EXPECT_EQ(W().SliderMidiVol->value(), 80);
  EXPECT_EQ(Song().StoredMuteList, "2,5");
  // Extra2 is a set of bits read from the lowest up into flags counted from 1: 5 is binary 101, so
  // flags 1 and 3 are set to -1 and flag 2 stays 0.
  EXPECT_EQ(Song().Extra2Flags[1], -1);
  EXPECT_EQ(Song().Extra2Flags[2], 0);
  EXPECT_EQ(Song().Extra2Flags[3], -1);

  struct Channel {
    int channel;
    int volume, pan, program, key, resonance;
    bool panFlag, programFlag, muted;
    int bankMsb, bankLsb;
  };
  // Each row changes one aspect of a channel, and the other columns show that it spills into
  // nothing else. Program 254 with a clear flag is a channel without a stored program. Channels 2
  // and 5 are muted by the list "2,5", not by a byte column.
  const Channel channels[] = {
      {1, 50, 64, 254, 0, 64, false, false, false, 0, 0},
      {2, 90, 64, 254, 1, 64, false, false, true, 0, 0},
      {3, 90, 10, 254, 0, 64, true, false, false, 0, 0},
      {5, 90, 64, 5, 0, 64, false, true, true, 8, 1},
      {6, 90, 64, 254, 0, 100, false, false, false, 0, 0},
  };
  for (const Channel& c : channels) {
    SCOPED_TRACE(c.channel);
    ChannelOverride& o = O(c.channel);
    EXPECT_EQ(o.VolumeLevel, c.volume);
    EXPECT_EQ(o.Pan, c.pan);
    EXPECT_EQ(o.Program, c.program);
    EXPECT_EQ(Key(c.channel), c.key);
    EXPECT_EQ(o.Resonance, c.resonance);
    EXPECT_EQ(o.PanOverride != 0, c.panFlag);
    EXPECT_EQ(o.ProgramOverride != 0, c.programFlag);
    EXPECT_EQ(o.Mute != 0, c.muted);
    EXPECT_EQ(o.BankMsb, c.bankMsb);
    EXPECT_EQ(o.BankLsb, c.bankLsb);
  }
  const DrumPartMap& drums = app().drumParts();
  // Drum parts take four bytes each and are counted from 1, so the codes written from byte 4 land
  // in part 2 and part 1 keeps its default note.
  EXPECT_EQ(drums.parts[1].note, 35);
  EXPECT_EQ(drums.parts[2].note, 38);
  EXPECT_EQ(drums.parts[2].replacement, 40);
  EXPECT_EQ(drums.parts[2].level, 90);
  EXPECT_EQ(S().ShTrack, (std::array<uint8_t, 2>{2, 10}));
  EXPECT_EQ(Song().SecondTrackVolume, 70);
  // From byte 4 on, DrumEx1 holds pairs of level and preset. Presets count from 1 and list
  // positions from 0, so preset 4 selects index 3. The second track's pairs were left unset here
  // and come out as level 0 and the first entry.
  EXPECT_EQ(W().SliderEFXMaster[0]->value(), 30);
  EXPECT_EQ(W().Comboefxa->currentIndex(), 3);
  EXPECT_EQ(W().SliderEFXMaster[1]->value(), 20);
  EXPECT_EQ(W().ComboefxB->currentIndex(), 1);
  EXPECT_EQ(W().SliderEFXSecond[0]->value(), 0);
  EXPECT_EQ(W().Comboefxc->currentIndex(), 0);
  // The button follows channel 4, which the stored mute list "2,5" leaves free.
  EXPECT_FALSE(W().vbkMic->isChecked());
}

// The effect lists apply the row's presets as the loader sets them, those with a level only.
TEST_F(SongSettingsLoad, EffectListsApplyTheRowsPresetsWithALevel) {
  // The recorder is attached to the engine's hooks before the load and notes each preset call with
  // its effect, target, preset and level.
  EffectPresetCalls effects(app().audioEngine().hooks());
  auto& applied = effects.calls;
  app().audioState().ActiveDeck = 1;
  // Deck echo 30 at preset 4, deck reverb 20 at 2, second-track echo at level 0, its reverb
  // 60 at 8.
  W().Comboefxa->setCurrentIndex(3);  // the list already on the row's preset: applied all the same
  // Moving the list above may itself have applied a preset, so the record is emptied to hold the
  // load's calls alone. Qt reports no index change when a list is set to the entry it already
  // shows, so the echo call expected below cannot depend on that signal.
  applied.clear();
  Load(AddSong({{"DrumEx1", Coded(32, 0, {2, 10, 70, 0xFF, 30, 4, 20, 2, 0, 5, 60, 8})}}));
  // Four pairs are stored but three calls are expected, since the second track's echo has level 0.
  // The deck's calls carry the active deck, 1, and the second track's carry 17.
  EXPECT_EQ(applied, (std::vector<EffectPresetCalls::Call>{
                         {"echo", 1, 4, 30, false}, {"reverb", 1, 2, 20, false}, {"reverb", 17, 8, 60, false}}));
}

TEST_F(SongSettingsLoad, DamagedRowsLoadWithSafeValues) {
  app().lockFlags().coverLock = false;  // the rows' own programs, not a locked cover
  // A zero byte is not the unset byte 0xFF: it lies below the lowest code a stored value can have,
  // as codes start at 1.
  const DbBytes zeros16{std::string(16, '\0')};
  const DbBytes zeros32{std::string(32, '\0')};
  struct Case {
    const char* what;
    StoredSong::Columns columns;
    bool emptyRow;
    double factor;
    const char* tempoLabel;
    int volume1, key1, program1;
    bool programFlag1;
    int echoPresetIndex;
    int songVolume;
  };
  // Codes of 0 come out as a code of 1 would: volume 1 - 1 = 0, key 1 - 64 = -63 and program 0,
  // which still counts as stored. A tempo of 0 cannot be divided by, so the factor stays 1.0 and
  // the label shows a dash. Preset 200 falls back to the first entry, and volume 400 to 100.
  const Case cases[] = {
      {"every column null", {}, true, 1.0, "-", 90, 0, 254, false, 0, 100},
      {"codes of 0",
       {{"TrackVol", zeros16}, {"TrackKey", zeros16}, {"TrackPCG", zeros16}, {"TrackBANK", zeros32},
        {"DrumEdit", zeros32}, {"DrumEx1", zeros32}, {"Extra1", DbBytes{std::string(4, '\0')}}},
       false, 1.0, "-", 0, -63, 0, true, 0, 100},
      {"tempo 0 with a chosen tempo", {{"Tempo", int64_t{0}}, {"TempoP", 130.0}}, false, 1.0, "-", 90, 0, 254, false,
       0, 100},
      {"presets beyond their lists", {{"DrumEx1", Coded(32, 4, {50, 200, 50, 99})}}, false, 1.0, "-", 90, 0, 254,
       false, 0, 100},
      {"volume beyond the fader", {{"Volume", int64_t{400}}}, false, 1.0, "-", 90, 0, 254, false, 0, 100},
      {"null byte columns",
       {{"TrackVol", DbValue{}}, {"TrackKey", DbValue{}}, {"TrackBANK", DbValue{}}, {"DrumEx1", DbValue{}}},
       false, 1.0, "-", 90, 0, 254, false, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is moved off its first entry so that the 0 expected after the load has to come from
    // the load.
    W().Comboefxa->setCurrentIndex(5);
    Load(c.emptyRow ? AddEmptySong() : AddSong(c.columns));
    EXPECT_EQ(Song().TempoFactor, c.factor);
    EXPECT_EQ(Label(W().LbLtempo2), c.tempoLabel);
    EXPECT_EQ(O(1).VolumeLevel, c.volume1);
    EXPECT_EQ(Key(1), c.key1);
    EXPECT_EQ(O(1).Program, c.program1);
    EXPECT_EQ(O(1).ProgramOverride != 0, c.programFlag1);
    EXPECT_EQ(O(1).BankMsb, 0);
    // The list position is compared only for rows with columns set, so echoPresetIndex has no
    // effect in the first case.
    if (!c.emptyRow) {
      EXPECT_EQ(W().Comboefxa->currentIndex(), c.echoPresetIndex);
    }
    EXPECT_EQ(int(Song().SongVolume), c.songVolume);
    // Both track numbers come out as 4 whether their bytes are zero, unset or null.
    EXPECT_EQ(S().ShTrack, (std::array<uint8_t, 2>{4, 4}));
  }
}

TEST_F(SongSettingsLoad, SongsWithoutARowGetTheChannelDefaults) {
  // ID 0 and an ID that no row was added for must end in the same defaults.
  for (int32_t id : {0, 4242}) {
    SCOPED_TRACE(id);
    // Leftovers of an earlier song are planted in the channel, a drum part, a locator and the
    // tempo; the load has to clear them although it finds no row to read.
    O(7).VolumeLevel = 3;
    O(7).Mute = -1;
    O(7).Program = 12;
    O(7).ProgramOverride = -1;
    app().drumParts().parts[3] = DrumPart{60, 61, 10};
    app().songLocators().Slots[1] = {1000, "Old"};
    Song().TempoFactor = 0.5;
    Load(id);
    EXPECT_EQ(O(7).VolumeLevel, 90);
    EXPECT_EQ(O(7).Mute, 0);
    EXPECT_EQ(O(7).Program, 254);
    EXPECT_EQ(O(7).ProgramOverride, 0);
    EXPECT_EQ(app().drumParts().parts[3].note, 37);
    EXPECT_EQ(app().drumParts().parts[3].level, 100);
    EXPECT_EQ(app().songLocators().Slots[1].Position, 0);
    EXPECT_EQ(Song().TempoFactor, 1.0);
    EXPECT_EQ(Song().StoredMuteList, "");
    EXPECT_FALSE(Song().LocatorsLoaded);
  }
}

TEST_F(SongSettingsLoad, MelodyChannelFollowsTheBookedSongAndTheList) {
  struct Case {
    const char* what;
    bool takeOver, bookedMelodyOff, listMelody;
    const char* chOff;
    bool muted;
  };
  // Channel 4 is the melody channel. The list's melody option mutes it whatever else is set;
  // otherwise a booked song taking over decides by its own flag, and the row's ChOff counts only
  // when neither applies. The last case has a booking that wants the melody, and the list still
  // wins.
  const Case cases[] = {
      {"stored mute", false, false, false, "4", true},
      {"stored free", false, false, false, "", false},
      {"booked without melody wins over the row", true, true, false, "", true},
      {"booked with melody wins over the row", true, false, false, "4", false},
      {"list melody option", false, false, true, "", true},
      {"list option over a booked song", true, false, true, "4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Song().TakeOver = c.takeOver ? -1 : 0;
    Song().NextSongMelodyOff = c.bookedMelodyOff ? -1 : 0;
    app().playlist().SongListTable[0].melody = c.listMelody;
    // The list position selects entry 0, the one whose melody option was just set.
    app().playlist().SongListNumber = 0;
    Load(AddSong({{"ChOff", std::string(c.chOff)}}));
    EXPECT_EQ(O(4).Mute != 0, c.muted);
    EXPECT_EQ(W().vbkMic->isChecked(), c.muted);
    // The load uses up both booking flags, so a booking affects one song and not the one after it.
    EXPECT_EQ(Song().TakeOver, 0);
    EXPECT_EQ(Song().NextSongMelodyOff, 0);
  }
}

TEST_F(SongSettingsLoad, TheBookedSongTakingOverKeepsWhatWasChosenForIt) {
  const int32_t id = AddSong({{"Tempo", int64_t{100}}, {"TempoP", 120.0}, {"Transpose", int64_t{2}}, {"Locators", int64_t{1}}});
  AddLocatorRow(id, {{"Loc1", int64_t{100}}, {"Loc2", int64_t{200}}, {"Loc3", int64_t{300}}, {"StartLoc", int64_t{1}},
                     {"EndLoc", int64_t{3}}});
  struct Case {
    bool takeOver;
    int32_t transposition;
    double factor;
    const char* tempoLabel;
    uint8_t start, end;
  };
  // The same row is loaded both ways. Without a booking it gives 120 / 100 = 1.2, rounded to float
  // as the loader holds it because 1.2 has no exact binary form. With one, the factor 0.5 on the
  // song's tempo of 100 makes the label 50.
  const Case cases[] = {{false, 2, static_cast<float>(1.2), "120", 1, 3}, {true, 5, 0.5, "50", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takeOver);
    Song().TakeOver = c.takeOver ? -1 : 0;
    // The booked values are set in the first case too, which shows that they are ignored unless
    // the song takes over.
    Song().BookedTransposition = 5;
    Song().BookedTempoFactor = 0.5;
    app().songLocators().NextStartSlot = 2;
    app().songLocators().NextEndSlot = 0;
    Load(id);
    EXPECT_EQ(int32_t(Song().MidiTransposition), c.transposition);
    EXPECT_EQ(Song().BaseTransposition, c.transposition);
    EXPECT_EQ(Label(W().labelTonalita), std::to_string(c.transposition));
    EXPECT_EQ(Song().TempoFactor, c.factor);
    EXPECT_EQ(Label(W().LbLtempo2), c.tempoLabel);
    EXPECT_EQ(app().songLocators().StartSlot, c.start);
    EXPECT_EQ(app().songLocators().EndSlot, c.end);
  }
}

TEST_F(SongSettingsLoad, SongPortsNeedSeveralOutputsAndNoDeviceLock) {
  struct Case {
    bool allowMMout, locked;
    int port;
    bool flag;
  };
  // The stored code 3 means port 2, again one above the value. It is taken only with several
  // outputs allowed and the device unlocked; otherwise the port stays 0 with no override flag.
  const Case cases[] = {{true, false, 2, true}, {false, false, 0, false}, {true, true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowMMout << c.locked);
    S().AllowMMout = c.allowMMout;
    S().MidiDevice = 0;
    app().lockFlags().deviceLock = c.locked;
    // The port is put back to 0 so that the first case's 2 cannot carry over into the cases that
    // expect 0.
    O(1).OutputPort = 0;
    Load(AddSong({{"TrackOut", Coded(16, 0, {3})}}));
    EXPECT_EQ(O(1).OutputPort, c.port);
    EXPECT_EQ(O(1).PortOverride != 0, c.flag);
  }
}

TEST_F(SongSettingsLoad, MediaIsAPictureARelatedVideoOrASecondTrack) {
  TempFolder media;
  const std::string mp3 = media.file("backing.mp3");
  // The second track has to exist on disk: this file is taken up, while missing.wav in the same
  // folder leaves every path empty.
  WriteFileBytes(mp3, "ID3");
  struct Case {
    std::string media;
    uint8_t videoAssSt;
    bool relatedVideo;
    std::string secondTrack, mediaPath;
  };
  // A related video keeps its path for the start to play; a second track is played.
  const Case cases[] = {
      {"/pics/cover.jpg", 0, false, "", "/pics/cover.jpg"},
      {"/videos/clip.avi", 0, true, "", "/videos/clip.avi"},
      {"/videos/clip.MP4", 4, false, "", ""},
      {mp3, 0, false, mp3, ""},
      {media.file("missing.wav"), 0, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    // The setting decides what becomes of a video: at 0 the .avi is kept as the related video, at
    // 4 the .MP4 is dropped along with its path.
    S().VideoASSt = c.videoAssSt;
    Load(AddSong({{"Media", c.media}}));
    EXPECT_EQ(Song().BackgroundVideo, c.relatedVideo);
    // Loading only marks the video as related; it is not running yet.
    EXPECT_FALSE(Song().BackgroundVideoOn);
    EXPECT_EQ(Song().SecondTrackPath, c.secondTrack);
    EXPECT_EQ(app().audioState().SecondTrackPath, c.secondTrack);
    EXPECT_EQ(Song().MediaPath, c.mediaPath);
    // The audio side holds a nonzero track handle exactly when a second track was taken up.
    EXPECT_EQ(app().audioState().SecondAudioTrack.load() != 0, !c.secondTrack.empty());
  }
}

}  // namespace
