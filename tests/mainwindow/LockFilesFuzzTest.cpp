// The lock files' readers (mdevices.ini, othlock.ini) on damaged and random files, in a
// started program: every file ends read or left at its bad line, and what it restores stays
// within the ports, the cover presets and the sliders' ranges.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSlider>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/LockFlags.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "audio/EffettiGrafici.h"
#include "mainwindow/Mainw.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "support/AppFixture.h"
#include "support/FuzzInputs.h"

namespace {

// The number or flag that starts each line.
std::vector<FuzzLengthField> LineValues(const std::string& f) {
  std::vector<FuzzLengthField> out;
  // Splits at either CR or LF, so CR LF gives an empty piece that is skipped. "3\r\n10" yields
  // offset 0 with length 1 and offset 3 with length 2.
  for (size_t at = 0; at < f.size();) {
    size_t end = at;
    while (end < f.size() && f[end] != '\r' && f[end] != '\n') ++end;
    if (end > at) out.push_back({at, end - at, FuzzLengthField::Kind::Decimal});
    at = end + 1;
  }
  return out;
}

FuzzCorpus LockCorpus(std::vector<std::string> seeds) {
  FuzzCorpus c;
  c.seeds = std::move(seeds);
  c.lengthFields = LineValues;
  // The two long numbers lie one above the 64-bit signed maximum and one below the 32-bit signed
  // minimum. 31 and 32 stand on either side of the highest port number.
  c.tokens = {"\r\n", "\n", "#TRUE#", "#FALSE#", "\"", ",", "-", "9223372036854775808", "-2147483649", "31", "32"};
  return c;
}

class LockFilesFuzz : public AppFixture {
 protected:
  // The program starts once for each test, not for each input, so whatever one file restored is
  // still there when the next is read. The checks therefore ask only for ranges, which must hold
  // after any sequence of files.
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    SaveSettings([](Settings& s) {
      s.AllowMMout = true;
      s.MidiDevice = 0;
      s.SoundFonts = false;
    });
    midiPorts().SetPortNames({"Alpha", "Beta", "Gamma", "Delta synth"});
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  Mainw& W() { return app().mainw(); }
};

}  // namespace

TEST_F(LockFilesFuzz, DamagedAndRandomDeviceLocks) {
  std::string ports, other;
  // The ports cycle through 1, 2, 3, 0, all within the four named outputs. The second seed differs
  // in having LF line ends and 31, the highest port accepted.
  for (int channel = 1; channel <= 16; ++channel) ports += std::to_string(channel % 4) + "\r\n";
  const FuzzCorpus corpus = LockCorpus({ports, "3\n31\n0\n1\n2\n3\n0\n1\n2\n3\n0\n1\n2\n3\n0\n1\n"});
  EffettiGrafici effects(app());
  const std::string path = app().InProgramFolder("mdevices.ini");
  ForEachFuzzInput(20261218, FuzzInputCount(1200), corpus, [&](const std::string& bytes) {
    WriteFileBytes(path, bytes);
    // A file may stop at a bad line after some ports were set, so all sixteen channels are checked
    // whatever the file's length.
    effects.ReadDeviceLocks();
    for (int channel = 1; channel <= 16; ++channel)
      ASSERT_LT(app().channelOverrides().Channel(channel).OutputPort, kMaxMidiOutputPorts) << channel;
  });
}

TEST_F(LockFilesFuzz, DamagedAndRandomOtherLocks) {
  const FuzzCorpus corpus =
      LockCorpus({"#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n3\r\n80\r\n-4\r\n0\r\n15\r\n#FALSE#\r\n",
                  "#FALSE#\n#TRUE#\n#FALSE#\n10\n100\n-15\n7\n-15\n#TRUE#\n"});
  EffettiGrafici effects(app());
  const std::string path = app().InProgramFolder("othlock.ini");
  ForEachFuzzInput(20261218, FuzzInputCount(1000), corpus, [&](const std::string& bytes) {
    WriteFileBytes(path, bytes);
    effects.ReadOtherLocks();
    const LockFlags& locks = app().lockFlags();
    // The cover presets run from 0 to 10, and a number outside that range must not reach the flags
    // even when the file is given up halfway.
    ASSERT_GE(locks.coverPreset, 0);
    ASSERT_LE(locks.coverPreset, 10);
    // The slider is compared with its own limits, so the check still holds if its range is
    // changed.
    ASSERT_GE(W().SliderAudioVol->value(), W().SliderAudioVol->minimum());
    ASSERT_LE(W().SliderAudioVol->value(), W().SliderAudioVol->maximum());
    ASSERT_LT(W().ComboCover->currentIndex(), W().ComboCover->count());
  });
}
