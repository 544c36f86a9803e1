// The channel rules of the MIDI export: which messages a channel message of the song becomes,
// from the writer's arguments and a snapshot of the channel state.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "songtools/ExportChannelRules.h"

namespace {

// Runs a table of single channel messages through the export rules and compares what comes out as
// hex text. A case starts from neutral settings, its own function then changes the arguments or
// the channel state, and the rules are applied once to its message. The hex helper prints three
// bytes for a message of either length, so a program change ends in 00, and it joins several
// messages with commas in the order they would be written.
std::string Hex(const ExportMessages& out) {
  std::string s;
  // The longest piece is a separator and three hex bytes, as in ", C1 19 00": ten characters and
  // the terminator.
  char part[12];
  for (int k = 0; k < out.count; ++k) {
    const ShortMessage& m = out.message[static_cast<size_t>(k)];
    std::snprintf(part, sizeof part, "%s%02X %02X %02X", k ? ", " : "", m.status, m.data1, m.data2);
    s += part;
  }
  return s;
}

// Arrays are indexed by channel number from 1 to 16, so slot 0 stays unused. Other arguments keep
// their defaults until a case changes them.
ExportChannelArguments EveryChannelToItself() {
  ExportChannelArguments a;
  for (int ch = 1; ch <= 16; ++ch) {
    a.outputChannel[static_cast<size_t>(ch)] = static_cast<uint8_t>(ch);
    a.channelSelected[static_cast<size_t>(ch)] = true;
  }
  return a;
}

struct RuleCase {
  const char* name;
  // The low half of the status byte counts channels from 0, while the arrays count from 1: 0x92 is
  // channel 3 and reads slot 3.
  ShortMessage message;
  // Must hold a function even when a case changes nothing, because the loop calls it
  // unconditionally and an empty std::function throws.
  std::function<void(ExportChannelArguments&, ExportChannelState&)> set;
  const char* written;  // the messages as hex, "" for none
};

}  // namespace

TEST(ExportChannelRules, GiveTheMessagesOfTheirEdgeCases) {
  // Worked numbers for the scaled values: a channel volume scales controller 7 against the base of
  // 75, so 100 * 50 / 75 gives 67, hex 43, and 100 * 120 / 75 = 160 is held at 127. Dynamics add
  // their distance from 64 to the velocity: 100 + 74 - 64 = 110, hex 6E, and 100 + 10 - 64 = 46,
  // hex 2E. A velocity of 0 is left alone, since it means note-off.
  const RuleCase cases[] = {
      {"channel 3 to 5: note-on", {0x92, 60, 100}, [](auto& a, auto&) { a.outputChannel[3] = 5; }, "94 3C 64"},
      {"channel 3 to 5: program change", {0xC2, 7, 0}, [](auto& a, auto&) { a.outputChannel[3] = 5; }, "C4 07 00"},
      {"transpose and key offset move a note", {0x90, 60, 100},
       [](auto& a, auto& s) { a.transpose = 2; s.channel[1].keyOffset = -1; }, "90 3D 64"},
      {"and its note-off", {0x80, 60, 0}, [](auto& a, auto& s) { a.transpose = 2; s.channel[1].keyOffset = -1; },
       "80 3D 00"},
      {"not a drum note of channel 10", {0x99, 60, 100},
       [](auto& a, auto& s) { a.transpose = 2; s.channel[10].keyOffset = -1; }, "99 3C 64"},
      {"nor of the second drum channel", {0x9A, 60, 100},
       [](auto& a, auto& s) { a.transpose = 2; s.channel[11].keyOffset = -1; s.secondDrumChannel = 11; },
       "9A 3C 64"},
      {"a control change keeps its data 1", {0xB0, 60, 100}, [](auto& a, auto&) { a.transpose = 2; }, "B0 3C 64"},
      {"a channel not selected writes nothing", {0xC0, 5, 0}, [](auto& a, auto&) { a.channelSelected[1] = false; }, ""},
      {"volume at the base volume", {0xB0, 7, 100}, [](auto&, auto& s) { s.channel[1].volume = 75; }, "B0 07 64"},
      {"volume 50 of base 75", {0xB0, 7, 100}, [](auto&, auto& s) { s.channel[1].volume = 50; }, "B0 07 43"},
      {"volume 120 reaches 127", {0xB0, 7, 100}, [](auto&, auto& s) { s.channel[1].volume = 120; }, "B0 07 7F"},
      {"as recorded the volume stays", {0xB0, 7, 100},
       [](auto& a, auto& s) { a.asRecorded = true; s.channel[1].volume = 50; }, "B0 07 64"},
      {"override program with its bank", {0xC1, 3, 0},
       [](auto&, auto& s) { s.channel[2] = {100, true, 25, 8, 0, 64, 0}; }, "B1 00 08, B1 20 00, C1 19 00"},
      {"override user sound 3", {0xC1, 3, 0},
       [](auto&, auto& s) { s.channel[2] = {100, true, 130, 8, 0, 64, 0}; s.userSoundProgram[3] = 44; }, "C1 2C 00"},
      {"override user kit 3 on channel 10", {0xC9, 0, 0},
       [](auto&, auto& s) {
         // Override programs above 127 pick a user entry, here 130 - 127 = 3. The two tables hold
         // different programs, so the 19 hex expected, which is 25, can only come from the kit
         // table.
         s.channel[10] = {100, true, 130, 0, 0, 64, 0};
         s.userSoundProgram[3] = 44;
         s.userKitProgram[3] = 25;
       },
       "C9 19 00"},
      {"an override past the user sounds keeps the song's program", {0xC1, 3, 0},
       [](auto&, auto& s) { s.channel[2] = {100, true, 254, 8, 0, 64, 0}; }, "C1 03 00"},
      {"no override, the song's program", {0xC1, 3, 0}, [](auto&, auto& s) { s.channel[2].program = 25; }, "C1 03 00"},
      {"as recorded the override is not applied", {0xC1, 3, 0},
       [](auto& a, auto& s) { a.asRecorded = true; s.channel[2] = {100, true, 25, 8, 0, 64, 0}; }, "C1 03 00"},
      {"dynamics 74", {0x90, 60, 100}, [](auto&, auto& s) { s.channel[1].dynamics = 74; }, "90 3C 6E"},
      {"dynamics 10", {0x90, 60, 100}, [](auto&, auto& s) { s.channel[1].dynamics = 10; }, "90 3C 2E"},
      {"dynamics 100", {0x90, 60, 100}, [](auto&, auto& s) { s.channel[1].dynamics = 100; }, "90 3C 7F"},
      {"velocity 0 stays 0", {0x90, 60, 0}, [](auto&, auto& s) { s.channel[1].dynamics = 100; }, "90 3C 00"},
      {"a drum note at identity", {0x99, 38, 100}, [](auto&, auto&) {}, "99 26 64"},
      {"drum level 80, sound volume 50", {0x99, 38, 100},
       [](auto&, auto& s) {
         // Both act as percentages on the velocity: 100 * 80% * 50% = 40, hex 28.
         s.drumNoteLevel[38] = 80;
         s.soundVolume[38] = 50;
       },
       "99 26 28"},
      {"drum map and sound map", {0x99, 38, 100},
       [](auto&, auto& s) {
         // The maps are chained: note 38 becomes 40, and 40 is then looked up in the second map to
         // give 41, hex 29.
         s.drumNoteMap[38] = 40;
         s.soundMap[40] = 41;
       },
       "99 29 64"},
      {"drum rules follow the output channel", {0x90, 38, 100},
       [](auto& a, auto& s) {
         // Channel 1 is sent to 10, so the note counts as a drum: the transpose of 5 is ignored
         // and the level of 80 brings velocity 100 down to 80, hex 50.
         a.outputChannel[1] = 10;
         a.transpose = 5;
         s.drumNoteLevel[38] = 80;
       },
       "99 26 50"},
      {"drum effects mode 0 keeps the sends", {0xB9, 91, 90}, [](auto&, auto&) {}, "B9 5B 5A"},
      {"drum effects mode 1: reverb 0", {0xB9, 91, 90}, [](auto& a, auto&) { a.drumEffectsMode = 1; }, "B9 5B 00"},
      {"drum effects mode 1: chorus 0", {0xB9, 93, 90}, [](auto& a, auto&) { a.drumEffectsMode = 1; }, "B9 5D 00"},
      {"other outputs keep their sends", {0xB0, 91, 90}, [](auto& a, auto&) { a.drumEffectsMode = 1; }, "B0 5B 5A"},
      {"controller 31 as any other", {0xB0, 31, 127}, [](auto&, auto&) {}, "B0 1F 7F"},
      {"pitch bend unchanged", {0xE4, 0, 64}, [](auto&, auto&) {}, "E4 00 40"},
      {"as recorded, still moved and shifted", {0x92, 60, 100},
       [](auto& a, auto& s) {
         // The channel move and the transpose still apply, giving 94 and 60 + 1 = 61, hex 3D. The
         // dynamics do not, or the velocity would reach 127 instead of staying at 100.
         a.asRecorded = true;
         a.outputChannel[3] = 5;
         a.transpose = 1;
         s.channel[3].dynamics = 100;
       },
       "94 3D 64"},
      {"a note shifted past 127 is left out", {0x90, 60, 100}, [](auto& a, auto&) { a.transpose = 70; }, ""},
      {"and its note-off", {0x80, 60, 0}, [](auto& a, auto&) { a.transpose = 70; }, ""},
      {"a note shifted below 0 too", {0x90, 3, 100}, [](auto& a, auto&) { a.transpose = -4; }, ""},
  };
  for (const RuleCase& c : cases) {
    // Built anew for each case, so that no setting carries over to the next.
    ExportChannelArguments args = EveryChannelToItself();
    ExportChannelState state;
    // The base volume leaves controller 7 unchanged. It is set before the case's own function,
    // which may replace it.
    for (int ch = 1; ch <= 16; ++ch) state.channel[static_cast<size_t>(ch)].volume = 75;
    c.set(args, state);
    // A message left out gives a count of 0 and so an empty text, as for 60 + 70 = 130 or 3 - 4 =
    // -1, which lie outside the note range.
    EXPECT_EQ(Hex(ApplyExportChannelRules(c.message, args, state)), c.written) << c.name;
  }
}
