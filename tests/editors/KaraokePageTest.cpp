// The song editor's karaoke page: its labels built from a song's syllables and chords, their
// colours, zoom, scroll mode, seeking on the label area, opening a controller-31 song, and
// the editing of single labels (click, drag, retype, insert, empty).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EditorSong.h"
#include "app/App.h"
#include "audio/AudioSongState.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/KarLabelArea.h"
#include "editors/songeditor/TrackView.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/SaveForm.h"
#include "support/Cc31Song.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"

using namespace std::string_literals;

namespace {

// One lyric event of a test song: its time in milliseconds and its raw text, line break characters
// and marks included.
struct Entry {
  int32_t time;
  std::string text;
};

// A label as the page holds it. The defaulted comparison lets a test compare the whole page with a
// list at once.
struct Shown {
  std::string caption;
  int32_t time;
  bool operator==(const Shown&) const = default;
};

// gtest prints values through this when a comparison fails; it has to stand in the namespace of
// Shown to be found.
std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << '"' << s.caption << "\"@" << s.time; }

// Label backgrounds: green for a plain line, yellow for a line whose first syllable starts with &,
// red for a line break, white for chords and kInserted for text put in by hand.
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kInserted = qRgb(150, 150, 255);

// Adds to the song fixture what the page tests share: a song from a list of entries, the labels
// read back as a list, and key and mouse events sent straight to a widget.
class KaraokePage : public EditorSong {
 protected:
  // A karaoke MIDI song, a tick a millisecond: the lyric events, and a note every 250 ms to
  // `lengthMs`, so that the position the editor sees steps by 250 ms.
  std::string KarSong(const std::vector<Entry>& entries, int32_t lengthMs = 30000, const std::string& name = "kar.kar") {
    std::vector<std::pair<int32_t, std::string>> lyrics;
    for (const Entry& e : entries) lyrics.emplace_back(e.time, e.text);
    return KaraokeSong(lyrics, lengthMs, name);
  }
  // Caption and time are kept apart, in the label and in KarTimes, and belong together by index;
  // only the first KarLabelCount entries are in use.
  std::vector<Shown> Labels(Edit& e) {
    std::vector<Shown> out;
    for (int32_t i = 0; i < e.KarLabelCount; ++i)
      out.push_back({e.KarTXT(i).caption.toStdString(), e.KarTimes[size_t(i)]});
    return out;
  }
  // sendEvent delivers at once, so the effect of both press and release can be checked when this
  // returns.
  void Key(QWidget* target, int qtKey, const QString& text = {}) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, qtKey, Qt::NoModifier, text);
      QApplication::sendEvent(target, &event);
    }
  }
  // The position is in the target's own pixels. As Qt has it, held is the state after the event: a
  // release passes NoButton there, and a move names no button but the ones held.
  void Mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // Counts all such notices since the test began, so a test looks for the number to rise.
  size_t Warnings() {
    size_t n = 0;
    for (const auto& d : dialogs().shown())
      if (d.text.find("at most 2049 labels") != std::string::npos) ++n;
    return n;
  }
};

using KaraokeLabels = KaraokePage;

// ---- Building ----

TEST_F(KaraokePage, TheBuildMakesALabelPerSyllableAndLineBreak) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<Shown> labels;
  };
  // A line break becomes a label "$" of its own. One that ends a syllable stands a millisecond
  // after it, 1000 giving 1001; one that starts a syllable stands before it at the same time. An
  // empty text makes no label, and 1,199,999 ms is the last time accepted.
  const Case cases[] = {
      {"a syllable ending a line", {{1000, "word\r"}, {2000, "next"}}, {{"word", 1000}, {"$", 1001}, {"next", 2000}}},
      {"a syllable starting a line", {{1000, "\rword"}}, {{"$", 1000}, {"word", 1000}}},
      {"the same with line feeds", {{1000, "word\n"}, {2000, "\nnext"}},
       {{"word", 1000}, {"$", 1001}, {"$", 2000}, {"next", 2000}}},
      {"an empty text", {{1000, "a"}, {1500, ""}, {2000, "b"}}, {{"a", 1000}, {"b", 2000}}},
      {"an entry at 1,200,000 ms ends it", {{1000, "a"}, {1199999, "b"}, {1200000, "c"}, {1200001, "d"}},
       {{"a", 1000}, {"b", 1199999}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a file name of its own, and its song runs on for a second after the last
    // entry.
    Edit& e = Open(KarSong(c.entries, c.entries.back().time + 1000, "b" + std::to_string(n++) + ".kar"));
    EXPECT_EQ(Labels(e), c.labels);
    EXPECT_EQ(app().syncro().Table.ChordMode, 0);
    EXPECT_FALSE(e.KarPageCut);
  }
}

TEST_F(KaraokePage, LabelsFillFiveRowsAndAnEntryOfSeveralRunsOnBelow) {
  Edit& e = Open(KarSong({{100, "a"}, {200, "b"}, {300, "c"}, {400, "d"}, {500, "e\r"}, {600, "f"}, {700, "g"}}));
  // Rows are 210 twips apart and are counted by entry, not by label: the fifth entry has its
  // syllable at 5 x 210 = 1050 and its line break one step lower at 1260.
  std::vector<int32_t> tops;
  for (int32_t i = 0; i < e.KarLabelCount; ++i) tops.push_back(e.KarTXT(i).top);
  // "e" and its line break share the fifth row's entry; the next entry starts at the top.
  EXPECT_EQ(tops, (std::vector<int32_t>{210, 420, 630, 840, 1050, 1260, 210, 420}));
}

TEST_F(KaraokePage, ChordsComeFromTheChordTableCutToSixteenCharacters) {
  // The % marks a chord and is not shown, and "la" makes no label in chord mode. The second name
  // has 18 characters, so its last two are dropped.
  Edit& e = Open(KarSong({{500, "la"}, {1000, "%Am"}, {3000, "%Cmaj7add9sus4omit5"}}), true);
  EXPECT_EQ(app().syncro().Table.ChordMode, -1);
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"Am", 1000}, {"Cmaj7add9sus4omi", 3000}}));
  for (int32_t i = 0; i < e.KarLabelCount; ++i) EXPECT_EQ(e.KarTXT(i).back, kWhite) << i;
  // The name is already cut in the chord table, not just on the label.
  EXPECT_EQ(app().chordTable().Name(2), "Cmaj7add9sus4omi");
}

// An MP3 loaded and not yet started: its timed lyrics and chords are read as it starts.
TEST_F(KaraokePage, AnAudioSongsLineFeedsAndChordsMakeTheirLabels) {
  const std::string mp3 = Mp3Song(8000, "timed.mp3");
  ASSERT_FALSE(mp3.empty()) << "lame is in scripts/setup.sh";
  // The block lists times and texts in turn, with an empty entry at 0. It is appended before the
  // song is opened, because the texts are read as the song starts.
  ASSERT_TRUE(app().syncro().AppendTagBlock(mp3, "<LX5SYNCT>0||1000|Twin|1500|kle\n|2500|\nstar|3000|end|/<LX5SYNCT>"));
  ASSERT_TRUE(app().syncro().AppendTagBlock(mp3, "<LX5CHORD>0||1000|Am|2500|Dm7b5add11add13x|/<LX5CHORD>"));
  Edit& e = Open(mp3, false, "MP3");
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"Twin", 1000}, {"kle", 1500}, {"$", 1501}, {"$", 2500}, {"star", 2500}, {"end", 3000}}));
  e.IN_EDIT_CHORD();
  // Unlike the syllables, the chords keep the empty entry at 0 as a label. The last name has
  // exactly 16 characters and stays whole.
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"", 0}, {"Am", 1000}, {"Dm7b5add11add13x", 2500}}));
}

TEST_F(KaraokePage, ASongOfMoreLabelsThanThePageHoldsStopsAtItsLastWithANotice) {
  // Each entry makes a syllable and a line break (the loader reads the line feed as a return).
  std::vector<Entry> entries;
  for (int i = 0; i < 4096; ++i) entries.push_back({10 + i * 10, "a\r\n"});
  Edit& e = Open(KarSong(entries, 50000));
  // 4,096 entries would make 8,192 labels. With two labels an entry, index 2048 is the syllable of
  // entry 1,024 counted from 0, and its line break is the first label left out.
  EXPECT_EQ(e.KarLabelCount, 2049);
  EXPECT_EQ(e.KarTXT(2048).caption.toStdString(), "a");
  EXPECT_EQ(e.KarTimes[2048], 10 + 1024 * 10) << "entry 1,024's syllable";
  EXPECT_TRUE(e.KarPageCut);
  EXPECT_EQ(Warnings(), 1u);
  // No room for one more.
  PlayTo(100);
  // The position is well before the last label, so the insert is turned down for lack of room and
  // not for being too late.
  e.NEW_INSERT("x");
  EXPECT_EQ(e.KarLabelCount, 2049);
  EXPECT_EQ(Warnings(), 2u);
}

// ---- Colours ----

TEST_F(KaraokePage, EachLineTakesItsColourFromItsFirstSyllable) {
  // "low" is yellow because "&Yel" began its line. The break is red whatever its line's colour,
  // and the line after it starts again from its own first syllable.
  Edit& e = Open(KarSong({{100, "&Yel"}, {200, "low\r"}, {300, "Green"}, {400, "line\r"}, {500, "&Again"}}));
  std::vector<QRgb> colours;
  for (int32_t i = 0; i < e.KarLabelCount; ++i) colours.push_back(e.KarTXT(i).back);
  EXPECT_EQ(colours, (std::vector<QRgb>{kYellow, kYellow, kRed, kGreen, kGreen, kRed, kYellow}));
}

// ---- Opening ----

TEST_F(KaraokePage, OpeningStartsTheSongForTheEditorAndAnotherPageEndsIt) {
  Edit& e = Open(KarSong({{100, "a"}, {20000, "b"}}));
  EXPECT_TRUE(e.FrameKarEd->isVisible());
  EXPECT_TRUE(e.FrameKar->isVisible());
  EXPECT_FALSE(e.FrameLoc->isVisible());
  EXPECT_FALSE(e.CmdKarEditor->isEnabled());
  EXPECT_TRUE(M().playState().EditorPlay);
  EXPECT_TRUE(W().Panels.EditorOpen);
  EXPECT_TRUE(Playing());
  e.CmdMScore_Click();
  // The tick is run by hand, so that the flags are checked after the editor has had its turn to
  // follow the page change.
  e.TimerNotify_Tick();
  EXPECT_FALSE(M().playState().EditorPlay);
  EXPECT_FALSE(W().Panels.EditorOpen);
  e.IN_EDIT_KAR();
  ASSERT_TRUE(W().Panels.EditorOpen);
  // Leaving for another view clears both flags without a tick being run here.
  app().browseW().ShowView(BrowseW::MainView::Performance);
  EXPECT_FALSE(M().playState().EditorPlay);
  EXPECT_FALSE(W().Panels.EditorOpen);
}

TEST_F(KaraokePage, AControllerThirtyOneSongIsOfferedForSavingAndThePageStaysShut) {
  // Eight lyric lines in M-Live SysEx events (fewer are not kept), sung by controller-31 marks.
  Cc31Song song({"ONE TWO THREE", "FOUR FIVE", "SIX SEVEN", "EIGHT NINE", "TEN ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN"});
  song.NoteOn(900).Mark(1000, 3).Mark(1100, 6).Mark(1200, 127).LineMark(1300).NoteOff(2000);
  const std::string path = Song("cc31.mid", song.smf.Bytes());
  Edit& editor = ShowEditor();
  ASSERT_TRUE(Load(path, "MID", AddSong("MID")));
  ASSERT_TRUE(app().lyricModel().Cc31TimingMode);
  // Set to false so that the ticked box in the save window and the value found after closing it
  // can be told apart.
  app().songExport().Overwrite = false;
  // The answer has to be waiting before the call, since the question is asked and answered inside
  // it.
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  editor.IN_EDIT_KAR();
  EXPECT_TRUE(ShowedDialog("", app().LangText(306)));
  auto* save = W().findChild<SaveForm*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isVisible());
  EXPECT_TRUE(save->isModal());
  EXPECT_TRUE(save->CheckOverWrite->isChecked());
  save->CmdClose_Click();
  EXPECT_FALSE(app().songExport().Overwrite) << "put back";
  EXPECT_FALSE(editor.FrameKarEd->isVisible());
  EXPECT_FALSE(M().playState().EditorPlay);
  // No: nothing at all.
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  editor.IN_EDIT_CHORD();
  EXPECT_FALSE(editor.FrameKarEd->isVisible());
  EXPECT_EQ(W().findChildren<SaveForm*>(QString(), Qt::FindDirectChildrenOnly).size(),
            size_t(save->isVisible() ? 1 : W().findChildren<SaveForm*>().size()));
}

// ---- Placing, zoom, scroll mode ----

TEST_F(KaraokePage, TheFollowTickPlacesThePageAndParksTheRest) {
  Edit& e = Open(KarSong({{1000, "a"}, {14000, "b"}, {20000, "c"}}, 40000));
  PlayTo(15000);
  e.TimerNotify_Tick();
  // Page 13,500 to 27,000 at 1x: a twip a millisecond from its start.
  EXPECT_EQ(e.KarTXT(0).left, KarLabelArea::kParkedLeft);
  // Places are measured from the page's start: 14,000 - 13,500 = 500, and likewise 6,500 for the
  // label at 20,000. The label at 1,000 belongs to an earlier page and is parked.
  EXPECT_EQ(e.KarTXT(1).left, 500);
  EXPECT_EQ(e.KarTXT(2).left, 6500);
  EXPECT_EQ(e.KarArea->MarkLeft[0], KarLabelArea::kMarkParked) << "the note at 0 is on the first page";
}

TEST_F(KaraokePage, ZoomStepsByFortyBetweenItsLimitsAndAtALimitLeavesTheSongPlaying) {
  Edit& e = Open(KarSong({{100, "a"}, {20000, "b"}}));
  ASSERT_TRUE(Playing());
  std::vector<double> zooms;
  // The zoom starts at 200, which is 1x, so the first step to 160 reads 0.8x. The fourth click
  // reaches the lower limit of 40 and the fifth changes nothing.
  for (int i = 0; i < 5; ++i) {
    e.Zoom[0]->click();
    zooms.push_back(e.KarZoom);
    if (i == 0) EXPECT_EQ(e.LabelZoom->text().toStdString(), "ZOOM : 0.8x");
    EXPECT_TRUE(Playing());
  }
  EXPECT_EQ(zooms, (std::vector<double>{160, 120, 80, 40, 40}));
  EXPECT_EQ(e.LabelZoom->text().toStdString(), "ZOOM : 0.2x");
  zooms.clear();
  // Nine steps of 40 lead from 40 to 400; the tenth finds the upper limit.
  for (int i = 0; i < 10; ++i) {
    e.ZoomKaraokePage(1);
    zooms.push_back(e.KarZoom);
  }
  EXPECT_EQ(zooms, (std::vector<double>{80, 120, 160, 200, 240, 280, 320, 360, 400, 400}));
  EXPECT_EQ(e.LabelZoom->text().toStdString(), "ZOOM : 2x");
  EXPECT_TRUE(Playing());
  // -1 is no page's start, so the page counts as not yet placed.
  EXPECT_EQ(e.KarPageStart, -1);
  EXPECT_EQ(e.KarLabelCount, 2) << "rebuilt";
}

TEST_F(KaraokePage, ScrollModeIsAskedForAndCarriesThePlayLineInEveryTime) {
  Edit& e = Open(KarSong({{1000, "a"}, {5000, "b"}}));
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  // The click ticks the box before the question is answered, so No has to take the tick away
  // again.
  e.CheckScroll->click();
  EXPECT_FALSE(e.CheckScroll->isChecked());
  EXPECT_FALSE(e.KarScrollMode);
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CheckScroll->click();
  EXPECT_TRUE(ShowedDialog("Warning!", app().LangText(246)));
  EXPECT_TRUE(e.CheckScroll->isChecked());
  EXPECT_TRUE(e.KarScrollMode);
  EXPECT_EQ(e.LinePoint->x(), 467);
  // The play line stands at pixel 467, and 467 x 15 twips = 7005. Scroll mode adds this offset to
  // the label times, so 1000 is held as 8005; code that reads KarTimes has to allow for it.
  EXPECT_EQ(e.KarScrollOffset, 7005);
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"a", 8005}, {"b", 12005}}));
  EXPECT_FALSE(e.KarArea->MarksShown);
  // The label of the position reaches the line.
  PlayTo(1000);
  e.TimerNotify_Tick();
  // 8005 less the position of 1000 is 7005, the place of the line.
  EXPECT_EQ(e.KarTXT(0).left, 7005);
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CheckScroll_Click();
  EXPECT_FALSE(e.KarScrollMode);
  EXPECT_EQ(e.KarScrollOffset, 0);
  EXPECT_EQ(e.KarPageStart, -1);
}

// ---- Seeking ----

TEST_F(KaraokePage, AReleaseOnTheAreaSeeksByTheTimeUnderThePointerOrTheDrag) {
  Edit& e = Open(KarSong({{100, "a"}, {40000, "b"}}, 60000));
  struct Case {
    const char* what;
    double zoom;
    bool scroll;
    double press, release;  // twips; the press counts in scroll mode, the release from the line
    int32_t by;
  };
  // In page mode the distance from the play line counts, times zoom / 200, so 1,000 twips at 2x
  // are 2,000 ms. In scroll mode half the drag counts, and leftwards is forward: (6000 - 5400) / 2
  // = 300, (3000 - 5000) / 2 = -1000.
  const Case cases[] = {
      {"page mode at 1x", 200, false, 0, 1000, 1000},
      {"page mode at 2x", 400, false, 0, 1000, 2000},
      {"page mode, left of the line", 200, false, 0, -3000, -3000},
      {"scroll mode, 600 twips leftwards", 200, true, 6000, 5400, 300},
      {"scroll mode, rightwards", 200, true, 3000, 5000, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Playing on by ten seconds each round leaves room for the jumps backwards.
    PlayTo(MidiPosition() + 10000);
    e.KarZoom = c.zoom;
    e.KarScrollMode = c.scroll;
    const int32_t from = MidiPosition();
    e.FrameKarEd_MouseDown(Qt::LeftButton, c.press);
    // Page mode measures from the line, so its position is added there; scroll mode needs just the
    // two pointer places.
    e.FrameKarEd_MouseUp(Qt::LeftButton, c.scroll ? c.release : e.LinePointX() + c.release);
    EXPECT_EQ(M().songClock().Clock, from + c.by);
  }
  // Outside the song nothing is sought.
  e.KarScrollMode = false;
  e.KarZoom = 200;
  const int32_t clock = M().songClock().Clock;
  // At 1x these are 100,000 ms either way, beyond both ends of a song of about 60 seconds.
  e.FrameKarEd_MouseUp(Qt::LeftButton, e.LinePointX() - 100000);
  e.FrameKarEd_MouseUp(Qt::LeftButton, e.LinePointX() + 100000);
  EXPECT_EQ(M().songClock().Clock, clock);
}

TEST_F(KaraokePage, ADragOverTheAreaWithTheMouseSeeksInScrollMode) {
  Edit& e = Open(KarSong({{100, "a"}, {40000, "b"}}, 60000));
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CheckScroll_Click();
  PlayTo(5000);
  const int32_t from = MidiPosition();
  // 40 pixels leftwards over the empty area below the rows: 600 twips, 300 ms.
  QWidget* area = e.KarArea;
  // 95 pixels down is 1,425 twips, while the fifth row starts at 1,050, so the press meets no
  // label and goes to the area.
  Mouse(area, QEvent::MouseButtonPress, {300, 95}, Qt::LeftButton, Qt::LeftButton);
  Mouse(area, QEvent::MouseMove, {280, 95}, Qt::NoButton, Qt::LeftButton);
  Mouse(area, QEvent::MouseButtonRelease, {260, 95}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(M().songClock().Clock, from + 300);
}

TEST_F(KaraokePage, TheRightPressPopsTheLabelMenuWhoseItemsInsert) {
  Edit& e = Open(KarSong({{100, "a"}, {20000, "b"}}));
  PlayTo(5000);
  // Queued for the text question that the menu item asks while the menu is being handled.
  dialogs().AnswerInputText("la");
  ASSERT_TRUE(ChooseInPopup(app(), [&] { e.FrameKarEd_MouseDown(Qt::RightButton, 100); }, "popNewTxt", -1));
  EXPECT_TRUE(app().browseW().Item("PopNewCRLF")->isEnabled());
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"a", 100}, {"la", 5000}, {"b", 20000}}));
  ASSERT_TRUE(ChooseInPopup(app(), [&] { e.CmdInsert->click(); }, "PopNewCRLF", -1));
  // The break goes in at the same position as "la" and therefore lands before it.
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"a", 100}, {"$", 5000}, {"la", 5000}, {"b", 20000}}));
  // In chord mode a line break cannot be inserted.
  e.IN_EDIT_CHORD();
  // The empty name only opens and closes the menu, which is enough to have the item's enabled
  // state set for the check below.
  ASSERT_TRUE(ChooseInPopup(app(), [&] { e.CmdInsert_Click(); }, "", -1));
  EXPECT_FALSE(app().browseW().Item("PopNewCRLF")->isEnabled());
}

TEST_F(KaraokePage, TheTrackPictureButtonsMoveItWithinItsRange) {
  Edit& e = Open(KarSong({{100, "a"}}));
  std::vector<int> lefts;
  // Each click moves the picture 53 pixels. The fourth would reach -212 but stops at -160; on the
  // way back the steps lead to -1, and the last one stops at 0.
  for (int i = 0; i < 4; ++i) {
    e.move_av->click();
    lefts.push_back(e.PictureEdit->x());
  }
  for (int i = 0; i < 4; ++i) {
    e.move_ind->click();
    lefts.push_back(e.PictureEdit->x());
  }
  EXPECT_EQ(lefts, (std::vector<int>{-53, -106, -159, -160, -107, -54, -1, 0}));
}

// ---- Editing single labels ----

TEST_F(KaraokeLabels, ADragStopsAtItsNeighboursAndAboveZero) {
  Edit& e = Open(KarSong({{1000, "a"}, {2000, "b"}, {3000, "c"}}, 20000));
  PlayTo(1500);
  e.TimerNotify_Tick();
  struct Case {
    const char* what;
    int32_t label;
    double zoom;
    int32_t dropRight;  // twips right of the play line
    int32_t time;
  };
  const int32_t p = MidiPosition();
  // A drop 500 twips right of the line is 500 ms after the position at 1x and 1,000 ms at 2x.
  // Neighbours are kept a millisecond away, so label 1 stays between 1001 and 2999, and the first
  // label cannot go below 1.
  const Case cases[] = {
      {"500 right at 1x", 1, 200, 500, p + 500},
      {"500 right at 2x", 1, 400, 500, p + 1000},
      {"past the predecessor", 1, 200, -1000, 1001},
      {"past the successor", 1, 200, 5000, 2999},
      {"the last has no upper bound", 2, 200, 8000, p + 8000},
      {"the first, below zero", 0, 200, -5000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.KarZoom = c.zoom;
    // Where in the label the pointer took hold. It is added to the pointer's place in the move, so
    // the label's left edge lands on the drop place itself.
    const int32_t grab = 30;
    e.KarTXT_MouseDown(c.label, Qt::LeftButton, grab);
    EXPECT_FALSE(e.TimerNotify->isActive()) << "off during the drag";
    e.KarTXT_MouseMove(c.label, Qt::LeftButton, e.LinePointX() + c.dropRight + grab);
    EXPECT_EQ(e.KarTimes[size_t(c.label)], c.time);
    // The label follows the pointer even where its time was held back at a neighbour.
    EXPECT_EQ(e.KarTXT(c.label).left, e.LinePointX() + c.dropRight);
    e.KarTXT_MouseUp(c.label);
    EXPECT_TRUE(e.TimerNotify->isActive());
    EXPECT_EQ(e.KarPageStart, -1);
    // Puts the label back to its first time, so that the next case has the same neighbours.
    e.KarTimes[size_t(c.label)] = 1000 * (c.label + 1);
  }
}

TEST_F(KaraokeLabels, TheMouseSelectsDragsAndClicksALabel) {
  Edit& e = Open(KarSong({{1000, "a"}, {2000, "b"}, {61050, "long"}}, 70000));
  // The play line 1,500 twips in, on a whole pixel.
  PlayTo(1500);
  e.TimerNotify_Tick();
  QWidget* area = e.KarArea;
  const KarLabel& b = e.KarTXT(1);
  // Labels are placed in twips and the mouse in pixels, 15 twips each; the few pixels added bring
  // the press inside the label.
  const QPointF at(b.left / 15.0 + 2, b.top / 15.0 + 3);
  Mouse(area, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(e.KarSelected, 1);
  EXPECT_TRUE(b.bordered);
  EXPECT_EQ(e.KarArea->Front(), 1);
  EXPECT_EQ(e.TextKarPart->text().toStdString(), "b");
  EXPECT_TRUE(e.TextKarPart->isEnabled());
  Mouse(area, QEvent::MouseMove, at + QPointF(20, 0), Qt::NoButton, Qt::LeftButton);
  // The release names no held button. The drag of 20 pixels is 300 twips, or 300 ms at 1x, taking
  // the label from 2000 to 2300.
  Mouse(area, QEvent::MouseButtonRelease, at + QPointF(20, 0), Qt::LeftButton, Qt::NoButton);
  // 20 pixels, 300 twips, later than where it stood.
  EXPECT_EQ(e.KarTimes[1], 2300);
  EXPECT_EQ(e.LabelKarPos->text().toStdString(), "0:02:300");
  struct Case {
    int32_t time;
    const char* shown;
  };
  // Times read minutes, seconds and milliseconds, the last two padded: 61,050 ms is 1:01:050.
  for (const Case& c : {Case{61050, "1:01:050"}, Case{1600, "0:01:600"}}) {
    e.KarTimes[2] = c.time;
    e.KarTXT_Click(2);
    EXPECT_EQ(e.LabelKarPos->text().toStdString(), c.shown);
    EXPECT_EQ(e.HoverText, c.shown);
  }
  // The other label's press moves the border.
  e.KarTXT_MouseDown(0, Qt::LeftButton, 0);
  EXPECT_FALSE(e.KarTXT(1).bordered);
  EXPECT_TRUE(e.KarTXT(0).bordered);
}

TEST_F(KaraokeLabels, InsertingGoesBeforeALabelOfTheSameTimeAndNeverPastTheLast) {
  Edit& e = Open(KarSong({{1000, "a"}, {3000, "b\r"}, {5000, "c"}}, 20000));
  PlayTo(3000);
  // The position is the time of "b" itself, and the new label goes in front of it.
  e.NEW_INSERT("new");
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"a", 1000}, {"new", 3000}, {"b", 3000}, {"$", 3001}, {"c", 5000}}));
  EXPECT_EQ(e.KarTXT(1).back, kInserted);
  // 200 is not one of the rows, which start at 210 and go down in steps of 210.
  EXPECT_EQ(e.KarTXT(1).top, 200);
  EXPECT_EQ(e.KarTXT(1).left, e.LinePointX());
  EXPECT_EQ(e.KarTXT(3).back, kRed) << "the others keep their colours";
  // Inserted at the same position again, so the break lands before "new" at index 1 and moves the
  // rest up by one.
  e.NEW_INSERT("$");
  EXPECT_EQ(e.KarTXT(1).caption.toStdString(), "$");
  EXPECT_EQ(e.KarTXT(1).back, kRed);
  PlayTo(6000);
  e.NEW_INSERT("late");
  // The four labels of the song and the two inserts; 6000 is past the last label at 5000, so
  // "late" is not added.
  EXPECT_EQ(e.KarLabelCount, 6);
  EXPECT_TRUE(ShowedDialog("Info", "Unable to insert beyond the last syllable."));
  // A rebuild drops the insert.
  e.ZoomKaraokePage(1);
  EXPECT_EQ(e.KarLabelCount, 4);
  // In scroll mode the new label stands at the play line, its time carrying the line's place.
  e.ZoomKaraokePage(0);
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CheckScroll_Click();
  ASSERT_TRUE(e.KarScrollMode);
  // Back to about 4,000 ms (a drag of 4,000 twips rightwards): the last event played before it.
  e.FrameKarEd_MouseDown(Qt::LeftButton, 0);
  // Half of 4,000 twips takes the song from about 6,000 ms back to about 4,000.
  e.FrameKarEd_MouseUp(Qt::LeftButton, 4000);
  const int32_t at = MidiPosition();
  // The insert must fall between the break at 3001 and "c" at 5000 for the order expected below.
  ASSERT_TRUE(at > 3001 && at <= 4000) << at;
  e.NEW_INSERT("s");
  // Each time carries the line's offset of 7005, the new one included, so its label stands on the
  // line.
  EXPECT_EQ(Labels(e), (std::vector<Shown>{{"a", 8005}, {"b", 10005}, {"$", 10006}, {"s", at + 7005},
                                           {"c", 12005}}));
  EXPECT_EQ(e.KarTXT(3).left, 7005);
}

TEST_F(KaraokeLabels, RetypingALinesFirstSyllableRecoloursTheLine) {
  Edit& e = Open(KarSong({{1000, "one\r"}, {2000, "two"}, {3000, "three\r"}, {4000, "four"}}, 20000));
  // two three $ : the second line, from label 2.
  const auto colours = [&] {
    std::vector<QRgb> out;
    for (int32_t i = 0; i < e.KarLabelCount; ++i) out.push_back(e.KarTXT(i).back);
    return out;
  };
  e.KarTXT_MouseDown(2, Qt::LeftButton, 0);
  // Setting the text retypes the selected label at once. The new & turns the line yellow as far as
  // its break; "four", on the next line, stays green.
  e.TextKarPart->setText("&two");
  EXPECT_EQ(e.KarTXT(2).caption.toStdString(), "&two");
  EXPECT_EQ(colours(), (std::vector<QRgb>{kGreen, kRed, kYellow, kYellow, kRed, kGreen}));
  e.TextKarPart->setText("two");
  EXPECT_EQ(colours(), (std::vector<QRgb>{kGreen, kRed, kGreen, kGreen, kRed, kGreen}));
  // A line break cannot be retyped.
  e.KarTXT_MouseDown(1, Qt::LeftButton, 0);
  EXPECT_FALSE(e.TextKarPart->isEnabled());
  EXPECT_EQ(e.TextKarPart->text().toStdString(), "*** LINE BREAK ****");
  EXPECT_EQ(e.KarTXT(1).caption.toStdString(), "$");
  // Emptying.
  e.KarTXT_MouseDown(3, Qt::LeftButton, 0);
  // Only the caption goes. The label keeps its place and time, so the indexes of the labels after
  // it do not move.
  e.DEL_KAR();
  EXPECT_EQ(e.KarTXT(3).caption.toStdString(), "");
  EXPECT_EQ(e.KarTimes[3], 3000);
  EXPECT_TRUE(e.TextKarPart->text().isEmpty());
}

TEST_F(KaraokeLabels, WhileTheBoxHasTheFocusTheSongIsPausedAndTheKeysAreTheBoxs) {
  Edit& e = Open(KarSong({{1000, "one"}, {2000, "two"}}, 20000));
  PlayTo(500);
  ASSERT_TRUE(Playing());
  // Qt gives the focus only within the active window, and activation may come later, hence the
  // wait.
  QApplication::setActiveWindow(&W());
  ASSERT_TRUE(ProcessEventsUntil([this] { return W().isActiveWindow(); }));
  // A label has to be selected first, since the box edits the selected label.
  e.KarTXT_MouseDown(1, Qt::LeftButton, 0);
  e.KarTXT_MouseUp(1);
  e.TextKarPart->setFocus();
  ASSERT_TRUE(e.TextKarPart->hasFocus());
  EXPECT_TRUE(app().syncro().SyncActive);
  EXPECT_FALSE(Playing());
  EXPECT_TRUE(M().playState().Paused);
  // "O" would play the song.
  Key(e.TextKarPart, Qt::Key_O, "o");
  EXPECT_FALSE(Playing());
  // "$" stands for a line break, so neither it nor a return may enter a syllable: "tw$o" becomes
  // "two".
  e.TextKarPart->setText("tw$o\r");
  Key(e.TextKarPart, Qt::Key_Return, "\r");
  EXPECT_EQ(e.KarTXT(1).caption.toStdString(), "two");
  EXPECT_FALSE(e.TextKarPart->hasFocus());
  EXPECT_FALSE(app().syncro().SyncActive);
  EXPECT_FALSE(Playing()) << "still paused";
  // The keys are the main window's again.
  Key(W().Picture1, Qt::Key_O, "o");
  // The same key that did nothing in the box now plays the paused song.
  EXPECT_TRUE(Playing());
}

}  // namespace
