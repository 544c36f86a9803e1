// Audio songs of every length, however short, played from a list to their end through the
// program's own path: the list's open, the null device pulled by hand, the display tick and
// the key poll driven by hand, and the booked song following with "Auto next".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/SequencerState.h"
#include "support/AudioFiles.h"
#include "support/SongRows.h"
#include "support/TestPaths.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlockMs = 10;
constexpr int kSettleMs = 3000;  // the pause after an audio cross-fade before the next may start

bool IsWav(const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".wav"; }

class ShortAudioSong : public WindowSong {
 protected:
  ShortAudioSong() {
    S().Autostart = 1;
    S().DelayMS = 0;
    S().AutoNext = true;
    S().StopAllaFine = false;
    app().playlist().SongListNumber = 1;
    app().playlist().SongListTable[1].stopAtEnd = false;
    // Every tick comes from the test.
    W().TimerKey->stop();
    W().TimerLed->stop();
  }
  // A 440 Hz tone of `seconds`, mono as a quick recording gives it; an MP3 with lame's
  // defaults when `mp3`.
  std::string Tone(const std::string& name, double seconds, bool mp3) {
    const std::string wav = songs.path() + "/" + name + ".wav";
    WriteWav(wav, std::llround(seconds * kRate), kRate, 1,
             [](int64_t f, int) { return float(0.5 * std::sin(2 * M_PI * 440.0 * double(f) / kRate)); }, true);
    if (!mp3) return wav;
    const std::string out = songs.path() + "/" + name + ".mp3";
    EXPECT_TRUE(EncodeMp3(wav, out, ""));
    return out;
  }
  // The first song of the list starts; each next one is booked in its turn. Imported songs
  // are rows of the song database, loaded by their ID.
  void PlayList(const std::vector<std::string>& paths, bool imported = false) {
    std::vector<SongCell> cells;
    for (const std::string& path : paths) {
      const std::string type = IsWav(path) ? "WAV" : "MP3";
      const int32_t id = imported ? SongRows(app()).Add({{"Title", path}, {"File", path}, {"Type", type}}) : 0;
      cells.push_back(SongCell{path, path, type, id, 0, ""});
    }
    SongModelOf(app()).Refill(std::move(cells), int32_t(paths.size()) + 1, 1, 0);
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
    W().MSfilesGrid_DblClick();
  }
  // The sound, the App clock and the window's timers move on 10 ms at a time, the audio
  // events arriving as they were posted, until the playing song is `path` no more or `limitMs`
  // have passed; the time it took.
  int PlayWhile(const std::string& path, int limitMs) {
    int ms = 0;
    for (; ms < limitMs && app().playlist().CurrentSong.cell.path == path; ms += kBlockMs) {
      audio().pull(kRate * kBlockMs / 1000);
      clock().advance(kBlockMs);
      // Posted events only: no timer of the window fires on the real time the test takes.
      QCoreApplication::sendPostedEvents();
      W().TimerLed_Tick();
      if (ms % 20 == 0) W().TimerKey_Tick();
      if (ms % 100 == 0 && W().MixingTimer->isActive()) W().MixingTimerTick();
      if (W().MixSettleTimer->isActive()) W().MixSettleTick();
      mixed = mixed || bool(app().crossfade().MixingActive);
      if (ms % 100 == 0) positions += std::to_string(app().audioState().AudioPosition) + " ";
    }
    return ms;
  }
  std::string positions;  // the song position the display tick read, each 100 ms
  bool mixed = false;     // a cross-fade ran
};

// Each song of the list plays to its end, and the one after it follows: a song shorter than
// the two seconds after a stop, than a cross-fade, or than a display tick's step alike.
TEST_F(ShortAudioSong, EverySongPlaysToItsEndAndTheBookedOneFollows) {
  if (!LameAvailable()) GTEST_SKIP() << "lame is not installed";
  const std::string sylt = (std::filesystem::path(SharedTestDataDir()) / "tags/rust-id3/rustid3_SYLT.mp3").string();
  struct Case {
    const char* name;
    double seconds;  // 0: the shared MP3 with SYLT lyrics
    bool mp3;
    uint8_t autoMix;
    bool imported;
  };
  const Case cases[] = {
      {"0.3 s MP3", 0.3, true, 0, false},
      {"1 s MP3", 1.0, true, 0, false},
      {"1 s MP3, imported", 1.0, true, 0, true},
      {"1.04 s MP3 with SYLT lyrics", 0, true, 0, false},
      {"1.04 s MP3 with SYLT lyrics, imported", 0, true, 0, true},
      {"2.5 s MP3", 2.5, true, 0, false},
      {"3 s MP3", 3.0, true, 0, false},
      {"1 s WAV", 1.0, false, 0, false},
      {"1 s MP3 cross-faded into the next", 1.0, true, 1, false},
  };
  const std::string last = Tone("last", 5.0, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().AutoMix = c.autoMix;
    mixed = false;
    // The automatic cross-fade starts from a window on screen only.
    W().setVisible(c.autoMix != 0);
    const std::string tag = std::to_string(int(c.seconds * 10)) + (c.mp3 ? "" : "w") + std::to_string(c.autoMix) +
                            (c.imported ? "i" : "");
    std::string first = sylt;
    if (c.seconds != 0) {
      first = Tone("first" + tag, c.seconds, c.mp3);
    } else if (!std::filesystem::exists(sylt)) {
      // The shared test data sits beside every checkout here; elsewhere this row is passed over.
      std::printf("skipped: no shared test data at %s\n", sylt.c_str());
      continue;
    }
    // The same song again: the second starts within the guard of the first one's stop.
    const std::string second = songs.path() + "/second" + tag + (c.mp3 ? ".mp3" : ".wav");
    std::filesystem::copy_file(first, second);
    PlayList({first, second, last}, c.imported);
    for (const std::string& song : {first, second}) {
      SCOPED_TRACE(song);
      positions.clear();
      ASSERT_EQ(app().playlist().CurrentSong.cell.path, song);
      const int length = app().audioComponent().Length(app().audioState().ActiveDeck);
      ASSERT_GT(length, 0);
      const int took = PlayWhile(song, 10000);
      // A song that has ended inside a cross-fade gives way when the fade has settled.
      const int due = c.autoMix ? std::max(length, Mixing::FadeTime(S()) + kSettleMs) : length;
      EXPECT_LT(took, due + 500) << "length " << length << " ms, positions " << positions;
      if (took >= 10000) break;
    }
    EXPECT_EQ(app().playlist().CurrentSong.cell.path, last);
    EXPECT_EQ(mixed, c.autoMix != 0);
    W().vbkSTOP_Click();
    for (int i = 0; i <= 100; ++i) W().TimerKey_Tick();
  }
  S().AutoMix = 0;
}

// The guard after a stop still hides the end of a play from before it: a song that reached
// its end as the user stopped it and started it again plays on, and ends at its own end.
TEST_F(ShortAudioSong, AnEndLeftInFlightByAStopEndsNoPlayStartedAfterIt) {
  const std::string first = Tone("first", 1.0, false);
  const std::string last = Tone("last", 5.0, false);
  PlayList({first, last});
  // The song ends; its end event is still on its way when the stop and the new start come.
  audio().pull(kRate * 11 / 10);
  W().vbkSTOP_Click();
  W().vbkPLAY_Click();
  const audio::AudioComponent& ac = app().audioComponent();
  const int deck = app().audioState().ActiveDeck;
  ASSERT_EQ(ac.State(deck), audio::AudioPlayerState::Playing);
  QCoreApplication::sendPostedEvents();
  W().TimerKey_Tick();
  EXPECT_FALSE(app().playState().SongEnded);
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, first);
  EXPECT_EQ(ac.State(deck), audio::AudioPlayerState::Playing);
  EXPECT_LT(PlayWhile(first, 10000), 1500) << positions;
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, last);
}

}  // namespace
