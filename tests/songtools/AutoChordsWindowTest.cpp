// The Auto Chords window opened by its Tools command over songs loaded as the program loads
// them: its track list, Calculate and its failure, the rows, Optimize, the in-place editor and
// its keys, the grid following the song's clock, the transport and its keys, and a song timed
// by controller-31 marks, which must be saved in the standard form first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songtools/Chords.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/AutoChords.h"
#include "songtools/windows/SaveForm.h"
#include "support/Cc31Song.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"

using namespace std::string_literals;

namespace {

constexpr int kQuarter = 480;
constexpr int kWhole = 4 * kQuarter;

using Chord = std::vector<int>;
const Chord kC = {48, 60, 64, 67}, kAm = {45, 57, 60, 64}, kF = {41, 57, 60, 65}, kG = {43, 59, 62, 67};

// 120 BPM, 4/4: a whole note of each chord on channel 1 (an empty chord is a silent measure).
std::string ChordSong(const std::vector<Chord>& chords) {
  SmfBuilder song(1, kQuarter);
  song.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  song.Track();
  uint32_t rest = 0;
  for (const Chord& chord : chords) {
    if (chord.empty()) {
      rest += kWhole;
      continue;
    }
    for (size_t i = 0; i < chord.size(); ++i) song.NoteOn(i == 0 ? rest : 0, 1, chord[i], 90);
    for (size_t i = 0; i < chord.size(); ++i) song.NoteOff(i == 0 ? kWhole : 0, 1, chord[i]);
    rest = 0;
  }
  return song.Bytes();
}

std::string Text(const QLabel* label) { return label->text().toStdString(); }

class AutoChordsWindow : public SongFixture {
 protected:
  AutoChordsWindow() {
    S().Autostart = 0;
    app().mainw();
  }
  Mainw& W() { return app().mainw(); }
  // The song loaded as the current song, as a grid's double-click makes it.
  void Current(const std::string& path, uint8_t kind = 1) {
    if (kind == 1) M().OpenSong(path, false, false);
    app().playlist().CurrentSong.cell = SongCell{"Song", path, kind == 1 ? "MID" : "MP3", 0, 0, ""};
    app().playlist().CurrentSong.kind = kind;
  }
  // As the Tools item opens it (the item itself stays hidden).
  AutoChords& Open() {
    W().LabelSave->clear();
    app().browseW().Item(QStringLiteral("popAutoChords"))->trigger();
    EXPECT_EQ(W().LabelSave->text().indexOf(QStringLiteral("not available yet")), -1);
    auto* window = W().findChild<AutoChords*>();
    EXPECT_NE(window, nullptr);
    return *window;
  }
  std::string Cell(AutoChords& w, int row, int column) {
    const QTableWidgetItem* item = w.MSHFlexChords->item(row, column);
    return item ? item->text().toStdString() : "";
  }
  std::vector<std::string> Names(AutoChords& w) {
    std::vector<std::string> names;
    for (int r = 1; r < w.MSHFlexChords->rowCount(); ++r) names.push_back(Cell(w, r, 0));
    return names;
  }
  // One chord a measure.
  void Calculate(AutoChords& w) {
    w.ComboMeasure->setCurrentIndex(1);
    w.Cmd_calculate->click();
  }
  void Key(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
  }
};

TEST_F(AutoChordsWindow, OpensOnTheCurrentSongWithTheMelodyChannelLeftOut) {
  const std::string path = Song("song.mid", ChordSong({kC}));
  Current(path);
  W().labelTitleNext->setText(QStringLiteral("Booked"));
  AutoChords& w = Open();
  EXPECT_EQ(w.windowTitle().toStdString(), "Auto Chords");
  EXPECT_EQ(w.MuteTrackList, "5");
  EXPECT_TRUE(w.CheckSave[4]->isChecked());
  EXPECT_FALSE(w.CheckSave[10]->isEnabled());
  EXPECT_EQ(w.CheckSave[10]->checkState(), Qt::PartiallyChecked);
  w.CheckSave[1]->click();
  w.CheckSave[16]->click();
  EXPECT_EQ(w.MuteTrackList, "2,5,17");
  w.CheckSave[4]->click();
  EXPECT_EQ(w.MuteTrackList, "2,17");
  EXPECT_EQ(w.ComboMeasure->count(), 2);
  EXPECT_EQ(w.ComboMeasure->itemText(0).toStdString(), "2 Chords for measure");
  EXPECT_EQ(w.ComboMeasure->itemText(1).toStdString(), "1 Chord for measure");
  EXPECT_EQ(w.ComboMeasure->currentIndex(), 0);
  EXPECT_EQ(w.Cmd_calculate->text().toStdString(), "CALCULTE CHORDS NOW");
  EXPECT_EQ(w.CmdMagic->toolTip().toStdString(), "Chords optimization");
  EXPECT_EQ(Text(w.LabelFile), path);
  for (int ch = 1; ch <= 16; ++ch) EXPECT_EQ(w.PCNG[size_t(ch)]->text(), W().PCNG[size_t(ch - 1)]->text()) << ch;
  EXPECT_EQ(Text(W().labelTitleNext), "STOP");
  EXPECT_EQ(w.MSHFlexChords->rowCount(), 1);
  EXPECT_EQ(Cell(w, 0, 0) + "|" + Cell(w, 0, 1) + "|" + Cell(w, 0, 2), "Chord Name|Position (ms)|Measure");
  EXPECT_TRUE(w.MidiFrame->isEnabled());
  EXPECT_EQ(&Open(), &w) << "one window at a time";
  w.CmdAnnulla->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(W().findChild<AutoChords*>(), nullptr) << "gone once closed";
  // An audio song leaves the frame, and with it Calculate and the transport, disabled.
  Current(songs.file("song.mp3"), 2);
  EXPECT_FALSE(Open().MidiFrame->isEnabled());
}

TEST_F(AutoChordsWindow, CalculateShowsTheChordsAndAFailureLeavesTheGridAsItWas) {
  const std::string path = Song("song.mid", ChordSong({kC, kAm, kF, kG}));
  Current(path);
  AutoChords& w = Open();
  Calculate(w);
  const std::vector<std::vector<std::string>> rows = {
      {"C", "0", "1 - 1"}, {"Am", "2000", "2 - 1"}, {"F", "4000", "3 - 1"}, {"G", "6000", "4 - 1"}};
  ASSERT_EQ(w.MSHFlexChords->rowCount(), 5);
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Cell(w, int(r) + 1, c), rows[r][size_t(c)]) << r << "," << c;
  EXPECT_TRUE(w.TimerScroll->isActive());
  EXPECT_EQ(w.TimerScroll->interval(), 100);
  std::remove(path.c_str());
  dialogs().AnswerMessage(platform::MsgAnswer::Ok);
  w.Cmd_calculate->click();
  EXPECT_TRUE(ShowedDialog("Error!", "ERROR EXCTRACT CHORD"));
  EXPECT_EQ(dialogs().shown().back().icon, platform::MsgIcon::Critical);
  EXPECT_FALSE(w.TimerScroll->isActive());
  EXPECT_EQ(Names(w), (std::vector<std::string>{"C", "Am", "F", "G"})) << "the grid as it was";
}

TEST_F(AutoChordsWindow, OptimizeKeepsTheFirstOfEachRunWhereItBegins) {
  Current(Song("song.mid", ChordSong({kC, kC, kG, kG, kC})));
  AutoChords& w = Open();
  Calculate(w);
  ASSERT_EQ(Names(w), (std::vector<std::string>{"C", "C", "G", "G", "C"}));
  w.CmdMagic->click();
  ASSERT_EQ(w.MSHFlexChords->rowCount(), 4);
  const std::vector<std::pair<std::string, std::string>> kept = {{"C", "0"}, {"G", "4000"}, {"C", "8000"}};
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(Cell(w, int(i) + 1, 0), kept[i].first) << i;
    EXPECT_EQ(Cell(w, int(i) + 1, 1), kept[i].second) << i;
  }
  const Chords& chords = app().chordExtraction();
  EXPECT_EQ(chords.ChordHits[1].PositionMs, 4000);
  EXPECT_EQ(chords.ChordHits[3].Name, "") << "later records emptied";
}

TEST_F(AutoChordsWindow, TheEditorChangesChordNamesInPlace) {
  Current(Song("song.mid", ChordSong({kC, kAm, kF})));
  AutoChords& w = Open();
  w.show();
  Calculate(w);
  Chords& chords = app().chordExtraction();
  const auto edit = [&](int row) {
    w.MSHFlexChords->setCurrentCell(row, 1);
    w.MSHFlexChords_Click();
  };
  // At most eight characters, and Enter stores them and hides the editor.
  edit(1);
  ASSERT_TRUE(w.TextFlex->isVisible());
  EXPECT_EQ(w.MSHFlexChords->currentColumn(), 0) << "only names are edited";
  EXPECT_EQ(w.TextFlex->selectedText().toStdString(), "C");
  for (QChar c : QStringLiteral("Cmaj7add9x")) Key(w.TextFlex, 0, QString(c));
  EXPECT_EQ(w.TextFlex->text().toStdString(), "Cmaj7add");
  Key(w.TextFlex, Qt::Key_Return);
  EXPECT_FALSE(w.TextFlex->isVisible());
  EXPECT_EQ(Cell(w, 1, 0), "Cmaj7add");
  EXPECT_EQ(chords.ChordHits[0].Name, "Cmaj7add");
  // Esc hides without storing.
  edit(2);
  w.TextFlex->setText(QStringLiteral("Dm"));
  Key(w.TextFlex, Qt::Key_Escape);
  EXPECT_FALSE(w.TextFlex->isVisible());
  EXPECT_EQ(Cell(w, 2, 0), "Am");
  // Up on row 1 does nothing, not even store.
  edit(1);
  w.TextFlex->setText(QStringLiteral("X"));
  Key(w.TextFlex, Qt::Key_Up);
  EXPECT_EQ(w.MSHFlexChords->currentRow(), 1);
  EXPECT_EQ(Cell(w, 1, 0), "Cmaj7add");
  // Down stores and moves on; on the last row it stores and stays.
  w.TextFlex->setText(QStringLiteral("C6"));
  Key(w.TextFlex, Qt::Key_Down);
  EXPECT_EQ(Cell(w, 1, 0), "C6");
  EXPECT_EQ(w.MSHFlexChords->currentRow(), 2);
  EXPECT_TRUE(w.TextFlex->isVisible());
  EXPECT_EQ(w.TextFlex->text().toStdString(), "Am");
  Key(w.TextFlex, Qt::Key_Down);
  w.TextFlex->setText(QStringLiteral("Fmaj7"));
  Key(w.TextFlex, Qt::Key_Down);
  EXPECT_EQ(w.MSHFlexChords->currentRow(), 3);
  EXPECT_EQ(Cell(w, 3, 0), "Fmaj7");
  EXPECT_EQ(chords.ChordHits[2].Name, "Fmaj7");
  // Up from there stores and goes back one.
  w.TextFlex->setText(QStringLiteral("F"));
  Key(w.TextFlex, Qt::Key_Up);
  EXPECT_EQ(Cell(w, 3, 0), "F");
  EXPECT_EQ(w.MSHFlexChords->currentRow(), 2);
  Key(w.TextFlex, Qt::Key_Escape);
  // The header row opens nothing, nor does any row while the song plays.
  edit(0);
  EXPECT_FALSE(w.TextFlex->isVisible());
  StartTimer();
  edit(2);
  EXPECT_FALSE(w.TextFlex->isVisible());
}

TEST_F(AutoChordsWindow, TheGridFollowsTheSongsClock) {
  // A silent first measure, then 30 chords from 2000 ms on, more than the grid shows at once.
  std::vector<Chord> measures = {{}};
  for (int i = 0; i < 30; ++i) measures.push_back(i % 2 ? kAm : kC);
  Current(Song("song.mid", ChordSong(measures)));
  AutoChords& w = Open();
  w.show();
  Calculate(w);
  ASSERT_EQ(w.MSHFlexChords->rowCount(), 31);
  StartTimer();
  struct Case {
    double clock;
    int row;
    bool top;  // the row can be the top one: the grid scrolls no further than its last rows
  } const cases[] = {{500, 0, true},   {1999, 0, true},    {2000, 1, true},    {4500, 2, true},
                     {3999, 1, true},  {21000, 10, true},  {59999, 29, false}, {60000, 30, false},
                     {70000, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    w.MSHFlexChords->setCurrentCell(1, 0);
    app().songClock().Clock = c.clock;
    w.TimerScroll_Tick();
    EXPECT_EQ(w.MSHFlexChords->currentRow(), c.row);
    EXPECT_TRUE(w.MSHFlexChords->item(c.row, 0)->isSelected());
    if (c.top) {
      EXPECT_EQ(w.MSHFlexChords->rowAt(0), c.row) << "the top row";
    }
  }
  // The tick hides an editor left open, and does nothing while the song is stopped.
  w.TextFlex->show();
  w.TimerScroll_Tick();
  EXPECT_FALSE(w.TextFlex->isVisible());
  app().timer().StopSequencerTimer();
  app().songClock().Clock = 500;
  w.TimerScroll_Tick();
  EXPECT_EQ(w.MSHFlexChords->currentRow(), 30);
}

TEST_F(AutoChordsWindow, TransportButtonsAndKeysDriveTheMidiSong) {
  const std::string path = Song("song.mid", ChordSong({kC, kAm, kF, kG}));
  Current(path);
  AutoChords& w = Open();
  w.show();
  const auto running = [this] { return bool(app().timer().state().Running); };
  // Play loads the song with its settings and starts it, whatever Autostart says.
  w.vbkPlay->click();
  EXPECT_TRUE(running());
  EXPECT_EQ(S().Autostart, 0) << "put back";
  Tick(100);
  // Rewind within the first four quarters goes to the start.
  ASSERT_LT(app().songClock().Clock.load(), 2000.0);
  w.RWk->click();
  EXPECT_EQ(app().songClock().Clock.load(), 0.0);
  EXPECT_TRUE(running());
  double before = 0;
  const auto clock = [this] { return app().songClock().Clock.load(); };
  struct KeyCase {
    int key;
    const char* effect;
    std::function<bool()> seen;
  } const keys[] = {
      {Qt::Key_F, "forward", [&] { return clock() == before + 2000; }},
      {Qt::Key_R, "rewind", [&] { return clock() == before - 2000; }},
      {Qt::Key_Space, "pause", [&] { return bool(app().playState().Paused); }},
      {Qt::Key_Space, "resume", [&] { return !app().playState().Paused && running(); }},
      {Qt::Key_Escape, "stop", [&] { return !running(); }},
      {Qt::Key_O, "play", [&] { return running(); }},
      {Qt::Key_Escape, "stop again", [&] { return !running(); }},
      {Qt::Key_Return, "play by Enter", [&] { return running(); }},
  };
  for (const KeyCase& k : keys) {
    before = clock();
    Key(w.MSHFlexChords, k.key);
    EXPECT_TRUE(k.seen()) << k.effect << " clock " << before << " -> " << clock();
  }
  // While the editor is open the keys are its own.
  w.vbkSTOP->click();
  ASSERT_FALSE(running());
  Calculate(w);
  w.MSHFlexChords->setCurrentCell(1, 0);
  w.MSHFlexChords_Click();
  Key(w.TextFlex, Qt::Key_O, QStringLiteral("o"));
  EXPECT_FALSE(running());
}

// A song sung by controller-31 marks, with eight lines in SysEx events.
std::string Cc31SongBytes() {
  Cc31Song song({"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT"});
  song.NoteOn(900).Mark(1000, 3).Mark(1100, 6).Mark(1200, 127).NoteOff(2000);
  return song.smf.Bytes();
}

TEST_F(AutoChordsWindow, AControllerThirtyOneSongMustBeSavedInTheStandardFormFirst) {
  Current(Song("cc31.mid", Cc31SongBytes()));
  ASSERT_TRUE(app().lyricModel().Cc31TimingMode);
  for (platform::MsgAnswer answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
    const bool yes = answer == platform::MsgAnswer::Yes;
    SCOPED_TRACE(yes ? "Yes" : "No");
    app().songExport().Overwrite = false;
    dialogs().AnswerMessage(answer);
    AutoChords& w = Open();
    w.Form_Activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(W().findChild<AutoChords*>(), nullptr) << "the window closes either way";
    EXPECT_NE(dialogs().shown().back().text.find("The Midi uses the lyrics encapsulated in SysEx messages!"), std::string::npos);
    auto* save = W().findChild<SaveForm*>();
    EXPECT_EQ(save != nullptr && save->isVisible(), yes);
    if (!save) continue;
    EXPECT_TRUE(app().songExport().Overwrite) << "forced on while the export window shows";
    save->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app().songExport().Overwrite) << "and put back";
  }
}

}  // namespace
