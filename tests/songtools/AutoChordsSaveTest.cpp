// The Auto Chords window's save over songs loaded as the program loads them: the grid's chords
// as chord events in the song file they were found for, read back by our reader and shown on
// the chord bar once the song is loaded again; No, and a song loaded since, write nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/MidiFile.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songtools/windows/AutoChords.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"

namespace {

// At 120 BPM a quarter lasts 500 ms, so a whole measure of 1920 ticks lasts 2000 ms, which gives
// the chord times 0, 2000 and 4000 checked after the save.
constexpr int kQuarter = 480;
constexpr int kWhole = 4 * kQuarter;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// C, Am and F a measure each at 120 BPM, with lyrics and an old chord; `karHeader` adds the
// "@" header texts of a KAR file and gives the lyrics as text events.
std::string SongWithLyrics(bool karHeader) {
  SmfBuilder song(1, kQuarter);
  song.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  if (karHeader) song.Text(0, "@KMIDI KARAOKE FILE").Text(0, "@TSong title");
  song.Track();
  // Each chord is a bass note with three notes above it, in the order C, Am, F.
  const std::vector<std::vector<int>> chords = {{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}};
  for (size_t c = 0; c < chords.size(); ++c) {
    if (karHeader) song.Text(0, c == 0 ? "/Hel" : "lo");
    else song.Lyric(0, c == 0 ? "Hel" : "lo");
    // The old chord is written as a lyric event in both kinds of file, even where the words are
    // text events.
    if (c == 1) song.Lyric(0, "%Dm");
    for (int note : chords[c]) song.NoteOn(0, 1, note, 90);
    // Times are relative to the event before, so the first note-off carries the whole measure and
    // the rest follow at 0. All notes end together, and the next chord starts exactly on the next
    // measure.
    for (size_t i = 0; i < chords[c].size(); ++i) song.NoteOff(i == 0 ? kWhole : 0, 1, chords[c][i]);
  }
  return song.Bytes();
}

struct FileTexts {
  std::vector<std::string> chords, lyrics;
};

// Chords and words share the same event types, so they are told apart by their first character:
// "%" marks a chord, and "@" marks a KAR header, which is left out.
FileTexts TextsOf(const std::string& path) {
  platform::MidiFile file;
  EXPECT_TRUE(file.Open(path));
  FileTexts texts;
  for (int t = 0; t < file.TrackCount(); ++t)
    for (int i = 0; i < file.EventCount(t); ++i) {
      const platform::MidiFileEvent& e = file.Event(t, i);
      // 0xFF is a meta event, of which type 5 is a lyric and type 1 a plain text; both are read
      // because the two song kinds store their words differently.
      if (e.status != 0xFF || (e.data1 != 0x05 && e.data1 != 0x01)) continue;
      const std::string text(file.MetaText(e));
      if (!text.empty() && text[0] == '%') texts.chords.push_back(text);
      else if (!text.empty() && text[0] != '@') texts.lyrics.push_back(text);
    }
  return texts;
}

class AutoChordsSave : public SongFixture {
 protected:
  AutoChordsSave() {
    S().Autostart = 0;
    app().mainw();
  }
  Mainw& W() { return app().mainw(); }
  void Current(const std::string& path) {
    M().OpenSong(path, false, false);
    app().playlist().CurrentSong.cell = SongCell{"Song", path, "MID", 0, 0, ""};
    app().playlist().CurrentSong.kind = 1;
  }
  // Opens the window through the menu command and fills its grid. The window is found among the
  // main window's children, and the reference is good only until the window closes.
  AutoChords& OpenAndCalculate() {
    app().browseW().RunCommand(QStringLiteral("popAutoChords"), -1);
    AutoChords& w = *W().findChild<AutoChords*>();
    w.ComboMeasure->setCurrentIndex(1);
    w.Cmd_calculate->click();
    return w;
  }
  void Rename(AutoChords& w, int row, const QString& name) {
    w.MSHFlexChords->setCurrentCell(row, 0);
    w.MSHFlexChords_Click();
    w.TextFlex->setText(name);
    w.TextFlex_KeyPress(Qt::Key_Return);
  }
  // A Qt object released with deleteLater lives until its deferred delete event is handled. No
  // event loop runs here, so the event is sent by hand before looking for the window.
  bool Closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return W().findChild<AutoChords*>() == nullptr;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    // Collection stops at the first empty line, so text after a blank one would not be compared.
    for (int32_t i = 0; !app().lyricModel().Line(i).empty(); ++i) lines.push_back(app().lyricModel().Line(i));
    return lines;
  }
  // The chord bar's chords of the loaded song: names and times.
  std::vector<std::pair<std::string, int32_t>> ChordBar() {
    const ChordTable& table = app().chordTable();
    std::vector<std::pair<std::string, int32_t>> chords;
    // Chords count from 1, and entry Count is the last one in use.
    for (int32_t k = 1; k <= table.Count; ++k) chords.emplace_back(table.Name(k), table.Times[size_t(k)]);
    return chords;
  }
};

TEST_F(AutoChordsSave, YesWritesTheGridsChordsInPlaceOfTheOldOnes) {
  for (bool kar : {false, true}) {
    SCOPED_TRACE(kar ? "KAR with header texts" : "MID with lyric events");
    const std::string path = Song(kar ? "song.kar" : "song.mid", SongWithLyrics(kar));
    const FileTexts before = TextsOf(path);
    ASSERT_EQ(before.chords, std::vector<std::string>{"%Dm"});
    Current(path);
    const std::vector<std::string> lines = Lines();
    // The three syllables join into one line without "%Dm", so the old chord event is not taken
    // for a word.
    if (!kar) ASSERT_EQ(lines, std::vector<std::string>{"Hellolo"});
    // As a chord recording of the sync window leaves its start entry.
    app().syncro().Table.Texts[0] = "%";
    // This entry must not reach the file: the saved chords below are the grid's three and nothing
    // at 3000 ms.
    app().syncro().Table.Times[0] = 3000;
    AutoChords& w = OpenAndCalculate();
    // Three chords fill rows 1 to 3, so row 2, renamed next, is the second chord.
    ASSERT_EQ(w.MSHFlexChords->rowCount(), 4);
    Rename(w, 2, QStringLiteral("%Am"));
    // The answer has to be set before the click, because the question is asked while the click is
    // being handled.
    dialogs().AnswerMessage(platform::MsgAnswer::Yes);
    w.CommandSAVEfile->click();
    EXPECT_TRUE(ShowedDialog("Save physically the song?\r\nMidi Stream will be stopped", "Save chords in midifile?"));
    EXPECT_TRUE(Closed());
    const FileTexts after = TextsOf(path);
    EXPECT_EQ(after.chords, (std::vector<std::string>{"%C", "%Am", "%F"})) << "typed %Am is saved %Am";
    EXPECT_EQ(after.lyrics.size(), before.lyrics.size()) << "every lyric event is kept";
    // The song is opened again so that the lyrics and the chord bar come from the saved file and
    // not from what was in memory before.
    M().OpenSong(path, false, false);
    EXPECT_EQ(Lines(), lines) << "the lyrics are kept";
    const std::vector<std::pair<std::string, int32_t>> bar = ChordBar();
    // The chord bar gives the names without the "%" they carry in the file.
    const std::vector<std::pair<std::string, int32_t>> expected = {{"C", 0}, {"Am", 2000}, {"F", 4000}};
    ASSERT_EQ(bar.size(), expected.size());
    for (size_t i = 0; i < bar.size(); ++i) {
      EXPECT_EQ(bar[i].first, expected[i].first) << i;
      // The loader spaces events of one time a millisecond apart.
      EXPECT_NEAR(bar[i].second, expected[i].second, 5) << i;
    }
  }
}

TEST_F(AutoChordsSave, NoAndASongLoadedSinceWriteNothing) {
  const std::string path = Song("song.mid", SongWithLyrics(false));
  const std::string bytes = ReadBytes(path);
  Current(path);
  AutoChords& w = OpenAndCalculate();
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  w.CommandSAVEfile->click();
  EXPECT_TRUE(Closed()) << "the window closes either way";
  // The whole file is compared byte for byte, which would also show a rewrite with the same
  // chords.
  EXPECT_EQ(ReadBytes(path), bytes);

  // This window is left open with its chords while another song is loaded, so the grid no longer
  // belongs to the current song.
  AutoChords& again = OpenAndCalculate();
  const std::string other = Song("other.mid", SongWithLyrics(true));
  const std::string otherBytes = ReadBytes(other);
  Current(other);
  dialogs().AnswerMessage(platform::MsgAnswer::Ok);
  again.CommandSAVEfile->click();
  EXPECT_TRUE(ShowedDialog("Warning!", "The chords were found for another song: load it again to save them into it."));
  // Neither the song the chords came from nor the one loaded since may be touched.
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(ReadBytes(other), otherBytes);
}

}  // namespace
