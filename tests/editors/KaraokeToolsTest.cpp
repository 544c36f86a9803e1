// The karaoke page's tools: shift and stretch, capitals, tidy, the test play that makes the
// labels the playing song's lyrics or chords, saving them into the song file and restoring
// an audio file, and the sync window's two buttons.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "EditorSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/KarLabelArea.h"
#include "editors/songeditor/KarTools.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/Mainw.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songtools/windows/SyncroText.h"
#include "support/Failures.h"
#include "support/SmfBuilder.h"

namespace {

// SongLyrics finds a syllable by two fields: the status byte 0xFF marks a meta event, and its
// first data byte 5 is the Standard MIDI File type for lyrics.
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kLyric = 5;
// Compared as a whole with the box's text in the locked-folder test, so its wording and its CR LF
// pairs must match the program's exactly.
const std::string kSaveError =
    "Error saving the file\r\nPossible causes :\r\n- File or path read-only or protected\r\n- File in use by another "
    "software\r\n- Write-protected disk";

// One label, lyric or chord as the tests compare it. Equality takes both fields exactly, so a time
// that is 1 ms off fails a test.
struct Timed {
  int32_t time;
  std::string text;
  bool operator==(const Timed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Timed.
// A failed comparison then prints "a"@300 instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Timed& t) { return out << '"' << t.text << "\"@" << t.time; }

using Event = std::tuple<int32_t, uint8_t, uint8_t, uint8_t, std::string>;

// Binary mode keeps CR and LF as they stand in the file, which the whole-file comparisons rely on.
// A file that can't be opened gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class KaraokeTools : public EditorSong {
 protected:
  // The song runs to 20000, well past the lyrics used here. Tests that need a second file beside
  // the first must pass another name.
  std::string KarSong(const std::vector<Timed>& lyrics, const std::string& name = "kar.kar") {
    std::vector<std::pair<int32_t, std::string>> pairs;
    for (const Timed& l : lyrics) pairs.emplace_back(l.time, l.text);
    return KaraokeSong(pairs, 20000, name);
  }
  // Reads KarLabelCount entries and not the whole of KarTimes, which may hold more than the labels
  // in use. Captions come back as UTF-8, so they compare directly with the literals in the tests.
  std::vector<Timed> Labels(Edit& e) {
    std::vector<Timed> out;
    for (int32_t i = 0; i < e.KarLabelCount; ++i) out.push_back({e.KarTimes[size_t(i)], e.KarTXT(i).caption.toStdString()});
    return out;
  }
  std::vector<int32_t> Times(Edit& e) { return {e.KarTimes.begin(), e.KarTimes.begin() + e.KarLabelCount}; }
  // The song's lyric events with text, in list order.
  std::vector<Timed> SongLyrics() {
    // The event list counts from 1 up to and including Count, unlike the label arrays, which start
    // at 0.
    const MidiEventList& l = M().eventList();
    std::vector<Timed> out;
    for (int32_t i = 1; i <= l.Count; ++i)
      if (l.Status[size_t(i)] == kMeta && l.Data1[size_t(i)] == kLyric && !l.Text[size_t(i)].empty())
        out.push_back({l.Time[size_t(i)], l.Text[size_t(i)]});
    return out;
  }
  // The channel events (the writer adds its own tempo and meter).
  std::vector<Event> OtherEvents() {
    const MidiEventList& l = M().eventList();
    std::vector<Event> out;
    for (int32_t i = 1; i <= l.Count; ++i)
      if (l.Status[size_t(i)] < 0xF0)
        out.emplace_back(l.Time[size_t(i)], l.Status[size_t(i)], l.Data1[size_t(i)], l.Data2[size_t(i)], l.Text[size_t(i)]);
    return out;
  }
  // A slider let go at `value`, as the user moves it.
  void Slide(QSlider* slider, int value) {
    // Pressing first and releasing last makes Qt send the pressed and released signals around the
    // move, as a mouse would. Setting only the value would skip the release.
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
  }
  bool Showed(const std::string& text) {
    // Searches each dialog shown so far for a part of its text, so a match may come from an
    // earlier step of the same test. Where that matters, compare the number of dialogs as well.
    for (const auto& d : dialogs().shown())
      if (d.text.find(text) != std::string::npos) return true;
    return false;
  }
};

// ---- Shift and stretch ----

TEST_F(KaraokeTools, ShiftAddsUpAndStretchMultipliesNeverBelowOneMillisecond) {
  Edit& e = Open(KarSong({{300, "a"}, {1000, "b"}, {2000, "c"}}));
  ASSERT_EQ(Times(e), (std::vector<int32_t>{300, 1000, 2000}));
  EXPECT_EQ(e.lblShAmt->text().toStdString(), "0");
  // 300 - 500 would be -200, so the first label stops at 1 while the others move the full 500 ms.
  // The stop loses the difference: the next shift of +200 starts from 1 and gives 201, not 0 or
  // 300.
  Slide(e.SliderShift, -500);
  EXPECT_EQ(Times(e), (std::vector<int32_t>{1, 500, 1500}));
  EXPECT_EQ(e.lblShAmt->text().toStdString(), "-500");
  EXPECT_EQ(e.SliderShift->value(), 0) << "the slider returns";
  EXPECT_EQ(e.KarLastShift, -500);
  Slide(e.SliderShift, 200);
  EXPECT_EQ(Times(e), (std::vector<int32_t>{201, 700, 1700}));
  EXPECT_EQ(e.lblShAmt->text().toStdString(), "-300");
  // Each shift was played into the song.
  EXPECT_EQ(SongLyrics(), (std::vector<Timed>{{201, "a"}, {700, "b"}, {1700, "c"}}));

  // The slider counts hundredths of a percent: 100 is 1 %, so 201 becomes 203.01 and is stored as
  // 203.
  Slide(e.SliderExpand, 100);
  EXPECT_EQ(Times(e), (std::vector<int32_t>{203, 707, 1717}));
  EXPECT_EQ(e.lblExpand->text().toStdString(), "1 %");
  EXPECT_EQ(e.SliderExpand->value(), 0);
  // Works on the already stretched times: 203 * 0.9 = 182.7, stored as 183. The label then reads
  // -10 %, the last stretch alone, whereas the shift label keeps a running sum.
  Slide(e.SliderExpand, -1000);
  EXPECT_EQ(Times(e), (std::vector<int32_t>{183, 636, 1545}));
  EXPECT_EQ(e.lblExpand->text().toStdString(), "-10 %");

  // 0.9 rounds to 1 and 1.8 to 2, so the smallest times survive a 10 % cut without reaching 0.
  std::vector<int32_t> one{1, 2};
  kartools::StretchTimes(one, 2, -1000);
  EXPECT_EQ(one, (std::vector<int32_t>{1, 2}));
}

TEST_F(KaraokeTools, InScrollModeTheStoredTimesAreStretchedOffsetIncluded) {
  Edit& e = Open(KarSong({{1000, "a"}, {3000, "b"}}));
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CheckScroll_Click();
  ASSERT_TRUE(e.KarScrollMode);
  ASSERT_GT(e.KarScrollOffset, 0);
  // The offset is read from the page and not written as a number, so the expected values hold for
  // whatever offset scroll mode picks.
  const int32_t off = e.KarScrollOffset;
  ASSERT_EQ(Times(e), (std::vector<int32_t>{1000 + off, 3000 + off}));
  Slide(e.SliderExpand, 500);
  // The factor applies to time plus offset, and only then is the offset taken off for the song.
  // With an offset of 2000, label a would go from 3000 to 3150 and reach the song at 1150, not at
  // 1050.
  const std::vector<int32_t> stretched{int32_t(std::lround(1.05 * (1000 + off))), int32_t(std::lround(1.05 * (3000 + off)))};
  EXPECT_EQ(Times(e), stretched);
  // The song gets them less the offset.
  EXPECT_EQ(SongLyrics(), (std::vector<Timed>{{stretched[0] - off, "a"}, {stretched[1] - off, "b"}}));
}

TEST_F(KaraokeTools, ThePageShowsEachChangeWhileTheSongIsPaused) {
  const std::string mp3 = Mp3Song(8000, "paused.mp3");
  ASSERT_FALSE(mp3.empty()) << "lame is in scripts/setup.sh";
  ASSERT_TRUE(app().syncro().AppendTagBlock(mp3, "<LX5SYNCT>0||1000|a|3000|b|/<LX5SYNCT>"));
  struct Song {
    const char* what;
    // Returns a reference, and the lambdas below spell out -> Edit& for the same reason: a deduced
    // return type would drop the reference and ask for a copy of the window.
    std::function<Edit&()> pausedAt2000;
  };
  const Song songs[] = {
      {"MIDI song",
       [&]() -> Edit& {
         Edit& e = Open(KarSong({{1000, "a"}, {3000, "b"}}));
         PlayTo(2000);
         W().pause_resume();
         return e;
       }},
      {"audio song",
       [&]() -> Edit& {
         Edit& e = Open(mp3, false, "MP3");
         W().pause_resume();
         app().audioEngine().SeekAudio(2000, false);
         W().TimerLed_Tick();  // the display tick keeps the audio position
         return e;
       }},
  };
  for (const Song& song : songs) {
    SCOPED_TRACE(song.what);
    Edit& e = song.pausedAt2000();
    ASSERT_TRUE(M().playState().Paused);
    // Runs the page's own tick by hand before reading the positions, so the check doesn't wait for
    // a real timer. The tick must show the change even though playback is paused.
    const auto lefts = [&] {
      e.TimerNotify_Tick();
      std::vector<int32_t> out;
      for (int32_t i = 0; i < e.KarLabelCount; ++i) out.push_back(e.KarTXT(i).left);
      return out;
    };
    // The first page at 1x: a twip a millisecond.
    ASSERT_EQ(lefts(), (std::vector<int32_t>{1000, 3000}));
    struct Step {
      const char* what;
      std::function<void()> act;
      std::vector<int32_t> left;
    };
    // Each step on what the one before left.
    const Step steps[] = {
        {"shift by 500 ms", [&] { Slide(e.SliderShift, 500); }, {1500, 3500}},
        {"stretch by 10 %", [&] { Slide(e.SliderExpand, 1000); }, {1650, 3850}},
        {"zoom in to 1.2x", [&] { e.Zoom[1]->click(); }, {1375, 3208}},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      s.act();
      EXPECT_TRUE(M().playState().Paused) << "the song stays paused";
      EXPECT_EQ(lefts(), s.left);
    }
    // Puts the page back to 1x, because the next song's first check expects one twip a millisecond
    // again.
    e.ZoomKaraokePage(0);
  }
}

// ---- Capitals and tidy ----

TEST_F(KaraokeTools, TidyMovesLineBreaksEmptiesTheirRunsAndDropsLineEnds) {
  struct Case {
    const char* what;
    std::vector<Timed> in;
    std::vector<Timed> out;
  };
  // A break goes to three quarters of the way between its neighbours: 1000 + 0.75 * 1000 = 1750.
  // In the run, the first lands at 100 + 0.75 * 200 = 250, the second at 250 + 0.75 * 150 = 362.5,
  // stored as 362, and the third at 362 + 0.75 * 138 = 465.5, stored as 466.
  const Case cases[] = {
      {"a break three quarters of the way", {{1000, "a"}, {1010, "$"}, {2000, "b"}}, {{1000, "a"}, {1750, "$"}, {2000, "b"}}},
      // Each break moves from its predecessor as this pass left it; halves go to the even.
      {"a run keeps its first",
       {{100, "x"}, {200, "$"}, {300, "$"}, {400, "$"}, {500, "y"}},
       {{100, "x"}, {250, "$"}, {362, ""}, {466, ""}, {500, "y"}}},
      {"the first and the last label stay where they are", {{100, "$"}, {200, "a"}, {900, "$"}}, {{100, "$"}, {200, "a"}, {900, "$"}}},
      {"CR and LF go from every caption", {{100, "a\r"}, {200, "\nb"}, {300, "c\r\n"}}, {{100, "a"}, {200, "b"}, {300, "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> captions;
    std::vector<int32_t> times;
    for (const Timed& t : c.in) {
      captions.push_back(t.text);
      times.push_back(t.time);
    }
    // Tidy changes the two vectors in place, and the result is read back from them. Emptied labels
    // stay in the list, so the count is the same before and after.
    kartools::Tidy({captions, times, int32_t(c.in.size()), 0});
    std::vector<Timed> out;
    for (size_t i = 0; i < captions.size(); ++i) out.push_back({times[i], captions[i]});
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(KaraokeTools, CapitalsAndTidyOnThePagePlayIntoTheSong) {
  // The return at the end of "élan\r" becomes a label of its own one millisecond later, at 2001,
  // and both returns show as "$". Tidy later moves that break to 2000 + 0.75 * 1000 = 2750, and on
  // the way to the song "$" turns back into a return.
  Edit& e = Open(KarSong({{1000, "über"}, {1010, "\r"}, {2000, "élan\r"}, {3000, "ça"}}));
  ASSERT_EQ(Labels(e), (std::vector<Timed>{{1000, "über"}, {1010, "$"}, {2000, "élan"}, {2001, "$"}, {3000, "ça"}}));
  e.CmdtoUpper_Click();
  EXPECT_EQ(Labels(e), (std::vector<Timed>{{1000, "ÜBER"}, {1010, "$"}, {2000, "ÉLAN"}, {2001, "$"}, {3000, "ÇA"}}));
  e.CmdMagic_Click();
  EXPECT_EQ(Labels(e), (std::vector<Timed>{{1000, "ÜBER"}, {1750, "$"}, {2000, "ÉLAN"}, {2750, "$"}, {3000, "ÇA"}}));
  EXPECT_EQ(SongLyrics(), (std::vector<Timed>{{1000, "ÜBER"}, {1750, "\r"}, {2000, "ÉLAN"}, {2750, "\r"}, {3000, "ÇA"}}));
}

// ---- Test play ----

TEST_F(KaraokeTools, TestPlayOfAMidiSongReplacesItsLyricsOnlyAndFindsThePositionAgain) {
  Edit& e = Open(KarSong({{1000, "one"}, {2000, "two"}, {3000, "three"}, {4000, "four"}}));
  // Taken before any change, so that the comparison after the test play proves that notes and
  // other channel events kept their times, data and order.
  const std::vector<Event> others = OtherEvents();
  PlayTo(2600);
  ASSERT_TRUE(Playing());
  const int32_t before = MidiPosition();
  // Two labels at one time, and one moved before the others.
  e.KarTimes[1] = 1000;
  e.KarTimes[3] = 500;
  e.KarTXT(3).caption = QStringLiteral("vier$");
  e.TEST_KAR();
  EXPECT_EQ(SongLyrics(), (std::vector<Timed>{{500, "vier\r"}, {1000, "one"}, {1001, "two"}, {3000, "three"}}));
  EXPECT_EQ(OtherEvents(), others);
  EXPECT_EQ(M().songClock().Clock, before) << "found again by time in the re-sorted list";
  EXPECT_EQ(MidiPosition(), 2500) << "the event index follows the list";
  EXPECT_FALSE(Playing()) << "test play toggles pause";
  EXPECT_FALSE(app().lyricModel().Cc31TimingMode);
  std::string lines;
  // The bar between the lines keeps "onetwo" from matching across two of them: it is found only if
  // both syllables stand in one line.
  for (int i = 0; i < 4; ++i) lines += app().lyricModel().Lines[size_t(i)] + "|";
  EXPECT_NE(lines.find("vier"), std::string::npos) << lines;
  EXPECT_NE(lines.find("onetwo"), std::string::npos) << lines;
  // Holds for one test play: that call leaves the song paused and clears the flag, so the
  // following one toggles again and playback resumes.
  e.KarKeepPause = true;
  e.TEST_KAR();
  EXPECT_FALSE(Playing()) << "kept as it was";
  EXPECT_FALSE(e.KarKeepPause);
  e.TEST_KAR();
  EXPECT_TRUE(Playing());
}

TEST_F(KaraokeTools, TestPlayOfAnAudioSongFillsItsSyllablesLinesAndMarks) {
  const std::string mp3 = Mp3Song(8000, "timed.mp3");
  ASSERT_FALSE(mp3.empty()) << "lame is in scripts/setup.sh";
  ASSERT_TRUE(app().syncro().AppendTagBlock(mp3, "<LX5SYNCT>0||1000|Twin|1500|kle\n|2500|star|/<LX5SYNCT>"));
  // Set before the song is opened. Each melody mark comes out 100 ms ahead of its syllable, 1000
  // giving 900, and the empty entry after the last syllable gives 0 - 100 = -100.
  S().OFFSETKAR = 100;
  Edit& e = Open(mp3, false, "MP3");
  ASSERT_EQ(Labels(e), (std::vector<Timed>{{1000, "Twin"}, {1500, "kle"}, {1501, "$"}, {2500, "star"}}));
  e.TEST_KAR();
  const AudioSyllableTable& s = app().karEngine().AudioSyllables;
  EXPECT_EQ(s.Count, 4);
  // Reads one entry more than Count, because the entry behind the last syllable must be 0 with no
  // text. The line break is stored here as "\n", while a MIDI song gets "\r".
  const std::vector<Timed> table{{s.Times[0], s.Texts[0]}, {s.Times[1], s.Texts[1]}, {s.Times[2], s.Texts[2]},
                                 {s.Times[3], s.Texts[3]}, {s.Times[4], s.Texts[4]}};
  EXPECT_EQ(table, (std::vector<Timed>{{1000, "Twin"}, {1500, "kle"}, {1501, "\n"}, {2500, "star"}, {0, ""}}));
  const LyricModel& m = app().lyricModel();
  EXPECT_EQ(m.Lines[0], "Twinkle");
  EXPECT_EQ(m.Lines[1], "star");
  const std::vector<int32_t>& marks = app().karEngine().MelodyBarMarks;
  EXPECT_EQ(std::vector<int32_t>(marks.begin(), marks.begin() + 5), (std::vector<int32_t>{900, 1400, 1401, 2400, -100}));
}

TEST_F(KaraokeTools, APageCutAtItsLastLabelRefusesTestPlayAndSaving) {
  std::vector<Timed> lyrics;
  // 2100 lyrics are 51 more than a page holds. Playing or saving such a page would replace the
  // song's lyrics with a shortened set, so both must refuse.
  for (int i = 0; i < 2100; ++i) lyrics.push_back({10 + i * 5, "a"});
  Edit& e = Open(KarSong(lyrics));
  ASSERT_TRUE(e.KarPageCut);
  const std::vector<Timed> song = SongLyrics();
  const std::string bytes = Bytes(M().SongPath());
  const size_t shown = dialogs().shown().size();
  e.TEST_KAR();
  e.CommandSAVEfile_Click();
  // One box for each refused action. The song's events and the file's bytes must both be as they
  // were.
  EXPECT_EQ(dialogs().shown().size(), shown + 2);
  EXPECT_TRUE(Showed("at most 2049 labels"));
  EXPECT_EQ(SongLyrics(), song);
  EXPECT_EQ(Bytes(M().SongPath()), bytes);
}

// ---- Chords ----

TEST_F(KaraokeTools, ChordLabelsGoToTheChordTableAndForAMidiSongToTheSyncTable) {
  // A leading "%" marks a chord among the lyrics. Chord mode shows just those, without the sign,
  // so "la" makes no label.
  Edit& e = Open(KarSong({{500, "la"}, {1000, "%Am"}, {3000, "%G7"}}), true);
  ASSERT_EQ(Labels(e), (std::vector<Timed>{{1000, "Am"}, {3000, "G7"}}));
  e.KarTXT(0).caption.clear();
  e.KarTimes[1] = 2500;
  // The result counts the chords that have a name. The emptied label is left out of the chord
  // table, which starts at 1 and ends with a sentinel time, but it keeps its place in the sync
  // table, which starts at 0 and holds names with their "%".
  EXPECT_EQ(e.ApplyLabelsToMidiChords(), 1);
  const ChordTable& c = app().chordTable();
  EXPECT_EQ(c.Count, 1);
  EXPECT_EQ(c.Name(1), "G7");
  EXPECT_EQ(c.Time(1), 2500);
  EXPECT_EQ(c.Time(2), kChordEndSentinel);
  const SyncTable& t = app().syncro().Table;
  EXPECT_EQ(t.Texts[0], "");
  EXPECT_EQ((Timed{t.Times[1], t.Texts[1]}), (Timed{2500, "%G7"}));
}

TEST_F(KaraokeTools, AnAudioSongsChordsKeepEmptyOnesLaidOutAsTheBlockIsRead) {
  const std::string mp3 = Mp3Song(8000, "chords.mp3");
  ASSERT_FALSE(mp3.empty()) << "lame is in scripts/setup.sh";
  ASSERT_TRUE(app().syncro().AppendTagBlock(mp3, "<LX5CHORD>0||1000|Am|2500|F|/<LX5CHORD>"));
  Edit& e = Open(mp3, true, "MP3");
  ASSERT_EQ(Labels(e), (std::vector<Timed>{{0, ""}, {1000, "Am"}, {2500, "F"}}));
  // The empty label at 0 comes from the block's leading pair "0||". It keeps its entry in the
  // table, so the labels fill entries 2 to 4 behind the start chord and the sentinel stands at 5.
  e.KarTimes[2] = 2000;
  e.TEST_KAR();
  // Laid out as the block is read, so the page built from the table shows them again.
  const ChordTable& c = app().chordTable();
  EXPECT_EQ(c.Count, 4) << "the start chord and the three labels, as the reader counts";
  const std::vector<Timed> chords{{c.Time(2), c.Name(2)}, {c.Time(3), c.Name(3)}, {c.Time(4), c.Name(4)}};
  EXPECT_EQ(chords, (std::vector<Timed>{{0, ""}, {1000, "Am"}, {2000, "F"}}));
  EXPECT_EQ(c.Time(5), kChordEndSentinel);
}

// ---- Saving and restoring ----

TEST_F(KaraokeTools, SavingAMidiSongWritesItsLyricsAndKeepsEveryOtherEvent) {
  const std::string path = KarSong({{1000, "one"}, {2000, "two"}});
  Edit& e = Open(path);
  const std::vector<Event> others = OtherEvents();
  const std::string before = Bytes(path);
  e.KarTimes[1] = 2500;
  e.KarTXT(1).caption = QStringLiteral("zwei");
  // The page keeps its edits after a No, so the second save further down writes the same two
  // changes without making them again.
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  e.CommandSAVEfile_Click();
  EXPECT_EQ(Bytes(path), before) << "No writes nothing";
  EXPECT_TRUE(ShowedDialog("Warning!", "Overwrite the karaoke-text with the changes?"));

  PlayTo(1200);
  const int32_t playing = MidiPosition();
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CommandSAVEfile_Click();
  ASSERT_NE(Bytes(path), before);
  EXPECT_EQ(M().songClock().Clock, playing) << "the position found again in the re-sorted list";
  EXPECT_EQ(SongLyrics(), (std::vector<Timed>{{1000, "one"}, {2500, "zwei"}}));
  // Read back by the program's own loader.
  ASSERT_TRUE(Load(path, "KAR", AddSong("KAR", "Again")));
  EXPECT_EQ(SongLyrics(), (std::vector<Timed>{{1000, "one"}, {2500, "zwei"}}));
  EXPECT_EQ(OtherEvents(), others);
}

TEST_F(KaraokeTools, AMidiSaveThatCannotBeWrittenShowsTheBoxAndLeavesTheSong) {
  const std::string made = KarSong({{1000, "one"}});
  // The song gets a folder of its own, so that only this one is made read-only.
  const std::string folder = std::filesystem::path(made).parent_path().string() + "/locked";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/kar.kar";
  std::filesystem::copy_file(made, path);
  Edit& e = Open(path);
  const std::string before = Bytes(path);
  e.KarTimes[0] = 1500;
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  RunWithReadOnlyFolder(folder, [&] {
    e.CommandSAVEfile_Click();
    return true;
  });
  EXPECT_TRUE(ShowedDialog("Error!", kSaveError));
  EXPECT_EQ(Bytes(path), before);
}

TEST_F(KaraokeTools, SavingAnAudioSongWritesItsBlockAndRestoringTakesBothOut) {
  const std::string mp3 = Mp3Song(8000, "save.mp3");
  ASSERT_FALSE(mp3.empty()) << "lame is in scripts/setup.sh";
  // Read before the blocks are appended, since restoring must bring the file back to these bytes
  // exactly.
  const std::string plain = Bytes(mp3);
  ASSERT_TRUE(app().syncro().AppendTagBlock(mp3, "<LX5SYNCT>0||1000|Twin|2000||2500|kle|/<LX5SYNCT>"));
  ASSERT_TRUE(app().syncro().AppendTagBlock(mp3, "<LX5CHORD>0||1000|Am|2500|F|/<LX5CHORD>"));
  Edit& e = Open(mp3, false, "MP3");
  ASSERT_EQ(Labels(e), (std::vector<Timed>{{1000, "Twin"}, {2500, "kle"}}));
  // Both labels now stand at 1000, so the second is written at 1001. Its "$" goes into the block
  // as a return within the same entry, and only reading the block again splits it off as a label
  // at 1002.
  e.KarTimes[1] = 1000;
  e.KarTXT(1).caption = QStringLiteral("kel$");
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CommandSAVEfile_Click();
  std::string bytes = Bytes(mp3);
  EXPECT_NE(bytes.find("<LX5SYNCT>1000|Twin|1001|kel\r|"), std::string::npos);
  // The song is loaded again with the new timing.
  e.IN_EDIT_KAR();
  EXPECT_EQ(Labels(e), (std::vector<Timed>{{1000, "Twin"}, {1001, "kel"}, {1002, "$"}}));
  // In syllable mode an emptied label keeps its time in the block.
  e.KarTXT(0).caption.clear();
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CommandSAVEfile_Click();
  EXPECT_NE(Bytes(mp3).find("<LX5SYNCT>1000||1001|kel|1002|\r|"), std::string::npos);

  // Chord mode: the empty chord is left out of the block.
  e.IN_EDIT_CHORD();
  ASSERT_EQ(Labels(e), (std::vector<Timed>{{0, ""}, {1000, "Am"}, {2500, "F"}}));
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CommandSAVEfile_Click();
  bytes = Bytes(mp3);
  EXPECT_NE(bytes.find("<LX5CHORD>0||1000|Am|2500|F|/<LX5CHORD>"), std::string::npos) << "the block's start stays";

  dialogs().AnswerMessage(platform::MsgAnswer::No);
  e.CmdRestore_Click();
  EXPECT_EQ(Bytes(mp3), bytes);
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  e.CmdRestore_Click();
  EXPECT_TRUE(ShowedDialog("Warning!", "Restore the file?\r\nAny lyric entered by the user will be removed\r\nIf the file "
                                       "originally had the Karaoke lyric, it will be restored\r\nIf the folder STORE "
                                       "contains a text, it will be maintained\r\nUse this function to recover the "
                                       "damaged files."));
  bytes = Bytes(mp3);
  EXPECT_EQ(bytes.find("LX5SYNCT"), std::string::npos);
  EXPECT_EQ(bytes.find("LX5CHORD"), std::string::npos);
  // Both blocks have to go without a trace: the restored file matches the original byte for byte,
  // not just in its sound.
  EXPECT_EQ(bytes, plain);
  EXPECT_EQ(app().audioState().Path, mp3) << "loaded again";
}

// ---- The sync window ----

TEST_F(KaraokeTools, TheSyncButtonsOpenTheSyncWindowForSyllablesOrChords) {
  Edit& e = Open(KarSong({{1000, "one"}, {2000, "%Am"}}));
  e.CmdSyncroA_Click();
  SyncroText* w = SyncroText::Loaded(app());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(app().syncro().Table.ChordMode, -1);
  EXPECT_TRUE(app().syncro().SyncActive);
  w->close();
  e.CmdSyncroT_Click();
  // Asked for again after the close, because the pointer to the first window must not be relied on
  // once that window is closed.
  w = SyncroText::Loaded(app());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(app().syncro().Table.ChordMode, 0);
  w->close();
}

}  // namespace
