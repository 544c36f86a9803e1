// The plug-in instrument as the sound engine, on a recording host: how MIDI output's messages
// reach it, its start and its reset, as the host sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "support/AppFixture.h"
#include "support/InstrumentDoubles.h"
#include "support/SynthDoubles.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/UserSoundBank.h"

namespace {

using Lines = std::vector<std::string>;

// Replaces the synthesizer and the instrument host with recorders and compares the calls they
// receive, as lines of text, with the lines expected. SetUp switches the sound fonts off and the
// plug-in output on, which sends newMIDI's short messages to the host. HostCalls empties the
// record as it returns it, so a test can call it once to drop earlier calls and again after the
// step it checks.
class VstiHost : public AppFixture {
 protected:
  VstiHost()
      : AppFixture([](PlatformLayers& layers) {
          layers.synth = nullptr;
          layers.synthesizer = std::make_unique<RecordingSynthesizer>();
          layers.instrumentHost = std::make_unique<RecordingInstrumentHost>();
        }) {}

  void SetUp() override {
    S().SoundFonts = false;
    S().MidiLse = false;
    S().Vstiout = true;
  }

  // The unchecked cast holds because the constructor put a RecordingInstrumentHost into the
  // layers; the synthesizer's cast rests on the same ground.
  RecordingInstrumentHost& host() { return static_cast<RecordingInstrumentHost&>(app().instrumentHost()); }
  RecordingSynthesizer& synthesizer() { return static_cast<RecordingSynthesizer&>(app().synthesizer()); }
  Lines HostCalls() {
    Lines calls = host().Calls();
    host().ClearCalls();
    return calls;
  }
};

struct MessageCase {
  uint8_t status, data1, data2;
  const char* call;
};

// In an event line the numbers are the stream, the event code, the value and the channel: C2 05
// becomes code 1, value 5, channel 2. Messages passed on whole show their three bytes in hex, so
// 60 and 100 read 3C and 64. Neither MIDI port nor the synthesizer may get a copy.
TEST_F(VstiHost, MessagesReachTheInstrumentAsBankAndProgramEventsOrWhole) {
  const MessageCase cases[] = {
      {0xC2, 5, 0, "ChannelEvent 13 1 5 2"},      // program change
      {0xB0, 0, 3, "ChannelEvent 13 9 3 0"},      // bank select, most significant byte
      {0xB0, 32, 3, "ChannelEvent 13 9 3 0"},     // and least: the same event
      {0xBF, 32, 7, "ChannelEvent 13 9 7 15"},
      {0xB0, 7, 100, "ShortMessage 13 B0 07 64"}, // any other controller goes whole
      {0x94, 60, 100, "ShortMessage 13 94 3C 64"},
      {0xE1, 0, 64, "ShortMessage 13 E1 00 40"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.call);
    HostCalls();
    app().newMidi().SendShortMessage(c.status, c.data1, c.data2);
    EXPECT_EQ(HostCalls(), Lines{c.call});
  }
  EXPECT_TRUE(Port(0).empty());
  EXPECT_TRUE(Port(1).empty());
  for (const std::string& call : synthesizer().Calls()) EXPECT_EQ(call.find("ShortMessage"), std::string::npos) << call;
}

TEST_F(VstiHost, DeviceResetResetsTheInstrumentThenEveryChannelInOrderAndForgetsTheUserKit) {
  S().ResetGSBeforeSong = true;
  // A value other than 0, so that the reset visibly sets it.
  app().userSounds().userKitActive = -1;
  HostCalls();
  app().midi().SendDeviceReset();
  const Lines calls = HostCalls();
  ASSERT_EQ(calls.size(), 209u);
  EXPECT_EQ(calls[0], "ChannelEvent 13 49 4 0");
  const int codes[] = {9, 1, 4, 6, 7, 2, 3, 10, 11, 12, 13, 14, 17};
  const int values[] = {0, 0, 2, 8192, 64, 0, 8192, 0, 100, 64, 127, 0, 0};
  for (int channel = 0; channel < 16; ++channel)
    for (int i = 0; i < 13; ++i)
      EXPECT_EQ(calls[size_t(1 + channel * 13 + i)], "ChannelEvent 13 " + std::to_string(codes[i]) + " " +
                                                         std::to_string(values[i]) + " " + std::to_string(channel));
  EXPECT_EQ(app().userSounds().userKitActive, 0);
  EXPECT_TRUE(Port(0).empty());
}

TEST_F(VstiHost, StartTakesTheSynthesizersPlayerAndLoadsAt44100HzOn16Channels) {
  synthesizer().ClearCalls();
  EXPECT_NE(app().synthEngine().StartVstiEngine("/plugins/strings.lv2"), 0);
  EXPECT_EQ(synthesizer().Calls(), Lines{"LeavePlayer 13"});
  // The order matters: the stream's old instrument is released before the new one is loaded, and
  // the handle that Load returned, 1, is what gets activated.
  EXPECT_EQ(HostCalls(), (Lines{"Release 13", "Load 13 /plugins/strings.lv2 44100 16 = 1", "Activate 13 1"}));
  EXPECT_EQ(app().synthEngine().state().vstiHandle, 1);
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(VstiHost, AFailedStartSaysWhyWithItsCodeAndMessagesStillGoToTheHost) {
  // Handle 0 stands for failure; the error kind and the text given here come back in the box as
  // code 3 and its second line.
  host().SetLoadResult(0, audio::InstrumentLoadError::kFeatureRequired, "urn:x requires the feature urn:y");
  EXPECT_EQ(app().synthEngine().StartVstiEngine("/plugins/x.lv2"), 0);
  EXPECT_EQ(app().synthEngine().state().vstiHandle, 0);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Error!");
  EXPECT_EQ(dialogs().shown()[0].text, app().LangText(459) + " Error Code #3\nurn:x requires the feature urn:y");
  EXPECT_EQ(dialogs().shown()[0].icon, platform::MsgIcon::Critical);
  // Drops the calls of the failed start, so that only the note sent next is compared.
  HostCalls();
  app().newMidi().SendShortMessage(0x90, 60, 100);
  EXPECT_EQ(HostCalls(), Lines{"ShortMessage 13 90 3C 64"});
}

}  // namespace
