// A song played by the sequencer's own tick, fired by hand, through the program's synthesizer
// engine onto a recording synthesizer: the resets as the song loads, the song's messages at
// their ticks with the synthesizer's own rules, a seek's chase, and the end; the MIDI ports,
// open all along, get nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordedSynth.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "sequencer/DrumGroupEnable.h"
#include "platform/AtomicFile.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kPeriodMs = 10;

class SynthSequencing : public RecordedSynth {
 protected:
  // The defaults, with the drum tables and groups as start-up leaves them; the ports opened
  // while the synthesizer was off, so that anything sent to them would show.
  void SetUp() override {
    app().options().SetDefaultOptions();
    app().options().InitDrumKitTable();
    for (auto& group : app().drumGroupEnable().Group) group = 1;
    S().SoundFonts = false;
    app().newMidi().CountMidiOutputs();
    app().midi().OpenMidiOutputs();
    S().SoundFonts = true;
    S().RisTimer = kPeriodMs;
    midiPorts().ClearSent();
    Calls();
  }

  // Loads the song as one named on the command line; with the default "Autostart" it starts.
  void Play(const SmfBuilder& smf) {
    const std::string path = home() + "/song.mid";
    ASSERT_TRUE(platform::WriteFileAtomic(path, smf.Bytes()));
    ticks_ = 0;
    app().songLoaders().Load(SongLoaders::KindOf(path), path);
    ASSERT_TRUE(app().timer().state().Running);
  }

  // Ticks while the song runs, at most `count` times: the clock moves on by the period and
  // the timer's back-end fires. Each call as "tick: call", the ticks counted from the song's
  // start.
  Lines Tick(int count = 100000) {
    Lines out;
    for (int i = 0; i < count && app().timer().state().Running; ++i) {
      clock().advance(kPeriodMs);
      timers().Live().Fire();
      ++ticks_;
      for (const std::string& call : Calls()) out.push_back(std::to_string(ticks_) + ": " + call);
    }
    return out;
  }

 private:
  int ticks_ = 0;
};

constexpr char kRhythmPart11[] = "\x41\x10\x42\x12\x40\x1A\x15\x02\x0F\xF7";

// 120 BPM at 480 ticks a quarter: 250 ms an eighth. Channel 1 plays vibraphone; channel 10
// gets a reverb send, channel 9 too; at 250 ms a GS message makes part 11 a drum part.
SmfBuilder Song() {
  SmfBuilder smf(0, 480);
  smf.Bpm(0, 120).Program(0, 1, 11).Controller(0, 10, 91, 40).Controller(0, 9, 91, 41);
  smf.NoteOn(0, 1, 60, 100).NoteOn(0, 10, 36, 100);
  smf.SysEx(240, kRhythmPart11).NoteOn(0, 11, 38, 90);
  smf.NoteOff(240, 1, 60).NoteOff(0, 10, 36).NoteOff(0, 11, 38);
  smf.NoteOn(480, 1, 62, 100).NoteOff(480, 1, 62);
  return smf;
}

// The resets of a load, as the default settings ask for them: each channel's drum mark (channel
// 10 alone a drum channel), sustain off and its controllers reset; the synthesizer's GS reset,
// the custom reverb and chorus, and channel 10's sends to 0, its kit taking its effects from
// its notes.
Lines LoadResets() {
  Lines out;
  const char hex[] = "0123456789ABCDEF";
  for (int ch = 0; ch < 16; ++ch) {
    out.push_back("ChannelEvent 13 5 " + std::string(ch == 9 ? "1 " : "0 ") + std::to_string(ch));
    out.push_back(std::string("ShortMessage 13 B") + hex[ch] + " 40 00");
    out.push_back(std::string("ShortMessage 13 B") + hex[ch] + " 79 00");
  }
  out.push_back("ChannelEvent 13 49 4 0");
  return Join(Join(out, DefaultEffects()), {"ShortMessage 13 B9 5B 00", "ShortMessage 13 B9 5D 00"});
}

// The event of time t goes out in the first tick whose clock has passed t.
TEST_F(SynthSequencing, SongPlaysOnTheSynthesizerFromItsResetsToItsEnd) {
  S().MIDISYNTHCHRD = 50;
  Play(Song());
  EXPECT_EQ(Calls(), Join(LoadResets(), Tuning(12288)));

  const Lines allSoundOff = {"150: ShortMessage 13 B0 78 00", "150: ShortMessage 13 B1 78 00",
                             "150: ShortMessage 13 B2 78 00", "150: ShortMessage 13 B3 78 00",
                             "150: ShortMessage 13 B4 78 00", "150: ShortMessage 13 B5 78 00",
                             "150: ShortMessage 13 B6 78 00", "150: ShortMessage 13 B7 78 00",
                             "150: ShortMessage 13 B8 78 00", "150: ShortMessage 13 B9 78 00",
                             "150: ShortMessage 13 BA 78 00", "150: ShortMessage 13 BB 78 00",
                             "150: ShortMessage 13 BC 78 00", "150: ShortMessage 13 BD 78 00",
                             "150: ShortMessage 13 BE 78 00", "150: ShortMessage 13 BF 78 00"};
  EXPECT_EQ(Tick(), Join({
                             "1: ShortMessage 13 C0 0B",  // a program change is two bytes long
                             "1: ShortMessage 13 B8 5B 29",  // channel 10's reverb send stays back
                             "1: ShortMessage 13 90 3C 64",
                             "1: ShortMessage 13 99 24 64",
                             // The GS message itself reaches no one; the synthesizer is told.
                             "26: ChannelEvent 13 5 1 10",
                             "26: ShortMessage 13 9A 26 5A",
                             "51: ShortMessage 13 90 3C 00",
                             "51: ShortMessage 13 99 24 00",
                             "51: ShortMessage 13 9A 26 00",
                             "101: ShortMessage 13 90 3E 64",
                             // The end comes one period before the last event, whose note the
                             // notes-off switches off before the sound of every channel.
                             "150: ShortMessage 13 90 3E 00",
                         },
                         allSoundOff));
  EXPECT_TRUE(midiPorts().Sent().empty());
}

// A seek back chases the stretch before its position: the rhythm-part message marks its drum
// channel again, the program and channel 9's reverb go again, channel 10's reverb does not.
TEST_F(SynthSequencing, SeekChasesOntoTheSynthesizerWithItsRules) {
  Play(Song());
  Calls();
  Tick(120);
  int32_t position = 300;
  app().midi().SeekTo(position, false);
  EXPECT_EQ(Calls(), (Lines{"ShortMessage 13 90 3E 00",  // the note that sounded at the seek
                            "ChannelEvent 13 5 1 10", "ShortMessage 13 C0 0B", "ShortMessage 13 B8 5B 29"}));
  // The tick goes on from the position.
  EXPECT_EQ(Tick(21), (Lines{"141: ShortMessage 13 90 3C 00", "141: ShortMessage 13 99 24 00",
                             "141: ShortMessage 13 9A 26 00"}));
  EXPECT_TRUE(midiPorts().Sent().empty());
}

struct DrumEffectsCase {
  const char* name;
  uint8_t mode;
  bool resetZeroesSends;  // the reset sends channel 10's reverb and chorus as 0
  bool tickSends;         // the tick passes channel 10's reverb send on
};

// "Notes only" (1) keeps channel 10's sends at 0 from the reset on; any mode but 0 keeps the
// song's own sends for channel 10 away from the synthesizer.
TEST_F(SynthSequencing, Channel10EffectsFollowTheDrumEffectsMode) {
  const DrumEffectsCase cases[] = {
      {"master and notes", 0, false, true},
      {"notes only", 1, true, false},
      {"a mode the window never stores", 2, false, false},
  };
  for (const DrumEffectsCase& c : cases) {
    SCOPED_TRACE(c.name);
    S().Drmeffmode = c.mode;
    SmfBuilder smf(0, 480);
    smf.Controller(0, 10, 91, 40).Controller(0, 10, 93, 20).NoteOn(0, 1, 60, 100).NoteOff(480, 1, 60);
    Play(smf);
    const Lines resets = Calls();
    EXPECT_EQ(std::count(resets.begin(), resets.end(), "ShortMessage 13 B9 5B 00") == 1, c.resetZeroesSends);
    EXPECT_EQ(std::count(resets.begin(), resets.end(), "ShortMessage 13 B9 5D 00") == 1, c.resetZeroesSends);
    Lines tickSends;
    for (const std::string& line : Tick(1))
      if (line.find("B9 5") != std::string::npos) tickSends.push_back(line);
    const Lines sent = {"1: ShortMessage 13 B9 5B 28", "1: ShortMessage 13 B9 5D 14"};
    EXPECT_EQ(tickSends, c.tickSends ? sent : Lines{});
    app().midi().StopSequencer();
  }
}

}  // namespace
