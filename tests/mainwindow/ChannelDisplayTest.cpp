// The live indicators beside the lyrics: channel LEDs, program names and volumes, the blinking
// button of a pending locator jump, and the count-down with its flashing.
#include <gtest/gtest.h>

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "WindowSong.h"
#include "app/Settings.h"
#include "mainwindow/DisplayTick.h"
#include "mainwindow/Mainw.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ProgressControl.h"
#include "support/SmfBuilder.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

const QColor kLit(0, 192, 0);
const QColor kDark(48, 63, 44);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

// 24-character table entries, as the name tables hold them.
std::string Name24(const std::string& name) { return name + std::string(24 - name.size(), ' '); }

void PutSomeNames(SoundNameTables& t) {
  // Slot 130 lies beyond the 128 program numbers of MIDI. The extra voice sits at index 3 but
  // carries program 5, so finding it takes a comparison with its Program field, not its position.
  t.instrumentNames[0] = FixedSoundName("Piano 1");
  t.instrumentNames[5] = FixedSoundName("E.Piano 2");
  t.instrumentNames[130] = FixedSoundName("My Strings");
  t.kitNames[0] = FixedSoundName("Standard");
  t.kitNames[8] = FixedSoundName("Room");
  ExtraVoiceRecord& tine = t.extraVoices[1][3];
  tine.Name = FixedSoundName("Tine Piano");
  tine.Program = 5;
  tine.MSB = 1;
}

class ChannelNameLookup : public AppFixture {};

TEST_F(ChannelNameLookup, NameByChannelProgramAndBank) {
  struct Case {
    int channel;
    int32_t program;
    uint8_t msb, lsb;
    std::string name;
  };
  // Channel 10 takes bank 0 names from the kits, the others from the instruments. In another bank
  // the extra voices decide, for channel 10 too: program 5 with MSB 1 is found, while program 8
  // with MSB 1 gives "*_empty". An LSB alone also selects another bank, as program 7 with LSB 3
  // shows. Program 130 keeps its name whatever the MSB.
  const Case cases[] = {
      {1, 0, 0, 0, Name24("Piano 1")},    {10, 0, 0, 0, Name24("Standard")},  {10, 8, 0, 0, Name24("Room")},
      {10, 8, 1, 0, "*_empty"},           {10, 5, 1, 0, Name24("Tine Piano")}, {2, 5, 1, 0, Name24("Tine Piano")},
      {2, 5, 0, 0, Name24("E.Piano 2")},  {2, 7, 0, 3, "*_empty"},            {3, 130, 0, 0, Name24("My Strings")},
      {3, 130, 1, 0, Name24("My Strings")},
  };
  PutSomeNames(app().soundNames());
  for (const Case& c : cases)
    EXPECT_EQ(app().userSuoni().ChannelProgramName(c.channel, c.program, c.msb, c.lsb), c.name)
        << "channel " << c.channel << " program " << c.program << " bank " << int(c.msb) << "," << int(c.lsb);
}

TEST(ChannelNames, CountdownIsTheWholeSecondsLeftRoundedUp) {
  struct Case {
    double remaining;
    const char* text;
  };
  // The time left is negative milliseconds. -60001 is a millisecond over a minute and gives 61
  // seconds, "-1:01"; -185400 rounds up to 186 seconds, "-3:06".
  const Case cases[] = {{-12500, "-0:13"}, {-12000, "-0:12"}, {-999, "-0:01"}, {-60000, "-1:00"}, {-60001, "-1:01"},
                        {-185400, "-3:06"}};
  for (const Case& c : cases) EXPECT_EQ(CountdownFor(c.remaining), c.text) << c.remaining;
}

// A song whose last event is at 20,000 ms.
class ChannelDisplay : public WindowSong {
 protected:
  void SetUp() override {
    S().SysExSleep = 5;
    // The builder's times are deltas: 1000 + 19000 = 20,000 ticks. With 500 ticks to the quarter
    // and MIDI's default of 500 ms per quarter, one tick lasts 1 ms.
    Open(Song("long.mid", SmfBuilder(0, 500).NoteOn(1000, 1, 60, 90).NoteOff(19000, 1, 60).Bytes()));
  }
  // SeekTo may move the position it is given; the test asks for this one only.
  void At(int32_t ms) { M().SeekTo(ms, true); }
  QColor CountdownColour() { return W().LabelCountDown->palette().color(QPalette::WindowText); }
  // Channels count from 1 in these tests, the window's lamp array from 0.
  QColor Lamp(int channel) { return W().ShActiv[size_t(channel - 1)]->property("fillColour").value<QColor>(); }
};

TEST_F(ChannelDisplay, CountdownFlashesOnlyInTheLastTenSecondsWithFlashcw) {
  struct Case {
    bool flashcw;
    int32_t at;
    const char* text;
    bool flashes;
  };
  // At 7500 there are 12.5 seconds left, too many to flash. At 10500 there are 9.5, which flashes
  // although the text already reads 10.
  const Case cases[] = {{true, 7500, "-0:13", false}, {true, 10500, "-0:10", true}, {false, 10500, "-0:10", false},
                        {true, 19990, "-0:01", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    S().Flashcw = c.flashcw;
    At(c.at);
    const QColor before = CountdownColour();
    const std::string first = W().CountdownText();
    EXPECT_EQ(first, c.text);
    EXPECT_EQ(W().RemainingTime, c.at - 20000);
    const QColor afterFirst = CountdownColour();
    // The colour changes as a side effect of asking for the text, so a second call is needed to
    // see the other phase.
    W().CountdownText();
    const QColor afterSecond = CountdownColour();
    if (c.flashes) {
      // Either colour may come first, because the phase carries over from earlier calls.
      EXPECT_TRUE((afterFirst == kRed && afterSecond == kYellow) || (afterFirst == kYellow && afterSecond == kRed));
    } else {
      EXPECT_EQ(afterFirst, before);
      EXPECT_EQ(afterSecond, before);
    }
  }
}

TEST_F(ChannelDisplay, LedsFollowTheChannelsActivityUnlessNoled) {
  ChannelRuntimeState& runtime = M().channelRuntime();
  runtime.Channel(3).Active = -1;
  runtime.Channel(3).LastVolume = 77;
  // The lit pass comes first, so the second has to darken a lamp that is on. Noled concerns the
  // lamps alone: the volume texts are expected to be the same in both passes.
  for (bool noled : {false, true}) {
    SCOPED_TRACE(noled);
    S().Noled = noled;
    W().DRAW_MIDI_LED_INFO();
    for (int ch = 1; ch <= 16; ++ch) EXPECT_EQ(Lamp(ch), ch == 3 && !noled ? kLit : kDark) << "channel " << ch;
    EXPECT_EQ(W().ChVol[2]->text(), "77");
    EXPECT_EQ(W().ChVol[3]->text(), "127");
  }
  runtime.Channel(3).Active = 0;
  S().Noled = false;
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(Lamp(3), kDark) << "the note has ended";
}

TEST_F(ChannelDisplay, PendingLocatorButtonBlinksAtTheTickRateUnlessNoled) {
  PlayState& play = app().playState();
  play.PendingJump.Set();
  // The slot counts from 1, so slot 2 is the button at index 1.
  play.PendingJumpSlot = 2;
  QPushButton& target = *W().CmdLoc1[1];
  // The starting visibility is recorded, not assumed, and the ticks are judged against it. Two
  // ticks bring the button back, so the checks further down start from the same state.
  const bool start = target.isHidden();
  const bool other = W().CmdLoc1[0]->isHidden();
  W().DRAW_MIDI_LED_INFO();
  EXPECT_NE(target.isHidden(), start);
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(target.isHidden(), start);
  EXPECT_EQ(W().CmdLoc1[0]->isHidden(), other) << "only the target blinks";
  S().Noled = true;
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(target.isHidden(), start) << "noled";
  play.PendingJump.Clear();
  // Noled is switched off again so that the cleared jump is the sole reason left for the button to
  // keep still.
  S().Noled = false;
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(target.isHidden(), start) << "no jump pending";
}

TEST_F(ChannelDisplay, ProgramNumbersPrefixTheNameWhenShown) {
  struct Case {
    int16_t numbers;
    bool pcFrom1;
    int32_t program;
    uint8_t msb;
    std::string caption;
  };
  // The prefix holds program, MSB and LSB. PCfrom1 raises the program alone: program 5 in bank 1
  // reads "(6,1,0)", the bank staying as it is.
  const Case cases[] = {
      {0, true, 0, 0, Name24("Piano 1")},
      {-1, true, 0, 0, "(1,0,0)" + Name24("Piano 1")},
      {-1, false, 0, 0, "(0,0,0)" + Name24("Piano 1")},
      {-1, true, 5, 1, "(6,1,0)" + Name24("Tine Piano")},
      {-1, false, 130, 0, "(130,0,0)" + Name24("My Strings")},
  };
  PutSomeNames(app().soundNames());
  ChannelOverride& ch1 = app().channelOverrides().Channel(1);
  for (const Case& c : cases) {
    W().ShowProgramNumbers = c.numbers;
    S().PCfrom1 = c.pcFrom1;
    ch1.Program = c.program;
    ch1.BankMsb = c.msb;
    // The override is written directly, and the caption follows on the next tick.
    W().DRAW_MIDI_LED_INFO();
    EXPECT_EQ(W().PCNG[0]->text().toStdString(), c.caption);
  }
}

TEST_F(ChannelDisplay, TheLoadedWindowShowsGeneralMidiNamesAndTheMenuAddsNumbers) {
  S().PCfrom1 = true;
  ASSERT_EQ(app().channelOverrides().Channel(2).Program.load(), 254) << "no program set";
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(W().PCNG[1]->text().toStdString(), "") << "a channel without a program shows no name";
  // Program 0 is set on both channels to show that channel 10 takes its name from the drum kits.
  // This test fills in no names itself, so they are the ones already loaded.
  app().channelOverrides().Channel(1).Program = 0;
  app().channelOverrides().Channel(10).Program = 0;
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(W().PCNG[0]->text().toStdString(), Name24("GRAND PIANO"));
  EXPECT_EQ(W().PCNG[9]->text().toStdString(), Name24("STANDARD KIT 1"));
  // The command works as a toggle: running it again with the same argument takes the numbers away.
  app().browseW().RunCommand(QStringLiteral("PopSuoundBankInfo"), -1);
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(W().PCNG[0]->text().toStdString(), "(1,0,0)" + Name24("GRAND PIANO"));
  app().browseW().RunCommand(QStringLiteral("PopSuoundBankInfo"), -1);
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(W().PCNG[0]->text().toStdString(), Name24("GRAND PIANO"));
}

TEST_F(ChannelDisplay, MidiInputLightsTheLampForOneTickUnlessNoled) {
  const QColor lit(255, 0, 0), dark(64, 0, 0);
  const auto lamp = [&] { return W().ShapeIN->property("fillColour").value<QColor>(); };
  std::atomic<int16_t>& received = app().midiInput().InputReceived;
  received = -1;
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(lamp(), lit);
  // The tick clears the flag after showing it, which is why the next tick finds no input and
  // darkens the lamp.
  EXPECT_EQ(received.load(), 0);
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(lamp(), dark) << "no new input";
  S().Noled = true;
  // Raised again because the earlier tick used it up; otherwise the lamp would be dark for lack of
  // input and noled would go untested.
  received = -1;
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(lamp(), dark);
}

TEST_F(ChannelDisplay, ResettingTheMetersDarkensThemAndTurnsTheCountdownYellow) {
  S().Flashcw = true;
  // Five seconds remain here, within the flashing range, so asking for the text changes the
  // colour.
  At(15000);
  W().CountdownText();
  // The countdown has to be red first, or finding it yellow after the reset would prove nothing.
  // The two positions below are non-zero for the same reason.
  ASSERT_EQ(CountdownColour(), kRed);
  W().ProgressControl1->SetPosition(70);
  W().ProgressControl2->SetPosition(40);
  M().channelRuntime().Channel(5).Active = -1;
  // No display tick is called after this, so the engine's reset itself has to reach the window's
  // countdown and progress bars as well as the channel's activity.
  M().ResetChannelMeters();
  EXPECT_EQ(CountdownColour(), kYellow);
  EXPECT_EQ(W().ProgressControl1->Position(), 0);
  EXPECT_EQ(W().ProgressControl2->Position(), 0);
  EXPECT_EQ(M().channelRuntime().Channel(5).Active.load(), 0);
}

}  // namespace
