// The cross-fade and the fade-out driven by hand through the main window: the curve levels and
// the progress of the steps, audio to audio and MIDI to audio with what the decks and the MIDI
// port get at each step, the settle pause on the App clock, the fade-out a video gives and the
// levels a stop gives back, a booked song's own video that nothing mixes into, a mixing time
// of 0, and two real MP3s mixed on the null device.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace {

SongCell Cell(const std::string& title, const std::string& path, const std::string& type) {
  return SongCell{title, path, type, 0, 0, ""};
}

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Notes of velocity 100 on channel 1 every 100 ms for `seconds` (1 tick = 1 ms at 120 BPM),
// under a note held on channel 2 for the whole song.
std::string NotesEvery100Ms(int seconds, int note) {
  SmfBuilder song(0, 500);
  song.NoteOn(0, 2, 0x30, 100).NoteOn(0, 1, note, 100).NoteOff(50, 1, note);
  for (int i = 1; i < seconds * 10; ++i) song.NoteOn(50, 1, note, 100).NoteOff(50, 1, note);
  song.NoteOff(50, 2, 0x30);
  return song.Bytes();
}

TEST(MixingLevels, CurvesGiveTheLevelsBetweenTheirPoints) {
  Settings s;
  s.MixI = {100, 75, 50, 25, 0};
  s.MixO = {0, 25, 50, 75, 100};
  struct Case {
    std::array<int32_t, 5> in, out;
    float p;
    double incoming, outgoing;
  };
  const Case cases[] = {
      {{100, 75, 50, 25, 0}, {0, 25, 50, 75, 100}, 0, 0, 100},
      {{100, 75, 50, 25, 0}, {0, 25, 50, 75, 100}, 3, 3, 97},
      {{100, 75, 50, 25, 0}, {0, 25, 50, 75, 100}, 40, 40, 60},
      // The last step of a time that is no whole number of steps: the incoming song is full,
      // the outgoing one at 100 minus its last point.
      {{100, 75, 50, 25, 0}, {0, 25, 50, 75, 100}, 104, 100, 0},
      {{100, 100, 100, 100, 30}, {0, 0, 20, 20, 90}, 100, 100, 10},
      // A fast start and a slow end: each segment has its own slope.
      {{100, 20, 10, 5, 0}, {0, 0, 0, 60, 100}, 10, 32, 100},
      {{100, 20, 10, 5, 0}, {0, 0, 0, 60, 100}, 60, 92, 76},
      {{100, 20, 10, 5, 0}, {0, 0, 0, 60, 100}, 80, 96, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    s.MixI = c.in;
    s.MixO = c.out;
    EXPECT_DOUBLE_EQ(Mixing::IncomingLevel(s, c.p), c.incoming);
    EXPECT_DOUBLE_EQ(Mixing::OutgoingLevel(s, c.p), c.outgoing);
  }
}

TEST(MixingLevels, ProgressAndTheMixingTimeTheStepsUse) {
  std::vector<int> steps;
  for (double left = 3000 - 100; left > -100; left -= 100) steps.push_back(int(Mixing::Progress(left, 3000)));
  EXPECT_EQ(steps, (std::vector<int>{3,  6,  10, 13, 16, 20, 23, 26, 30, 33, 36, 40, 43, 46, 50,
                                     53, 56, 60, 63, 66, 70, 73, 76, 80, 83, 86, 90, 93, 96, 100}));
  EXPECT_EQ(Mixing::Progress(1050 - 1100, 1050), 104);
  Settings s;
  const std::pair<int32_t, int32_t> times[] = {{0, 1000}, {-400, 1000}, {999, 1000}, {3000, 3000}, {60000, 10000}};
  for (const auto& [stored, used] : times) {
    s.FadeOutTime = stored;
    EXPECT_EQ(Mixing::FadeTime(s), used) << stored;
  }
}

class Crossfade : public WindowSong {
 protected:
  Crossfade() {
    S().Autostart = 1;
    S().DelayMS = 0;
    S().AudioVol = 80;
    S().AudioMVOL = 100;
    S().AutoNext = true;
    S().Frameskip = true;
    app().playlist().SongListNumber = 1;
    app().playlist().SongListTable[1].stopAtEnd = false;
    W().TimerKey->stop();
  }
  CrossfadeState& X() { return app().crossfade(); }
  audio::AudioComponent& Ac() { return app().audioComponent(); }
  int Active() { return app().audioState().ActiveDeck; }
  std::string Wav(const std::string& name, double seconds, float value = 0.2f) {
    const std::string path = songs.path() + "/" + name;
    WriteConstantWav(path, int64_t(seconds * 44100), value);
    return path;
  }
  // The list the songs play from: the first one starts and the second is booked.
  void PlayList(std::vector<SongCell> cells) {
    SongModelOf(app()).Refill(std::move(cells), 5, 1, 0);
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
    W().MSfilesGrid_DblClick();
    audio().pull(441);
  }
  // The sound and the sequencer move on by 100 ms, then the cross-fade step comes.
  void Step() {
    if (app().timer().state().Running) Tick(10);
    audio().pull(4410);
    W().MixingTimerTick();
  }
  // Note-ons (any channel) with a velocity above 0 that the port got since the last ClearSent.
  std::vector<std::string> NotesOn() {
    std::vector<std::string> notes;
    for (const std::string& m : Port(0))
      if (m.size() == 8 && m[0] == '9' && m.substr(6) != "00") notes.push_back(m);
    return notes;
  }
  bool AllScalesAt(double scale) {
    return std::all_of(X().ChannelFadeScale.begin(), X().ChannelFadeScale.end(),
                       [scale](const auto& s) { return s.load() == scale; });
  }
  // A row of the working database whose Media column names `media`; its ID.
  int32_t AddSongRow(const std::string& title, const std::string& path, const std::string& media,
                     const std::string& type = "KAR") {
    auto db = platform::SqlDatabase::Open(JoinPath(app().folders().Database(), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    EXPECT_TRUE(db && db->Execute("INSERT INTO Songs (Title, File, Type, Media) VALUES (?, ?, ?, ?)",
                                  {title, path, type, media}));
    return db ? int32_t(db->LastInsertId()) : 0;
  }
  std::string Demo(const std::string& name) { return home() + "/demosongs/" + name; }
  // Whether the display tick draws the song's lyrics into the cleared lyric picture.
  bool TickDrawsLyrics() {
    app().karEngine().ClearLyricArea();
    app().lyricModel().RowRedraw.fill(-1);
    const QImage cleared = app().karEngine().Canvas().Image();
    W().TimerLed_Tick();
    return app().karEngine().Canvas().Image() != cleared;
  }
  void Settle(int seconds) {
    clock().advance(seconds * 1000.0 - 1);
    W().MixSettleTick();
    EXPECT_TRUE(X().MixingActive) << "the pause lasts its whole " << seconds << " s";
    clock().advance(1);
    W().MixSettleTick();
  }
};

TEST_F(Crossfade, AudioToAudioRunsThirtyStepsThenSettlesBeforeMixed) {
  const std::string first = Wav("first.wav", 20);
  const std::string second = Wav("second.wav", 20);
  PlayList({Cell("First", first, "WAV"), Cell("Second", second, "WAV")});
  ASSERT_EQ(Text(W().labelTitleNext), "Second");
  const int oldDeck = Active();

  W().Mix_now(false);
  EXPECT_TRUE(W().MixingTimer->isActive());
  EXPECT_TRUE(W().TimerLed->isActive()) << "the display tick runs on: the new song's lyrics show from its start";
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, second);
  EXPECT_EQ(Active(), 1 - oldDeck);
  EXPECT_EQ(Ac().Volume(Active()), 0) << "the new deck starts silent";
  EXPECT_EQ(Ac().State(Active()), audio::AudioPlayerState::Playing);

  std::vector<std::string> shown;
  for (int step = 1; step <= 30; ++step) {
    ASSERT_FALSE(X().MixFinishing) << step;
    Step();
    shown.push_back(Text(W().LabelSave));
    if (step == 1) {
      EXPECT_EQ(Ac().Volume(Active()), 3);
      EXPECT_EQ(Ac().Volume(oldDeck), 97);
    }
  }
  EXPECT_EQ(shown.front(), "Mixing ... 3%");
  EXPECT_EQ(shown[14], "Mixing ... 50%");
  EXPECT_EQ(shown.back(), "Mixing ... 100%");
  EXPECT_EQ(Ac().Volume(Active()), 100);
  EXPECT_EQ(Ac().State(oldDeck), audio::AudioPlayerState::Stopped);
  EXPECT_FALSE(W().MixingTimer->isActive());
  // Nothing follows the second song in the list.
  EXPECT_EQ(Text(W().labelTitleNext), "STOP");

  // The settle pause: the flags hold and a new cross-fade is refused.
  EXPECT_TRUE(X().MixingActive);
  EXPECT_TRUE(X().MixFinishing);
  app().playlist().NextSong = {Cell("First", first, "WAV"), 2};
  W().ShowBooking();
  W().Mix_now(false);
  W().Manual_MIX();
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, second);
  EXPECT_FALSE(W().MixingTimer->isActive());
  EXPECT_NE(Text(W().LabelSave), "Mixed!");
  Settle(3);
  EXPECT_FALSE(X().MixingActive);
  EXPECT_FALSE(X().MixFinishing);
  EXPECT_EQ(Text(W().LabelSave), "Mixed!");
  EXPECT_TRUE(W().TimerLed->isActive());
  EXPECT_EQ(X().MixRemainingMs, 3000);
}

TEST_F(Crossfade, MixNowRefusesSilentlyOrOnlyEndsAGroove) {
  const std::string first = Wav("first.wav", 20);
  const std::string second = Wav("second.wav", 20);
  struct Case {
    const char* name;
    std::function<void(App&, Mainw&)> set;
    std::string status;  // what the status label then shows; "" for any text but a mix
  };
  const Case cases[] = {
      {"a text plays", [](App& a, Mainw& w) { a.playlist().CurrentSong.kind = 4; }, ""},
      {"a preload is under way", [](App& a, Mainw& w) { a.audioState().PreloadInProgress = true; }, ""},
      {"the song has a companion video", [](App& a, Mainw& w) { a.songSettings().BackgroundVideo = true; }, ""},
      {"a fade-out runs", [](App& a, Mainw& w) { w.FadeOutTimer->start(); }, ""},
      {"the song is paused", [](App& a, Mainw& w) { a.playState().Paused.Set(); }, ""},
      {"a text is booked",
       [](App& a, Mainw& w) {
         a.playlist().NextSong = {Cell("Words", "/s/words.txt", "TXT"), 0};
         w.ShowBooking();
       },
       ""},
      {"nothing is booked", [](App& a, Mainw& w) { w.ShowNothingBooked(); }, ""},
      {"an audio groove loops", [](App& a, Mainw& w) { a.audioState().AudioGrooveLoop = true; },
       "EXIT Groove --> Next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayList({Cell("First", first, "WAV"), Cell("Second", second, "WAV")});
    const int deck = Active();
    const float volume = Ac().Volume(deck);
    c.set(app(), W());
    W().Mix_now(false);
    EXPECT_FALSE(X().MixingActive);
    EXPECT_FALSE(W().MixingTimer->isActive());
    EXPECT_EQ(app().playlist().CurrentSong.cell.path, first);
    EXPECT_EQ(Active(), deck);
    EXPECT_EQ(Ac().Volume(deck), volume);
    if (!c.status.empty()) {
      EXPECT_EQ(Text(W().LabelSave), c.status);
    }
    W().FadeOutTimer->stop();
    app().playState().Paused.Clear();
    app().audioState().PreloadInProgress = false;
    app().songSettings().BackgroundVideo = false;
    app().audioState().AudioGrooveLoop = false;
  }
}

// The video of a booked song's row belongs to that song: while it waits, the playing song
// keeps its lyrics on screen, and neither a cross-fade nor a fade-out brings the video in.
// A song then started by hand with nothing booked fades out as any other.
TEST_F(Crossfade, ABookedSongsVideoLeavesThePlayingSongsLyricsAndIsNotMixedInto) {
  const std::string clip = songs.path() + "/clip.mp4";
  WriteFileBytes(clip, "video");
  const std::string bookedFile = Demo("Twinkle Twinkle Little Star.kar");
  const int32_t bookedId = AddSongRow("Booked", bookedFile, clip);
  S().ModalitaKaraoke = 0;
  W().show();
  const struct {
    const char* name;
    SongCell playing;
    int32_t atMs;
  } cases[] = {
      {"a karaoke song", Cell("Playing", Demo("Frere Jacques.kar"), "KAR"), 0},
      {"an MP3 with timed lyrics", Cell("Playing", Demo("Mary Had a Little Lamb (audio).mp3"), "MP3"), 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().AutoNext = true;
    PlayList({c.playing, SongCell{"Booked", bookedFile, "KAR", bookedId, 0, ""}});
    ASSERT_EQ(Text(W().labelTitleNext), "Booked");
    ASSERT_TRUE(W().ImageLogo->isHidden());
    if (app().playlist().CurrentSong.kind == 1) {
      Tick(400);
    } else {
      Ac().Seek(Active(), c.atMs);
    }
    EXPECT_FALSE(app().songSettings().BackgroundVideo);
    EXPECT_TRUE(TickDrawsLyrics());

    W().Mix_now(false);
    EXPECT_FALSE(X().MixingActive);
    EXPECT_FALSE(W().FadeOutTimer->isActive());
    W().Fade_now();
    EXPECT_FALSE(W().FadeOutTimer->isActive());
    EXPECT_EQ(app().playlist().CurrentSong.cell.path, c.playing.path);
    EXPECT_TRUE(TickDrawsLyrics());

    S().AutoNext = false;
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
    W().MSfilesGrid_DblClick();
    ASSERT_EQ(Text(W().labelTitleNext), "STOP");
    W().Fade_now();
    EXPECT_TRUE(W().FadeOutTimer->isActive());
    W().FadeOutTimer->stop();
    app().midi().StopAll();
  }
}

TEST_F(Crossfade, MidiToAudioScalesTheNotesAndBringsTheSongsMidiTrackInAfterTheOldSongStops) {
  const std::string midi = Song("first.kar", NotesEvery100Ms(8, 0x3C));
  const std::string audio = Wav("second.wav", 20);
  const std::string companion = Song("companion.mid", NotesEvery100Ms(20, 0x48));
  const std::string third = Song("third.kar", NotesEvery100Ms(2, 0x40));
  // The incoming audio song's row brings a MIDI second track.
  const SongCell incoming{"Second", audio, "WAV", AddSongRow("Second", audio, companion, "WAV"), 0, ""};
  PlayList({Cell("First", midi, "KAR"), incoming, Cell("Third", third, "KAR")});
  ASSERT_TRUE(app().timer().state().Running);
  Tick(5);

  W().Mix_now(false);
  ASSERT_EQ(X().MixCase, Mixing::kMidiToAudio);
  ASSERT_TRUE(app().timer().state().Running) << "the old song plays on";
  for (int step = 1; step <= 15; ++step) Step();
  ASSERT_EQ(Text(W().LabelSave), "Mixing ... 50%");
  EXPECT_EQ(Ac().Volume(Active()), 50);
  ClearSent();
  Tick(10);
  // The old song's notes, at half their velocity: its event list was not rebuilt under it.
  const std::vector<std::string> notes = NotesOn();
  ASSERT_FALSE(notes.empty());
  for (const std::string& n : notes) EXPECT_EQ(n, "90 3C 32");

  for (int step = 16; step <= 30; ++step) {
    if (step == 30) ClearSent();
    Step();
  }
  // The old song's notes are silenced, the song after the new one is booked, and the scales
  // are whole again.
  const std::vector<std::string> last = Port(0);
  EXPECT_NE(std::find(last.begin(), last.end(), "91 30 00"), last.end());
  EXPECT_FALSE(M().noteOnTable().IsOn(2, 0x30));
  EXPECT_EQ(Text(W().labelTitleNext), "Third");
  EXPECT_TRUE(AllScalesAt(1.0));
  Settle(3);
  EXPECT_EQ(Text(W().LabelSave), "Mixed!");
  // The MIDI second track now plays, from where the deck is, at full velocity.
  ASSERT_TRUE(app().timer().state().Running);
  ClearSent();
  Tick(20);
  const std::vector<std::string> companionNotes = NotesOn();
  ASSERT_FALSE(companionNotes.empty());
  EXPECT_NE(std::find(companionNotes.begin(), companionNotes.end(), "90 48 64"), companionNotes.end());
  for (const std::string& n : companionNotes) EXPECT_EQ(n.substr(6), "64") << n;
}

TEST_F(Crossfade, MidiToMidiLoadsTheBookedSongAtTheEndAtFullVelocity) {
  const std::string first = Song("first.kar", NotesEvery100Ms(8, 0x3C));
  const std::string second = Song("second.kar", NotesEvery100Ms(8, 0x40));
  PlayList({Cell("First", first, "KAR"), Cell("Second", second, "KAR")});
  // What a tick on its own thread would multiply by once the new song's timer runs.
  double scaleOnceStarted = -1;
  M().hooks().AppendSiaeLine = [&] { scaleOnceStarted = X().ChannelFadeScale[0].load(); };
  W().Mix_now(false);
  ASSERT_EQ(X().MixCase, Mixing::kMidiToMidi);
  for (int step = 1; step <= 15; ++step) Step();
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, first) << "one event list: the booked song waits";
  ClearSent();
  Tick(10);
  for (const std::string& n : NotesOn()) EXPECT_EQ(n, "90 3C 32");
  for (int step = 16; step <= 30; ++step) {
    if (step == 30) ClearSent();
    Step();
  }
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, second);
  EXPECT_EQ(scaleOnceStarted, 1.0);
  EXPECT_FALSE(W().MixingTimer->isActive());
  Settle(2);
  EXPECT_EQ(Text(W().LabelSave), "Mixed!");
  // The new song's notes, its first ones too, go out as the song has them, never at the fade's
  // scale 0: the first tick after the load is the one that sends them.
  ASSERT_TRUE(app().timer().state().Running);
  Tick(20);
  std::vector<std::string> notes;
  for (const std::string& n : NotesOn())
    if (n.rfind("91 30", 0) == 0 || n.rfind("90 40", 0) == 0) notes.push_back(n);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(), "91 30 64");
  for (const std::string& n : notes) EXPECT_EQ(n.substr(6), "64") << n;
}

TEST_F(Crossfade, AVideoEitherSideFadesOutAndIntoStopTheLevelsComeBack) {
  S().FadeOutTime = 1000;
  const std::string song = Wav("song.wav", 20);
  std::vector<std::string> loaded;
  app().songLoaders().SetLoader(SongLoaders::Kind::Video, [&](const std::string& path) {
    loaded.push_back(path);
    return true;
  });
  struct Case {
    const char* name;
    uint8_t currentKind;
    bool videoBooked;
    std::string afterwards;
  };
  const Case cases[] = {
      {"a video booked after an audio song", 2, true, "loaded"},
      {"a video playing into STOP", 3, false, "stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loaded.clear();
    PlayList({Cell("Song", song, "WAV")});
    app().playlist().CurrentSong.kind = c.currentKind;
    if (c.videoBooked) {
      app().playlist().NextSong = {Cell("Clip", songs.path() + "/clip.mpg", "MPG"), 3};
      W().ShowBooking();
    } else {
      W().ShowNothingBooked();
    }
    const int deck = Active();
    const float volume = Ac().Volume(deck);
    ASSERT_GT(volume, 0);

    W().Mix_now(false);
    EXPECT_FALSE(X().MixingActive) << "no cross-fade";
    ASSERT_TRUE(W().FadeOutTimer->isActive());
    // A second start while it runs changes nothing.
    W().Fade_now();
    int steps = 0;
    while (W().FadeOutTimer->isActive() && steps < 100) {
      W().FadeOutTimerTick();
      ++steps;
      if (steps == 10) {
        EXPECT_EQ(Ac().Volume(deck), 50);
      }
    }
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(Text(W().LabelSave), "Faded!");
    EXPECT_FALSE(X().FadingOut);
    EXPECT_EQ(X().MixRemainingMs, 1000);
    if (c.afterwards == "loaded") {
      EXPECT_EQ(loaded, std::vector<std::string>{songs.path() + "/clip.mpg"});
    } else {
      EXPECT_TRUE(loaded.empty());
      EXPECT_EQ(Ac().State(deck), audio::AudioPlayerState::Stopped);
      EXPECT_EQ(Ac().Volume(deck), volume) << "Play on the same song is heard";
    }
  }
}

TEST_F(Crossfade, AMidiFadeIntoStopOrCutByStopGivesTheScalesBack) {
  const std::string midi = Song("song.kar", NotesEvery100Ms(8, 0x3C));
  const std::string audio = Wav("song.wav", 20);
  struct Case {
    const char* name;
    SongCell song;
    int stepsBeforeStop;  // 0: the fade runs to its end
  };
  const Case cases[] = {
      {"MIDI into STOP", Cell("Midi", midi, "KAR"), 0},
      {"MIDI cut by Stop", Cell("Midi", midi, "KAR"), 12},
      {"audio cut by Stop", Cell("Audio", audio, "WAV"), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayList({c.song});
    W().ShowNothingBooked();
    const int deck = Active();
    const float volume = Ac().Volume(deck);
    W().Fade_now();
    for (int step = 1; W().FadeOutTimer->isActive() && step <= 100; ++step) {
      W().FadeOutTimerTick();
      if (step == c.stepsBeforeStop) {
        if (c.song.type == "KAR") {
          EXPECT_DOUBLE_EQ(X().ChannelFadeScale[0].load(), 1 - 0.2);
        }
        W().vbkSTOP_Click();
      }
    }
    EXPECT_FALSE(W().FadeOutTimer->isActive());
    EXPECT_FALSE(app().timer().state().Running);
    EXPECT_TRUE(AllScalesAt(1.0));
    EXPECT_EQ(Ac().Volume(deck), volume);
    EXPECT_FALSE(X().FadingOut);
    // The next fade counts from the full time again.
    EXPECT_EQ(X().MixRemainingMs, 3000);
  }
}

TEST_F(Crossfade, AMixingTimeOfZeroStillEndsTheFade) {
  const std::string first = Wav("first.wav", 20);
  const std::string second = Wav("second.wav", 20);
  for (const int32_t stored : {0, -250}) {
    SCOPED_TRACE(stored);
    S().FadeOutTime = stored;
    PlayList({Cell("First", first, "WAV"), Cell("Second", second, "WAV")});
    W().Mix_now(false);
    ASSERT_TRUE(X().MixingActive);
    int steps = 0;
    while (W().MixingTimer->isActive() && steps < 1000) {
      Step();
      ++steps;
    }
    EXPECT_EQ(steps, 10) << "the editor's shortest time, 1000 ms";
    Settle(3);
    EXPECT_FALSE(X().MixingActive);
    EXPECT_EQ(Text(W().LabelSave), "Mixed!");
  }
}

TEST_F(Crossfade, ManualStepsNeedABookingAndWaitForTheSettlePause) {
  const std::string first = Wav("first.wav", 20);
  const std::string second = Wav("second.wav", 20);
  PlayList({Cell("First", first, "WAV")});
  const float volume = Ac().Volume(Active());
  W().Manual_MIX();
  EXPECT_FALSE(X().MixingActive);
  EXPECT_FALSE(X().ManualMixActive);
  EXPECT_EQ(Ac().Volume(Active()), volume);

  app().playlist().NextSong = {Cell("Second", second, "WAV"), 2};
  W().ShowBooking();
  for (int call = 1; call <= 30; ++call) {
    W().Manual_MIX();
    EXPECT_FALSE(W().MixingTimer->isActive()) << "every step comes by hand";
    audio().pull(4410);
  }
  EXPECT_TRUE(X().MixFinishing);
  const std::string shown = Text(W().LabelSave);
  W().Manual_MIX();
  EXPECT_EQ(Text(W().LabelSave), shown);
  Settle(3);
  EXPECT_FALSE(X().ManualMixActive);
}

// Two real songs mixed on the null device. A gap or a click would show as a block far quieter
// than the two songs at their levels, or as a sample step larger than either song makes alone.
TEST_F(Crossfade, TwoRealMp3sMixWithoutAGapOrAClick) {
  const std::filesystem::path demos = std::filesystem::path(ResourceDir()) / "demosongs";
  const std::string first = songs.path() + "/first.mp3";
  const std::string second = songs.path() + "/second.mp3";
  std::filesystem::copy_file(demos / "Mary Had a Little Lamb (audio).mp3", first);
  std::filesystem::copy_file(demos / "Row Row Row Your Boat (CD+G).mp3", second);
  S().AudioVol = 100;
  constexpr int kLead = 44100;  // the first song plays 1 s alone
  constexpr int kBlock = 4410;
  constexpr int kBlocks = 30;

  // Each song alone, from its start: what the mix is built from.
  auto alone = [&](const std::string& path, int frames) {
    PlayList({Cell("Alone", path, "MP3")});
    std::vector<float> out = audio().pull(frames);
    W().vbkSTOP_Click();
    W().TimerKey_Tick();
    return out;
  };
  const std::vector<float> a = alone(first, kLead + kBlock * kBlocks);
  const std::vector<float> b = alone(second, kBlock * kBlocks);
  auto maxStep = [](const std::vector<float>& s, size_t from, size_t to) {
    float most = 0;
    for (size_t i = from + 2; i < to; ++i) most = std::max(most, std::abs(s[i] - s[i - 2]));
    return most;
  };
  auto rms = [](const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
  };
  const float threshold = std::max(maxStep(a, 0, a.size()), maxStep(b, 0, b.size())) * 1.05f + 1e-4f;
  ASSERT_GT(rms(a, 0, a.size()), 0.01);
  ASSERT_GT(rms(b, 0, b.size()), 0.01);

  PlayList({Cell("First", first, "MP3"), Cell("Second", second, "MP3")});
  std::vector<float> mix = audio().pull(kLead);
  W().Mix_now(false);
  ASSERT_EQ(X().MixCase, Mixing::kAudioToAudio);
  for (int step = 0; step < kBlocks; ++step) {
    const std::vector<float> block = audio().pull(kBlock);
    mix.insert(mix.end(), block.begin(), block.end());
    W().MixingTimerTick();
  }
  const std::vector<float> after = audio().pull(kBlock);
  mix.insert(mix.end(), after.begin(), after.end());

  EXPECT_LE(maxStep(mix, 0, mix.size()), threshold);
  for (int k = 0; k < kBlocks; ++k) {
    SCOPED_TRACE(k);
    const size_t from = size_t(kLead + k * kBlock) * 2;
    const size_t to = from + size_t(kBlock) * 2;
    const size_t inB = size_t(k * kBlock) * 2;
    // The levels of this block: the old song's before its step, the new one's likewise.
    const float p = Mixing::Progress(3000 - 100.0 * k, 3000);
    const double expected =
        std::hypot(rms(a, from, to) * std::floor(Mixing::OutgoingLevel(S(), p)) / 100,
                   rms(b, inB, inB + size_t(kBlock) * 2) * std::floor(Mixing::IncomingLevel(S(), p)) / 100);
    if (expected > 0.005) {
      EXPECT_GT(rms(mix, from, to), expected * 0.5);
    }
  }
}

}  // namespace
