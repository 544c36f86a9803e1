// A sound file handed to the running program that cannot be played: the song that plays goes
// on as it was, and the status label says which file failed and why.
#include <gtest/gtest.h>

#include <QLabel>
#include <QAbstractItemModel>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>

#include "WindowSong.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"

namespace {

using audio::AudioPlayerState;

// Starts a good song, then opens files that cannot be played and checks that the song is
// untouched. The first test takes a snapshot with Now and a reading of the song's clock, hands
// over the bad file, compares both, then lets the song run on to show that it still moves. The
// second sends bad files through a hand-off, the open-file dialog and a drop, and checks the
// current and booked titles. The tests drive time themselves, by Tick for MIDI and by pulling
// samples for audio.
class HandedOffAudio : public WindowSong {
 protected:
  HandedOffAudio() { S().DelayMS = 0; }

  void HandOff(const std::string& path) { app().receiveMessage().ReadHandOff(path); }

  // What the window and the engines show of the playing song.
  struct Shown {
    std::string title, current, length, badge, path;
    uint8_t kind = 0;
    uint8_t deck = 0;
    bool operator==(const Shown&) const = default;
    // Gives a failed comparison a readable print. A stream writes a uint8_t as a raw character, so
    // kind and deck go through int.
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
      return os << "\"" << s.title << "\" / \"" << s.current << "\" / " << s.length << " / " << s.badge << " / "
                << s.path << " kind " << int(s.kind) << " deck " << int(s.deck);
    }
  };
  Shown Now() {
    Mainw& w = W();
    // The values fill Shown by position, so their order must follow the declaration of its
    // members; two swapped strings would still compile.
    return {w.LabelTitle->text().toStdString(), w.LabelCurrent->text().toStdString(),
            w.TotMillsc->text().toStdString(),  w.LabelType[0]->text().toStdString(),
            app().playlist().CurrentSong.cell.path, app().playlist().CurrentSong.kind,
            app().audioState().ActiveDeck};
  }
};

TEST_F(HandedOffAudio, AFileThatIsNoSoundLeavesThePlayingSongPlayingAndSaysWhy) {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000);
  // The first note starts at tick 0, the later ones 240 ticks after the previous note's end, so
  // one begins every 480 ticks. At 500000 microseconds per 480 ticks that is half a second, and 40
  // notes last almost 20 seconds.
  for (int i = 0; i < 40; ++i) smf.NoteOn(i == 0 ? 0 : 240, 1, 60, 90).NoteOff(240, 1, 60);
  const std::string midi = Song("playing.mid", smf.Bytes());
  const std::string wav = songs.file("playing.wav");
  WriteConstantWav(wav, 44100 * 20, 0.25f);
  const std::string empty = songs.file("empty.mp3");
  std::ofstream(empty, std::ios::binary).flush();
  const std::string text = songs.file("notes.mp3");
  std::ofstream(text) << "These are the words of the song, not its sound.\n";
  const std::string silent = songs.file("nothing.wav");
  // A WAV of zero samples has bytes but no sound, so it must give the text file's reason, not the
  // empty file's.
  WriteConstantWav(silent, 0, 0.0f);
  struct Bad {
    std::string path, reason;
  };
  const Bad bads[] = {{empty, "The file is empty."},
                      {text, "The file holds no sound that can be played."},
                      {silent, "The file holds no sound that can be played."}};

  struct Case {
    const char* name;
    std::string path;
    // The song's own clock: the sequencer's, or the deck's position.
    std::function<double()> clock;
    std::function<void()> playOn;
  };
  // The lambdas look up the clock and the active deck when called, because no song has started
  // when this table is built.
  const Case playing[] = {
      {"a MIDI song", midi, [&] { return app().songClock().Clock.load(); }, [&] { Tick(10); }},
      {"an audio song", wav, [&] { return double(app().audioComponent().Position(app().audioState().ActiveDeck)); },
       [&] { audio().pull(4410); }},
  };
  for (const Case& p : playing) {
    for (const Bad& bad : bads) {
      SCOPED_TRACE(std::string(p.name) + ", " + bad.path);
      HandOff(p.path);
      W().vbkPLAY_Click();
      // Only the MIDI song needs the sequencer's timer; the audio song advances as samples are
      // pulled.
      if (p.path == midi) StartTimer(10);
      p.playOn();
      W().TimerLed_Tick();
      const Case& song = p;
      const auto before = Now();
      const double at = song.clock();
      // A clock still at 0 could not show a reset, so the song must have moved before the bad file
      // comes.
      ASSERT_GT(at, 0);

      HandOff(bad.path);
      EXPECT_EQ(Now(), before) << "the playing song's titles, type, deck and path";
      // Nothing ticks or pulls between the two readings, so the doubles can be compared exactly.
      EXPECT_EQ(song.clock(), at) << "its clock was not reset";
      // isHidden reads the label's own state, while isVisible would also depend on its parent
      // window being shown.
      EXPECT_FALSE(W().LabelSave->isHidden());
      EXPECT_EQ(W().LabelSave->text().toStdString(), bad.path + " - " + bad.reason);
      if (p.path == midi) {
        EXPECT_TRUE(bool(app().timer().state().Running));
      } else {
        EXPECT_EQ(app().audioComponent().State(app().audioState().ActiveDeck), AudioPlayerState::Playing);
      }

      // It plays on, under its own title.
      p.playOn();
      W().TimerLed_Tick();
      EXPECT_GT(song.clock(), at);
      EXPECT_EQ(W().LabelTitle->text().toStdString(), before.title);
      M().StopAll();
    }
  }
}

// What is booked after the playing song stays booked whichever way a bad file arrives, so the
// show goes on at the song's end.
TEST_F(HandedOffAudio, ABadFileLeavesTheBookedSongBooked) {
  const std::string empty = songs.file("empty.mp3");
  std::ofstream(empty, std::ios::binary).flush();
  const std::string broken = songs.file("broken.kar");
  // Starts with the chunk name of a MIDI header but has no valid length or tracks after it, so it
  // fails as a song file where the empty one fails as a sound file.
  std::ofstream(broken, std::ios::binary) << "MThd but nothing after";
  struct Way {
    const char* name;
    std::function<void(const std::string&)> open;
  };
  const Way ways[] = {
      {"a hand-off", [&](const std::string& path) { HandOff(path); }},
      {"the open-file dialog",
       [&](const std::string& path) {
         // The answer has to be in place before the click, which opens the dialog.
         dialogs().AnswerOpenFile(path);
         W().CmdLOADFILE_Click();
       }},
      {"a drop", [&](const std::string& path) { W().Form_OLEDragDrop({QString::fromStdString(path)}); }},
  };
  W().OpenSongList(44);
  W().MSfilesGrid->setCurrentIndex(W().MSfilesGrid->model()->index(0, 0));
  W().MSfilesGrid_DblClick();
  const std::string playing = app().playlist().CurrentSong.cell.title;
  const std::string booked = app().playlist().NextSong.cell.title;
  // With nothing booked, the comparisons below would hold for two empty titles and prove nothing.
  ASSERT_FALSE(booked.empty());
  ASSERT_EQ(W().labelTitleNext->text().toStdString(), booked);
  // The song is not restarted between the rounds, so a booking lost in one of them also shows in
  // those that follow.
  for (const Way& way : ways) {
    for (const std::string& bad : {empty, broken}) {
      SCOPED_TRACE(std::string(way.name) + ", " + bad);
      way.open(bad);
      EXPECT_EQ(app().playlist().CurrentSong.cell.title, playing);
      EXPECT_EQ(app().playlist().NextSong.cell.title, booked);
      EXPECT_EQ(W().labelTitleNext->text().toStdString(), booked);
    }
  }
}

}  // namespace
