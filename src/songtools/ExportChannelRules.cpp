// The channel rules of the MIDI export, and the snapshot of the live channel state they read.
// The rules are pure; the snapshot is taken on the user-interface thread.
#include "songtools/ExportChannelRules.h"

#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "synth/UserSoundBank.h"

namespace {

// Rewrites the song's channel messages for an exported file, using plain copies of the mixer and
// drum settings. SnapshotExportChannelState makes those copies first; ApplyExportChannelRules then
// takes one message at a time, drops it or picks its output channel, and passes program changes,
// controllers and notes to a helper that appends the result. With asRecorded set, the mixer's
// programs, levels and drum tables are left aside, but the output channel and the note shift still
// apply.
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControl = 0xB0;
constexpr uint8_t kProgram = 0xC0;
constexpr int kDrumChannel = 10;
constexpr uint8_t kVolume = 7;
constexpr uint8_t kReverb = 91;
constexpr uint8_t kChorus = 93;
constexpr int32_t kFirstUserProgram = 128;

// Halves go to the even neighbour, as the rules ask (the default rounding mode).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
uint8_t Clamp7(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }

// Programs 128 to 223 give user numbers 1 to 96; 254 would give 127 and is refused.
bool IsUserNumber(int32_t program) {
  const int32_t n = program - (kFirstUserProgram - 1);
  return n >= 1 && n <= 96;
}

void ProgramChange(ExportMessages& out, uint8_t outStatus, const ShortMessage& m, int ch,
                   const ExportChannelArguments& args, const ExportChannelState& s) {
  const ExportChannelState::Channel& c = s.channel[static_cast<size_t>(ch)];
  const uint8_t control = static_cast<uint8_t>(kControl | (outStatus & 0x0F));
  // A program past the user sounds (254, "none chosen") has nothing to put in its place.
  if (args.asRecorded || !c.programOverride || (c.program >= kFirstUserProgram && !IsUserNumber(c.program))) {
    out.Add(outStatus, m.data1, m.data2);
  } else if (c.program >= kFirstUserProgram) {
    // A user sound or kit takes its program change alone: its bank is not written.
    const auto n = static_cast<size_t>(c.program - (kFirstUserProgram - 1));
    // The test above leaves only numbers 1 to 96 here, which keeps the index inside both tables;
    // program 130 reads element 3. The song channel, not the output channel, decides between kit
    // and sound.
    out.Add(outStatus, (ch == kDrumChannel ? s.userKitProgram : s.userSoundProgram)[n], m.data2);
  } else {
    // Bank select takes effect with the next program change, so both controllers must come first.
    // These three messages fill ExportMessages; a fourth would be written past its array.
    out.Add(control, 0, c.bankMsb);
    out.Add(control, 32, c.bankLsb);
    out.Add(outStatus, Clamp7(c.program), m.data2);
  }
}

void ControlChange(ExportMessages& out, uint8_t outStatus, const ShortMessage& m, int ch, int outChannel,
                   const ExportChannelArguments& args, const ExportChannelState& s) {
  if (!args.asRecorded && m.data1 == kVolume) {
    // A base of 0 would divide by zero, so 75 stands in. With base 75 and volume 90, a recorded
    // 100 becomes 120; volume 100 would give 133, which is held at 127.
    const double base = s.baseMidiVol > 0 ? s.baseMidiVol : 75;
    const int v = RoundEven(s.channel[static_cast<size_t>(ch)].volume / base * m.data2);
    out.Add(outStatus, kVolume, static_cast<uint8_t>(std::min(v, 127)));
  } else if (!args.asRecorded && (m.data1 == kReverb || m.data1 == kChorus) && outChannel == kDrumChannel &&
             args.drumEffectsMode == 1) {
    out.Add(outStatus, m.data1, 0);
  } else {
    out.Add(outStatus, m.data1, m.data2);
  }
}

void Note(ExportMessages& out, uint8_t outStatus, const ShortMessage& m, int ch, int outChannel, int shift,
          const ExportChannelArguments& args, const ExportChannelState& s) {
  const int dynamics = s.channel[static_cast<size_t>(ch)].dynamics - 64;
  // The output channel decides here, so a melodic song channel sent to 10 also goes through the
  // drum tables, and its shift is not used.
  if (!args.asRecorded && outChannel == kDrumChannel) {
    const uint8_t mapped = s.drumNoteMap[m.data1 & 0x7F] & 0x7F;
    int v = 0;
    // A note-on with velocity 0 is a note-off, so it must stay 0; adding the dynamics could make
    // it sound. Otherwise, velocity 100 at note level 80 with dynamics +10 gives 90, and a sound
    // volume of 50 then makes it 45. Limiting to 0..127 waits until both steps are done.
    if (m.data2 != 0) {
      const int a = RoundEven(s.drumNoteLevel[m.data1 & 0x7F] / 100.0 * m.data2 + dynamics);
      v = RoundEven(s.soundVolume[mapped] / 100.0 * a);
    }
    const uint8_t sound = s.soundMap[mapped];
    // An entry above 127 silences the sound. Note-on and note-off read the same entry, so both are
    // left out.
    if (sound > 127) return;
    out.Add(outStatus, sound, Clamp7(v));
    return;
  }
  // The shifted note is formed without bounds; one outside the MIDI range is not written, and
  // its note-off, shifted alike, is not either.
  const int note = m.data1 + shift;
  if (note < 0 || note > 127) return;
  uint8_t velocity = m.data2;
  // Velocity 0 is kept for the same reason as on the drum channel: it ends the note.
  if (!args.asRecorded) velocity = m.data2 == 0 ? 0 : Clamp7(m.data2 + dynamics);
  out.Add(outStatus, static_cast<uint8_t>(note), velocity);
}

}  // namespace

ExportChannelState::ExportChannelState() {
  // Zero-filled tables would send every drum note to note 0 at level 0, so a state used without a
  // snapshot needs these values.
  for (int n = 0; n < 128; ++n) {
    drumNoteMap[static_cast<size_t>(n)] = static_cast<uint8_t>(n);
    soundMap[static_cast<size_t>(n)] = static_cast<uint8_t>(n);
  }
  drumNoteLevel.fill(100);
  soundVolume.fill(100);
}

ExportMessages ApplyExportChannelRules(const ShortMessage& m, const ExportChannelArguments& args,
                                       const ExportChannelState& s) {
  ExportMessages out;
  const int ch = (m.status & 0x0F) + 1;
  const uint8_t kind = m.status & 0xF0;
  if (m.status < 0x80 || m.status > 0xEF) return out;
  // A second drum channel of 0 matches nothing, because ch runs from 1 to 16.
  const bool drumChannel = ch == kDrumChannel || ch == s.secondDrumChannel;
  // A drum note's number picks a sound, so it is not shifted. Elsewhere the two offsets add up:
  // transpose 2 and key offset -1 turn note 60 into 61.
  const int shift =
      (kind == kNoteOff || kind == kNoteOn) && !drumChannel ? args.transpose + s.channel[static_cast<size_t>(ch)].keyOffset : 0;
  if (!args.channelSelected[static_cast<size_t>(ch)]) return out;
  // The clamp keeps the channel from spilling into the message kind when the status is put
  // together; an entry left at 0 goes to channel 1.
  const int outChannel = std::clamp<int>(args.outputChannel[static_cast<size_t>(ch)], 1, 16);
  const auto outStatus = static_cast<uint8_t>(kind + outChannel - 1);
  switch (kind) {
    case kProgram: ProgramChange(out, outStatus, m, ch, args, s); break;
    case kControl: ControlChange(out, outStatus, m, ch, outChannel, args, s); break;
    case kNoteOff:
    case kNoteOn: Note(out, outStatus, m, ch, outChannel, shift, args, s); break;
    default: out.Add(outStatus, m.data1, m.data2); break;
  }
  return out;
}

ExportChannelState SnapshotExportChannelState(App& app) {
  ExportChannelState s;
  const ChannelOverrides& overrides = app.channelOverrides();
  const ChannelRuntimeState& runtime = app.midi().channelRuntime();
  for (int ch = 1; ch <= 16; ++ch) {
    const ChannelOverride& o = overrides.Channel(ch);
    ExportChannelState::Channel& c = s.channel[static_cast<size_t>(ch)];
    c.volume = o.VolumeLevel.load();
    c.programOverride = o.ProgramOverride.load() != 0;
    c.program = o.Program.load();
    c.bankMsb = o.BankMsb.load();
    c.bankLsb = o.BankLsb.load();
    // Copied with its offset of 64 still in it; Note takes that off.
    c.dynamics = o.Mdl.load();
    c.keyOffset = runtime.Channel(ch).KeyOffset.load();
  }
  s.secondDrumChannel = app.midi().SecondDrumChannel().load();
  s.baseMidiVol = app.settings().BaseMidiVol;
  const DrumPartMap& drums = app.drumParts();
  const UserSoundBank& bank = app.userSounds();
  for (size_t n = 0; n < 128; ++n) {
    s.drumNoteMap[n] = drums.map[n].load();
    s.drumNoteLevel[n] = drums.level[n].load();
    s.soundMap[n] = bank.liveSoundMap[n].load();
    s.soundVolume[n] = bank.liveVolume[n].load();
  }
  for (size_t n = 1; n <= 96; ++n) {
    s.userSoundProgram[n] = bank.userSounds[n].Program;
    s.userKitProgram[n] = bank.userKits[n].Program;
  }
  return s;
}
