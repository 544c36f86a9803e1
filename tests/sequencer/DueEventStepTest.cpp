// The due-event step as one table: each row puts a few events at the start of the list, runs
// one tick on a fresh App, and compares what reached the ports and the synthesizer, then the
// state the step keeps.
#include <gtest/gtest.h>

#include <functional>

#include "support/SequencerFixture.h"
#include "app/App.h"
#include "app/Settings.h"
#include "audio/CrossfadeState.h"
#include "sequencer/DrumGroupEnable.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"
#include "synth/BankSelectTable.h"
#include "synth/UserSoundBank.h"

namespace {

// A SysEx row leaves both data bytes at 0 and puts the whole message, F0 to F7, in text. A meta
// row puts its type in data1, as 0x51 for a tempo.
struct Ev {
  uint8_t status, data1, data2;
  std::string text = {};
};

// setup may be null; it runs once the events are in the list, so it can override what the fixture
// wrote. sent is the complete output in order, so an empty list asserts that nothing went out.
// check is optional and reads the state after the tick.
struct DueEventCase {
  const char* name;
  std::function<void(App&)> setup;
  std::vector<Ev> events;
  Strings sent;  // the ports' messages, then the synthesizer's as "synth ..."
  std::function<void(App&)> check = nullptr;
};

// The two drum-part messages differ only in their ninth byte, 02 against 0F. The rows below expect
// channel 11 from the first and channel 9 from the second.
const std::string kGsDrumPart11 = ByteString({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x02, 0x0F, 0xF7});
const std::string kGsDrumPart9 = ByteString({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x0F, 0x0F, 0xF7});
const std::string kGsReset = ByteString({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});

// Channels count from 1 in these helpers, while the low four bits of a status byte count from 0:
// an event with status 0x92 belongs to Ch(app, 3).
ChannelOverride& Ch(App& app, int channel) { return app.channelOverrides().Channel(channel); }
ChannelRuntime& Run(App& app, int channel) { return app.midi().channelRuntime().Channel(channel); }
bool IsOn(App& app, int channel, int note) { return app.midi().noteOnTable().IsOn(channel, note); }
// The fade table is indexed from 0, unlike the tables behind the helpers above, hence the minus 1.
void Fade(App& app, int channel, double scale) { app.crossfade().ChannelFadeScale[channel - 1] = scale; }

// Rows do not build on each other, so a row that needs a sounding note or a lit channel must set
// that state itself. Flags such as Active, Mute and NoTranspose hold -1 for on and 0 for off.
std::vector<DueEventCase> Cases() {
  return {
      // ---- Notes ----
      {"transposition and key offset move the note",
       [](App& a) {
         // Both shifts add up: 60 + 2 - 1 = 61, sent as 3D.
         a.songSettings().MidiTransposition = 2;
         Run(a, 3).KeyOffset = -1;
       },
       {{0x92, 60, 100}}, {"92 3D 64"},
       [](App& a) {
         // The table records the note that was sent, 61, and not the 60 in the list; the matching
         // release has to find it there.
         EXPECT_TRUE(IsOn(a, 3, 61));
         EXPECT_EQ(Run(a, 3).Active, -1);
       }},
      {"the note-off clears the moved note",
       [](App& a) {
         a.songSettings().MidiTransposition = 2;
         Run(a, 3).KeyOffset = -1;
         // Stands in for the earlier note-on of the row above. The release in the list names 60
         // and must go through the same shift to clear 61, or the note would hang.
         a.midi().noteOnTable().At(3, 61) = -1;
         Run(a, 3).Active = -1;
       },
       {{0x82, 60, 0}}, {"92 3D 00"},
       [](App& a) {
         EXPECT_FALSE(IsOn(a, 3, 61));
         EXPECT_EQ(Run(a, 3).Active, 0);
       }},
      {"a channel exempt from the transposition", [](App& a) {
         a.songSettings().MidiTransposition = 2;
         Run(a, 5).NoTranspose = -1;
       },
       {{0x94, 60, 100}}, {"94 3C 64"}},
      {"a note moved outside 0..127 is not sent", [](App& a) { a.songSettings().MidiTransposition = 12; },
       {{0x90, 120, 100}}, {}, [](App& a) { EXPECT_TRUE(a.midi().noteOnTable().flags[0][120] == 0); }},
      {"note-off as a note-on with velocity 0", nullptr, {{0x83, 64, 40}}, {"93 40 00"}},
      {"note-off as it is without the optimisation", [](App& a) { a.settings().MidiOptimize = false; },
       {{0x83, 64, 40}}, {"83 40 28"}},
      {"a muted channel sends nothing but lights up", [](App& a) { Ch(a, 2).Mute = -1; },
       {{0x91, 60, 100}}, {},
       [](App& a) {
         // Active follows the song's notes even when mute holds them back, whereas the note table
         // only takes notes that went out; nothing is left to release later.
         EXPECT_EQ(Run(a, 2).Active, -1);
         EXPECT_FALSE(IsOn(a, 2, 60));
       }},

      // ---- Velocity ----
      {"fade 0.5", [](App& a) { Fade(a, 1, 0.5); }, {{0x90, 60, 100}}, {"90 3C 32"}},
      {"fade 0.5 and offset 54", [](App& a) {
         // The offset is centred on 64 and applied after the fade: 100 * 0.5 = 50, then 50 + 54 -
         // 64 = 40, sent as 28.
         Fade(a, 1, 0.5);
         Ch(a, 1).Mdl = 54;
       },
       {{0x90, 60, 100}}, {"90 3C 28"}},
      {"fade 0.5 and offset 10: velocity 0 clears the note", [](App& a) {
         // 50 + 10 - 64 = -4, which is held at 0. A note-on with velocity 0 is a release, so the
         // step must treat the note as ended.
         Fade(a, 1, 0.5);
         Ch(a, 1).Mdl = 10;
         // Marks the note as sounding beforehand, so that the check can see the flag being
         // cleared.
         a.midi().noteOnTable().At(1, 60) = -1;
       },
       {{0x90, 60, 100}}, {"90 3C 00"},
       [](App& a) {
         EXPECT_FALSE(IsOn(a, 1, 60));
         EXPECT_EQ(Run(a, 1).Active, 0);
       }},
      {"halves go to the even neighbour", [](App& a) { Fade(a, 1, 0.5); },
       {{0x90, 60, 101}, {0x90, 61, 103}}, {"90 3C 32", "90 3D 34"}},
      {"a velocity scaled past a byte fails the event", [](App& a) { Fade(a, 1, 3.0); },
       {{0x90, 60, 100}, {0x90, 61, 40}}, {"90 3D 78"},
       [](App& a) {
         // 100 * 3.0 = 300 does not fit a byte, so the first note leaves no message and no flag.
         // The tick goes on to the next event: 40 * 3.0 = 120, sent as 78.
         EXPECT_FALSE(IsOn(a, 1, 60));
         EXPECT_TRUE(IsOn(a, 1, 61));
       }},
      {"an offset that takes the sum past a byte fails the event", [](App& a) { Ch(a, 1).Mdl = 200; },
       {{0x90, 60, 100}}, {}, [](App& a) { EXPECT_FALSE(IsOn(a, 1, 60)); }},
      {"an offset above 64 is capped at 127", [](App& a) { Ch(a, 1).Mdl = 100; }, {{0x90, 60, 100}}, {"90 3C 7F"}},
      {"the compressor lifts and caps, and leaves 0", [](App& a) {
         a.midi().playState().VelocityCompressor.Set();
         // These two names differ only in the case of their last letter. MidiCompM is the lower
         // bound, which lifts 20 to 50, and MidiCompm the upper, which cuts 120 to 100. Velocity 0
         // stays out of it, since lifting it would turn a release into a sounding note.
         a.settings().MidiCompM = 50;
         a.settings().MidiCompm = 100;
       },
       {{0x90, 60, 20}, {0x90, 61, 120}, {0x90, 62, 0}}, {"90 3C 32", "90 3D 64", "90 3E 00"}},
      {"the level peak follows the channel's volume", [](App& a) { Ch(a, 1).VolumeLevel = 50; },
       {{0x90, 60, 100}, {0x90, 61, 40}}, {"90 3C 64", "90 3D 28"},
       [](App& a) { EXPECT_EQ(a.midi().MidiLevelPeak(), 50); }},

      // ---- Drums ----
      {"a drum note through the part map into a muted group", [](App& a) {
         // The map turns note 38 into 40, sent as 28. The muted group brings the velocity down to
         // 0 but does not suppress the messages.
         a.drumParts().map[38] = 40;
         a.drumGroupEnable().Group[1] = 0;
       },
       {{0x99, 38, 100}, {0x99, 38, 100}}, {"99 28 00", "99 28 00", "99 28 00"},
       [](App& a) {
         // The note table goes by the mapped note, 40, while the hit flags go by the song's own
         // note, 38. The flag is set although the velocity sent was 0.
         EXPECT_TRUE(IsOn(a, 10, 40));
         EXPECT_EQ(a.midi().DrumHitFlags()[38], 0xFF);
         EXPECT_EQ(a.midi().DrumHitFlags()[40], 0);
         EXPECT_EQ(Run(a, 10).Active, 0);
       }},
      {"a drum part's level, halves to even", [](App& a) { a.drumParts().level[38] = 50; },
       {{0x99, 38, 101}}, {"99 26 32"}},
      {"a user kit's note sound and volume", [](App& a) {
         // Two maps follow each other: 38 becomes 40 through the part map, then 41 (29) through
         // the kit's sound map. The volume is a percentage read at 40, so 100 becomes 50. The
         // release takes the same path, and the note table keeps the middle number, 40.
         Ch(a, 10).Program = 130;
         a.drumParts().map[38] = 40;
         a.userSounds().liveSoundMap[40] = 41;
         a.userSounds().liveVolume[40] = 50;
       },
       {{0x99, 38, 100}, {0x89, 38, 64}}, {"99 29 32", "99 29 00"},
       [](App& a) { EXPECT_FALSE(IsOn(a, 10, 40)); }},
      {"the kit's sound map also plays under a General MIDI kit, at full volume", [](App& a) {
         // No program is set here, and the sound map still applies: 42 goes out as 44 (2C). The
         // volume of 50 does not, so the velocity stays 100 (64).
         a.userSounds().liveSoundMap[42] = 44;
         a.userSounds().liveVolume[42] = 50;
       },
       {{0x99, 42, 100}}, {"99 2C 64"}},
      {"a drum note-off without the optimisation", [](App& a) { a.settings().MidiOptimize = false; },
       {{0x89, 38, 64}}, {"89 26 40"}},
      {"a muted drum channel", [](App& a) { Ch(a, 10).Mute = -1; }, {{0x99, 38, 100}}, {},
       [](App& a) {
         // The reverse of the muted group above: a muted channel sets no hit flag but lights
         // Active.
         EXPECT_EQ(a.midi().DrumHitFlags()[38], 0);
         EXPECT_EQ(Run(a, 10).Active, -1);
       }},
      {"the second drum channel skips the transposition", [](App& a) { a.songSettings().MidiTransposition = 2; },
       {{0xF0, 0, 0, kGsDrumPart11}, {0x9A, 60, 100}, {0x9B, 60, 100}},
       {"F0 41 10 42 12 40 1A 15 02 0F F7", "9A 3C 64", "9B 3E 64"},
       [](App& a) { EXPECT_EQ(a.midi().SecondDrumChannel(), 11); }},
      {"channel 9 as drums, told to the synthesizer", [](App& a) { a.settings().SoundFonts = true; },
       {{0xF0, 0, 0, kGsDrumPart9}}, {},
       [](App& a) {
         // With SoundFonts on, the message itself reaches neither the ports nor the synthesizer's
         // message list; the drum channel arrives as a separate call, which the recording
         // synthesizer notes. The cast is to a reference, so another kind of synthesizer would
         // throw here instead of giving null.
         EXPECT_EQ(a.midi().SecondDrumChannel(), 9);
         EXPECT_EQ(dynamic_cast<RecordingSynthOut&>(a.synth()).DrumChannels(), (std::vector<std::pair<int, bool>>{{9, true}}));
       }},

      // ---- Controllers ----
      {"volume scaled by channel and song volume, the song's value kept", [](App& a) {
         // Both levels are percentages: 100 * 80% * 50% = 40, sent as 28. LastVolume keeps the
         // unscaled 100.
         Ch(a, 1).VolumeLevel = 80;
         a.songSettings().SongVolume = 50;
       },
       {{0xB0, 7, 100}}, {"B0 07 28"}, [](App& a) { EXPECT_EQ(Run(a, 1).LastVolume, 100); }},
      {"a volume scaled past a byte is kept but not sent", [](App& a) { Ch(a, 1).VolumeLevel = 255; },
       {{0xB0, 7, 127}}, {}, [](App& a) { EXPECT_EQ(Run(a, 1).LastVolume, 127); }},
      {"an overridden pan keeps the stored one", [](App& a) {
         // The override belongs to one channel: channel 1 drops the song's 99 and keeps 20, while
         // channel 2 stores and sends 98 (62).
         Ch(a, 1).PanOverride = -1;
         Ch(a, 1).Pan = 20;
       },
       {{0xB0, 10, 99}, {0xB1, 10, 98}}, {"B1 0A 62"},
       [](App& a) {
         EXPECT_EQ(Ch(a, 1).Pan, 20);
         EXPECT_EQ(Ch(a, 2).Pan, 98);
       }},
      {"channel 10's reverb is kept from the synthesizer in drum-effects mode", [](App& a) {
         // Storing and sending are separate here. Channel 10's reverb and chorus are still
         // recorded although neither is sent, while channel 9's reverb passes as usual.
         a.settings().SoundFonts = true;
         a.settings().Drmeffmode = 1;
       },
       {{0xB9, 91, 50}, {0xB8, 91, 51}, {0xB9, 93, 52}}, {"synth B8 5B 33"},
       [](App& a) {
         EXPECT_EQ(Ch(a, 10).Reverb, 50);
         EXPECT_EQ(Ch(a, 10).Chorus, 52);
       }},
      {"sound controllers are stored and sent", nullptr,
       {{0xB0, 74, 10}, {0xB0, 71, 11}, {0xB0, 73, 12}, {0xB0, 72, 13}, {0xB0, 75, 14}, {0xB0, 76, 15}, {0xB0, 77, 16}},
       {"B0 4A 0A", "B0 47 0B", "B0 49 0C", "B0 48 0D", "B0 4B 0E", "B0 4C 0F", "B0 4D 10"},
       [](App& a) {
         // The seven events carry the distinct values 10 to 16, so two swapped controllers would
         // show. The numbers are not in the order of the fields: 73 is attack, 72 release and 75
         // decay.
         const ChannelOverride& c = Ch(a, 1);
         EXPECT_EQ(c.Cutoff, 10);
         EXPECT_EQ(c.Resonance, 11);
         EXPECT_EQ(c.Attack, 12);
         EXPECT_EQ(c.Release, 13);
         EXPECT_EQ(c.Decay, 14);
         EXPECT_EQ(c.VibratoRate, 15);
         EXPECT_EQ(c.VibratoDepth, 16);
       }},
      {"bank bytes the bank window forces are dropped", [](App& a) {
         // Each channel forces a different part: channel 1 its MSB (controller 0), channel 2 its
         // LSB (controller 32), and channel 3 both, through its program override. A dropped byte
         // is not stored either.
         a.bankSelect().channel[1].useMsb = -1;
         a.bankSelect().channel[2].useLsb = -1;
         Ch(a, 3).ProgramOverride = -1;
       },
       {{0xB0, 0, 5}, {0xB0, 32, 6}, {0xB1, 0, 7}, {0xB1, 32, 8}, {0xB2, 0, 9}, {0xB2, 32, 10}},
       {"B0 20 06", "B1 00 07"},
       [](App& a) {
         EXPECT_EQ(Ch(a, 1).BankMsb, 0);
         EXPECT_EQ(Ch(a, 1).BankLsb, 6);
         EXPECT_EQ(Ch(a, 2).BankMsb, 7);
         EXPECT_EQ(Ch(a, 3).BankMsb, 0);
       }},
      {"unknown controllers are dropped on request, known ones never", [](App& a) { a.settings().SelMidiCTRL = true; },
       {{0xB0, 12, 5}, {0xB0, 98, 1}, {0xB0, 64, 127}}, {"B0 62 01", "B0 40 7F"}},
      {"unknown controllers pass by default", nullptr, {{0xB0, 12, 5}}, {"B0 0C 05"}},

      // ---- Programs ----
      {"a program change resends the forced banks first", [](App& a) {
         // The forced bank is channel 2's, yet the program change is on channel 1: the resend
         // covers other channels as well as the event's own. It has to come first, because a bank
         // select takes effect with the program change that follows it.
         a.bankSelect().channel[2].useMsb = -1;
         a.bankSelect().channel[2].msb = 3;
       },
       {{0xC0, 7, 0}}, {"B1 00 03", "C0 07"}, [](App& a) { EXPECT_EQ(Ch(a, 1).Program, 7); }},
      {"an overridden program is dropped", [](App& a) {
         Ch(a, 2).ProgramOverride = -1;
         Ch(a, 2).Program = 40;
       },
       {{0xC1, 5, 0}}, {}, [](App& a) { EXPECT_EQ(Ch(a, 2).Program, 40); }},
      {"a drum program goes through the kit table", [](App& a) { a.settings().DedavuDrm = true; },
       {{0xC9, 10, 0}}, {"B9 00 00", "B9 20 00", "C9 08"}, [](App& a) { EXPECT_EQ(Ch(a, 10).Program, 8); }},

      // ---- Pressure, SysEx, tempo and the rest ----
      {"pressure and pitch bend pass, key pressure never", nullptr,
       {{0xA0, 60, 10}, {0xD0, 50, 0}, {0xE0, 0, 64}}, {"D0 32", "E0 00 40"}},
      {"light events drop pressure and pitch bend", [](App& a) { a.settings().LightEvent = 1; },
       {{0xA0, 60, 10}, {0xD0, 50, 0}, {0xE0, 0, 64}}, {}},
      {"reset messages of the song are dropped on request", [](App& a) { a.settings().Ignorereset = true; },
       {{0xF0, 0, 0, kGsReset}, {0xF0, 0, 0, ByteString({0xF0, 0x7E, 0x7F, 0x09, 0x07, 0xF7})}},
       {"F0 7E 7F 09 07 F7"}},
      {"reset messages pass by default", nullptr, {{0xF0, 0, 0, kGsReset}}, {"F0 41 10 42 12 40 00 7F 00 41 F7"}},
      {"a tempo event takes the next tempo entry", [](App& a) {
         // The new tempo comes from the map at TempoIndex, not from the event. 666.5 is
         // deliberately not 60000 / 90, so the check shows that both values are copied and neither
         // is worked out from the other.
         a.midi().tempoMap().Bpm[1] = 90;
         a.midi().tempoMap().MsPerQuarter[1] = 666.5;
         a.songClock().TempoIndex = 1;
       },
       {{0xFF, 0x51, 0}}, {},
       [](App& a) {
         EXPECT_EQ(a.songClock().SongBpm, 90);
         EXPECT_EQ(a.songClock().MsPerBeat, 666.5);
         EXPECT_EQ(a.songClock().TempoIndex, 2);
       }},
      {"no tempo entry is left", [](App& a) { a.songClock().TempoIndex = kTempoEntries; }, {{0xFF, 0x51, 0}}, {},
       [](App& a) {
         // With the index at the end of the map nothing is read: the tempo stays and the index
         // does not move on.
         EXPECT_EQ(a.songClock().SongBpm, 120);
         EXPECT_EQ(a.songClock().TempoIndex, kTempoEntries);
       }},
      {"lyrics, system messages and empty slots are not played", nullptr,
       {{0xFF, 0x05, 0, "la"}, {0xF8, 0, 0}, {0x00, 0, 0}, {0x7F, 1, 2}}, {}},
  };
}

class DueEventStep : public SequencerFixture {
 protected:
  // The events at time 0, and one meta event at 1,000 ms so that the song does not end.
  void SetEvents(const std::vector<Ev>& events) {
    // Slot 0 is left empty and the events start at slot 1, so Count equals the number of the last
    // slot.
    MidiEventList& list = engine().eventList();
    list.Clear();
    int32_t slot = 0;
    for (const Ev& e : events) {
      ++slot;
      list.Status[slot] = e.status;
      list.Data1[slot] = e.data1;
      list.Data2[slot] = e.data2;
      list.Text[slot] = e.text;
    }
    ++slot;
    // A text event, far later than the 10 ms that one tick advances the clock.
    list.Status[slot] = 0xFF;
    list.Data1[slot] = 0x01;
    list.Time[slot] = 1000;
    list.Count = slot;
    engine().tempoMap().Bpm[0] = 120;
    engine().tempoMap().MsPerQuarter[0] = 500;
    SongClock& c = engine().songClock();
    c.ClockStep = 10;
    // Puts the next beat out of reach of the single tick.
    c.NextBeatTime = 1e9;
  }

  // Port messages come first and the synthesizer's after them, whatever their order in time, so a
  // row cannot check how the two interleave.
  Strings Output() {
    Strings out = Messages();
    for (const auto& m : synth().Sent()) out.push_back("synth " + HexBytes({m.status, m.data1, m.data2}));
    return out;
  }
};

// The order matters: setup follows SetEvents so that its values win, and ClearSent comes last
// before the tick so that only the tick's own messages are compared.
TEST_F(DueEventStep, EachKindOfEventAsTheTableSays) {
  for (const DueEventCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetEvents(c.events);
    if (c.setup) c.setup(app());
    ClearSent();
    engine().SequencerTick();
    // Dropped and failed events must be stepped over too, and the closing event at 1,000 ms must
    // still be waiting.
    EXPECT_EQ(engine().songClock().EventIndex, static_cast<int32_t>(c.events.size()));
    EXPECT_EQ(Output(), c.sent);
    if (c.check) c.check(app());
  }
}

}  // namespace
