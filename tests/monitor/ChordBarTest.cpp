// The chord bar: the chord index as the karaoke engine and the display tick step it, the cells
// the chord grids show, and the chord names (one rule table for notation and transposition,
// the conversion of a loaded song's chords, the next song's key label).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "monitor/MelodyBar.h"
#include "karaoke/MelodyBarState.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"

namespace {

using Bar = MelodyBarE_accordi;

class ChordBar : public SongFixture {
 protected:
  ChordBar() {
    // These settings are in place before the main window is first asked for, so whatever it reads
    // while loading sees them. Tests that need another notation or want bass notes cut set that
    // before their own load.
    S().Autostart = 0;
    S().ChrdNotate = 0;
    S().ChrdNoBss = false;
    app().mainw();
  }
  ChordTable& Chords() { return app().chordTable(); }
  LyricModel& Lyrics() { return app().lyricModel(); }
  // Chords N1 .. N10 at 1, 2 .. 10 s, as a MIDI song's table holds them (end mark after).
  void TenChords(uint8_t kind) {
    // Kind 1 stands for a MIDI song here and kind 2 for an audio song.
    app().playlist().CurrentSong.kind = kind;
    for (int32_t k = 1; k <= 10; ++k) {
      Chords().Times[size_t(k)] = 1000 * k;
      // Names run one slot ahead of the times: chord k starts at Times[k] but is named in Names[k
      // + 1], so N1 is in slot 2. Slot 1 belongs to the time before the first chord and stays
      // empty.
      Chords().Names[size_t(k + 1)] = "N" + std::to_string(k);
    }
    // The next start after the tenth chord lies far beyond the times used here, so a lookup by
    // time stops at index 10.
    Chords().Times[11] = 99999999;
    Chords().Count = 10;
    Lyrics().HasChords = true;
  }
  std::vector<std::string> Cells(int n) {
    return std::vector<std::string>(Chords().BarCells.begin(), Chords().BarCells.begin() + n);
  }
  // Loads a song with one chord per quarter note, the first 480 ticks in, and returns the first
  // chord's name as the load left it. The percent sign marks a lyric event as a chord; the closing
  // "end" has none and so adds no chord. The note at tick 5760 lies after the chords.
  std::string LoadChords(const std::vector<const char*>& names) {
    SmfBuilder smf;
    smf.Track().Bpm(0, 120);
    for (const char* name : names) smf.Lyric(480, std::string("%") + name);
    smf.Lyric(480, "end").Track().NoteOn(480 * 12, 1, 60, 100);
    M().OpenSong(Song("chords.kar", smf.Bytes()), false, false);
    return Chords().Names[2];
  }
};

struct CellCase {
  const char* name;
  bool scrolling;
  // The chord index before the lookup, which must also be the index after it.
  int32_t k;
  std::vector<std::string> cells;  // cells 0 .. 4
};

TEST_F(ChordBar, ALookupThatDoesNotAdvanceFillsTheCellsScrollingOrPaged) {
  TenChords(1);
  S().Chordbarcells = 4;
  // Scrolling, cell i shows name slot k + i: with k 5, cell 1 is slot 6, the current chord N5, and
  // cell 0 is the chord before it. Paged, chord k stands in cell k mod 4: with k 4 the second page
  // starts at cell 0 with N4. With k 3 that cell already shows N4 while cells 1 to 3 still hold
  // the first page.
  const CellCase cases[] = {
      // Before the first chord (k 0) the current cell is name slot 1, empty in a MIDI song.
      {"scrolling, k 0", true, 0, {"", "", "N1", "N2", "N3"}},
      {"scrolling, k 1", true, 1, {"", "N1", "N2", "N3", "N4"}},
      {"scrolling, k 5", true, 5, {"N4", "N5", "N6", "N7", "N8"}},
      // Cell 0 is name slot 5, cells 1 to 3 slots 2 to 4.
      {"paged, k 3, last of the page", false, 3, {"N4", "N1", "N2", "N3", ""}},
      {"paged, k 4", false, 4, {"N4", "N5", "N6", "N7", ""}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that a cell left over from the case before cannot pass for one filled by this
    // lookup.
    Chords().BarCells = {};
    S().ChbScrll = c.scrolling;
    Lyrics().ChordPosition = c.k;
    app().melodyChordBar().AdvanceChord(0);  // event 0 lies before every chord
    EXPECT_EQ(Lyrics().ChordPosition, c.k);
    EXPECT_EQ(Cells(5), c.cells);
  }
}

TEST_F(ChordBar, TheKaraokeEngineStepsTheIndexAndTheCharacterPositionAtThePlayedEvents) {
  LoadChords({"C", "Gm7", "Am", "F"});
  ASSERT_TRUE(Lyrics().HasChords);
  S().ChbScrll = true;
  S().Chordbarcells = 4;
  app().playlist().CurrentSong.kind = 1;
  const MidiEventList& list = M().eventList();
  KarEngine& kar = app().karEngine();
  // Each event may step at most one chord; the ones that do not step refresh the cells.
  for (int32_t i = 1; i <= list.Count; ++i) kar.AdvanceLyricEvent(i, 0);
  EXPECT_EQ(Lyrics().ChordPosition, 4) << "the events after F's start step to it";
  EXPECT_EQ(app().melodyBar().ChordCharPos, 1 + 3 + 2 + 1) << "C, Gm7, Am and F";
  // With index 4, cells 0 to 2 are name slots 4 to 6: Am, the current F, and a slot past the last
  // chord.
  EXPECT_EQ(Cells(3), (std::vector<std::string>{"Am", "F", ""}));
  // The main grid shows the cells in the chord-grid karaoke mode.
  S().ModalitaKaraoke = 4;
  S().Chordbarcells = 3;
  app().mainw().LayoutChordGrid();
  kar.FillChordGridRow();
  // Column 1 shows bar cell 1, the current chord when scrolling. QTableWidget gives null for a
  // cell without an item, so the layout and the fill must have left one here.
  EXPECT_EQ(app().mainw().ChordFlex->item(0, 1)->text().toStdString(), "F");
}

TEST_F(ChordBar, AnAudioTableWithoutTheEndMarkStopsAtItsCount) {
  TenChords(2);
  // Every start from index 4 on is now 0 and so lies before the 60 s asked for. The times alone
  // would let the search run on, and the count of 3 has to end it.
  std::fill(Chords().Times.begin() + 4, Chords().Times.end(), 0);
  Chords().Count = 3;
  // Stored as well as passed, because the second lookup below is given 0 and takes its time from
  // here.
  app().audioState().AudioPosition = 60000;
  // One display tick catches up over all three chords at once, unlike a played event, which steps
  // one at most.
  app().mainw().TickSeams.AdvanceChord(60000);
  EXPECT_EQ(Lyrics().ChordPosition, 3);
  // The position grows by the length of each name passed: N1, N2 and N3 have two characters each.
  EXPECT_EQ(app().melodyBar().ChordCharPos, 6);
  app().melodyChordBar().AdvanceChord(0);  // the stored position
  EXPECT_EQ(Lyrics().ChordPosition, 3);
}

TEST_F(ChordBar, ABusySequencerOrTheLastIndexLeavesIndexAndCellsAlone) {
  TenChords(1);
  S().ChbScrll = true;
  // No chord of the table is called "x", so a refresh of the cells would show.
  const std::vector<std::string> untouched(5, "x");
  for (bool busy : {true, false}) {
    SCOPED_TRACE(busy ? "busy" : "index 4000");
    std::fill(Chords().BarCells.begin(), Chords().BarCells.end(), "x");
    // The two conditions are tried apart: index 2 could be looked up if the sequencer were idle,
    // and index 4000 is tried with it idle.
    Lyrics().ChordPosition = busy ? 2 : 4000;
    app().playState().Busy.Set(busy);
    app().melodyChordBar().AdvanceChord(0);
    app().melodyChordBar().AdvanceChord(int32_t(M().eventList().Count));
    EXPECT_EQ(Lyrics().ChordPosition, busy ? 2 : 4000);
    EXPECT_EQ(Cells(5), untouched);
  }
  app().playState().Busy.Clear();
}

TEST_F(ChordBar, LoadingASongEmptiesTheMainChordGrid) {
  S().Chordbarcells = 4;
  QTableWidget& grid = *app().mainw().ChordFlex;
  grid.setColumnCount(4);
  // The grid owns the item from here on. Column 2 lies beyond the single chord loaded next, so its
  // text has to be cleared, not just overwritten.
  grid.setItem(0, 2, new QTableWidgetItem(QStringLiteral("Am")));
  LoadChords({"C"});
  // The item itself must survive the load, since its text is read through the pointer the grid
  // returns.
  EXPECT_EQ(grid.item(0, 2)->text(), QString());
}

enum class Op { Latin, Letters, Transpose };

struct NameCase {
  const char* name;
  Op op;
  // Semitones, up or down; read for Transpose alone.
  int32_t steps;
  const char* result;
};

TEST(ChordNames, OneRuleTableNamesAndTransposes) {
  // The spelling depends on the direction: C up one is Db, D down one is C#. Root and bass move
  // together, as in F#m/C#, but a bass that is no note stays, as in Am/x. A lower-case root comes
  // back in upper case, blanks go even with 0 steps, and the dash, the empty name and names
  // already in the wanted notation pass through.
  const NameCase cases[] = {
      {"Em7", Op::Latin, 0, "MIm7"},      {"SOL#", Op::Letters, 0, "G#"},    {"A/E", Op::Latin, 0, "LA/E"},
      {"Am", Op::Transpose, 1, "Bbm"},    {"Bbm", Op::Transpose, 1, "Bm"},   {"B", Op::Transpose, 1, "C"},
      {"F#", Op::Transpose, 1, "G"},      {"D", Op::Transpose, -1, "C#"},    {"Ab", Op::Transpose, -1, "G"},
      {"C", Op::Transpose, -1, "B"},      {"A", Op::Transpose, -2, "G"},     {"am", Op::Transpose, 1, "Bbm"},
      {"A", Op::Transpose, 1, "Bb"},      {"C", Op::Transpose, 1, "Db"},     {"Bbm7", Op::Transpose, 1, "Bm7"},
      {"F#m/C#", Op::Transpose, -1, "Fm/C#"}, {"Am/x", Op::Transpose, 2, "Bm/x"}, {"A m 7", Op::Transpose, 0, "Am7"},
      {"-", Op::Transpose, 1, "-"},       {"-", Op::Latin, 0, "-"},          {"-", Op::Letters, 0, "-"},
      {"", Op::Transpose, 1, ""},         {"DO", Op::Latin, 0, "DO"},        {"Fadd9", Op::Letters, 0, "Fadd9"},
  };
  for (const NameCase& c : cases) {
    const std::string got = c.op == Op::Latin     ? Bar::ToLatinChordName(c.name)
                            : c.op == Op::Letters ? Bar::ToLetterChordName(c.name)
                                                  : Bar::TransposeChordName(c.name, c.steps);
    EXPECT_EQ(got, c.result) << c.name << " " << int(c.op) << " " << c.steps;
  }
}

TEST(ChordNames, ANameIsLatinOnlyWhenItDoesNotAlsoReadAsALetterChord) {
  for (const char* latin : {"FA", "FAm7", "DO7", "SOL#", "LAm", "do", "SIb/FA"}) EXPECT_TRUE(Bar::IsLatinChordName(latin)) << latin;
  // Fadd9 and Faug open with the letters of FA, yet also read as F with a suffix, and that reading
  // wins. The dash and the empty name are not Latin either.
  for (const char* letters : {"Fadd9", "Faug", "Em7", "C", "-", "", "Dm"}) EXPECT_FALSE(Bar::IsLatinChordName(letters)) << letters;
}

struct ConvertCase {
  const char* name;
  // -1 asks for letters, 1 for Latin names, and 0 leaves the notation as the song has it.
  int32_t notation;
  bool noBass;
  std::vector<const char*> chords;
  std::vector<const char*> converted;
};

TEST_F(ChordBar, ALoadedSongsChordsTakeTheChosenNotation) {
  const ConvertCase cases[] = {
      {"letter names that begin like Latin ones stay", -1, false, {"Fadd9", "Faug"}, {"Fadd9", "Faug"}},
      {"Latin to letters, a letter name among them kept", -1, false, {"DO", "REm", "Fadd9"}, {"C", "Dm", "Fadd9"}},
      {"letters to Latin", 1, false, {"Em7", "A/E"}, {"MIm7", "LA/E"}},
      {"Latin names stay Latin", 1, false, {"DO", "SOL7"}, {"DO", "SOL7"}},
      {"letters asked for letters", -1, false, {"Em7"}, {"Em7"}},
      {"bass notes cut", 0, true, {"C/E", "Am"}, {"C", "Am"}},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the load, because the names are converted while the song loads.
    S().ChrdNotate = c.notation;
    S().ChrdNoBss = c.noBass;
    LoadChords(c.chords);
    // The first chord is in name slot 2, hence k + 2.
    for (size_t k = 0; k < c.converted.size(); ++k) EXPECT_EQ(Chords().Names[k + 2], c.converted[k]) << k;
  }
}

TEST_F(ChordBar, WithNothingToConvertOnlyTheFirstElevenNamesLoseTheirBlanks) {
  // Twelve chords use name slots 2 to 13, and slot 1 is filled too.
  for (size_t slot = 1; slot <= 13; ++slot) Chords().Names[slot] = "C 7";
  Chords().Count = 12;
  app().songSettings().KeyName = "F";
  // The names and the key are letters already, so asking for letters leaves nothing to convert.
  S().ChrdNotate = -1;
  // A position other than 0, to show that the call resets it.
  app().melodyBar().ChordCharPos = 9;
  app().melodyChordBar().ConvertChordNotation();
  for (size_t slot = 1; slot <= 11; ++slot) EXPECT_EQ(Chords().Names[slot], "C7") << slot;
  EXPECT_EQ(Chords().Names[12], "C 7");
  EXPECT_EQ(app().songSettings().KeyName, "F");
  EXPECT_EQ(app().melodyBar().ChordCharPos, 0);
  S().ChrdNotate = 1;
  app().melodyChordBar().ConvertChordNotation();
  EXPECT_EQ(Chords().Names[12], "DO7") << "a conversion takes the blanks of every name";
  EXPECT_EQ(app().songSettings().KeyName, "FA") << "the key goes with the chords";
}

struct KeyCase {
  int32_t notation;
  const char* shown;
  // A positive count presses the plus button, a negative one the minus button.
  int presses;
  const char* after;
};

TEST_F(ChordBar, TheNextSongsKeyButtonsMoveALatinLabelThroughItsLetters) {
  // The result keeps the notation of the label, even with the setting at 0: LA is A, one down is
  // Ab, shown as LAb. FA goes up two by F, Gb and G to SOL.
  const KeyCase cases[] = {{1, "FA", 2, "SOL"}, {1, "RE", 1, "MIb"}, {0, "F", 1, "Gb"}, {0, "LA", -1, "LAb"}};
  Mainw& w = app().mainw();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.shown);
    S().ChrdNotate = c.notation;
    // Back to 0, so that the presses of the case before do not count in this one.
    app().songSettings().BookedTransposition = 0;
    w.LabelKey2->setText(QString::fromLatin1(c.shown));
    for (int i = 0; i < std::abs(c.presses); ++i) (c.presses > 0 ? w.ButtonToneP2 : w.ButtonToneM2)->click();
    EXPECT_EQ(w.LabelKey2->text().toStdString(), c.after);
  }
}

}  // namespace
