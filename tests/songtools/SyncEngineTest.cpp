// The lyric sync engine on songs loaded by the program: the units shown in the sync window, the
// times each tap stamps, what the end of a recording saves into a MIDI or an audio song, the
// database mark, the collectors, and the carrying of a MIDI file's timing into an audio song.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "platform/DataControl.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songtools/SongExportState.h"
#include "songtools/SyncWindowView.h"
#include "support/AudioFiles.h"
#include "support/Failures.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/SongRows.h"

namespace {

using platform::MsgAnswer;

// The sync window as the engine drives it, every call kept.
class RecordingSyncWindow : public SyncWindowView {
 public:
  // One AppendText call. GoogleTest finds PrintTo by argument lookup, so a failed comparison of
  // runs prints text and colour in place of raw bytes.
  struct Run {
    std::string text;
    int32_t colour;
    bool bold;
    bool operator==(const Run&) const = default;
    friend void PrintTo(const Run& r, std::ostream* os) { *os << '"' << r.text << "\" " << r.colour << (r.bold ? " bold" : ""); }
  };
  void ClearText() override {
    runs.clear();
    ++cleared;
  }
  void ApplyListedFontSize() override { ++fontSized; }
  void AppendText(const std::string& utf8, int32_t colour, bool bold) override { runs.push_back({utf8, colour, bold}); }
  void PutCaret(int32_t position) override { caret = position; }
  // The range is half open, from the first character to the one after the last: a first unit of
  // four characters is 0 to 4 and the next starts at 4.
  void MarkSung(int32_t from, int32_t to) override {
    EXPECT_TRUE(held) << "a tap formats with the box held";
    sung.emplace_back(from, to);
  }
  // Only the release counts as a repaint, so a tap that holds and releases once adds one.
  void HoldRedraw(bool hold) override {
    held = hold;
    if (!hold) ++repaints;
  }
  void ShowIdleButtons() override { ++idle; }
  void HideWindow() override { hidden = true; }
  // Takes the next prepared answer, in order. An entry of nullopt plays a cancelled dialog, while
  // an empty list means that the test expected no dialog at all: that is a failure, answered as a
  // cancel.
  std::optional<std::string> AskSavePath(const std::string& filter, const std::string& proposed) override {
    asked.push_back(filter + " " + proposed);
    if (paths.empty()) {
      ADD_FAILURE() << "unexpected save dialog";
      return std::nullopt;
    }
    std::optional<std::string> path = paths.front();
    paths.erase(paths.begin());
    return path;
  }

  std::vector<Run> runs;
  std::vector<std::pair<int32_t, int32_t>> sung;
  std::vector<std::optional<std::string>> paths;
  std::vector<std::string> asked;
  // The caret starts at -1, so that a call placing it at 0 can be told from no call.
  int cleared = 0, fontSized = 0, repaints = 0, idle = 0, caret = -1;
  bool held = false, hidden = false;
};

// Read in binary so that comparisons are exact to the byte. A file that can't be opened gives an
// empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A lyric event of a file as the loader reads it back: text and time in ms.
using Timed = std::pair<std::string, int32_t>;

}  // namespace

// Joins the program's sync engine to the recording window and plays the parts around it: loading a
// song, moving its position, tapping, and reading saved lyrics back from the file.
class SyncEngine : public SongFixture {
 protected:
  SyncEngine() {
    S().Autostart = 0;
    // The song database the main window's load opens.
    app().mainwData1().SetDatabaseName(DataBaseW::percDATABASE(app()));
    Sync().SetWindow(&window);
  }
  // The window is a member here and dies before the base fixture does, so the engine must let go
  // of its pointer first.
  ~SyncEngine() override { Sync().SetWindow(nullptr); }

  SyncroKaraoke& Sync() { return app().syncro(); }
  SyncTable& T() { return Sync().Table; }

  // At a millisecond a tick: a note every 100 ms from 0 to 3,000 ms, an old lyric at 0 and a
  // chord at 50 ms.
  static std::string NotesSong() {
    // Times are deltas, so the order of the calls counts. The first note starts at 0 and ends at
    // 50 with the chord; each later one starts 50 after the previous end, at 100, 200 and so on up
    // to 3,000. TapAt relies on an event at each of these times.
    SmfBuilder smf(0, 500);
    smf.Lyric(0, "old");
    for (int i = 0; i <= 30; ++i) {
      smf.NoteOn(i == 0 ? 0 : 50, 1, 60, 90);
      if (i == 0) smf.Lyric(50, "%C");
      smf.NoteOff(i == 0 ? 0 : 50, 1, 60);
    }
    return smf.Bytes();
  }
  std::string LoadMidi(const std::string& name, const std::string& bytes) {
    const std::string path = Song(name, bytes);
    // The cell is emptied so that no database ID is left from an earlier song. A test that needs
    // an ID must therefore set it after this call.
    app().playlist().CurrentSong.cell = SongCell{};
    EXPECT_TRUE(M().OpenSong(path, false, false));
    return path;
  }
  // The first event of the list at `ms`, as the tick leaves it when it has sent it.
  int32_t EventAt(int32_t ms) {
    // The list counts from 1. Without a match the failure is recorded and 0 returned, which is no
    // event's index.
    const MidiEventList& l = M().eventList();
    for (int32_t i = 1; i <= l.Count; ++i)
      if (l.Time[size_t(i)] == ms) return i;
    ADD_FAILURE() << "no event at " << ms;
    return 0;
  }
  // The start of a recording as the sync window makes it, the song at `ms`.
  void StartRecording(const std::string& text, uint8_t method, int32_t ms) {
    // The order matters: the old state is reset before the units are shown, and the first tap
    // comes last. That tap sings no unit; it stamps entry 0, the start, so the first unit lands in
    // entry 1. A failed ASSERT leaves only this helper, not the test that called it.
    Sync().SyncActive = true;
    Sync().ResetSyncState();
    ASSERT_TRUE(Sync().ShowSyllables(text, method));
    TapAt(ms);
  }
  void TapAt(int32_t ms) {
    // A MIDI song gets its time through the index of the last event, so `ms` must be the time of
    // an event in the list; an audio song takes the position in milliseconds directly.
    if (app().playlist().CurrentSong.kind == 1) app().songClock().EventIndex = EventAt(ms);
    else app().audioState().AudioPosition = ms;
    Sync().TapSyllable();
  }
  std::vector<Timed> Entries(int32_t from, int32_t to) {
    std::vector<Timed> e;
    // Both ends are included: Entries(0, 4) gives five entries, the start entry first.
    for (int32_t i = from; i <= to; ++i) e.emplace_back(T().Texts[size_t(i)], T().Times[size_t(i)]);
    return e;
  }
  // The file's lyric events, chords included, read back by the loader.
  std::vector<Timed> LyricsOf(const std::string& path) {
    // This opens the file in the same engine and so replaces the loaded song. Checks on the song's
    // path or its event list must come before the call.
    EXPECT_TRUE(M().OpenSong(path, true, true));
    const MidiEventList& l = M().eventList();
    std::vector<Timed> lyrics;
    for (int32_t i = 1; i <= l.Count; ++i)
      if (l.Status[size_t(i)] == 0xFF && l.Data1[size_t(i)] == 5) lyrics.emplace_back(l.Text[size_t(i)], l.Time[size_t(i)]);
    return lyrics;
  }
  static void ExpectNear(const std::vector<Timed>& got, const std::vector<Timed>& want) {
    // The sizes are settled first, because the loop indexes both lists by the size of one.
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, want[i].first) << i;
      // Times may be off by a millisecond after the way through the file and back: a lyric written
      // at 0 can be read as 1.
      EXPECT_NEAR(got[i].second, want[i].second, 1) << i << " " << got[i].first;
    }
  }
  std::string Karaoke(int32_t id) {
    SongRows rows(app());
    const std::optional<platform::RecordSet> set = rows.Db().Query("SELECT Karaoke FROM Songs WHERE ID = ?", {int64_t{id}});
    // A failed query and a missing row both give "no row", so neither can pass for "Y" or "N".
    return !set || set->Eof() ? "no row" : platform::DbText(set->Field("Karaoke"));
  }

  RecordingSyncWindow window;
};

TEST_F(SyncEngine, TheUnitsShowWithRedFirstLettersAndAmpersandLinesBold) {
  LoadMidi("song.mid", NotesSong());
  // Split by word. Each unit arrives as two runs, its first letter in 255 and the rest in 0, and
  // the "\r\n" is shown as a single "\n".
  ASSERT_TRUE(Sync().ShowSyllables("one two\n&three\r\n", 1));
  using Run = RecordingSyncWindow::Run;
  EXPECT_EQ(window.runs, (std::vector<Run>{{"o", 255, false},
                                          {"ne ", 0, false},
                                          {"t", 255, false},
                                          {"wo\n", 0, false},
                                          {"&", 255, true},
                                          {"three\n", 0, true}}));
  EXPECT_EQ(T().UnitCount, 3);
  // Lengths count from 1 and include the blank or break that ends the unit: "one " is 4, "two\n"
  // is 4 and "&three\n" is 7. Slot 0 stays 0.
  EXPECT_EQ(std::vector<int32_t>(T().UnitLengths.begin(), T().UnitLengths.begin() + 4),
            (std::vector<int32_t>{0, 4, 4, 7}));
  EXPECT_EQ(window.caret, 0);
  EXPECT_EQ(window.fontSized, 1);

  // Too many units: refused before the box or the table changes.
  window.runs.clear();
  std::string many;
  // Split by line, each "la\n" is one unit, which makes the text one unit longer than the table
  // takes.
  for (int i = 0; i < 4097; ++i) many += "la\n";
  EXPECT_FALSE(Sync().ShowSyllables(many, 0));
  EXPECT_TRUE(window.runs.empty());
  // Still the three units of the first text, so the refusal came before the table was touched.
  EXPECT_EQ(T().UnitCount, 3);
  EXPECT_TRUE(ShowedDialog("Warning!", "The text holds 4097 units; at most 4096 can be synchronized."));
}

TEST_F(SyncEngine, TapsOnAMidiSongTakeTheLastEventsTimeAndStepTenMillisecondsBetweenEvents) {
  LoadMidi("song.mid", NotesSong());
  StartRecording("one two three four five", 1, 200);
  // The event stays the same for these taps, so their times must be told apart: "one " takes 200
  // as the start did, then "two " gets 210 and "three " 220. The tap at 500 has a new event and
  // takes its time as it is.
  for (int i = 0; i < 3; ++i) TapAt(200);
  TapAt(500);
  EXPECT_EQ(Entries(0, 4), (std::vector<Timed>{{"", 200}, {"one ", 200}, {"two ", 210}, {"three ", 220}, {"four ", 500}}));
  // The index of the next entry to fill: the start and four units are in 0 to 4, and "five" is not
  // tapped.
  EXPECT_EQ(T().Count, 5);
  // The characters sung so far, 4 + 4 + 6 + 5, which is also where the last marked range ends.
  EXPECT_EQ(T().CharTotal, 19);
  EXPECT_EQ(window.sung, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {4, 8}, {8, 14}, {14, 19}}))
      << "each tap marks only its own unit";
  EXPECT_FALSE(window.held);
  // One for the start and one for each of the four units.
  EXPECT_EQ(window.repaints, 5);
}

TEST_F(SyncEngine, AudioEntriesMoveALinesBreakToTheFrontOfTheNextLine) {
  // Setting the kind is enough here: no audio is loaded, and TapAt supplies the position itself.
  app().playlist().CurrentSong.kind = 2;
  StartRecording("one two\nthree four\n", 1, 0);
  for (int32_t ms : {1000, 1500, 2000, 2500}) TapAt(ms);
  // "two\n" is stored as "two" and its break opens "\nthree ". The first unit gets a leading break
  // too, and the break after "four" isn't stored with it.
  EXPECT_EQ(Entries(0, 4),
            (std::vector<Timed>{{"", 0}, {"\none ", 1000}, {"two", 1500}, {"\nthree ", 2000}, {"four", 2500}}));
}

TEST_F(SyncEngine, ASongEndingHalfwaySavesTheTappedUnitsAndOneEmptyEntryOverItsLyricsNotItsChords) {
  const std::string song = LoadMidi("song.mid", NotesSong());
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "u" + std::to_string(i) + " ";
  StartRecording(text, 1, 100);
  // Ten of the twenty units are tapped, u1 at 200 up to u10 at 1,100, so the recording is still
  // open when FinishSync is called below.
  for (int i = 1; i <= 10; ++i) TapAt(100 + 100 * i);
  // The answer has to be waiting before FinishSync asks its question.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Sync().FinishSync();
  EXPECT_TRUE(ShowedDialog("Info", "Midi Synchronization Complete\r\nOverwrite Midi file? (Choose NO to save into another Path)"));
  EXPECT_TRUE(ShowedDialog("OK", "File has been saved correctly"));
  EXPECT_TRUE(window.hidden);
  EXPECT_FALSE(Sync().SyncActive);
  EXPECT_TRUE(T().Texts[1].empty()) << "the entries are emptied";
  EXPECT_GE(window.idle, 1);

  // In time order: the empty entry after the last at 0, the chord, the start entry at 100.
  std::vector<Timed> want{{"", 0}, {"%C", 50}, {"", 100}};
  for (int i = 1; i <= 10; ++i) want.emplace_back("u" + std::to_string(i) + " ", 100 + 100 * i);
  ExpectNear(LyricsOf(song), want);
}

TEST_F(SyncEngine, ARecordingWithNoUnitTappedSavesNothingAndAsksNothing) {
  const std::string song = LoadMidi("song.mid", NotesSong());
  const std::string before = Bytes(song);
  // Only the start entry is stamped. That doesn't count as a tapped unit, so FinishSync closes the
  // window without a question.
  StartRecording("one two", 1, 100);
  Sync().FinishSync();
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(Bytes(song), before);
  EXPECT_TRUE(window.hidden);
  EXPECT_FALSE(Sync().SyncActive);
  // Read last, since LyricsOf loads the file again.
  EXPECT_EQ(LyricsOf(song), (std::vector<Timed>{{"old", 1}, {"%C", 50}})) << "as the loader reads the file";
}

TEST_F(SyncEngine, TheTapAfterTheLastUnitAsksTheQuestionAndASaveElsewhereLeavesTheSongAndItsRow) {
  SongRows rows(app());
  const int32_t id = rows.Add({{"Karaoke", std::string("N")}});
  const std::string song = LoadMidi("song.mid", NotesSong());
  const std::string before = Bytes(song);
  app().playlist().CurrentSong.cell.id = id;
  // The colon can't stand in a file name on every system; the proposed path below has "_" in its
  // place.
  app().playlist().CurrentSong.cell.title = "My: song";
  StartRecording("one two", 1, 100);
  TapAt(200);
  TapAt(300);
  const std::string other = songs.file("other.mid");
  // No, then the dialog cancelled: back to the question; No again and a file.
  dialogs().AnswerMessage(MsgAnswer::No);
  // The answers are used in turn: No opens the dialog, the nullopt cancels it and brings the
  // question back, and the second No opens it again with a real path.
  window.paths = {std::nullopt, other};
  dialogs().AnswerMessage(MsgAnswer::No);
  // Both units are already sung, so this tap stamps nothing and ends the recording: "two" keeps
  // its 300 in the saved file.
  TapAt(300);
  EXPECT_EQ(window.asked, (std::vector<std::string>(2, "Midi file  (*.mid)|*.mid| " + app().ProgramFolder() +
                                                           "/EXPORTED SONGS/My_ song.mid")));
  EXPECT_EQ(Bytes(song), before);
  // A copy saved elsewhere doesn't change the song that the database row describes, so its mark
  // stays.
  EXPECT_EQ(Karaoke(id), "N");
  EXPECT_FALSE(Sync().SyncActive);
  // Checked before LyricsOf below, which opens the other file and changes the path.
  EXPECT_EQ(M().SongPath(), song) << "the song is its own file again";
  ExpectNear(LyricsOf(other), {{"", 0}, {"%C", 50}, {"", 100}, {"one ", 200}, {"two", 300}});
}

TEST_F(SyncEngine, TheDatabaseMarkFollowsAnInPlaceSaveOfASongOfTheDatabase) {
  struct Case {
    const char* name;
    bool withId;
    std::string karaoke;
  };
  const Case cases[] = {{"a song of the database", true, "Y"}, {"a song with ID 0", false, "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongRows rows(app());
    // Both cases add a row, and only the cell's ID differs. With ID 0 the row must keep its "N",
    // which shows that the save didn't mark a song it wasn't tied to.
    const int32_t id = rows.Add({{"Karaoke", std::string("N")}});
    LoadMidi(std::string(c.name) + ".mid", NotesSong());
    app().playlist().CurrentSong.cell.id = c.withId ? id : 0;
    StartRecording("one two three four five six seven eight nine ten", 1, 100);
    for (int i = 1; i <= 10; ++i) TapAt(100 + 100 * i);
    dialogs().AnswerMessage(MsgAnswer::Yes);
    // The tenth unit was tapped at 1,100; this further tap brings up the question, and the Yes
    // waiting for it saves in place.
    TapAt(1200);
    EXPECT_EQ(Karaoke(id), c.karaoke);
  }
}

TEST_F(SyncEngine, AFailingSaveInPlaceKeepsTheRecordingOpen) {
  const std::string song = LoadMidi("song.mid", NotesSong());
  StartRecording("one two", 1, 100);
  TapAt(200);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  // The folder is read-only only while FinishSync runs, so the song loads normally before and the
  // failure comes from the save alone.
  EXPECT_TRUE(RunWithReadOnlyFolder(songs.path(), [&] {
    Sync().FinishSync();
    return true;
  }));
  EXPECT_TRUE(ShowedDialog("Warning!", app().LangText(247)));
  EXPECT_TRUE(Sync().SyncActive);
  EXPECT_FALSE(window.hidden);
  // The tapped entry is still there, so the failure costs the user no recorded times.
  EXPECT_EQ(Entries(1, 1), (std::vector<Timed>{{"one ", 200}}));
  // The one tap had brought this to 4 for "one ", so 0 shows that the count of sung characters
  // starts over.
  EXPECT_EQ(T().CharTotal, 0);
}

TEST_F(SyncEngine, AChordRecordingReplacesTheChordsAndKeepsTheTextEventLyrics) {
  // A karaoke file whose lyrics are text events under "@" headers.
  SmfBuilder smf(0, 500);
  smf.Text(0, "@KMIDI KARAOKE FILE").Text(0, "@TSong").Lyric(0, "%Dm");
  // Each round lasts 200 ms, which puts a text event at 100, 300, 500 and so on: the times that
  // the taps below need.
  for (int i = 0; i < 6; ++i) smf.Text(100, "\\line" + std::to_string(i)).NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60);
  const std::string song = LoadMidi("song.kar", smf.Bytes());
  ASSERT_TRUE(app().lyricModel().LyricsFromTextEvents);
  // Set before the recording starts, so that even the start entry is stamped as a chord. It is set
  // back to 0 at the end of the test.
  T().ChordMode = -1;
  StartRecording("C\nG\nAm\n", 2, 100);
  for (int32_t ms : {300, 500, 700}) TapAt(ms);
  // A chord entry carries a leading "%", the start too, and keeps its own line break at the end,
  // unlike the entries of an audio song.
  EXPECT_EQ(Entries(0, 3), (std::vector<Timed>{{"%", 100}, {"%C\n", 300}, {"%G\n", 500}, {"%Am\n", 700}}));
  dialogs().AnswerMessage(MsgAnswer::Yes);
  // A fourth tap on three chords: it ends the recording and takes the Yes.
  TapAt(700);
  // Reloaded in full: the chords on the chord bar, the text-event lyrics still sung.
  const ChordTable& chords = app().chordTable();
  std::vector<std::string> names;
  for (int32_t k = 1; k <= chords.Count; ++k) names.push_back(chords.Name(k));
  // The empty name in front comes from the bare "%" of the start entry.
  EXPECT_EQ(names, (std::vector<std::string>{"", "C", "G", "Am"}));
  EXPECT_TRUE(app().lyricModel().LyricsFromTextEvents);
  std::vector<std::string> texts;
  for (const Timed& t : LyricsOf(song)) texts.push_back(t.first);
  // The first, empty text is the closing entry, which has time 0 and so sorts to the front. "%Dm"
  // is not among them.
  EXPECT_EQ(texts, (std::vector<std::string>{"", "%", "%C\n", "%G\n", "%Am\n"})) << "the old chord is gone";
  const MidiEventList& l = M().eventList();
  int lines = 0;
  for (int32_t i = 1; i <= l.Count; ++i) lines += l.Data1[size_t(i)] == 1 && l.Text[size_t(i)].find("line") != std::string::npos;
  EXPECT_EQ(lines, 6) << "the text-event lyrics stay";
  T().ChordMode = 0;
}

TEST_F(SyncEngine, AMergeOfACountOnlyMergesAndANoteEndKeepsItsPlaceBeforeTheNextStart) {
  // Two notes of one key meeting at 100 ms: the end of the first stays before the second start.
  SmfBuilder smf(0, 500);
  smf.NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60).NoteOn(0, 1, 60, 91);
  // Forty controllers at 100 ms as well, so that many events share one time and a merge that
  // doesn't keep the order of equal times has room to show it.
  for (int i = 0; i < 40; ++i) smf.Controller(0, 2, 1, i);
  smf.NoteOff(100, 1, 60);
  const std::string song = LoadMidi("song.mid", smf.Bytes());
  const std::string before = Bytes(song);
  const int32_t events = M().eventList().Count;
  for (int k = 0; k <= 3; ++k) {
    T().Texts[size_t(k)] = "e" + std::to_string(k);
    T().Times[size_t(k)] = 100;
  }
  // The count names the last entry, not how many there are: 3 merges entries 0 to 3, four events.
  ASSERT_TRUE(Sync().SaveSyncToMidi(song, 3));
  const MidiEventList& l = M().eventList();
  EXPECT_EQ(l.Count, events + 4);
  std::vector<std::string> at100;
  for (int32_t i = 1; i <= l.Count; ++i) {
    // The controllers only fill the time and are skipped, which leaves the two notes and the
    // merged entries in list order.
    if (l.Time[size_t(i)] != 100 || (l.Status[size_t(i)] & 0xF0) == 0xB0) continue;
    at100.push_back(l.Status[size_t(i)] == 0xFF ? l.Text[size_t(i)] : std::to_string(l.Status[size_t(i)]) + "/" +
                                                                           std::to_string(l.Data2[size_t(i)]));
  }
  // 128 is a note off and 144 a note on for channel 1. Were they swapped, the end of the first
  // note would cut off the second as it starts.
  EXPECT_EQ(at100, (std::vector<std::string>{"128/0", "144/91", "e0", "e1", "e2", "e3"}));
  EXPECT_EQ(Bytes(song), before) << "nothing written";
  EXPECT_TRUE(dialogs().shown().empty());

  // No room in the list for eleven events where the four dropped leave five: refused,
  // nothing changed.
  T().Count = 0;
  MidiEventList& full = M().eventList();
  const int32_t kept = full.Count;
  // Only the count is raised, to make the list look nearly full; the events past `kept` aren't
  // real. Dropping the four merged entries would free four places beside the one left, too few for
  // entries 0 to 10.
  full.Count = kMaxEvents - 1;
  EXPECT_FALSE(Sync().SaveSyncToMidi(song, 10));
  EXPECT_EQ(full.Count, kMaxEvents - 1);
  EXPECT_EQ(T().Count, 0);
  // The end of the range is one past `kept`, as the list counts from 1.
  EXPECT_EQ(std::count(full.Text.begin(), full.Text.begin() + kept + 1, "e3"), 1) << "the merged entries stay";
  // The true count goes back before anything else walks the list.
  full.Count = kept;
}

TEST_F(SyncEngine, LyricsFromAMidiFileSplitALineEndInsideASyllable) {
  SmfBuilder smf(0, 500);
  smf.Lyric(100, "ab\rc").Lyric(100, "\rde").NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60);
  // The break inside "ab\rc" comes out as an entry of its own after the joined "abc", both at 100.
  // The break that opens "\rde" stays where it is, so two lyrics give three entries, stored from
  // 0.
  EXPECT_EQ(Sync().LyricsFromMidiFile(Song("a.mid", smf.Bytes())), 3);
  EXPECT_EQ(Entries(0, 2), (std::vector<Timed>{{"abc", 100}, {"\r", 100}, {"\rde", 200}}));

  SmfBuilder many(0, 500);
  for (int i = 0; i < 4100; ++i) many.Lyric(1, "s");
  many.NoteOn(0, 1, 60, 90).NoteOff(10, 1, 60);
  const std::string path = Song("many.mid", many.Bytes());
  // Entries 0 to 4,095 are filled and the rest of the 4,100 lyrics dropped; the slot after the
  // last stays empty.
  EXPECT_EQ(Sync().LyricsFromMidiFile(path), 4096);
  EXPECT_EQ(T().Texts[4095], "s");
  EXPECT_EQ(T().Texts[4096], "");

  // The collector joins every text but stores only the first 4,096.
  LoadMidi("many2.mid", many.Bytes());
  EXPECT_EQ(Sync().CollectSongLyrics(true), std::string(4100, 's'));
  EXPECT_EQ(T().Texts[4095], "s");
  EXPECT_EQ(T().Texts[4096], "");
}

TEST_F(SyncEngine, AudioSongsSaveTheirBlockWhenTheyMay) {
  const std::string wav = songs.file("song.wav");
  WriteConstantWav(wav, 44100, 0.1f);
  ASSERT_TRUE(app().audioEngine().LoadAudioSong(wav));
  ASSERT_EQ(app().playlist().CurrentSong.kind, 2);

  S().Wavkf = false;
  // "n-1" is the answer for a song that can't be synchronized, distinct from the empty string of a
  // song that has no lyrics yet.
  EXPECT_EQ(Sync().CollectSongLyrics(false), "n-1");
  EXPECT_TRUE(ShowedDialog("Warning!", "Synchronization not supported for this file type"));

  S().Wavkf = true;
  EXPECT_EQ(Sync().CollectSongLyrics(false), "");
  StartRecording("la li\n", 1, 300);
  TapAt(1000);
  TapAt(1500);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  TapAt(1600);
  EXPECT_TRUE(ShowedDialog("Info", app().LangText(226)));
  const std::string bytes = Bytes(wav);
  // The block holds time and text in turn, each closed by a bar: the start, "\nla " at 1000, "li"
  // at 1500, then the empty closing entry. The start is written as 0 although it was tapped at
  // 300.
  EXPECT_NE(bytes.find("<LX5SYNCT>0||1000|\nla |1500|li|0||/<LX5SYNCT>"), std::string::npos)
      << bytes.substr(bytes.size() > 80 ? bytes.size() - 80 : 0);
  EXPECT_FALSE(Sync().SyncActive);
}

TEST_F(SyncEngine, CarryingAKaraokeFileWritesItsSyllablesIntoTheLoadedMp3) {
  if (!LameAvailable()) GTEST_SKIP() << "lame is not installed";
  const std::string wav = songs.file("tone.wav");
  WriteConstantWav(wav, 44100, 0.1f);
  const std::string mp3 = songs.file("song.mp3");
  ASSERT_TRUE(EncodeMp3(wav, mp3));
  SmfBuilder smf(0, 500);
  smf.Lyric(100, "Hel").Lyric(100, "lo\r").Lyric(100, "world").NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60);
  const std::string kar = Song("sung.kar", smf.Bytes());
  ASSERT_TRUE(app().audioEngine().LoadAudioSong(mp3));
  // A value other than 0, so that the check below proves that the carry itself set it.
  app().songExport().Finishing = -1;
  Sync().CarryLyricsToAudio(kar);
  EXPECT_TRUE(dialogs().shown().empty()) << "the carry asks nothing";
  EXPECT_EQ(app().songExport().Finishing, 0);
  const std::string bytes = Bytes(mp3);
  // "lo\r" is split into "lo" and a break, both at 200, as in LyricsFromMidiFile. The first
  // syllable was at 100 in the MIDI file but is written with time 0, the place of the start entry
  // in a recording.
  EXPECT_NE(bytes.find("<LX5SYNCT>0|Hel|200|lo|200|\r|300|world|0||/<LX5SYNCT>"), std::string::npos)
      << bytes.substr(bytes.size() > 80 ? bytes.size() - 80 : 0);
  EXPECT_EQ(app().audioState().Path, mp3) << "the audio song is loaded again";
}
