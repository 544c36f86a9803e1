// The due-event step: what the tick does with one event whose time has come. Runs on the
// tick's thread, the same in every timer mode. An event whose computed value fits no byte, or
// whose note or index falls outside its table, is abandoned where it failed; what it had sent
// stays sent, and the tick goes on with the next event. Outside the engine it reaches only the
// tick's inputs.
#include <algorithm>
#include <optional>
#include <string_view>

#include "app/Settings.h"
#include "audio/CrossfadeState.h"
#include "sequencer/DrumGroupEnable.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/TickInputs.h"
#include "sequencer/ToByte.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongSettings.h"
#include "synth/BankSelectTable.h"
#include "synth/SynthOut.h"
#include "synth/UserSoundBank.h"

using namespace std::string_view_literals;

namespace {

constexpr int kDrumChannel = 10;
constexpr uint8_t kMetaTempo = 0x51;
// GS "use for rhythm part" messages: part 11, or part 9.
constexpr std::string_view kRhythmPart11 = "\xF0\x41\x10\x42\x12\x40\x1A\x15\x02\x0F\xF7"sv;
constexpr std::string_view kRhythmPart9 = "\xF0\x41\x10\x42\x12\x40\x1A\x15\x0F\x0F\xF7"sv;

// The drum group a (mapped) drum note belongs to, for the drum-group buttons.
int DrumGroupOf(int note) {
  if (note == 35 || note == 36) return 0;
  if (note >= 37 && note <= 40) return 1;
  if (note == 41 || note == 43 || note == 45 || note == 47 || note == 48 || note == 50) return 2;
  if (note == 42 || note == 44 || note == 46) return 3;
  if (note == 49 || (note >= 51 && note <= 55)) return 4;
  if (note >= 56 && note <= 68) return 5;
  if (note >= 69 && note <= 81) return 6;
  return 7;
}

// One event's step. Built per event: it only gathers references.
class EventStep {
 public:
  EventStep(const TickInputs& in, MidiEngine& engine)
      : in_(in), engine_(engine), s_(in.settings), out_(in.out), overrides_(in.overrides) {}

  void Run(int32_t time, uint8_t status, uint8_t data1, uint8_t data2, std::string_view text) {
    if (status < 0x80) return;
    const int ch = (status & 0x0F) + 1;
    switch (status & 0xF0) {
      case 0x80: status == 0x89 ? DrumNoteOff(data1, data2) : NoteOff(ch, status, data1, data2); return;
      case 0x90: status == 0x99 ? DrumNoteOn(data1, data2) : NoteOn(ch, status, data1, data2); return;
      case 0xA0: return;  // polyphonic key pressure is not played
      case 0xB0: Controller(ch, status, data1, data2); return;
      case 0xC0: ProgramChange(ch, status, data1, data2); return;
      case 0xD0:
      case 0xE0:
        if (s_.LightEvent != 1) out_.SendShortMessage(status, data1, data2);
        return;
      default: break;
    }
    if (status == 0xF0) engine_.PlaySongSysEx(text);
    else if (status == 0xFF && data1 == kMetaTempo) TempoStep(time);
  }

 private:
  ChannelRuntime& Runtime(int ch) { return engine_.channelRuntime().Channel(ch); }

  // The note as sent outside channel 10: the channel's key offset, and the song's
  // transposition unless the channel is exempt; none outside 0..127.
  std::optional<uint8_t> NoteNumber(int ch, uint8_t data1) {
    int note = data1 + Runtime(ch).KeyOffset.load();
    if (!Runtime(ch).NoTranspose && ch != engine_.SecondDrumChannel())
      note += int32_t(in_.song.MidiTransposition);
    if (note < 0 || note > 127) return std::nullopt;
    return static_cast<uint8_t>(note);
  }

  void NoteOff(int ch, uint8_t status, uint8_t data1, uint8_t data2) {
    Runtime(ch).Active = 0;
    if (overrides_.Channel(ch).Mute) return;
    const auto note = NoteNumber(ch, data1);
    if (!note) return;
    if (s_.MidiOptimize) out_.SendShortMessage(static_cast<uint8_t>(status + 0x10), *note, 0);
    else out_.SendShortMessage(status, *note, data2);
    engine_.noteOnTable().At(ch, *note) = 0;
  }

  void NoteOn(int ch, uint8_t status, uint8_t data1, uint8_t data2) {
    Runtime(ch).Active = -1;
    if (overrides_.Channel(ch).Mute) return;
    const auto note = NoteNumber(ch, data1);
    if (!note) return;
    auto v = ToByte(data2 * in_.crossfade.ChannelFadeScale[ch - 1].load());
    if (!v) return;
    v = OffsetAndCompress(ch, std::min<uint8_t>(*v, 127));
    if (!v) return;
    out_.SendShortMessage(status, *note, *v);
    engine_.noteOnTable().At(ch, *note) = *v > 0 ? -1 : 0;
    if (*v == 0) Runtime(ch).Active = 0;
    RaisePeak(ch, *v);
  }

  void DrumNoteOff(uint8_t data1, uint8_t data2) {
    Runtime(kDrumChannel).Active = 0;
    if (overrides_.Channel(kDrumChannel).Mute) return;
    const uint8_t mapped = in_.drumParts.map[data1];
    if (mapped > 127) return;
    engine_.noteOnTable().At(kDrumChannel, mapped) = 0;
    const uint8_t sound = in_.userSounds.liveSoundMap[mapped];
    if (sound > 127) return;
    if (s_.MidiOptimize) out_.SendShortMessage(0x99, sound, 0);
    else out_.SendShortMessage(0x89, sound, data2);
  }

  void DrumNoteOn(uint8_t data1, uint8_t data2) {
    ChannelRuntime& drums = Runtime(kDrumChannel);
    drums.Active = -1;
    if (overrides_.Channel(kDrumChannel).Mute) return;
    const uint8_t mapped = in_.drumParts.map[data1];
    if (mapped > 127) return;
    const auto v = DrumVelocity(data1, data2, mapped);
    if (!v) return;
    engine_.DrumHitFlags()[data1] = 0xFF;
    const uint8_t sound = in_.userSounds.liveSoundMap[mapped];
    if (sound > 127) return;
    std::atomic<int16_t>& mark = engine_.noteOnTable().At(kDrumChannel, mapped);
    // A drum hit still marked is cut first, so the device retriggers it.
    if (mark) out_.SendShortMessage(0x99, sound, 0);
    out_.SendShortMessage(0x99, sound, *v);
    drums.Active = -1;
    mark = -1;
    RaisePeak(kDrumChannel, *v);
    if (*v == 0) drums.Active = 0;
  }

  // Fade, drum-part level, the user kit's note volume, offset and compressor, drum group.
  std::optional<uint8_t> DrumVelocity(uint8_t data1, uint8_t data2, uint8_t mapped) {
    const double level = in_.drumParts.level[data1];
    auto v = ToByte(data2 * in_.crossfade.ChannelFadeScale[kDrumChannel - 1].load() * (level / 100));
    if (!v) return v;
    if (overrides_.Channel(kDrumChannel).Program > 127) {
      v = ToByte(in_.userSounds.liveVolume[mapped] / 100.0 * *v);
      if (!v) return v;
    }
    v = OffsetAndCompress(kDrumChannel, std::min<uint8_t>(*v, 127));
    if (!v) return v;
    const int enabled = in_.drumGroups.Group[DrumGroupOf(mapped)];
    return static_cast<uint8_t>(std::min(*v * enabled, 127));
  }

  // The channel's velocity offset (its MDL value, 64 = none), then the compressor.
  std::optional<uint8_t> OffsetAndCompress(int ch, uint8_t v) {
    const int offset = overrides_.Channel(ch).Mdl;
    if (v + offset > 255) return std::nullopt;
    int out = v;
    if (v + offset - 64 < 1) out = 0;
    else if (v != 0) out = v + offset - 64;
    if (out > 127) out = 127;
    if (engine_.playState().VelocityCompressor) {
      if (out != 0 && out < s_.MidiCompM) out = s_.MidiCompM;
      if (out != 0 && out > s_.MidiCompm) out = s_.MidiCompm;
    }
    return static_cast<uint8_t>(out);
  }

  void RaisePeak(int ch, uint8_t v) {
    std::atomic<uint8_t>& peak = engine_.MidiLevelPeak();
    if (peak >= v) return;
    if (const auto raised = ToByte(overrides_.Channel(ch).VolumeLevel / 100.0 * v)) peak = *raised;
  }

  void Controller(int ch, uint8_t status, uint8_t number, uint8_t value) {
    ChannelOverride& o = overrides_.Channel(ch);
    const BankSelect& bank = in_.bankSelect.channel[ch];
    const bool drumEffectsKept = ch == kDrumChannel && s_.Drmeffmode != 0 && s_.SoundFonts;
    switch (number) {
      case 7: Volume(ch, status, value); return;
      case 10: StoreAndSend(o.PanOverride, o.Pan, status, number, value, true); return;
      case 91: StoreAndSend(o.ReverbOverride, o.Reverb, status, number, value, !drumEffectsKept); return;
      case 93: StoreAndSend(o.ChorusOverride, o.Chorus, status, number, value, !drumEffectsKept); return;
      case 74: o.Cutoff = value; break;
      case 71: o.Resonance = value; break;
      case 73: o.Attack = value; break;
      case 72: o.Release = value; break;
      case 75: o.Decay = value; break;
      case 76: o.VibratoRate = value; break;
      case 77: o.VibratoDepth = value; break;
      case 0:
        if (bank.useMsb || o.ProgramOverride) return;
        o.BankMsb = value;
        break;
      case 32:
        if (bank.useLsb || o.ProgramOverride) return;
        o.BankLsb = value;
        break;
      case 78: case 1: case 8: case 64: case 65: case 66:
      case 84: case 94: case 98: case 99: case 100: case 101: case 120: case 121: case 123:
        break;
      default:
        if (s_.SelMidiCTRL) return;
    }
    out_.SendShortMessage(status, number, value);
  }

  // The song's volume, scaled by the channel's level and the song volume.
  void Volume(int ch, uint8_t status, uint8_t value) {
    Runtime(ch).LastVolume = value;
    const double level = overrides_.Channel(ch).VolumeLevel;
    const double songVolume = uint8_t(in_.song.SongVolume);
    if (const auto scaled = ToByte(level / 100 * value * (songVolume / 100)))
      out_.SendShortMessage(status, 7, *scaled);
  }

  // The stored value wins while its override flag is set.
  void StoreAndSend(const std::atomic<int16_t>& overridden, std::atomic<uint8_t>& stored, uint8_t status,
                    uint8_t number, uint8_t value, bool send) {
    if (overridden) return;
    stored = value;
    if (send) out_.SendShortMessage(status, number, value);
  }

  void ProgramChange(int ch, uint8_t status, uint8_t data1, uint8_t data2) {
    ChannelOverride& o = overrides_.Channel(ch);
    if (o.ProgramOverride) return;
    if (status == 0xC9 && s_.DedavuDrm) {
      engine_.SelectDrumKit(data1);
      return;
    }
    o.Program = data1;
    engine_.ResendBankOverrides();
    out_.SendShortMessage(status, data1, data2);
  }

  // Event times are already in milliseconds: a tempo event moves only the beat grid and the
  // shown tempo. A change applies from its own time, also to a beat that falls on it; when the
  // beat step has already counted such a beat (an event goes out only once the clock is past
  // it, and the metronome shift counts beats early), the next beat is timed again from that
  // beat at the new tempo, as a seek to the same place times it.
  void TempoStep(int32_t time) {
    SongClock& c = engine_.songClock();
    const int32_t index = c.TempoIndex;
    if (index < 0 || index >= kTempoEntries) return;
    const double meter = c.MeterFactor;
    const double lastBeat = c.NextBeatTime - c.MsPerBeat * meter;
    c.SongBpm = engine_.tempoMap().Bpm[index];
    c.MsPerBeat = engine_.tempoMap().MsPerQuarter[index];
    c.TempoIndex = index + 1;
    if (lastBeat >= time) c.NextBeatTime = lastBeat + c.MsPerBeat * meter;
  }

  const TickInputs& in_;
  MidiEngine& engine_;
  const Settings& s_;
  newMIDI& out_;
  ChannelOverrides& overrides_;
};

}  // namespace

void MidiEngine::PlaySongSysEx(std::string_view text) {
  AssertUiThreadOrTick();
  const TickInputs& in = *tickInputs_;
  const Settings& s = in.settings;
  if (!(s.Ignorereset && IsResetSysEx(text))) in.out.SendSongSysEx(text);
  const uint8_t drums = text == kRhythmPart11 ? 11 : text == kRhythmPart9 ? 9 : 0;
  if (drums == 0) return;
  secondDrumChannel_ = drums;
  // The same way as the song's notes, so that the synthesizer playing them hears it.
  if (s.SoundFonts) in.synth.SetDrumChannel(drums, true);
}

void MidiEngine::PlayDueEvent(int32_t index) {
  const MidiEventList& list = *eventList_;
  EventStep(*tickInputs_, *this)
      .Run(list.Time[index], list.Status[index], list.Data1[index], list.Data2[index], list.Text[index]);
}
