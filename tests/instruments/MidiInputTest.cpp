// MIDI input: velocity curves, thru and layered routing, and the keyboard through the running
// program to the outputs and the lamp.
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <mutex>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "instruments/KeyboardLayers.h"
#include "instruments/Midi_Input.h"
#include "app/StartupFlags.h"
#include "app/SUB_MAIN.h"
#include "mainwindow/Mainw.h"
#include "options/OpzioniW.h"
#include "synth/SynthOut.h"
#include "support/AppFixture.h"

namespace {

// What the callback sent, each message as hex.
class RecordingSend final : public SynthMidiOut {
 public:
  // Three bytes are always recorded, whatever the message's real length, so a one-byte clock
  // appears as F8 00 00 in the expected lists.
  void SendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
    std::lock_guard lock(mutex_);
    sent_.push_back(HexBytes({status, data1, data2}));
  }
  // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
  std::vector<std::string> Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> sent_;
};

// Packs a message the way the callback takes it, with the status in the lowest byte: 90, 3C, 64 in
// hex becomes 643C90.
uint32_t Pack(uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0) {
  return uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16;
}

TEST(VelocityCurve, EachCurveAsTheTableSays) {
  struct Case {
    uint8_t in, curve1, curve2, curve3;
  };
  const Case cases[] = {{1, 5, 3, 10},      {20, 20, 7, 35},     {64, 64, 52, 85},
                        {100, 100, 91, 124}, {120, 120, 114, 127}, {127, 127, 127, 127}};
  for (const Case& c : cases) {
    EXPECT_EQ(CurvedVelocity(c.in, 0), c.in) << int(c.in);
    EXPECT_EQ(CurvedVelocity(c.in, 1), c.curve1) << int(c.in);
    EXPECT_EQ(CurvedVelocity(c.in, 2), c.curve2) << int(c.in);
    EXPECT_EQ(CurvedVelocity(c.in, 3), c.curve3) << int(c.in);
  }
  // A note-on with velocity 0 means note-off in MIDI. If a curve lifted 0 to its lowest value,
  // releasing a key would start the note again.
  for (uint8_t curve = 0; curve < 4; ++curve) EXPECT_EQ(CurvedVelocity(0, curve), 0) << int(curve);
  for (int v = 1; v <= 127; ++v) {
    // Curve 1 only raises the softest strokes: 1 to 4 become 5, and from 5 upwards nothing
    // changes.
    EXPECT_EQ(CurvedVelocity(uint8_t(v), 1), v < 5 ? 5 : v) << v;
    EXPECT_GE(CurvedVelocity(uint8_t(v), 2), 3) << v;
    EXPECT_GE(CurvedVelocity(uint8_t(v), 3), 10) << v;
    EXPECT_LE(CurvedVelocity(uint8_t(v), 3), 127) << v;
  }
}

// The same data bytes are sent under different statuses. The velocity 20, 14 in hex, becomes 35,
// 23 in hex, for the note-on alone. The release velocity of a note-off, a controller's value and
// the others must come through as they were.
TEST(VelocityCurve, OnlyNoteOnVelocitiesChange) {
  struct Case {
    uint32_t message;
    const char* sent;
  };
  // Curve 3 moves velocity 20 to 35; nothing but a note-on's second data byte may move.
  const Case cases[] = {
      {Pack(0x93, 20, 20), "93 14 23"}, {Pack(0x93, 20, 0), "93 14 00"}, {Pack(0x83, 20, 20), "83 14 14"},
      {Pack(0xA3, 20, 20), "A3 14 14"}, {Pack(0xB3, 20, 20), "B3 14 14"}, {Pack(0xE3, 20, 20), "E3 14 14"},
  };
  for (const Case& c : cases) {
    MidiInputState state;
    state.VelocityCurve = 3;
    // Left in its starting mode, which is thru, so that no layer can filter or alter the message.
    KeyboardLayers layers;
    RecordingSend out;
    Midi_Input::MidiInCallback(c.message, state, layers, out);
    EXPECT_EQ(out.Sent(), std::vector<std::string>{c.sent}) << c.sent;
  }
}

// A combi with the layers a case names playing and the others muted.
struct Layer {
  // The defaults leave a layer open to every key and velocity without transposing, so a case
  // states just the limits it is about.
  uint8_t out, keyFrom = 0, keyTo = 127, velFrom = 1, velTo = 127, transpose = 64;
};
CombiRecord Combi(uint8_t channelIn, const std::vector<Layer>& playing) {
  CombiRecord combi;
  combi.ChannelIn = channelIn;
  // All four layers start muted, and those listed are switched on below. The list may hold four at
  // most, the size of the arrays.
  combi.Mute = {-1, -1, -1, -1};
  for (size_t i = 0; i < playing.size(); ++i) {
    const Layer& l = playing[i];
    combi.OutChannel[i] = l.out;
    combi.KeyFrom[i] = l.keyFrom;
    combi.KeyTo[i] = l.keyTo;
    combi.VelFrom[i] = l.velFrom;
    combi.VelTo[i] = l.velTo;
    combi.Transpose[i] = l.transpose;
    combi.Mute[i] = 0;
  }
  return combi;
}

TEST(MidiInRouting, ThruAndLayeredAsTheTableSays) {
  struct Case {
    const char* what;
    // 0 is thru, -1 is layered, and 1 stands for a value that is neither, for which nothing at all
    // is sent, not even the clock.
    int16_t mode;
    CombiRecord combi;
    uint32_t message;
    std::vector<std::string> sent;
  };
  const CombiRecord fresh;
  // Transposition adds the value less 64 and holds the result within 0 to 127. With 52, key 10
  // gives -2 and is sent as 0; with 100, key 120 gives 156 and is sent as 127. The key range is
  // tested before transposing: with range 36-59 and 76, key 59 is sent as 71, 47 in hex, while key
  // 60 is dropped. The input filter counts channels from 1, so status 93 passes filter 4, and
  // filter 0 lets every channel in.
  const std::vector<Case> cases = {
      {"thru: program change", 0, fresh, Pack(0xC5, 7), {"C5 07 00"}},
      {"thru: clock", 0, fresh, Pack(0xF8), {"F8 00 00"}},
      {"thru: active sensing", 0, fresh, Pack(0xFE), {"FE 00 00"}},
      {"thru: a note on channel 12", 0, fresh, Pack(0x9B, 60, 100), {"9B 3C 64"}},
      {"thru: SysEx start alone", 0, fresh, Pack(0xF0), {}},
      {"thru: SysEx end alone", 0, fresh, Pack(0xF7), {}},
      {"layered: program change", -1, fresh, Pack(0xC0, 7), {}},
      {"layered: clock", -1, fresh, Pack(0xF8), {"F8 00 00"}},
      {"layered: active sensing", -1, fresh, Pack(0xFE), {"FE 00 00"}},
      {"layered: SysEx start alone", -1, fresh, Pack(0xF0), {}},
      {"fresh combi: layer 1 only", -1, fresh, Pack(0x95, 60, 100), {"90 3C 64"}},
      {"filter 3, channel-4 note", -1, Combi(3, {{1}, {2}}), Pack(0x93, 60, 100), {}},
      {"filter 4, channel-4 note", -1, Combi(4, {{1}}), Pack(0x93, 60, 100), {"90 3C 64"}},
      {"filter 0: every layer whose ranges hold it",
       -1,
       Combi(0, {{1, 0, 127}, {2, 0, 59}, {3, 60, 127, 1, 99}, {4, 60, 127, 100, 127}}),
       Pack(0x93, 60, 100),
       {"90 3C 64", "93 3C 64"}},
      {"transpose 52: 10 to 0", -1, Combi(0, {{1, 0, 127, 1, 127, 52}}), Pack(0x90, 10, 90), {"90 00 5A"}},
      {"transpose 52: 5 to 0", -1, Combi(0, {{1, 0, 127, 1, 127, 52}}), Pack(0x90, 5, 90), {"90 00 5A"}},
      {"range 36-59, transpose 76: 59", -1, Combi(0, {{1, 36, 59, 1, 127, 76}}), Pack(0x90, 59, 90), {"90 47 5A"}},
      {"range 36-59, transpose 76: 60", -1, Combi(0, {{1, 36, 59, 1, 127, 76}}), Pack(0x90, 60, 90), {}},
      {"transpose 100 on 120", -1, Combi(0, {{1, 0, 127, 1, 127, 100}}), Pack(0x90, 120, 90), {"90 7F 5A"}},
      {"note-off skips the velocity test", -1, Combi(0, {{2, 0, 127, 100, 127}}), Pack(0x80, 60, 10), {"81 3C 0A"}},
      {"velocity-0 note-on skips it", -1, Combi(0, {{2, 0, 127, 100, 127}}), Pack(0x90, 60, 0), {"91 3C 00"}},
      {"note-on below the velocity range", -1, Combi(0, {{2, 0, 127, 100, 127}}), Pack(0x90, 60, 99), {}},
      {"note-off outside the key range", -1, Combi(0, {{2, 0, 59}}), Pack(0x80, 60, 0), {}},
      {"controller to each layer's channel",
       -1,
       Combi(0, {{5, 0, 10}, {9, 100, 127}}),
       Pack(0xB0, 64, 127),
       {"B4 40 7F", "B8 40 7F"}},
      {"pitch bend to each layer's channel", -1, Combi(0, {{16}}), Pack(0xE2, 0, 64), {"EF 00 40"}},
      {"mode 1: a note", 1, fresh, Pack(0x90, 60, 100), {}},
      {"mode 1: clock", 1, fresh, Pack(0xF8), {}},
      {"mode 1: controller", 1, fresh, Pack(0xB0, 7, 100), {}},
  };
  for (const Case& c : cases) {
    MidiInputState state;
    state.VelocityCurve = 0;
    KeyboardLayers layers;
    layers.LayeredMode = c.mode;
    // A refused combi would leave the fresh one in place, so the combis in the table must all be
    // valid.
    layers.SetCurrent(c.combi);
    RecordingSend out;
    Midi_Input::MidiInCallback(c.message, state, layers, out);
    EXPECT_EQ(out.Sent(), c.sent) << c.what;
    // The flag is raised before any routing decision can matter: cases that send nothing expect it
    // as well.
    EXPECT_EQ(state.InputReceived.load(), -1) << c.what << ": every message raises the activity flag";
  }
}

// These values are what the fresh combi in the routing table relies on: with three layers muted,
// no key or velocity limit and a neutral transposition of 64, a note comes out once, on channel 1.
TEST(KeyboardLayersState, StartsInThruWithAFreshCombi) {
  KeyboardLayers layers;
  EXPECT_EQ(layers.LayeredMode.load(), 0);
  const CombiRecord& c = *layers.Current();
  EXPECT_EQ(c.ChannelIn, 0);
  EXPECT_EQ(c.OutChannel, (std::array<uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(c.KeyFrom, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(c.KeyTo, (std::array<uint8_t, 4>{127, 127, 127, 127}));
  EXPECT_EQ(c.VelFrom, (std::array<uint8_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(c.VelTo, (std::array<uint8_t, 4>{127, 127, 127, 127}));
  EXPECT_EQ(c.Transpose, (std::array<uint8_t, 4>{64, 64, 64, 64}));
  EXPECT_EQ(c.Mute, (std::array<int16_t, 4>{0, -1, -1, -1}));
}

// The keyboard through the program as `main` starts it.
class MidiInProgram : public AppFixture {
 protected:
  MidiInProgram() = default;
  // Lets a derived fixture replace platform layers while the base is being constructed.
  explicit MidiInProgram(LayerChange change) : AppFixture(std::move(change)) {}
  // The argument is the stored choice, not a port index: 0 selects nothing, and 1 is the first
  // port shown.
  bool Start(int32_t midiIn) {
    InstallProgramFolders();
    return StartWithSettings([midiIn](Settings& s) {
      s.MidiIn = midiIn;
      s.KeySens = 0;
      s.SoundFonts = false;  // the output ports play, not the synthesizer
    });
  }
  // The colour is read from the property that paints the lamp. If the property were missing, the
  // result would be an invalid colour that equals neither the lit nor the dark one.
  QColor Lamp() { return app().mainw().ShapeIN->property("fillColour").value<QColor>(); }
};

TEST_F(MidiInProgram, ANoteReachesTheOutputAndLightsTheLampForOneTick) {
  ASSERT_TRUE(Start(1));
  ASSERT_EQ(midiInPorts().OpenPort(), 0);
  // Drops what the program sent while starting, so the list below holds just the two messages fed
  // in.
  midiPorts().ClearSent();
  ASSERT_TRUE(midiPorts().IsOpen(0));
  ASSERT_TRUE(midiInPorts().Feed({0x90, 60, 100}));
  ASSERT_TRUE(midiInPorts().Feed({0xF8}));
  EXPECT_EQ(Port(0), (std::vector<std::string>{"90 3C 64", "F8"}));
  // The first drawing finds the activity flag raised and lights the lamp. No input arrives before
  // the second, so the lamp goes dark again.
  app().mainw().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(Lamp(), QColor(255, 0, 0));
  app().mainw().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(Lamp(), QColor(64, 0, 0));
  // With this set, a message that would light the lamp leaves it dark.
  S().Noled = true;
  ASSERT_TRUE(midiInPorts().Feed({0x90, 60, 0}));
  app().mainw().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(Lamp(), QColor(64, 0, 0));
}

TEST_F(MidiInProgram, OffAndNothingSelectedOpenNothing) {
  for (int32_t midiIn : {-1, 0}) {
    ASSERT_TRUE(Start(midiIn));
    EXPECT_EQ(midiInPorts().OpenPort(), -1) << midiIn;
    // With no port open the feed itself is refused, so nothing can reach the callback.
    EXPECT_FALSE(midiInPorts().Feed({0x90, 60, 100})) << midiIn;
  }
}

// The sequencer lists readable ports, the program's own outputs among them.
class MidiInOwnPorts : public MidiInProgram {
 protected:
  MidiInOwnPorts()
      : MidiInProgram([](PlatformLayers& layers) {
          // The program's own ports stand at indexes 0 and 2, so the shown entries 1 and 2 stand
          // for ports 1 and 3. An implementation that merely subtracted 1 from the choice would
          // open the wrong ones.
          auto ports = std::make_unique<RecordingMidiInPorts>(
              std::vector<std::string>{"Lyravox:Lyravox 128:0", "Keyboard:Keyboard MIDI 1 20:0",
                                       "Lyravox:Lyravox 129:0", "Pads:Pads MIDI 1 24:0"});
          in_ = ports.get();  // the fixture builds an App before this class is constructed
          layers.midiInPorts = std::move(ports);
        }) {}
  // Static because it is assigned while the base class is under construction. An ordinary member
  // would be set back to null by its own initialiser afterwards.
  static inline RecordingMidiInPorts* in_ = nullptr;
};

TEST_F(MidiInOwnPorts, AreNeitherListedNorCounted) {
  ASSERT_TRUE(Start(2));
  EXPECT_EQ(in_->OpenPort(), 3) << "entry 2 is the second port shown";
  QComboBox list;
  app().midiInput().FillMidiInputList(list);
  // The entry for off comes first, which is why a stored choice of 0 opens nothing and the ports
  // count from 1.
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.itemText(0).toStdString(), "<off>");
  EXPECT_EQ(list.itemText(1).toStdString(), "Keyboard:Keyboard MIDI 1 20:0");
  EXPECT_EQ(list.itemText(2).toStdString(), "Pads:Pads MIDI 1 24:0");
}

TEST_F(MidiInOwnPorts, TheOptionsCloseTheInputAndTheirCloseOpensTheNewChoice) {
  ASSERT_TRUE(Start(1));
  ASSERT_EQ(in_->OpenPort(), 1);
  app().featureSwitches().MidiInput = -1;  // offered in tests only
  app().mainw().CmdOpzioni_Click();
  OpzioniW& options = app().opzioniW();
  // The input is released while the options are open, so changing the choice there does not act on
  // a port in use.
  EXPECT_EQ(in_->OpenPort(), -1);
  ASSERT_EQ(options.ComboMidiInputs->count(), 3);
  EXPECT_EQ(options.ComboMidiInputs->currentIndex(), 1);
  // Entry 2 is the port at index 3, again because the program's own ports are passed over.
  options.ComboMidiInputs->setCurrentIndex(2);
  options.DialogToOptions();  // what Apply does once confirmed
  // DialogToOptions must come first, as it takes over what the controls show and this call then
  // puts it into effect.
  options.ApplyOptions();
  EXPECT_EQ(S().MidiIn, 2);
  options.close();
  // The newly chosen port is looked for after the dialog has closed, because it is the closing
  // that opens the input again.
  EXPECT_EQ(in_->OpenPort(), 3);
}

// The feature switch is left alone here, so the options do not offer the input list. Applying them
// must not overwrite the stored choice with whatever an unfilled list would give.
TEST_F(MidiInProgram, TheOptionsApplyKeepsTheInputTheyDoNotList) {
  ASSERT_TRUE(Start(1));
  app().mainw().CmdOpzioni_Click();
  app().opzioniW().DialogToOptions();
  app().opzioniW().ApplyOptions();
  EXPECT_EQ(S().MidiIn, 1);
  app().opzioniW().close();
  // Starting the program again makes the second check read the choice from storage and not from
  // the settings still in memory.
  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_EQ(S().MidiIn, 1) << "as stored";
  EXPECT_EQ(midiInPorts().OpenPort(), 0);
}

}  // namespace
