// The master transpose strip opened by its Tools command: its keys within twelve semitones,
// its reset, and the offset as the song loaders and the settings save take it, over songs
// loaded from the grid with and without rows of their own.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "editors/transpose/ExtendedIntf.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/SongRows.h"

namespace {

constexpr int kCtrl = 2;

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// The tests move one number, songSettings().MasterTranspose, with the strip's buttons or directly,
// and then look at who reads it: the strip's label, the song loaders and the save of a song's
// settings. A load adds the offset to the song's stored transpose and the save subtracts it again,
// so the order of click, load and save decides the expected values.
class MasterTranspose : public SongFixture {
 protected:
  MasterTranspose() {
    S().Autostart = 0;
    app().mainw();
  }
  Mainw& W() { return app().mainw(); }
  // Runs the Tools command on each call, so calling it again also shows a strip that was hidden.
  ExtendedIntf& Strip() {
    app().browseW().RunCommand(QStringLiteral("PopMasterTone"), -1);
    auto* strip = W().findChild<ExtendedIntf*>();
    EXPECT_NE(strip, nullptr);
    return *strip;
  }
  // A reference, so tests can write the offset as well as read it. Writing it does not refresh the
  // strip's label; a click on a key or showing the strip again does.
  int32_t& Offset() { return app().songSettings().MasterTranspose; }
  // One note, middle C, a second long.
  std::string MidiSong(const std::string& name) {
    // The note lasts 960 ticks. At 120 beats a minute that is one second, or two beats of 480
    // ticks.
    return Song(name, SmfBuilder().Track().Bpm(0, 120).NoteOn(0, 1, 60, 100).NoteOff(960, 1, 60).Bytes());
  }
  // Loaded as the user does: a double-click on its cell.
  void LoadFromGrid(const SongCell& cell) {
    SongModelOf(app()).Refill({cell}, 2, 1, 0);
    // The double-click handler takes no cell, so the song's cell has to be made the current one
    // first.
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
    W().MSfilesGrid_DblClick();
  }
  // 9999 stands for a failed query or a missing row; no test expects it as a transpose.
  int32_t StoredTranspose(int32_t id) {
    const auto set = rows.Db().Query("SELECT Transpose FROM Songs WHERE ID = ?", {int64_t{id}});
    return set && set->RecordCount() == 1 ? int32_t(platform::DbInt(set->Field(0))) : 9999;
  }

  SongRows rows{app()};
};

TEST_F(MasterTranspose, KeysMoveTheOffsetWithinTwelveKeysAndShowItsSign) {
  struct Case {
    int32_t before;
    bool up;
    int32_t after;
    // At 5 a step up changes nothing, and neither does a step down at -6, so the offset runs from
    // -6 to 5, twelve values in all.
    const char* shown;
  } const cases[] = {
      {5, true, 5, "5"}, {-6, false, -6, "-6"}, {-2, false, -3, "-3"}, {0, true, 1, "1"}, {1, false, 0, "0"},
  };
  ExtendedIntf& strip = Strip();
  ASSERT_TRUE(strip.isVisibleTo(&W()));
  EXPECT_EQ(strip.title().toStdString(), "Master Transpose");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.up ? " up" : " down"));
    // The label still shows the case before, so the result proves that a click counts from the
    // stored offset and not from the text.
    Offset() = c.before;
    (c.up ? strip.ButtonToneP : strip.ButtonToneM)->click();
    EXPECT_EQ(Offset(), c.after);
    EXPECT_EQ(Text(strip.labelTonalita), c.shown);
  }
  EXPECT_EQ(strip.ButtonToneP->toolTip().toStdString(), "Key +");
  EXPECT_EQ(strip.ButtonToneM->toolTip().toStdString(), "Key -");
}

TEST_F(MasterTranspose, ResetCloseRemovesTheOffsetAndSaysSoEvenAtZero) {
  for (int32_t before : {4, 0}) {
    SCOPED_TRACE(before);
    // Fetched anew in each round, because CmdClose hid the strip at the end of the last one.
    ExtendedIntf& strip = Strip();
    Offset() = before;
    strip.UserControl_Show();
    EXPECT_EQ(Text(strip.labelTonalita), std::to_string(before));
    // Hidden first, so that finding the label visible afterwards shows that the reset itself
    // brought it up, also when the offset was 0 already.
    W().LabelSave->hide();
    strip.CmdClose->click();
    EXPECT_EQ(Offset(), 0);
    EXPECT_EQ(Text(strip.labelTonalita), "0");
    EXPECT_TRUE(strip.isHidden());
    EXPECT_TRUE(W().LabelSave->isVisibleTo(&W()));
    EXPECT_EQ(Text(W().LabelSave), "MasterTranspose Removed");
    EXPECT_TRUE(W().TimerNotify->isActive());
    EXPECT_EQ(W().TimerNotify->interval(), 3000);
  }
}

TEST_F(MasterTranspose, ShowingTheStripAgainShowsTheOffsetAndHidingItKeepsIt) {
  ExtendedIntf& strip = Strip();
  strip.ButtonToneP->click();
  strip.ButtonToneP->click();
  strip.hide();
  // The two clicks left 2 on the label, so the 3 expected below must have been read again when the
  // strip was shown.
  Offset() = 3;  // as a loaded song's settings would leave it: the strip only reads it
  // Compares addresses: the command has to show the strip it made before, not a second one.
  EXPECT_EQ(&Strip(), &strip) << "one strip for the run";
  EXPECT_EQ(Text(strip.labelTonalita), "3");
}

TEST_F(MasterTranspose, LoadedSongsTakeTheOffsetAndTheSaveTakesItOut) {
  const int32_t stored = rows.Add({{"Type", std::string("MID")}, {"Transpose", int64_t{-1}}});
  ExtendedIntf& strip = Strip();
  strip.ButtonToneP->click();
  strip.ButtonToneP->click();
  LoadFromGrid({"Stored", MidiSong("stored.mid"), "MID", stored, 0, ""});
  // -1 from the song's row plus the offset of 2 gives 1.
  EXPECT_EQ(int32_t(app().songSettings().MidiTransposition), 1) << "stored -1, offset +2";
  EXPECT_EQ(Text(W().labelTonalita), "1");
  app().midi().TransposeUp();
  app().midi().TransposeUp();
  ASSERT_EQ(int32_t(app().songSettings().MidiTransposition), 3);
  app().utility().DispatchShortcutKey('Q', kCtrl);
  // The two steps up took the song from 1 to 3. Saving takes the offset out again, 3 - 2 = 1, so
  // the next load at the same offset would give 3 and not 5.
  EXPECT_EQ(StoredTranspose(stored), 1) << "what is stored never holds the offset";
}

TEST_F(MasterTranspose, ASongWithoutARowLoadsAtTheOffsetItself) {
  std::string wav = songs.file("plain.wav");
  WriteConstantWav(wav, 44100, 0.1f);
  struct Case {
    const char* name;
    SongCell cell;
    bool midi;
  } const cases[] = {
      {"MIDI", {"Plain MIDI", MidiSong("plain.mid"), "MID", 0, 0, ""}, true},
      {"audio", {"Plain audio", wav, "WAV", 0, 0, ""}, false},
  };
  ExtendedIntf& strip = Strip();
  // Four steps down from 0. Both songs have the ID 0 and so no stored transpose, which leaves -4
  // as the whole transposition.
  for (int i = 0; i < 4; ++i) strip.ButtonToneM->click();
  ASSERT_EQ(Offset(), -4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadFromGrid(c.cell);
    const SongSettings& song = app().songSettings();
    // MIDI and audio songs keep their transposition in separate fields, so the case says which one
    // to read.
    EXPECT_EQ(c.midi ? int32_t(song.MidiTransposition) : song.AudioTransposition, -4);
  }
}

TEST_F(MasterTranspose, AChangeLeavesThePlayingSongsKeyAloneAndTheNextLoadTakesIt) {
  const std::string path = MidiSong("song.mid");
  const SongCell cell{"Song", path, "MID", 0, 0, ""};
  LoadFromGrid(cell);
  ExtendedIntf& strip = Strip();
  strip.ButtonToneP->click();
  strip.ButtonToneP->click();
  // The song was loaded before the clicks, so it stays at 0; only the second load of the same cell
  // below takes the offset of 2.
  EXPECT_EQ(int32_t(app().songSettings().MidiTransposition), 0);
  EXPECT_EQ(Text(W().labelTonalita), "0");
  // Drops what was sent so far, so that the notes collected below belong to the second load.
  ClearSent();
  LoadFromGrid(cell);
  StartTimer();
  W().vbkPLAY_Click();
  Tick(20);
  std::vector<std::string> notes;
  // 0x90 to 0x9F are the note-on messages of the sixteen MIDI channels.
  for (const Sent& s : SentSince(0x90, 0x9F)) notes.push_back(s.hex);
  // Middle C is 60, and 60 + 2 = 62 is 3E in hex; 64 is the velocity 100 that was put into the
  // file.
  EXPECT_EQ(notes, std::vector<std::string>{"90 3E 64"}) << "middle C two semitones up";
  EXPECT_EQ(Text(W().labelTonalita), "2");
}

// The offset is no setting: a run that ends with one, its settings saved, starts the next at 0.
class MasterTransposeRun : public AppFixture {};

TEST_F(MasterTransposeRun, ARestartBeginsAtZero) {
  InstallProgramFolders();
  // A lambda and not a stored pointer, because after Restart() the strip has to be looked up in
  // the main window of the new run.
  const auto strip = [this] {
    app().mainw();
    app().browseW().RunCommand(QStringLiteral("PopMasterTone"), -1);
    return app().mainw().findChild<ExtendedIntf*>();
  };
  ASSERT_NE(strip(), nullptr);
  strip()->ButtonToneP->click();
  ASSERT_EQ(app().songSettings().MasterTranspose, 1);
  // Saved while the offset is 1, so an offset kept among the settings would be back after the
  // restart.
  app().options().SaveOptions();
  Restart();
  EXPECT_EQ(app().songSettings().MasterTranspose, 0);
  ASSERT_NE(strip(), nullptr);
  EXPECT_EQ(Text(strip()->labelTonalita), "0");
}

}  // namespace
