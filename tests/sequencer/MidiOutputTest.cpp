// Routing, SysEx, resets, opening and closing of the MIDI outputs, seen on the recording
// ports and the recording synthesizer.
#include <gtest/gtest.h>

#include <optional>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "instruments/Midi_Input.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "support/AppFixture.h"

namespace {

using Route = RecordingSynthOut::Route;
using Strings = std::vector<std::string>;

// The synthesizer and the reset on opening are both off at the start, so messages go to the ports
// and an opening sends nothing until a test switches one of them on.
class MidiOutput : public AppFixture {
 protected:
  void SetUp() override {
    // The defaults go in first, because the two assignments after them have to win.
    app().options().SetDefaultOptions();
    S().SoundFonts = false;
    S().ResetGSBeforeSong = false;
  }

  newMIDI& out() { return app().newMidi(); }
  MidiEngine& engine() { return app().midi(); }

  // Counts, lists and opens the ports, then forgets what the opening sent.
  void OpenPorts() {
    // Opening follows the count, so the count comes first. Listing only fills the table of names
    // and numbers; ports open without it, as APortPluggedInLaterIsOpenedButNotListed shows.
    out().CountMidiOutputs();
    engine().ListMidiOutputs();
    engine().OpenMidiOutputs();
    // Tests that turn ResetGSBeforeSong on before calling this would otherwise find the opening
    // resets mixed with the messages they check.
    midiPorts().ClearSent();
    synth().ClearSent();
  }
};

// ---- Short messages ----

struct RouteCase {
  const char* name;
  // With the first and third switch off, a channel message goes to its channel's port. soundFonts
  // takes it to the synthesizer, even when vsti is on too, and midiLse then adds a copy on the
  // default port.
  bool soundFonts, midiLse, vsti;
  uint8_t status, data1, data2;
  std::vector<RecordingSynthOut::Message> synth;
  Strings port0, port1;
};

// Each row sends one message and compares three records, so a copy on a wrong route fails as well
// as a missing one. Status 0x94 is channel 5: with no engine on, 60 and 100 arrive as "94 3C 64"
// on port 1. A data byte of 200 is lowered to 127, which is 7F.
TEST_F(MidiOutput, ShortMessagesFollowTheRoutingTable) {
  const RouteCase cases[] = {
      {"channel 5 goes to its own port", false, false, false, 0x94, 60, 100, {}, {}, {"94 3C 64"}},
      {"channel 1 goes to its own port", false, false, false, 0x90, 60, 100, {}, {"90 3C 64"}, {}},
      {"a system message goes to the default port", false, false, false, 0xF8, 0, 0, {}, {"F8"}, {}},
      {"song position keeps its two data bytes", false, false, false, 0xF2, 1, 2, {}, {"F2 01 02"}, {}},
      {"a program change is two bytes", false, false, false, 0xC4, 5, 9, {}, {}, {"C4 05"}},
      {"data above 127 is clamped, never a status", false, false, false, 0x90, 200, 255, {}, {"90 7F 7F"}, {}},
      {"F0 is no short message", false, false, false, 0xF0, 1, 2, {}, {}, {}},
      {"synthesizer alone", true, false, false, 0x94, 60, 100, {{Route::Synth, 0x94, 60, 100}}, {}, {}},
      {"synthesizer and the default port, never the channel's", true, true, false, 0x94, 60, 100,
       {{Route::Synth, 0x94, 60, 100}}, {"94 3C 64"}, {}},
      {"synthesizer takes system messages too", true, false, false, 0xF8, 0, 0, {{Route::Synth, 0xF8, 0, 0}}, {}, {}},
      {"synthesizer gets clamped data", true, false, false, 0x90, 200, 1, {{Route::Synth, 0x90, 127, 1}}, {}, {}},
      {"VSTi alone", false, false, true, 0x94, 60, 100, {{Route::Vsti, 0x94, 60, 100}}, {}, {}},
      {"synthesizer wins over VSTi", true, false, true, 0x94, 60, 100, {{Route::Synth, 0x94, 60, 100}}, {}, {}},
  };
  OpenPorts();
  // Channels count from 1 here, so this is the one behind status 0x94. Its port has to differ from
  // the default port 0, or the rows could not tell the two routes apart.
  app().channelOverrides().Channel(5).OutputPort = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().SoundFonts = c.soundFonts;
    S().MidiLse = c.midiLse;
    S().Vstiout = c.vsti;
    midiPorts().ClearSent();
    synth().ClearSent();
    out().SendShortMessage(c.status, c.data1, c.data2);
    EXPECT_EQ(synth().Sent(), c.synth);
    EXPECT_EQ(Port(0), c.port0);
    EXPECT_EQ(Port(1), c.port1);
  }
}

// MidiDevice is changed after the ports are open, so the default port must be looked up when a
// message is sent. Both ways to it are tried: a system message, and the copy a channel message
// gets beside the synthesizer.
TEST_F(MidiOutput, DefaultPortComesFromTheSettings) {
  OpenPorts();
  S().MidiDevice = 1;
  out().SendShortMessage(0xFE, 0, 0);
  S().MidiLse = true;
  S().SoundFonts = true;
  out().SendShortMessage(0x93, 1, 2);
  EXPECT_EQ(Port(0), Strings{});
  EXPECT_EQ(Port(1), (Strings{"FE", "93 01 02"}));
}

// Only ports 0 and 1 are open. Port numbers outside that range arrive from a channel's override,
// from the settings (-1) and straight from the caller (40); each message has to be dropped, not
// redirected to an open port.
TEST_F(MidiOutput, MessagesToPortsThatAreNotOpenGoNowhere) {
  OpenPorts();
  app().channelOverrides().Channel(1).OutputPort = 7;
  app().channelOverrides().Channel(2).OutputPort = 200;
  S().MidiDevice = -1;
  out().SendShortMessage(0x90, 60, 1);
  out().SendShortMessage(0x91, 60, 1);
  out().SendShortMessage(0xF8, 0, 0);
  out().SendHexSysEx(40, "F0 7E F7");
  EXPECT_TRUE(midiPorts().Sent().empty());
}

struct ToPortCase {
  const char* name;
  bool soundFonts, vsti;
  uint8_t status;
  std::vector<RecordingSynthOut::Message> synth;
  Strings port1;
};

// The port in the call wins over the channel's own. Data 33 and 110 appear as 21 and 6E on port 1,
// and port 0 has to stay silent in each row.
TEST_F(MidiOutput, SendingToAGivenPort) {
  const ToPortCase cases[] = {
      {"a channel message goes to the port given", false, false, 0x99, {}, {"99 21 6E"}},
      {"also while the VSTi is the engine (the metronome)", false, true, 0x99, {}, {"99 21 6E"}},
      {"a system message is dropped", false, false, 0xF8, {}, {}},
      {"the synthesizer takes it and no port does", true, false, 0x99, {{Route::Synth, 0x99, 33, 110}}, {}},
  };
  OpenPorts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().SoundFonts = c.soundFonts;
    // This is on in every row, so the synthesizer row also shows that no copy goes to a port here,
    // unlike in SendShortMessage.
    S().MidiLse = true;
    S().Vstiout = c.vsti;
    midiPorts().ClearSent();
    synth().ClearSent();
    out().SendShortMessageToPort(c.status, 33, 110, 1);
    EXPECT_EQ(synth().Sent(), c.synth);
    EXPECT_EQ(Port(1), c.port1);
    EXPECT_EQ(Port(0), Strings{});
  }
}

// ---- SysEx ----

TEST_F(MidiOutput, HexSysExTextBecomesBytes) {
  // Blanks split the text into pieces and each piece is one hexadecimal byte, so "9" becomes 09.
  // The text goes out as it stands: the last row has no F0 and F7 around it and is still sent.
  const std::pair<const char*, const char*> cases[] = {
      {"F0 7E 7F 9 1 F7", "F0 7E 7F 09 01 F7"},
      {"F0  F7", "F0 00 F7"},                // two blanks enclose an empty piece
      {"F0 7E F7 ", "F0 7E F7"},             // a blank at the end adds nothing after F7
      {"F0 7E F7   ", "F0 7E F7"},
      {"f0 7e f7", "F0 7E F7"},
      {"F0 4\t1 F7", "F0 41 F7"},            // tabs inside a piece are skipped
      {"F0 7Z F7", "F0 07 F7"},              // read up to the first other character
      {"F0 G1 F7", "F0 00 F7"},              // a piece not starting with a digit reads 0
      {"D7 9E 0A 3B 84 D9", "D7 9E 0A 3B 84 D9"},
  };
  OpenPorts();
  for (const auto& [text, bytes] : cases) {
    SCOPED_TRACE(text);
    midiPorts().ClearSent();
    out().SendHexSysEx(1, text);
    // A list of one element: the whole text has to leave as a single message.
    EXPECT_EQ(Port(1), Strings{bytes});
  }
}

// A piece above FF spoils the whole text: 100 is 256, which fits no byte, so neither F0 nor F7 is
// sent. Blanks alone give no message, although two blanks between pieces give a 00.
TEST_F(MidiOutput, HexSysExThatStandsForNothingSendsNothing) {
  OpenPorts();
  for (const char* text : {"", "   ", "F0 100 F7"}) {
    SCOPED_TRACE(text);
    out().SendHexSysEx(0, text);
    EXPECT_TRUE(midiPorts().Sent().empty());
  }
}

// The bytes expected are the same wherever they arrive, so a row only says which of the two ports
// gets them.
struct SongSysExCase {
  const char* name;
  size_t length;
  bool sendSysEx, soundFonts, midiLse, vsti;
  uint8_t sysexMode;
  bool toPort0, toPort1;
};

// Lengths from 3 to 126 pass, both ends included, and the rows at 2 and 127 sit just outside. Mode
// 0 reaches port 0 alone, mode 1 both ports, and mode 2 none.
TEST_F(MidiOutput, SongSysExIsSentByLengthAndSettings) {
  const SongSysExCase cases[] = {
      {"2 bytes are too few", 2, true, false, false, false, 0, false, false},
      {"3 bytes are sent", 3, true, false, false, false, 0, true, false},
      {"126 bytes are sent", 126, true, false, false, false, 0, true, false},
      {"127 bytes are too many", 127, true, false, false, false, 0, false, false},
      {"not while SysEx is off", 10, false, false, false, false, 0, false, false},
      {"not to the synthesizer", 10, true, true, false, false, 0, false, false},
      {"not with the synthesizer even with ports in use", 10, true, true, true, false, 0, false, false},
      {"not to the VSTi", 10, true, false, false, true, 0, false, false},
      {"mode 1 sends to every port", 10, true, false, false, false, 1, true, true},
      {"another mode sends nowhere", 10, true, false, false, false, 2, false, false},
  };
  OpenPorts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().SendSYSEX = c.sendSysEx;
    S().SoundFonts = c.soundFonts;
    S().MidiLse = c.midiLse;
    S().Vstiout = c.vsti;
    S().SysexMode = c.sysexMode;
    // The filler is framed by F0 and F7 at every length, down to a bare "F0 F7" for 2, so a
    // refused row can only be due to its length or the settings.
    std::string bytes(c.length, '\x11');
    bytes.front() = '\xF0';
    bytes.back() = '\xF7';
    midiPorts().ClearSent();
    out().SendSongSysEx(bytes);
    // The record holds unsigned bytes, while a char such as '\xF0' may be negative, so the text is
    // converted before it is compared.
    const std::vector<uint8_t> expected(bytes.begin(), bytes.end());
    using Sent = std::vector<std::vector<uint8_t>>;
    EXPECT_EQ(midiPorts().SentTo(0), c.toPort0 ? Sent{expected} : Sent{});
    EXPECT_EQ(midiPorts().SentTo(1), c.toPort1 ? Sent{expected} : Sent{});
  }
}

// ---- Resets ----

TEST_F(MidiOutput, EachResetModeSendsItsMessageAsThePortOpens) {
  // nullptr stands for a mode without a message. The port still has to open then, since opening
  // does not depend on there being something to send.
  const std::pair<int, const char*> cases[] = {
      {0, "F0 41 10 42 12 40 00 7F 00 41 F7"},
      {1, "F0 7E 7F 09 01 F7"},
      {2, "F0 43 10 4C 00 00 7E 00 F7"},
      {3, "F0 7E 7F 09 03 F7"},
      {4, "F0 7E 7F 09 02 F7"},
      {5, "F0 7E 7F 09 00 F7"},
      {6, nullptr},
      {255, nullptr},
  };
  S().ResetGSBeforeSong = true;
  out().CountMidiOutputs();
  for (const auto& [mode, message] : cases) {
    SCOPED_TRACE(mode);
    S().ResetMode = static_cast<uint8_t>(mode);
    // The reset goes out while the port opens, so each mode needs a fresh opening. The record is
    // cleared after the closing, which leaves only what the opening sends.
    out().CloseAllMidiOutputs();
    midiPorts().ClearSent();
    out().OpenMidiOutput(1);
    EXPECT_EQ(out().MidiOutputState(1), "OPEN");
    EXPECT_EQ(Port(1), message ? Strings{message} : Strings{});
  }
}

TEST_F(MidiOutput, NoResetOnOpenWhenTheSettingIsOff) {
  out().CountMidiOutputs();
  out().OpenMidiOutput(0);
  EXPECT_EQ(out().MidiOutputState(0), "OPEN");
  EXPECT_TRUE(midiPorts().Sent().empty());
}

// ResetGSBeforeSong is off here: it governs the reset on opening, not this explicit call.
TEST_F(MidiOutput, ResetToAllPortsGoesInPortOrder) {
  OpenPorts();
  S().ResetMode = 1;
  out().SendResetAllPorts();
  // The common record is read because the lists of single ports would lose the order between them.
  const auto sent = midiPorts().Sent();
  // The indexes below need two entries, so the test stops here if there are fewer.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].port, 0);
  EXPECT_EQ(sent[1].port, 1);
  EXPECT_EQ(HexBytes(sent[1].bytes), "F0 7E 7F 09 01 F7");
}

// ---- Opening, closing and listing ----

TEST_F(MidiOutput, OpeningPausesForEachPortAndSkipsOpenOnes) {
  // Two ports at 20 ms each make the 40 ms expected below. The second call must leave the clock,
  // the open counts and the record as they were.
  S().ResetGSBeforeSong = true;
  out().CountMidiOutputs();
  const double start = clock().NowMs();
  engine().OpenMidiOutputs();
  EXPECT_EQ(clock().NowMs() - start, 40);
  EXPECT_EQ(midiPorts().OpenCount(0), 1);
  EXPECT_EQ(midiPorts().OpenCount(1), 1);
  EXPECT_EQ(midiPorts().Sent().size(), 2u);  // one reset each

  engine().OpenMidiOutputs();  // both open: no second open, no reset, no pause
  EXPECT_EQ(clock().NowMs() - start, 40);
  EXPECT_EQ(midiPorts().OpenCount(0), 1);
  EXPECT_EQ(midiPorts().Sent().size(), 2u);
}

// Port 1 refuses, yet its 20 ms still count towards the 40. Its state must stay CLOSE and it must
// get no reset, while port 0 opens as usual.
TEST_F(MidiOutput, APortThePlatformRefusesStaysClosedWithoutAReset) {
  S().ResetGSBeforeSong = true;
  midiPorts().RefuseOpen(1);
  out().CountMidiOutputs();
  const double start = clock().NowMs();
  engine().OpenMidiOutputs();
  EXPECT_EQ(clock().NowMs() - start, 40);  // the pause happens after a refused open too
  EXPECT_EQ(out().MidiOutputState(0), "OPEN");
  EXPECT_EQ(out().MidiOutputState(1), "CLOSE");
  EXPECT_TRUE(midiPorts().SentTo(1).empty());
}

// A count of zero does not skip the opening. The 20 ms, the pause of one port, show that port 0
// was tried, and it stays closed because there is no such port.
TEST_F(MidiOutput, PortZeroIsTriedWhenNoPortIsCounted) {
  midiPorts().SetPortNames({});
  out().CountMidiOutputs();
  const double start = clock().NowMs();
  engine().OpenMidiOutputs();
  EXPECT_EQ(clock().NowMs() - start, 20);
  EXPECT_EQ(out().MidiOutputState(0), "CLOSE");
}

// With the synthesizer on and MidiLse off, neither closing nor opening touches the ports. The
// first close therefore leaves port 0 open, and only the one made with SoundFonts off takes
// effect. The later opening adds no pause and leaves the open count at the 1 from OpenPorts.
TEST_F(MidiOutput, SynthesizerAloneLeavesThePortsAlone) {
  OpenPorts();
  S().SoundFonts = true;
  S().MidiLse = false;
  out().CloseAllMidiOutputs();
  EXPECT_TRUE(midiPorts().IsOpen(0));
  S().SoundFonts = false;
  out().CloseAllMidiOutputs();
  EXPECT_FALSE(midiPorts().IsOpen(0));
  S().SoundFonts = true;
  const double start = clock().NowMs();
  engine().OpenMidiOutputs();
  EXPECT_EQ(clock().NowMs(), start);
  EXPECT_EQ(midiPorts().OpenCount(0), 1);
  EXPECT_EQ(out().MidiOutputState(0), "CLOSE");
}

// The state kept by newMIDI and the platform's port are checked separately, since they could
// disagree.
TEST_F(MidiOutput, ClosingMarksEveryPortClosed) {
  OpenPorts();
  out().CloseAllMidiOutputs();
  for (int port : {0, 1}) {
    EXPECT_EQ(out().MidiOutputState(port), "CLOSE");
    EXPECT_FALSE(midiPorts().IsOpen(port));
  }
  out().SendShortMessage(0x90, 1, 1);
  // OpenPorts emptied the record, so this covers the closing too: it sends nothing itself.
  EXPECT_TRUE(midiPorts().Sent().empty());
}

// Port 1 was opened while two ports were counted, and the new count is 1. A close that stopped at
// the current count would leave it open.
TEST_F(MidiOutput, APortLeftBeyondASmallerCountIsClosedToo) {
  OpenPorts();
  midiPorts().SetPortNames({"Port A"});
  out().CountMidiOutputs();
  out().CloseAllMidiOutputs();
  EXPECT_FALSE(midiPorts().IsOpen(1));
  EXPECT_EQ(out().MidiOutputState(1), "CLOSE");
}

// The switches are set before OpenPorts, because with the synthesizer on it is MidiLse that keeps
// the ports in use. One call then has to close ports, stream and input.
TEST_F(MidiOutput, CloseMidiOutputsAlsoClosesTheSynthesizerStreamAndInput) {
  S().MidiIn = 1;
  S().SoundFonts = true;
  S().MidiLse = true;
  OpenPorts();
  app().midiInput().OpenMidiInput();
  // If the input had never opened, the checks after the closing would pass without proving
  // anything.
  ASSERT_TRUE(app().midiInput().IsOpen());
  engine().CloseMidiOutputs();
  EXPECT_FALSE(midiPorts().IsOpen(0));
  EXPECT_FALSE(synth().StreamOpen());
  EXPECT_FALSE(app().midiInput().IsOpen());
  EXPECT_EQ(midiInPorts().OpenPort(), -1);
}

struct CountCase {
  int devices;
  int32_t count;
};

// With 40 devices the last port used is 31, so port 32 has to stay closed. The table numbers ports
// from 1: port 0 has number 1 and the text "1: Synth 0".
TEST_F(MidiOutput, PortsAreCountedUpTo32AndAllOpenedAndListed) {
  for (const CountCase c : {CountCase{20, 20}, CountCase{40, 32}}) {
    SCOPED_TRACE(c.devices);
    Strings names;
    for (int i = 0; i < c.devices; ++i) names.push_back("Synth " + std::to_string(i));
    midiPorts().SetPortNames(names);
    EXPECT_EQ(out().CountMidiOutputs(), c.count);
    engine().ListMidiOutputs();
    engine().OpenMidiOutputs();
    const auto& table = out().ports().deviceTable;
    for (int port = 0; port < c.count; ++port) {
      EXPECT_EQ(out().MidiOutputState(port), "OPEN") << port;
      EXPECT_EQ(table[port].number, port + 1);
      EXPECT_EQ(table[port].text, std::to_string(port + 1) + ": Synth " + std::to_string(port));
    }
    EXPECT_FALSE(midiPorts().IsOpen(32));
    // The next round needs closed ports, since open ones are skipped by the opening.
    out().CloseAllMidiOutputs();
  }
}

// The recount finds three ports and all are opened, but nothing lists them again. Entry 2 keeps
// number 0 and no text, while the entries listed earlier stay valid.
TEST_F(MidiOutput, APortPluggedInLaterIsOpenedButNotListed) {
  OpenPorts();
  midiPorts().SetPortNames({"Port A", "Port B", "New synth"});
  out().CloseAllMidiOutputs();
  out().CountMidiOutputs();
  engine().OpenMidiOutputs();
  EXPECT_EQ(out().MidiOutputState(2), "OPEN");
  EXPECT_EQ(out().ports().deviceTable[2].number, 0);
  EXPECT_EQ(out().ports().deviceTable[2].text, "");
  EXPECT_EQ(out().ports().deviceTable[1].text, "2: Port B");
}

// The tag may stand anywhere in the name and in either case, so "My lvd device" and "LVD-2" get
// the message and "Plain synth" does not. With the synthesizer on, no port gets it.
TEST_F(MidiOutput, SynthDeviceInitGoesToTaggedPortsWhateverTheirCase) {
  midiPorts().SetPortNames({"Plain synth", "My lvd device", "LVD-2"});
  OpenPorts();
  out().SendSynthDeviceInit();
  EXPECT_EQ(Port(0), Strings{});
  EXPECT_EQ(Port(1), Strings{"D7 9E 0A 3B 84 D9"});
  EXPECT_EQ(Port(2), Strings{"D7 9E 0A 3B 84 D9"});

  midiPorts().ClearSent();
  S().SoundFonts = true;
  out().SendSynthDeviceInit();
  EXPECT_TRUE(midiPorts().Sent().empty());
}

// The setting counts from 1 and the device from 0: setting 1 opens device 0, while 0 and -1 open
// none.
TEST_F(MidiOutput, MidiInputOpensTheChosenDeviceOnly) {
  for (const auto& [setting, open] : {std::pair{-1, -1}, std::pair{0, -1}, std::pair{1, 0}}) {
    SCOPED_TRACE(setting);
    app().midiInput().CloseMidiInput();
    S().MidiIn = setting;
    app().midiInput().OpenMidiInput();
    EXPECT_EQ(midiInPorts().OpenPort(), open);
  }
}

// ---- Notes off and panic ----

TEST_F(MidiOutput, ReleaseAllNotesGoesNoteByNoteThenChannel) {
  OpenPorts();
  NoteOnTable& notes = engine().noteOnTable();
  // A mark is stored by channel, from 1, and note number. -1 is the usual mark.
  notes.At(1, 60) = -1;
  notes.At(2, 60) = -1;
  notes.At(1, 62) = 5;  // any nonzero mark counts
  engine().ReleaseAllNotes();
  // The note is the outer order and the channel the inner one, so note 60 (3C) is released on
  // channels 1 and 2 before note 62 (3E) on channel 1.
  EXPECT_EQ(Port(0), (Strings{"90 3C 00", "91 3C 00", "90 3E 00"}));
  EXPECT_FALSE(notes.IsOn(1, 60) || notes.IsOn(2, 60) || notes.IsOn(1, 62));
}

TEST_F(MidiOutput, AllNotesOffEndsWithSoundOffInMode1Only) {
  OpenPorts();
  S().ModalitaNoteOff = 0;
  engine().AllNotesOff();
  EXPECT_EQ(Port(0), Strings{});

  S().ModalitaNoteOff = 1;
  engine().noteOnTable().At(3, 64) = -1;
  engine().AllNotesOff();
  // Channel 3 and note 64 give "92 40 00", which has to precede the sixteen all-sound-off
  // messages, B0 to BF with controller 78.
  Strings expected{"92 40 00"};
  for (int ch = 0; ch < 16; ++ch) expected.push_back(HexBytes({static_cast<uint8_t>(0xB0 + ch), 0x78, 0x00}));
  EXPECT_EQ(Port(0), expected);
}

TEST_F(MidiOutput, PanicSilencesThenReopensWhatItClosed) {
  S().ResetGSBeforeSong = true;
  S().ResetMode = 1;
  // Mode 0 keeps the all-sound-offs out of the record, leaving only the note-off and the resets to
  // compare.
  S().ModalitaNoteOff = 0;
  S().SoundFonts = true;
  S().MidiLse = true;
  S().MidiIn = 1;
  OpenPorts();
  app().midiInput().OpenMidiInput();
  engine().noteOnTable().At(1, 60) = -1;

  engine().MidiPanic();

  EXPECT_EQ(Port(0), (Strings{"90 3C 00", "F0 7E 7F 09 01 F7"}));  // note off, then the reset on reopening
  EXPECT_EQ(Port(1), Strings{"F0 7E 7F 09 01 F7"});
  // One opening by OpenPorts and one by the panic.
  EXPECT_EQ(midiPorts().OpenCount(0), 2);
  EXPECT_TRUE(midiPorts().IsOpen(0) && midiPorts().IsOpen(1));
  EXPECT_TRUE(synth().StreamOpen());
  EXPECT_EQ(midiInPorts().OpenPort(), 0);
}

// The input is chosen in the settings but was not open, and the panic brings back only what it
// found open.
TEST_F(MidiOutput, PanicLeavesClosedInputClosed) {
  S().MidiIn = 1;
  OpenPorts();
  engine().MidiPanic();
  EXPECT_EQ(midiInPorts().OpenPort(), -1);
  EXPECT_TRUE(midiPorts().IsOpen(0));
}

}  // namespace
