// Saving the playing song's settings to its row through the window's save button: the values
// per song kind, the confirmation text, songs outside the database, and a database that cannot
// be written, which must not claim the save.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <optional>
#include <string>

#include "WindowSong.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/Failures.h"

namespace {

// Sets the current song's kind and ID and its live settings by hand, without loading a file, then
// saves and compares the database row and the status label. The save is started by the window's
// button in one test and by calling SaveSongSettings directly in the others. The fixture owns one
// row with recognisable values, so a column that was not written can be told from one that was.
constexpr int kId = 7;

struct Row {
  std::string tempoP, chOff, transpose, volume;
};

// Construction inserts the row, clears the mute flags of all sixteen channels and sets the master
// transposition to 0, so a test sets only what it is about.
class SaveSettings : public WindowSong {
 protected:
  SaveSettings() {
    Db().Execute("INSERT INTO Songs (ID, TempoP, ChOff, Transpose, Volume) VALUES (?, 55, 'x', 9, 33)",
                 {int64_t{kId}});
    for (int ch = 1; ch <= 16; ++ch) app().channelOverrides().Channel(ch).Mute = 0;
    Song().MasterTranspose = 0;
  }
  platform::SqlDatabase& Db() { return *app().mainwData1().Database(); }
  SongSettings& Song() { return app().songSettings(); }
  // Kind 1 is a MIDI song, 2 audio, 3 video and 4 text. An ID of 0 means the song has no row.
  void Current(uint8_t kind, int32_t id = kId) {
    app().playlist().CurrentSong.kind = kind;
    app().playlist().CurrentSong.cell.id = id;
  }
  Row Stored() {
    const auto set = Db().Query("SELECT TempoP, ChOff, Transpose, Volume FROM Songs WHERE ID = ?", {int64_t{kId}});
    EXPECT_TRUE(set && set->RecordCount() == 1);
    // The expectation above does not stop the function, so this returns empty strings instead of
    // reading fields of a missing row.
    if (!set || set->RecordCount() != 1) return {};
    return {std::to_string(platform::DbInt(set->Field(0))), platform::DbText(set->Field(1)),
            std::to_string(platform::DbInt(set->Field(2))), std::to_string(platform::DbInt(set->Field(3)))};
  }
  std::string Status() { return W().LabelSave->text().toStdString(); }
};

TEST_F(SaveSettings, MidiSongStoresItsChosenTempoMutedChannelsKeyAndVolume) {
  // Worked through for the first case: 120 times 0.98 is 117.6 and is stored as 117, the fraction
  // dropped; the key is 3 less the master's 2, so 1; the muted channels are joined with commas.
  struct Case {
    int32_t baseTempo;
    double factor;
    std::vector<int> muted;
    int32_t transposition, master;
    uint8_t volume;
    Row row;
    std::string text;
  } cases[] = {
      {120, 0.98, {1, 5, 10}, 3, 2, 80, {"117", "1,5,10", "1", "80"},
       "Virtually saved!  (Choff :1,5,10  Tempo :117  Key Transpose :1 Volume :80)"},
      {120, 1.0, {}, 0, 0, 100, {"120", "", "0", "100"},
       "Virtually saved!  (Choff :  Tempo :120  Key Transpose :0 Volume :100)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Current(1);
    Song().BaseTempo = c.baseTempo;
    Song().TempoFactor = c.factor;
    // The previous case's muted channels are cleared, otherwise 1, 5 and 10 would show up in the
    // second row.
    for (int ch = 1; ch <= 16; ++ch) app().channelOverrides().Channel(ch).Mute = 0;
    for (int ch : c.muted) app().channelOverrides().Channel(ch).Mute = -1;
    Song().MidiTransposition = c.transposition;
    Song().MasterTranspose = c.master;
    Song().SongVolume = c.volume;
    // A click on a disabled button does nothing in Qt, and no song was loaded here that could have
    // enabled it.
    W().CmdSaveVirtually->setEnabled(true);
    W().CmdSaveVirtually->click();
    const Row row = Stored();
    EXPECT_EQ(row.tempoP, c.row.tempoP);
    EXPECT_EQ(row.chOff, c.row.chOff);
    EXPECT_EQ(row.transpose, c.row.transpose);
    EXPECT_EQ(row.volume, c.row.volume);
    EXPECT_EQ(Status(), c.text);
    EXPECT_TRUE(W().LabelSave->isVisibleTo(&W()));
  }
}

TEST_F(SaveSettings, MidiSongWithoutAStoredTempoTakesTheFilesFirstTempo) {
  Current(1);
  // Zero means that no tempo is known. The save then takes the first entry of the tempo map and
  // also keeps it as the new base tempo.
  Song().BaseTempo = 0;
  Song().TempoFactor = 1.0;
  app().midi().tempoMap().Bpm[0] = 96;
  app().utility().SaveSongSettings();
  EXPECT_EQ(Stored().tempoP, "96");
  EXPECT_EQ(Song().BaseTempo, 96);
}

TEST_F(SaveSettings, AudioAndVideoSongsStoreTheirPercentTempoKeyAndAudioVolume) {
  // The factor is stored as a rounded percentage: 1.05f lies slightly below 1.05, so cutting off
  // would give 104 and not 105. The exact half 62.5 becomes 62, which fits rounding halves to the
  // even number.
  struct Case {
    uint8_t kind;
    float factor;
    std::string tempoP;  // the video song leaves the stored 55
  } cases[] = {{2, 1.05f, "105"}, {2, 0.625f, "62"}, {3, 1.2f, "55"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    // Restores the tempo an earlier case overwrote, so that 55 in the video case proves that the
    // column was left alone.
    Db().Execute("UPDATE Songs SET TempoP = 55 WHERE ID = ?", {int64_t{kId}});
    Current(c.kind);
    app().audioState().TempoFactor = c.factor;
    Song().AudioTransposition = -2;
    // The master transposition is subtracted here as well: -2 less 1 gives -3.
    Song().MasterTranspose = 1;
    S().AudioVol = 70;
    app().utility().SaveSongSettings();
    const Row row = Stored();
    EXPECT_EQ(row.tempoP, c.tempoP);
    EXPECT_EQ(row.transpose, "-3");
    EXPECT_EQ(row.volume, "70");
    EXPECT_EQ(row.chOff, "x") << "an audio song keeps its muted channels";
    EXPECT_EQ(Status(), "Virtually saved!  (Key Transpose :-3  Volume :70)");
  }
}

TEST_F(SaveSettings, SongsOutsideTheDatabaseAndTextSongsWriteAndShowNothing) {
  // Two songs without a row, and a text song that has one: the last shows that the kind alone is
  // enough to prevent the save.
  for (auto [kind, id] : {std::pair<uint8_t, int32_t>{1, 0}, {2, 0}, {4, kId}}) {
    Current(kind, id);
    W().LabelSave->hide();
    // A tempo unlike the stored 55, so that an unwanted write would show.
    Song().BaseTempo = 140;
    app().utility().SaveSongSettings();
    EXPECT_EQ(Stored().tempoP, "55") << int(kind);
    EXPECT_FALSE(W().LabelSave->isVisibleTo(&W())) << int(kind);
  }
}

TEST_F(SaveSettings, ReadOnlyDatabaseSavesNothingAndSaysWhy) {
  Current(1);
  Song().BaseTempo = 120;
  Song().TempoFactor = 1.0;
  const std::string folder = app().InProgramFolder("Database");
  // The status is judged inside the callback, while the folder is still read-only. It must start
  // with "Nothing saved: " and be longer than that, so a reason has to follow.
  EXPECT_TRUE(RunWithReadOnlyFolder(folder, [&] {
    app().utility().SaveSongSettings();
    const std::string shown = Status();
    return shown.find("Virtually saved!") == std::string::npos && shown.rfind("Nothing saved: ", 0) == 0 &&
           shown.size() > std::string("Nothing saved: ").size();
  }));
  EXPECT_EQ(Stored().tempoP, "55") << "the row is as it was";
}

}  // namespace
