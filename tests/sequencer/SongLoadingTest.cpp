// Loading a MIDI song: the file's defaults, where playback starts and ends, the CD+G
// companion, the now-playing labels, the guard against a load that never finished, the
// events-only load, MGV songs, and missing and broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/LockFlags.h"
#include "audio/CrossfadeState.h"
#include "support/SongFixture.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "karaoke/LyricModel.h"
#include "platform/MidiFile.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"
#include "support/TestPaths.h"

namespace {

// One track at 500 ticks per quarter without a tempo: a tick is a millisecond.
SmfBuilder MsSong() { return SmfBuilder(0, 500); }

// A short song: program and volume at 0, a note from 2,350 to 2,850 ms.
std::string NoteAt2350() {
  // Each builder call's first argument is the distance from the event before, not a time from the
  // start, so the note-off lands at 2,350 + 500 = 2,850 ms.
  return MsSong().Program(0, 1, 5).Controller(0, 1, 7, 100).NoteOn(2350, 1, 60, 90).NoteOff(500, 1, 60).Bytes();
}

}  // namespace

// The tests write a song, set options or playlist state, call Open, and then read what the load
// left in the engine, the app's state and `shown`.
class SongLoading : public SongFixture {
 protected:
  // With Autostart off a load stops short of playing; tests that need the timer running turn it on
  // themselves.
  SongLoading() { S().Autostart = 0; }
  void Open(const std::string& path, bool keepOptions = false, bool eventsOnly = false) {
    M().OpenSong(path, keepOptions, eventsOnly);
  }
  // A reference into the playlist's own state: tests fill the cell before a load to play the
  // list's part, and read it afterwards to see what the load changed.
  SongCell& Current() { return app().playlist().CurrentSong.cell; }
  // Empty until a load has shown its labels, so a comparison fails cleanly instead of reading an
  // unset value.
  std::string Title() { return shown.nowPlaying ? shown.nowPlaying->title : std::string(); }
  // Event slots count from 1, so Time[1] is the first event and Time[Count] the last. The count
  // takes in the end-of-track event.
  const MidiEventList& List() { return M().eventList(); }
};

// A division of 0 and no tempo event force both defaults. Tick 2,000 x 500 / 480 = 2,083.3 ms,
// kept in the list as 2,083. The third event counted is the end of the track, and a length of
// 3.125 s is shown as 3.
TEST_F(SongLoading, FileWithoutTempoOrDivisionPlaysAt120BeatsPerMinute) {
  // 500,000 us per quarter and 480 ticks per quarter: ticks 2,000 and 3,000 fall at
  // 2,083.3 and 3,125 ms.
  SmfBuilder smf(0, 0);
  smf.NoteOn(2000, 1, 60, 100).NoteOff(1000, 1, 60);
  Open(Song("plain.mid", smf.Bytes()));
  EXPECT_EQ(M().midiFile().TicksPerQuarter(), 480);
  EXPECT_EQ(M().midiFile().Tempo(), 500000u);
  EXPECT_EQ(M().tempoMap().Bpm[0], 120);
  EXPECT_DOUBLE_EQ(M().tempoMap().MsPerQuarter[0], 500);
  EXPECT_DOUBLE_EQ(M().tempoMap().InitialMsPerTick, 500.0 / 480);
  EXPECT_EQ(app().songClock().SongBpm.load(), 120);
  ASSERT_EQ(List().Count, 3);
  EXPECT_EQ(List().Time[1], 2083);
  EXPECT_EQ(List().Time[2], 3125);
  ASSERT_TRUE(shown.nowPlaying);
  EXPECT_EQ(shown.nowPlaying->seconds, 3);
}

// The order of precedence is the start locator, then the first note if StartPrimaNota is on, then
// 0. A locator wins with the option on or off.
TEST_F(SongLoading, StartPositionFromTheStartLocatorTheFirstNoteOrTheSongStart) {
  std::string noNoteInFirstThousand;
  {
    SmfBuilder smf = MsSong();
    // The controllers fill slots 1 to 1000, at 0 to 999 ms, which puts the note in slot 1001 at
    // 3,999 ms, one slot past the searched range. The start therefore falls back to 0.
    for (int i = 0; i < 1000; ++i) smf.Controller(i == 0 ? 0 : 1, 1, 1, i % 128);
    smf.NoteOn(3000, 1, 60, 90).NoteOff(100, 1, 60);
    noNoteInFirstThousand = smf.Bytes();
  }
  struct Case {
    const char* name;
    std::string song;
    int16_t startPrimaNota;
    uint8_t startSlot;  // kept from the song's settings (a load that keeps them)
    int32_t expected;
  };
  const Case cases[] = {
      {"first note", NoteAt2350(), 1, 0, 2350},
      {"song start by option", NoteAt2350(), 0, 0, 0},
      {"no note among the first 1000 slots", noNoteInFirstThousand, 1, 0, 0},
      {"start locator wins", NoteAt2350(), 1, 3, 5000},
      {"start locator without the option", NoteAt2350(), 0, 3, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().StartPrimaNota = c.startPrimaNota;
    SongLocators& locators = app().songLocators();
    // Cleared in each round so that nothing from the case before decides the start.
    locators = SongLocators();
    locators.StartSlot = c.startSlot;
    // Slot 3 holds 5,000 ms in every case; StartSlot alone says whether it is to be used, and 0
    // means no start locator.
    locators.Slots[3].Position = 5000;
    Open(Song("start.mid", c.song), /*keepOptions=*/c.startSlot != 0);
    EXPECT_EQ(app().songClock().StartPosition.load(), c.expected);
  }
}

// The cut keeps the note-off as part of the last note: of six events, end of track included, two
// remain and the list ends at 500 ms. Without the option it ends at 100 + 400 + 3 x 100 = 800 ms.
TEST_F(SongLoading, LastNoteCutsTheEventsAfterTheLastNote) {
  const std::string trailing = MsSong()
                                   .NoteOn(100, 1, 60, 90)
                                   .NoteOff(400, 1, 60)
                                   .Lyric(100, "la")
                                   .Controller(100, 1, 7, 80)
                                   .Text(100, "end")
                                   .Bytes();
  std::string noNoteAtTheEnd;
  {
    SmfBuilder smf = MsSong();
    smf.NoteOn(100, 1, 60, 90).NoteOff(100, 1, 60);
    // With the end of the track, the last 1,002 slots hold no note. The search gives up before it
    // reaches the note-off in slot 2, and nothing is cut: 2 + 1,001 + 1 = 1,004 events, the last
    // at 200 + 1,001 = 1,201 ms.
    for (int i = 0; i < 1001; ++i) smf.Controller(1, 1, 1, i % 128);
    noNoteAtTheEnd = smf.Bytes();
  }
  struct Case {
    const char* name;
    std::string song;
    bool lastNote;
    int32_t count, lastTime;
  };
  const Case cases[] = {
      {"trailing lyric, controller and text cut", trailing, true, 2, 500},
      {"off: the song ends with its last event", trailing, false, 6, 800},
      {"no note among the last 1001 slots", noNoteAtTheEnd, true, 1004, 1201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().LastNote = c.lastNote;
    Open(Song("last.mid", c.song));
    EXPECT_EQ(List().Count, c.count);
    EXPECT_EQ(List().Time[List().Count], c.lastTime);
  }
}

// Only the extension is matched without regard to case; the stem has to be the song's own, letter
// for letter.
TEST_F(SongLoading, CdgCompanionIsFoundWhateverTheCaseOfItsExtension) {
  struct Case {
    const char* name;
    const char* companion;  // nullptr: none
    bool found;
  };
  const Case cases[] = {
      {"lower case", "duet.cdg", true},
      {"upper case", "duet.CDG", true},
      {"mixed case", "duet.Cdg", true},
      {"none", nullptr, false},
      {"another song's", "solo.cdg", false},
      {"the stem in another case", "DUET.cdg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that a companion written for an earlier one cannot be found.
    TempFolder folder;
    const std::string song = folder.file("duet.kar");
    WriteFileBytes(song, NoteAt2350());
    // The content is no real CD+G data: the load is checked only for the path it finds.
    if (c.companion) WriteFileBytes(folder.file(c.companion), "cdg");
    Open(song);
    // The cases without a companion come after ones that found theirs, so they also show that a
    // load clears the earlier path.
    EXPECT_EQ(M().CdgPath(), c.found ? folder.file(c.companion) : "");
  }
}

// An ID other than 0 marks a database song, whose stored title and path stay in the cell. With ID
// 0 the title comes from the file name without its extension, and the cell takes the path that was
// opened.
TEST_F(SongLoading, NowPlayingLabelsShowTheStoredTitleOrTheFileName) {
  // The last event at 124,500 ms: 124.5 s rounds to the even 124.
  const std::string song = MsSong().NoteOn(0, 1, 60, 90).NoteOff(124500, 1, 60).Bytes();
  struct Case {
    const char* name;
    int32_t id;
    bool keepOptions;  // the settings in memory stay, with their interpreter and author
    std::string title, songPath;
    bool saveEnabled;
  };
  const Case cases[] = {
      {"database song", 42, false, "Stored Title", "old/path.kar", true},
      {"file without ID", 0, false, "My Song", "SONGPATH", false},
      {"kept settings show the interpreter", 42, true, "Stored Title", "old/path.kar", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that the checks below see this load's calls and not those of the case before; a
    // button left alone then reads as false.
    shown.savable.reset();
    shown.nowPlaying.reset();
    // Put in memory before each load: one that keeps the settings shows these names, any other
    // shows empty ones.
    app().songSettings().Interpreter = "Ana";
    app().songSettings().Author = "Bo";
    Current() = SongCell{"Stored Title", "old/path.kar", "KAR", c.id, 0, ""};
    const std::string path = Song("My Song.kar", song);
    Open(path, c.keepOptions);
    ASSERT_TRUE(shown.nowPlaying);
    EXPECT_EQ(shown.nowPlaying->title, c.title);
    EXPECT_EQ(shown.nowPlaying->interpreter, c.keepOptions ? "Ana" : "");
    EXPECT_EQ(shown.nowPlaying->author, c.keepOptions ? "Bo" : "");
    EXPECT_EQ(shown.nowPlaying->seconds, 124);
    EXPECT_EQ(Current().path, c.songPath == "SONGPATH" ? path : c.songPath);
    EXPECT_EQ(app().playlist().CurrentSong.kind, 1);
    EXPECT_EQ(shown.savable.value_or(false), c.saveEnabled) << "a load that keeps the settings leaves the button alone";
    // Nothing here resets the display tick, and the second case leaves it on, so the third passes
    // only if the load itself turns it off.
    EXPECT_EQ(shown.displayTick, !c.keepOptions) << "a load that keeps the settings leaves the display tick off";
  }
}

// The type in the playlist cell decides, not the file, which is the same each time. Alternating
// the types shows that the flag is cleared by the next song as well as set.
TEST_F(SongLoading, OnlyAnMgvSongRestartsAtItsEnd) {
  for (const char* type : {"MGV", "KAR", "MGV", "MID"}) {
    SCOPED_TRACE(type);
    Current().type = type;
    Open(Song("loop.mid", NoteAt2350()));
    const bool mgv = std::string(type) == "MGV";
    EXPECT_EQ(bool(app().playState().MgvSong), mgv);
    if (mgv) {
      EXPECT_TRUE(app().playState().MgvLoop);
    }
  }
}

// The order is: the outer load sets the flag and calls the hook, the inner load finds the flag,
// clears it, replaces the MIDI file component and returns, and the outer load then finishes with
// its own song.
TEST_F(SongLoading, ALoadThatFindsTheLastOneUnfinishedOnlyRenewsTheComponent) {
  // During a cross-fade the old song is left to the cross-fade, so the load stays flagged
  // through its steps; a load started from inside them finds the flag.
  app().crossfade().MixingActive.Set();
  const std::string first = Song("first.mid", NoteAt2350());
  const std::string second = Song("second.mid", MsSong().NoteOn(0, 2, 64, 90).NoteOff(700, 2, 64).Bytes());
  const platform::MidiFile* componentBefore = nullptr;
  bool inner = true;
  M().hooks().BuildLyricsFromMidi = [&] {
    // The hook runs again in the last load of this test, which must go through undisturbed.
    if (!inner) return;
    inner = false;
    EXPECT_TRUE(M().SongLoading());
    // Kept only to compare addresses; it is not read through after the inner load.
    componentBefore = &M().midiFile();
    Open(second);
    EXPECT_FALSE(M().SongLoading());
    EXPECT_NE(&M().midiFile(), componentBefore) << "a fresh component";
  };
  Open(first);
  EXPECT_EQ(Title(), "first") << "the inner call loaded nothing";
  EXPECT_EQ(List().Time[List().Count], 2850);

  // With the flag cleared, the same file that was turned away before now loads normally.
  Open(second);
  EXPECT_EQ(Title(), "second");
  EXPECT_EQ(List().Time[List().Count], 700);
}

TEST_F(SongLoading, EventsOnlyLoadBuildsTheListAndLeavesTheSongAround) {
  // On, so that the missing cut shows: a cut at the last note would leave 3 events, where the
  // tempo, two note events, the controller and the end of the track make 5.
  S().LastNote = true;
  Open(Song("shown.kar", NoteAt2350()));
  ASSERT_EQ(app().songClock().StartPosition.load(), 2350);
  int lyricBuilds = 0;
  // Replaces the lyric builder with a counter from here on; the events-only load must not call it
  // and the full load at the end must call it once.
  M().hooks().BuildLyricsFromMidi = [&] { ++lyricBuilds; };
  app().lyricModel().Lines[0] = "old line";
  // Turned off by hand, since the load above left it on, to show that the events-only load does
  // not start it.
  shown.displayTick = false;

  // 1,000,000 us per quarter: 2 ms per tick.
  const std::string companion =
      MsSong().Tempo(0, 1000000).NoteOn(100, 3, 50, 90).NoteOff(100, 3, 50).Controller(100, 3, 7, 90).Bytes();
  Open(Song("second track.mid", companion), true, true);
  EXPECT_EQ(List().Count, 5) << "no cut at the last note";
  // 300 ticks at 2 ms each.
  EXPECT_EQ(List().Time[List().Count], 600) << "timed by the new tempo";
  EXPECT_EQ(M().tempoMap().Bpm[0], 60);
  EXPECT_EQ(app().lyricModel().Lines[0], "") << "the lyric model is reset";
  EXPECT_EQ(lyricBuilds, 0);
  EXPECT_EQ(app().songClock().StartPosition.load(), 2350);
  EXPECT_EQ(Title(), "shown");
  EXPECT_FALSE(shown.displayTick);
  EXPECT_FALSE(M().SongLoading());

  // A full load afterwards behaves as usual: nothing of the events-only mode carries over.
  Open(Song("next.mid", NoteAt2350()));
  EXPECT_EQ(Title(), "next");
  EXPECT_EQ(lyricBuilds, 1);
  EXPECT_TRUE(shown.displayTick);
}

// With their two ends of track the tracks hold 120,002 events, 20,003 more than fit. The list is
// filled in time order across both tracks and cut at the limit, and the load still completes with
// its labels.
TEST_F(SongLoading, SongTooLargeForTheListSaysSoOnTheStatusLabel) {
  SmfBuilder smf(1, 500);
  for (int i = 0; i < 60000; ++i) smf.NoteOn(2, 1, 60, 100);
  smf.Track();
  for (int i = 0; i < 60000; ++i) smf.NoteOn(1, 2, 61, 100);
  Open(Song("large.mid", smf.Bytes()));
  EXPECT_EQ(List().Count, kMaxEvents);
  EXPECT_EQ(Title(), "large");
  EXPECT_EQ(shown.status, "Song too large: only its first 99999 events were loaded.");
  // The second track ends whole at 60,000 ms (60,001 events); the first plays on to the cut,
  // 39,998 notes at 2 ms.
  EXPECT_EQ(List().Time[List().Count], 79996);
}

// A locked preset outlives the load and is applied to the channels: channel 1 gets program 7
// although the file asks for 5. Once unlocked, the preset still in force when the next load starts
// is set back to 0.
TEST_F(SongLoading, LockedCoverIsKeptAndAnUnlockedOneGoesBackToNormal) {
  const std::string song = Song("cover.mid", NoteAt2350());
  app().lockFlags().coverLock = true;
  app().lockFlags().coverPreset = 4;
  Open(song);
  EXPECT_EQ(shown.cover, 4);
  EXPECT_EQ(app().lockFlags().coverPreset, 4);
  EXPECT_EQ(app().channelOverrides().Channel(1).Program, 7) << "preset 4 plays channel 1 on program 7";
  app().lockFlags().coverLock = false;
  Open(song);
  EXPECT_EQ(app().lockFlags().coverPreset, 0);
  EXPECT_EQ(shown.cover, 0);
}

TEST_F(SongLoading, MissingOrBrokenFileLeavesTheProgramRunningAndTheNextFileLoadsAndPlays) {
  S().Autostart = 1;
  S().SysexDtail = false;
  Open(Song("good.mid", NoteAt2350()));
  ASSERT_TRUE(app().timer().state().Running);
  // The later comparisons can use this one count because good.mid is written with the same content
  // each time.
  const int32_t count = List().Count;

  const std::string missing = songs.file("gone.kar");
  Open(missing);
  EXPECT_EQ(shown.status, "File Not Found. -" + missing);
  EXPECT_TRUE(app().timer().state().Running) << "nothing else changes";
  EXPECT_EQ(List().Count, count);

  for (const char* broken : {"", "not a MIDI file at all"}) {
    SCOPED_TRACE(broken);
    // Loaded anew for each broken file, so that the title, list and running timer checked below
    // belong to a good song just before the failure.
    Open(Song("good.mid", NoteAt2350()));
    const std::string brokenPath = Song("broken.mid", broken);
    Open(brokenPath);
    EXPECT_TRUE(app().timer().state().Running) << "the old song plays on";
    EXPECT_EQ(List().Count, count) << "with its list";
    EXPECT_FALSE(M().SongLoading());
    EXPECT_EQ(Title(), "good") << "no new labels";
    // An empty file and one with foreign content give the same message.
    EXPECT_EQ(shown.status, brokenPath + " - The file is not a MIDI file.");
  }

  Open(Song("after.mid", NoteAt2350()));
  EXPECT_EQ(Title(), "after");
  EXPECT_TRUE(app().timer().state().Running) << "started by Autostart";
  // No tick has been driven yet, so the clock still stands where playback starts, at the first
  // note.
  EXPECT_EQ(app().songClock().Clock.load(), 2350);
}

// The loader is picked by the path's kind and must give what a direct OpenSong gives: labels shown
// and, with Autostart, the timer running.
TEST_F(SongLoading, CommandLineAndHandOffSongsLoadThroughTheLoaderSeam) {
  S().Autostart = 1;
  const std::string path = Song("handed.kar", NoteAt2350());
  app().songLoaders().Load(SongLoaders::KindOf(path), path);
  EXPECT_EQ(Title(), "handed");
  EXPECT_TRUE(app().timer().state().Running);
}

TEST_F(SongLoading, RealKaraokeFilesLoadAndStart) {
  const std::filesystem::path dir = std::filesystem::path(SharedTestDataDir()) / "midi" / "dmidiplayer-examples";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no test data at " << dir;
  S().Autostart = 1;
  struct Case {
    const char* file;
    const char* title;
    int64_t seconds;
  };
  // Titles are the bare file names, underscores included. The length is rounded: twinkle's last
  // event at 49,935 ms gives 50 s.
  const Case cases[] = {{"twinkle.kar", "twinkle", 50}, {"Negra_Sombra.kar", "Negra_Sombra", 268}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir / c.file).string();
    app().songLoaders().Load(SongLoaders::KindOf(path), path);
    ASSERT_TRUE(shown.nowPlaying);
    EXPECT_EQ(shown.nowPlaying->title, c.title);
    EXPECT_EQ(shown.nowPlaying->seconds, c.seconds);
    EXPECT_TRUE(app().timer().state().Running);
    EXPECT_EQ(app().songClock().Clock.load(), app().songClock().StartPosition.load());
  }
}

// The flags come from the shown list's row in the table. OpenedFromFile makes the song a melody
// song whatever that row says, and holds for one load only: the load clears it.
TEST_F(SongLoading, TheSongTakesItsListsFlags) {
  struct Case {
    const char* name;
    bool stopAtEnd, melody, openedFromFile;
    bool currentStop, currentMelody;
  };
  const Case cases[] = {
      {"the shown list's", true, false, false, true, false},
      {"opened from a file: a melody song", false, false, true, false, true},
      {"melody list", false, true, false, false, true},
  };
  PlaylistState& lists = app().playlist();
  lists.SongListNumber = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lists.SongListTable[7] = {"Evening", c.stopAtEnd, c.melody};
    lists.OpenedFromFile = c.openedFromFile;
    Open(Song("flags.mid", NoteAt2350()));
    EXPECT_EQ(lists.CurrentListStopAtEnd, c.currentStop);
    EXPECT_EQ(lists.CurrentListMelody, c.currentMelody);
    EXPECT_FALSE(lists.OpenedFromFile);
  }
}

namespace {

// Everything a load leaves in the event list, every slot, and the parsed file's events.
struct LoadedState {
  // Held by value, as the engine's own list is filled again by the next load.
  int32_t count = 0;
  bool multiTrack = false;
  std::vector<uint8_t> status, data1, data2;
  std::vector<int32_t> time;
  std::vector<std::string> text;
  std::vector<std::vector<std::string>> fileTracks;  // each event as "delta status data1 data2 payload"
};

LoadedState Loaded(MidiEngine& m) {
  const MidiEventList& l = m.eventList();
  // Whole vectors are copied, not just the first Count entries, so leftovers in slots beyond the
  // end of the song are caught too.
  LoadedState s{l.Count, l.MultiTrack, l.Status, l.Data1, l.Data2, l.Time, l.Text, {}};
  const platform::MidiFile& f = m.midiFile();
  for (int t = 0; t < f.TrackCount(); ++t) {
    // The reference is good for this round only; adding the next track may move the vectors.
    auto& events = s.fileTracks.emplace_back();
    for (int i = 0; i < f.EventCount(t); ++i) {
      const platform::MidiFileEvent& e = f.Event(t, i);
      events.push_back(std::to_string(e.delta) + ' ' + std::to_string(e.status) + ' ' + std::to_string(e.data1) +
                       ' ' + std::to_string(e.data2) + ' ' + std::string(f.Payload(e)));
    }
  }
  return s;
}

}  // namespace

// The small song is loaded first as the reference, then the large one, then the small one again,
// and the two snapshots must be equal.
TEST_F(SongLoading, ASongLoadedAfterALargerOneHoldsOnlyItsOwnEvents) {
  // The larger song has more tracks and events, texts, a tempo change and a SysEx message in
  // slots the smaller one leaves empty or fills with other events.
  SmfBuilder large(1, 480);
  large.Tempo(0, 400000).Marker(0, "Intro").Tempo(960, 600000);
  large.Track().SysEx(0, "\x41\x10\x42\x12\x40\x01\x7F\x05\x41\xF7");
  for (int i = 0; i < 300; ++i) large.Lyric(i == 0 ? 10 : 40, i % 5 == 0 ? "/a longer line of lyric text" : "la");
  for (int t = 0; t < 4; ++t) {
    large.Track().Program(0, t + 1, t);
    for (int n = 0; n < 500; ++n) large.NoteOn(n == 0 ? 0 : 30, t + 1, 50 + n % 20, 90).NoteOff(30, t + 1, 50 + n % 20);
  }
  SmfBuilder small(1, 96);
  small.Text(0, "Title");
  small.Track().Lyric(48, "Hel").Lyric(48, "lo").Controller(0, 2, 7, 80);
  for (int n = 0; n < 20; ++n) small.NoteOn(n == 0 ? 0 : 24, 2, 60 + n, 100).NoteOff(24, 2, 60 + n);
  const std::string smallPath = Song("small.mid", small.Bytes());
  const std::string largePath = Song("large.mid", large.Bytes());

  Open(smallPath);
  const LoadedState alone = Loaded(M());
  // 1 text, 2 lyrics, 1 controller, 40 note events and 2 ends of track make 46. This check and the
  // one on the large song keep the comparison from passing on empty or equally small lists.
  ASSERT_GT(alone.count, 40);
  Open(largePath);
  ASSERT_GT(List().Count, 2000);
  Open(smallPath);
  const LoadedState again = Loaded(M());
  EXPECT_EQ(again.count, alone.count);
  EXPECT_EQ(again.multiTrack, alone.multiTrack);
  EXPECT_EQ(again.status, alone.status);
  EXPECT_EQ(again.data1, alone.data1);
  EXPECT_EQ(again.data2, alone.data2);
  EXPECT_EQ(again.time, alone.time);
  EXPECT_EQ(again.text, alone.text);
  EXPECT_EQ(again.fileTracks, alone.fileTracks);
}
