// A song's locators from table Locatori and its locator-picture file: the slots, the start and
// end locators, the jump marks, an older table without the marks' column, the booked song's
// copy, and a song from a three-song database played as stored.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <string>
#include <vector>

#include "StoredSong.h"
#include "app/Settings.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/TempFolder.h"

namespace {

// Stores songs and their Locatori rows, loads them as the program does and compares the locator
// slots, jump marks, main window buttons and, in the last test, the MIDI messages sent. A test
// adds the song first, since its ID ties the locator row and the picture file to it, and loads it
// only when both are in place. The current song fills Slots, while the booked song has its own
// NextSlots, and neither load may disturb the other. Slots and marks count from 1, the window's
// buttons from 0.
class SongLocatorsLoad : public StoredSong {
 protected:
  SongLocators& Loc() { return app().songLocators(); }
  // The Locators column only flags the song as having locators. Their row is added separately with
  // AddLocatorRow, which lets a test leave it out.
  int32_t SongWithLocators() { return AddSong({{"Locators", int64_t{1}}}); }
  // The query counts the columns of that name, so it gives 1 when the column exists and 0 when it
  // does not.
  bool HasLocStruct() {
    auto n = Db().Scalar("SELECT count(*) FROM pragma_table_info('Locatori') WHERE name = 'LocStruct'");
    return n && platform::DbInt(*n) == 1;
  }
  // Puts the marks back into the stored form of 20 characters, two for each locator with the
  // single jump first. Locator n stands at 2(n - 1) and 2(n - 1) + 1, so locator 10 has 18 and 19.
  std::string Marks() {
    std::string marks;
    for (size_t n = 1; n <= 10; ++n) marks += {Loc().Slots[n].JumpOnce, Loc().Slots[n].JumpAlways};
    return marks;
  }

  std::string song_ = TwoChannelSong();
};

TEST_F(SongLocatorsLoad, TheSongsFirstRowFillsTheSlotsAndTheirMarks) {
  const int32_t id = SongWithLocators();
  std::string marks(20, 'x');
  marks[1] = '3';   // locator 1 loops back to 3
  marks[18] = '1';  // locator 10 jumps once to 1
  AddLocatorRow(id, {{"Loc1", int64_t{1000}}, {"Name1", std::string("Verse")}, {"Loc2", int64_t{5000}},
                     {"Name2", std::string("Chorus")}, {"Loc3", int64_t{0}}, {"Name3", std::string("Gap")},
                     {"Loc10", int64_t{9000}}, {"StartLoc", int64_t{1}}, {"EndLoc", int64_t{2}},
                     {"LocStruct", marks}});
  // A second row for the same song must be ignored: slot 1 has to keep 1000 and "Verse".
  AddLocatorRow(id, {{"Loc1", int64_t{7777}}, {"Name1", std::string("Later row")}});
  LoadSong(id, song_);

  struct Slot {
    size_t slot;
    int32_t position;
    const char* label;
  };
  // Slot 3 has a name but position 0, slot 10 a position but no name, and slot 4 has nothing
  // stored. Name and position are thus seen to load independently.
  const Slot rows[] = {{1, 1000, "Verse"}, {2, 5000, "Chorus"}, {3, 0, "Gap"}, {4, 0, ""}, {10, 9000, ""}};
  for (const Slot& s : rows) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(Loc().Slots[s.slot].Position, s.position);
    EXPECT_EQ(Loc().Slots[s.slot].Label, s.label);
  }
  EXPECT_EQ(Loc().StartSlot, 1);
  EXPECT_EQ(Loc().EndSlot, 2);
  EXPECT_EQ(Marks(), marks);
  EXPECT_TRUE(Loc().StoredLocators);
  EXPECT_TRUE(app().songSettings().LocatorsLoaded);
  EXPECT_TRUE(app().playState().HasLocators);
  // The start and end locators' buttons take their colours; an empty slot's button is off.
  EXPECT_EQ(W().CmdLoc1[0]->toolTip().toStdString(), "Verse");
  EXPECT_EQ(W().CmdLoc1[0]->palette().color(QPalette::Button), QColor(0, 200, 200));
  EXPECT_EQ(W().CmdLoc1[1]->palette().color(QPalette::Button), QColor(10, 200, 10));
  // Position 0 makes a slot empty even if it has a name, so the button of "Gap" is off. The
  // nameless slot 10 keeps its button because it has a position.
  EXPECT_FALSE(W().CmdLoc1[2]->isEnabled());
  EXPECT_TRUE(W().CmdLoc1[9]->isEnabled());
}

TEST_F(SongLocatorsLoad, RowsThatGiveNothingUsableLeaveEmptySlotsWithoutJumps) {
  struct Case {
    const char* what;
    bool row;
    StoredSong::Columns columns;
  };
  // Both wrong lengths contain digits that would be valid marks, so a decoder that read as far as
  // it could would show them. A start of 11 and an end of -1 must become 0, meaning none, and the
  // text "soon" must read as position 0.
  const Case cases[] = {
      {"no row", false, {}},
      {"marks of 19 characters", true, {{"Loc1", int64_t{500}}, {"LocStruct", std::string(18, 'x') + "1"}}},
      {"marks of 21 characters", true, {{"Loc1", int64_t{500}}, {"LocStruct", std::string(21, '2')}}},
      {"start and end beyond 10, positions not numbers",
       true,
       {{"Loc1", int64_t{500}}, {"Loc2", std::string("soon")}, {"StartLoc", int64_t{11}}, {"EndLoc", int64_t{-1}}}},
  };
  // Every pass loads another song into the same slots, so the values of the pass before must be
  // gone as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = SongWithLocators();
    if (c.row) AddLocatorRow(id, c.columns);
    LoadSong(id, song_);
    EXPECT_EQ(Loc().Slots[1].Position, c.row ? 500 : 0);
    EXPECT_EQ(Loc().Slots[2].Position, 0);
    EXPECT_EQ(Loc().StartSlot, 0);
    EXPECT_EQ(Loc().EndSlot, 0);
    EXPECT_EQ(Marks(), std::string(20, 'x'));
  }
}

TEST_F(SongLocatorsLoad, AnOlderTableGainsTheMarksColumnOnFirstUse) {
  // Dropping the column gives the table its older shape. The load has to add it and still read the
  // positions and names already in the row, while the marks, having no stored value, all become
  // 'x'.
  ASSERT_TRUE(Db().Execute("ALTER TABLE Locatori DROP COLUMN LocStruct")) << Db().LastError();
  const int32_t id = SongWithLocators();
  AddLocatorRow(id, {{"Loc1", int64_t{1500}}, {"Name1", std::string("Intro")}});
  LoadSong(id, song_);
  EXPECT_TRUE(HasLocStruct());
  EXPECT_EQ(Loc().Slots[1].Position, 1500);
  EXPECT_EQ(Loc().Slots[1].Label, "Intro");
  EXPECT_EQ(Marks(), std::string(20, 'x'));

  // The next load finds the column and reads it.
  std::string marks(20, 'x');
  marks[0] = '1';
  ASSERT_TRUE(Db().Execute("UPDATE Locatori SET LocStruct = ? WHERE ID_Song = ?", {marks, int64_t{id}}));
  LoadSong(id, song_);
  EXPECT_EQ(Marks(), marks);
}

TEST_F(SongLocatorsLoad, TheLocatorPictureFileGivesPicturesAndKeys) {
  const int32_t id = SongWithLocators();
  AddLocatorRow(id, {{"Loc1", int64_t{1000}}});
  // Line n belongs to slot n, with the picture's path first and the key third. The unreadable
  // third line leaves slot 3 at its defaults but still counts, so bridge.txt lands in slot 4.
  // Backslashes in a path come out as forward slashes.
  WriteFileBytes(JoinPath(app().folders().Store(), std::to_string(id) + ".locimg"),
                 "\"C:\\pics\\intro.jpg\",\"\",-2,0,0\r\n"
                 "\"\",\"\",3,0,0\r\n"
                 "not a line\r\n"
                 "\"/docs/bridge.txt\",\"\",0,0,0\r\n");
  LoadSong(id, song_);
  struct Slot {
    size_t slot;
    const char* media;
    const char* key;
  };
  // Slot 10 lies beyond the file's last line and must still get an empty path and key "0".
  const Slot rows[] = {{1, "C:/pics/intro.jpg", "-2"}, {2, "", "3"}, {3, "", "0"}, {4, "/docs/bridge.txt", "0"},
                        {10, "", "0"}};
  for (const Slot& s : rows) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(Loc().MediaPath[s.slot], s.media);
    EXPECT_EQ(Loc().Key[s.slot], s.key);
  }
}

TEST_F(SongLocatorsLoad, TheBookedSongsCopyHasPositionsAndLabelsButNoMarks) {
  const int32_t current = SongWithLocators();
  AddLocatorRow(current, {{"Loc1", int64_t{111}}, {"LocStruct", std::string(20, '1')}});
  const int32_t booked = SongWithLocators();
  // The row holds a jump mark for every locator, so the 'x' expected in the booked copy shows that
  // they are left out on purpose and were not simply absent.
  AddLocatorRow(booked, {{"Loc2", int64_t{2000}}, {"Name2", std::string("Bridge")}, {"StartLoc", int64_t{2}},
                         {"EndLoc", int64_t{4}}, {"LocStruct", std::string(20, '1')}});
  LoadSong(current, song_);
  app().playlist().NextSong.cell = SongCell{"Next", song_, "MID", booked, 0, ""};
  app().options().LoadBookedSongLocators();
  EXPECT_EQ(Loc().NextSlots[2].Position, 2000);
  EXPECT_EQ(Loc().NextSlots[2].Label, "Bridge");
  EXPECT_EQ(Loc().NextSlots[2].JumpOnce, 'x');
  EXPECT_EQ(Loc().NextSlots[2].JumpAlways, 'x');
  EXPECT_EQ(Loc().NextStartSlot, 2);
  // The end locator is kept as stored although slot 4 has no position in this row.
  EXPECT_EQ(Loc().NextEndSlot, 4);
  EXPECT_EQ(Loc().Slots[1].Position, 111);
  EXPECT_EQ(Loc().Slots[1].JumpOnce, '1');

  // The current song's next load leaves the booked copy as it was.
  LoadSong(current, song_);
  EXPECT_EQ(Loc().NextSlots[2].Position, 2000);
  EXPECT_EQ(Loc().NextStartSlot, 2);
}

// Three songs in the database; the second plays with its stored transposition, muted channel,
// channel volume and tempo factor, and shows its locators on the main window.
TEST_F(SongLocatorsLoad, ASongFromTheDatabasePlaysAsStored) {
  // The neighbours hold values that would be noticed if the wrong row were read: the first would
  // lower the notes and mute channel 1, and the third would halve the tempo.
  AddSong({{"Title", std::string("First")}, {"Transpose", int64_t{-5}}, {"ChOff", std::string("1")}});
  const int32_t id = AddSong({{"Title", std::string("Second")},
                              {"File", song_},
                              {"Tempo", int64_t{120}},
                              {"TempoP", 240.0},
                              {"Transpose", int64_t{2}},
                              {"ChOff", std::string("3")},
                              {"Volume", int64_t{100}},
                              {"TrackVol", Coded(16, 0, {51})},
                              {"Locators", int64_t{1}}});
  AddLocatorRow(id, {{"Loc1", int64_t{300}}, {"Name1", std::string("Intro")}, {"Loc2", int64_t{900}},
                     {"Name2", std::string("Out")}, {"EndLoc", int64_t{2}}});
  AddSong({{"Title", std::string("Third")}, {"Tempo", int64_t{100}}, {"TempoP", 50.0}});

  S().StartPrimaNota = 0;  // from the song's start, not its first note
  LoadSong(id, song_);
  // Cleared between loading and playing, so that the messages compared below are only those sent
  // from PlaySong on.
  ClearSent();
  M().PlaySong();
  const double step = app().songClock().ClockStep.load();
  // The tempo factor is the chosen tempo over the song's own, 240 / 120 = 2, and it scales how far
  // the clock moves on each tick.
  EXPECT_DOUBLE_EQ(step, 2.0 * S().RisTimer);
  // Up to 600 ms of the song: channel 1's volume and first note, none of channel 3's.
  const int ticks = TickUntil([&] { return app().songClock().Clock.load() >= 600; });
  // With a timer of 10 ms, for example, the step would be 20 and the clock would reach 600 after
  // 30 ticks.
  EXPECT_EQ(ticks, static_cast<int>(600 / step));
  std::vector<std::string> hex;
  // Of the controllers only channel 1's volume is kept, but notes are kept for every channel, so a
  // note from the muted channel 3 would appear in the list as 92.
  for (const Sent& m : SentSince(0x80, 0xBF))
    if (m.hex.rfind("B0 07", 0) == 0 || m.hex[0] == '8' || m.hex[0] == '9') hex.push_back(m.hex);
  // Channel 1 a whole tone up at half its volume; channel 3 silent.
  EXPECT_EQ(hex, (std::vector<std::string>{"B0 07 32", "90 3E 64"}));
  EXPECT_NE(app().channelOverrides().Channel(3).Mute.load(), 0);

  EXPECT_EQ(W().CmdLoc1[0]->toolTip().toStdString(), "Intro");
  EXPECT_TRUE(W().CmdLoc1[0]->isEnabled());
  EXPECT_EQ(W().CmdLoc1[1]->toolTip().toStdString(), "Out");
  EXPECT_EQ(W().CmdLoc1[1]->palette().color(QPalette::Button), QColor(10, 200, 10));
  EXPECT_FALSE(W().CmdLoc1[2]->isEnabled());
  EXPECT_EQ(W().labelTonalita->text().toStdString(), "2");
  // The label shows the chosen tempo itself, not the factor or the song's own 120.
  EXPECT_EQ(W().LbLtempo2->text().toStdString(), "240");
}

}  // namespace
