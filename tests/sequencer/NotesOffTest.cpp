// The notes-off family: what each routine sends for the notes the table marks, in which order,
// and that every mark it handles is cleared, whatever the ports did with the messages.
#include <gtest/gtest.h>

#include <functional>

#include "support/RecordedDisplay.h"
#include "support/SequencerFixture.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"

namespace {

using Notes = std::vector<std::pair<int, int>>;

// A row marks its notes, runs one routine and compares both the messages and the marks that
// remain.
struct NotesOffCase {
  const char* name;
  uint8_t modalitaNoteOff;
  Notes marked;
  std::function<void(MidiEngine&)> run;
  Strings sent;
  // Marks the routine must not touch, such as channel 4's when only channel 3 is silenced.
  Notes left;
};

Strings SixteenSoundOffs() {
  Strings out;
  for (int ch = 0; ch < 16; ++ch) out.push_back(HexBytes({static_cast<uint8_t>(0xB0 + ch), 0x78, 0x00}));
  return out;
}

// The first list is taken by value, so the caller's own is not changed.
Strings Concat(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class NotesOff : public SequencerFixture {};

// Note-offs go by ascending note: for {16, 127} and {10, 0}, "99 00 00" comes before "9F 7F 00",
// although channel 16 was marked first. ModalitaNoteOff 1 makes ChannelNotesOff send one
// all-sound-off in place of the note-offs, while AllNotesOff adds sixteen after them.
TEST_F(NotesOff, EachRoutineSendsForTheMarkedNotesInItsOrder) {
  // Notes 40, 64 and 100 are 28, 40 and 64 in the messages. Channel 4 shares note 64, so a routine
  // that cleared by note alone would be caught.
  const Notes threeOnChannel3 = {{3, 40}, {3, 64}, {3, 100}, {4, 64}};
  const NotesOffCase cases[] = {
      {"channel notes-off with all-sound-off: one message, no note-off", 1, threeOnChannel3,
       [](MidiEngine& m) { m.ChannelNotesOff(3); }, {"B2 78 00"}, {{4, 64}}},
      {"channel notes-off one by one: three note-offs, no all-sound-off", 0, threeOnChannel3,
       [](MidiEngine& m) { m.ChannelNotesOff(3); }, {"92 28 00", "92 40 00", "92 64 00"}, {{4, 64}}},
      {"channel notes-off with nothing marked still silences the channel", 1, {},
       [](MidiEngine& m) { m.ChannelNotesOff(16); }, {"BF 78 00"}, {}},
      {"releasing a channel sends its note-offs whatever the mode", 1, threeOnChannel3,
       [](MidiEngine& m) { m.ReleaseChannelNotes(3); }, {"92 28 00", "92 40 00", "92 64 00"}, {{4, 64}}},
      {"release all goes note by note, channels ascending within a note", 1, {{1, 60}, {2, 60}, {1, 62}},
       [](MidiEngine& m) { m.ReleaseAllNotes(); }, {"90 3C 00", "91 3C 00", "90 3E 00"}, {}},
      {"all notes off with nothing marked: sixteen all-sound-offs", 1, {},
       [](MidiEngine& m) { m.AllNotesOff(); }, SixteenSoundOffs(), {}},
      {"all notes off with nothing marked, one by one: nothing", 0, {},
       [](MidiEngine& m) { m.AllNotesOff(); }, {}, {}},
      {"all notes off: note-offs first, then the all-sound-offs", 1, {{16, 127}, {10, 0}},
       [](MidiEngine& m) { m.AllNotesOff(); }, Concat({"99 00 00", "9F 7F 00"}, SixteenSoundOffs()), {}},
      {"all notes off one by one sends note-offs only", 0, {{5, 1}},
       [](MidiEngine& m) { m.AllNotesOff(); }, {"94 01 00"}, {}},
      {"sound off of one channel", 0, {{7, 50}}, [](MidiEngine& m) { m.SoundOffChannel(7); }, {"B6 78 00"}, {{7, 50}}},
      {"a channel outside 1..16 is left alone", 1, {{1, 60}}, [](MidiEngine& m) { m.ChannelNotesOff(17); }, {},
       {{1, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().ModalitaNoteOff = c.modalitaNoteOff;
    for (const auto& [channel, note] : c.marked) engine().noteOnTable().At(channel, note) = -1;
    c.run(engine());
    EXPECT_EQ(Messages(), c.sent);
    EXPECT_EQ(Marked(), c.left);
    // Some rows leave marks on purpose, and these would show up in the next row's result.
    for (int ch = 1; ch <= 16; ++ch)
      for (int n = 0; n < 128; ++n) engine().noteOnTable().At(ch, n) = 0;
    ClearSent();
  }
}

// Both notes are released by one call, yet each message goes to the port of its own channel: port
// 0 for channel 1 and port 1 for channel 2.
TEST_F(NotesOff, NoteOffsFollowTheirChannelsPort) {
  app().channelOverrides().Channel(2).OutputPort = 1;
  Mark({{1, 60}, {2, 60}});
  engine().ReleaseAllNotes();
  EXPECT_EQ(SentWithPorts(), (Strings{"0: 90 3C 00", "1: 91 3C 00"}));
}

// With the ports closed no message gets through, but a mark that stayed would keep the note listed
// as sounding. Both the routine for all channels and the one for a single channel must clear
// theirs.
TEST_F(NotesOff, MarksAreClearedEvenWhenNoPortTakesTheMessages) {
  app().newMidi().CloseAllMidiOutputs();
  Mark({{1, 60}, {9, 33}, {16, 0}});
  engine().AllNotesOff();
  Mark({{3, 3}});
  engine().ChannelNotesOff(3);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Marked().empty());
}

TEST_F(NotesOff, ChannelLightsAndLevelMetersGoDark) {
  RecordedDisplay shown(engine());
  // Every channel starts lit, so one that the reset skipped would show.
  for (int ch = 1; ch <= 16; ++ch) engine().channelRuntime().Channel(ch).Active = -1;
  engine().ResetChannelMeters();
  for (int ch = 1; ch <= 16; ++ch) EXPECT_EQ(engine().channelRuntime().Channel(ch).Active, 0) << ch;
  // One notice covers both meters, so exactly one is expected and not one for each channel.
  EXPECT_EQ(shown.meterResets, 1) << "both level meters shown at 0";
}

}  // namespace
