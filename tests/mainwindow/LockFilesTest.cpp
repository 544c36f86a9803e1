// The lock files through the program's own start-up: mdevices.ini and othlock.ini in the
// program folder restore the locked set-up, the lock buttons and the auto-lock item write them.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/LockFlags.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/SongListLayout.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/EffettiGrafici.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "songdb/ChannelOverrides.h"
#include "support/AppFixture.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Sixteen lines, one number each, CR LF ended.
std::string PortLines(const std::vector<std::string>& ports) {
  std::string text;
  for (const std::string& port : ports) text += port + "\r\n";
  return text;
}

class LockFiles : public AppFixture {
 protected:
  // Only the folders are prepared here. Each test starts the program itself, which lets it put a
  // lock file in place first.
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }

  // Starts the program as installed, with several MIDI outputs allowed or not and four named
  // output ports.
  void Start(bool allowMMout = true) {
    // Settings and port names have to be in place before StartUp, which builds the program's state
    // from them.
    SaveSettings([allowMMout](Settings& s) {
      s.AllowMMout = allowMMout;
      s.MidiDevice = 0;
      s.SoundFonts = false;
    });
    midiPorts().SetPortNames({"Alpha", "Beta", "Gamma", "Delta synth"});
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  // The lock files in the program folder outlast the restart, and that is what these tests rely
  // on. W(), Locks() and Band() ask app() at each call, so they can be used again afterwards.
  void Again(bool allowMMout = true) {
    Restart();
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    Start(allowMMout);
  }
  std::string File(const char* name) { return app().InProgramFolder(name); }
  Mainw& W() { return app().mainw(); }
  LockFlags& Locks() { return app().lockFlags(); }
  // The audio component knows a band by its centre frequency in Hz, while the sliders and the file
  // count bands 0 to 2.
  float Band(int deck, size_t band) { return app().audioComponent().EqBand(deck, SongEqBands::kCentreHz[band]); }
};

TEST_F(LockFiles, ButtonsWriteTheOtherLocksAndTheNextStartRestoresThem) {
  Start();
  EXPECT_TRUE(Locks().eqLock && Locks().coverLock) << "no file: the EQ and cover locks are on";
  EXPECT_TRUE(W().CheckLockEq->isChecked());
  EXPECT_TRUE(W().CheckLockCover->isChecked());
  EXPECT_FALSE(fs::exists(File("othlock.ini"))) << "reading never writes";

  W().ComboCover->setCurrentIndex(2);
  // Setting a combo box's index from code does not emit Qt's activated signal, so the handler is
  // called by hand to choose the preset.
  W().ComboCover_Click(2);
  W().SliderAudioVol->setValue(80);
  for (size_t band = 0; band < 3; ++band) W().SliderEq[band]->setValue(std::array{0, -5, 12}[band]);
  // The values are set before the clicks because a click writes them to the file with the flags.
  // The volume lock starts off and the other two on, so one click on each reverses all three.
  W().CheckLockVol->click();
  W().CheckLockEq->click();
  W().CheckLockCover->click();
  EXPECT_TRUE(Locks().volumeLock);
  EXPECT_FALSE(Locks().eqLock);
  EXPECT_FALSE(Locks().coverLock);
  // The nine lines are the volume, EQ and cover locks, the cover preset, the volume, the three EQ
  // bands and the keyboard auto-lock.
  EXPECT_EQ(ReadFileBytes(File("othlock.ini")),
            "#TRUE#\r\n#FALSE#\r\n#FALSE#\r\n2\r\n80\r\n0\r\n-5\r\n12\r\n#FALSE#\r\n");

  Again();
  EXPECT_TRUE(Locks().volumeLock);
  EXPECT_TRUE(W().CheckLockVol->isChecked());
  EXPECT_TRUE(Locks().eqLock && Locks().coverLock) << "lines 2 and 3 only keep their places";
  EXPECT_TRUE(W().CheckLockEq->isChecked());
  EXPECT_TRUE(W().CheckLockCover->isChecked());
  EXPECT_EQ(W().SliderAudioVol->value(), 80);
  EXPECT_EQ(S().AudioVol, 80);
  // The restored volume and bands must reach both decks, not only the sliders.
  for (int deck : {0, 1}) {
    EXPECT_FLOAT_EQ(app().audioComponent().Volume(deck), 80) << deck;
    for (size_t band = 0; band < 3; ++band) EXPECT_FLOAT_EQ(Band(deck, band), (std::array{0.0f, -5.0f, 12.0f}[band]));
  }
  EXPECT_EQ(W().SliderEq[2]->value(), 12);
  EXPECT_EQ(Locks().coverPreset, 2);
  EXPECT_EQ(W().ComboCover->currentIndex(), 2);
  EXPECT_EQ(app().channelOverrides().Channel(2).Program.load(), 32) << "the jazz preset plays channel 2 on program 32";
}

struct OtherFileCase {
  const char* name;
  std::string bytes;
  bool applied;
  int volume;                  // when applied
  std::array<int, 3> bands{};  // when applied
};

TEST_F(LockFiles, OtherLocksFileIsAppliedOnlyWhenReadToItsEnd) {
  // Numbers beyond a slider's range are clamped: 250 becomes 100, -40 becomes -15 and 16 becomes
  // 15. A cover preset of 11 is instead a bad line that stops the reading, as does a digit where a
  // flag belongs. With eight lines all values are good but the last flag is missing, so nothing is
  // applied to the controls.
  const OtherFileCase cases[] = {
      {"LF line ends", "#TRUE#\n#FALSE#\n#FALSE#\n3\n70\n1\n-2\n3\n#FALSE#\n", true, 70, {1, -2, 3}},
      {"values beyond the sliders", "#FALSE#\r\n#TRUE#\r\n#TRUE#\r\n0\r\n250\r\n-40\r\n15\r\n16\r\n#FALSE#\r\n", true,
       100, {-15, 15, 15}},
      {"cover preset past the list", "#TRUE#\r\n#FALSE#\r\n#FALSE#\r\n11\r\n70\r\n1\r\n-2\r\n3\r\n#FALSE#\r\n", false},
      {"a flag that is a number", "#TRUE#\r\n0\r\n#FALSE#\r\n3\r\n70\r\n1\r\n-2\r\n3\r\n#FALSE#\r\n", false},
      {"eight lines", "#TRUE#\r\n#FALSE#\r\n#FALSE#\r\n3\r\n70\r\n1\r\n-2\r\n3\r\n", false},
  };
  for (const OtherFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(File("othlock.ini"), c.bytes);
    // The file is written while the earlier program still runs; the fresh start is what reads it.
    Again();
    EXPECT_EQ(ReadFileBytes(File("othlock.ini")), c.bytes) << "the file stays as it was";
    if (c.applied) {
      EXPECT_TRUE(Locks().eqLock && Locks().coverLock);
      EXPECT_EQ(W().SliderAudioVol->value(), c.volume);
      for (size_t band = 0; band < 3; ++band) {
        EXPECT_EQ(W().SliderEq[band]->value(), c.bands[band]) << band;
        EXPECT_FLOAT_EQ(Band(1, band), float(c.bands[band])) << band;
      }
      EXPECT_EQ(W().ComboCover->currentIndex(), Locks().coverPreset);
    } else {
      // Flags are stored as their lines are read, but the controls are set only after the ninth
      // line. The rejected files all begin with #TRUE#, so the volume lock is on while its button
      // stays unchecked.
      EXPECT_TRUE(Locks().volumeLock) << "the flags read before the bad line keep their values";
      EXPECT_FALSE(W().CheckLockVol->isChecked()) << "no button changes";
      EXPECT_FALSE(W().CheckLockEq->isChecked());
      // The rejected files all carry volume 70 and -2 for the middle band, so finding other values
      // shows that none of their numbers were applied.
      EXPECT_NE(W().SliderAudioVol->value(), 70);
      EXPECT_EQ(W().SliderEq[1]->value(), 0);
      EXPECT_EQ(W().ComboCover->currentIndex(), 0) << "no preset is applied";
    }
  }
}

struct DeviceFileCase {
  const char* name;
  bool allowMMout;
  std::vector<std::string> lines;
  std::array<int, 16> ports;
  bool locked;
  bool buttonEnabled;
};

TEST_F(LockFiles, DeviceLocksFileSetsThePortsItCanRead) {
  // Line n holds the port of channel n. The third port is 0 and the fifth 3, so a line skipped or
  // read twice would shift the result visibly.
  const std::vector<std::string> fifthIsThree = {"1", "2", "0", "2", "3", "0", "0", "0",
                                                 "0", "0", "0", "0", "0", "0", "0", "1"};
  std::vector<std::string> fifthTooHigh = fifthIsThree;
  fifthTooHigh[4] = "40";
  const DeviceFileCase cases[] = {
      {"several outputs not allowed", false, fifthIsThree, {}, false, false},
      {"every line read", true, fifthIsThree, {1, 2, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true, true},
      {"a port above 31 on line 5", true, fifthTooHigh, {1, 2, 0, 2}, false, true},
      {"ten lines", true, std::vector<std::string>(fifthIsThree.begin(), fifthIsThree.begin() + 10),
       {1, 2, 0, 2, 3}, false, true},
  };
  for (const DeviceFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(File("mdevices.ini"), PortLines(c.lines));
    Again(c.allowMMout);
    EXPECT_EQ(ReadFileBytes(File("mdevices.ini")), PortLines(c.lines)) << "the file stays as it was";
    for (int ch = 1; ch <= 16; ++ch)
      EXPECT_EQ(app().channelOverrides().Channel(ch).OutputPort.load(), c.ports[size_t(ch - 1)]) << ch;
    EXPECT_EQ(Locks().deviceLock, c.locked);
    EXPECT_EQ(W().CheckLock->isChecked(), c.locked);
    EXPECT_EQ(W().CheckLock->isEnabled(), c.buttonEnabled);
    // True for the complete file and for the one with ten lines, so a port restored from a partly
    // read file must be shown as well. Captions count from 1, hence "4" for port 3, and the small
    // button cuts the name to four letters.
    if (c.ports[4] == 3) {
      // Port 3 is the fourth output: its caption and tip come from its device-table text.
      EXPECT_EQ(W().DevOut[4]->text().toStdString(), "4: Delt");
      EXPECT_EQ(W().DevOut[4]->toolTip().toStdString(), "Midi out device 4: Delta synth");
      // The channel strip shows the locked port from the start.
      W().FrameMixer->show();
      app().viewFlags().SelectedChannel = 5;  // as the double-click's first press chooses it
      W().PCNG_DblClick(5);
      EXPECT_EQ(W().ChannelDetailInterface->LabelDevice->text().toStdString(), "4: Delta synth");
    }
  }
}

TEST_F(LockFiles, DeviceLockButtonWritesThePortsAndLetOutDeletesThem) {
  Start();
  // Channels 1 to 4 get ports 1, 2, 3 and 0, and the pattern repeats up to channel 16.
  for (int ch = 1; ch <= 16; ++ch) app().channelOverrides().Channel(ch).OutputPort = uint8_t(ch % 4);
  W().CheckLock->click();
  EXPECT_TRUE(Locks().deviceLock);
  EXPECT_EQ(ReadFileBytes(File("mdevices.ini")), PortLines({"1", "2", "3", "0", "1", "2", "3", "0", "1", "2", "3",
                                                            "0", "1", "2", "3", "0"}));
  // The file exists only while the lock is on: letting the button out removes it instead of
  // writing an unlocked state.
  W().CheckLock->click();
  EXPECT_FALSE(Locks().deviceLock);
  EXPECT_FALSE(fs::exists(File("mdevices.ini")));
}

TEST_F(LockFiles, AutoLockItemFlipsTheFlagWritesTheFileAndMarksItself) {
  Start();
  QAction* item = app().browseW().Item(QStringLiteral("popAutoLockK"));
  for (bool on : {true, false}) {
    item->trigger();
    EXPECT_EQ(Locks().autolockKeyboard, on);
    EXPECT_EQ(item->isChecked(), on);
    // The leading line feed makes the match cover the whole last line, not just its tail.
    EXPECT_TRUE(ReadFileBytes(File("othlock.ini")).ends_with(on ? "\n#TRUE#\r\n" : "\n#FALSE#\r\n"))
        << "line 9 holds the switch";
  }
  // The loop left the switch off, so it is turned on once more; a restart with it off could not be
  // told from the default.
  item->trigger();
  Again();
  EXPECT_TRUE(Locks().autolockKeyboard) << "the next start takes the switch from the file";
}

}  // namespace
