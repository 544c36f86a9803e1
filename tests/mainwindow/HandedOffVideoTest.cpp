// A video handed to the running program, or opened with Load File, that cannot be opened: the
// karaoke song that plays goes on as it was, and the status label says which file failed and
// why. The pictures come from the program's own video players.
#include <gtest/gtest.h>

#include <QLabel>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "WindowSong.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"

namespace {

class HandedOffVideo : public WindowSong {
 protected:
  HandedOffVideo() { S().DelayMS = 0; }

  void HandOff(const std::string& path) { app().receiveMessage().ReadHandOff(path); }

  // What the window and the engine show of the playing song.
  struct Shown {
    std::string title, current, length, booked, path;
    uint8_t kind = 0;
    bool operator==(const Shown&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
      return os << "\"" << s.title << "\" / \"" << s.current << "\" / " << s.length << " / next \"" << s.booked
                << "\" / " << s.path << " kind " << int(s.kind);
    }
  };
  Shown Now() {
    Mainw& w = W();
    return {w.LabelTitle->text().toStdString(),     w.LabelCurrent->text().toStdString(),
            w.TotMillsc->text().toStdString(),      w.labelTitleNext->text().toStdString(),
            app().playlist().CurrentSong.cell.path, app().playlist().CurrentSong.kind};
  }
  double Clock() { return app().songClock().Clock.load(); }
};

TEST_F(HandedOffVideo, AVideoThatCannotBeOpenedLeavesThePlayingKaraokeSongPlayingAndSaysWhy) {
  const std::string kar = home() + "/demosongs/Twinkle Twinkle Little Star.kar";
  const std::string empty = songs.file("empty.mp4");
  std::ofstream(empty, std::ios::binary).flush();
  const std::string letter = songs.file("letter.mp4");
  std::ofstream(letter) << "Dear friends, this is no film at all.\n";
  struct Bad {
    std::string path, reason;
  };
  const Bad bads[] = {{empty, "The file is empty."}, {letter, "The file holds no video that can be played."}};
  struct Way {
    const char* name;
    std::function<void(const std::string&)> open;
  };
  const Way ways[] = {
      {"a hand-off", [&](const std::string& path) { HandOff(path); }},
      {"Load File",
       [&](const std::string& path) {
         dialogs().AnswerOpenFile(path);
         W().CmdLOADFILE_Click();
       }},
  };
  for (const Way& way : ways) {
    for (const Bad& bad : bads) {
      SCOPED_TRACE(std::string(way.name) + ", " + bad.path);
      HandOff(kar);
      W().vbkPLAY_Click();
      StartTimer(10);
      Tick(100);
      W().TimerLed_Tick();
      const Shown before = Now();
      const double at = Clock();
      ASSERT_GT(at, 0);
      ASSERT_EQ(before.kind, 1);

      way.open(bad.path);
      EXPECT_EQ(Now(), before) << "the playing song's titles, length, booking and path";
      EXPECT_EQ(Clock(), at) << "its clock was not reset";
      EXPECT_TRUE(bool(app().timer().state().Running));
      EXPECT_FALSE(W().LabelSave->isHidden());
      EXPECT_EQ(W().LabelSave->text().toStdString(), bad.path + " - " + bad.reason);

      // It plays on, under its own title, and its notes still go out.
      ClearSent();
      Tick(300);
      W().TimerLed_Tick();
      EXPECT_GT(Clock(), at);
      EXPECT_FALSE(SentSince(0x90, 0x9F).empty());
      EXPECT_EQ(W().LabelTitle->text().toStdString(), before.title);
      M().StopAll();
    }
  }
}

}  // namespace
