// What the sequencer tick may read and write outside the MidiEngine's own state, in one view:
// the tick, its due-event step, the locator following and the helpers they call reach the
// rest of the program only through it. App makes it once every module exists and hands it to
// the MidiEngine before any tick can run. Plain references: nothing is copied or allocated per
// tick.
//
// Threads: the read-only records are written on the user-interface thread; the fields of them
// that it writes while the timer runs are atomic in their records, and each record's header
// says which. The rest of those records changes only while the timer is stopped (a load, the
// start-up). The writable records are written by the tick on its own thread and by the
// user-interface thread; the fields both write are atomic.
#pragma once

class modMultimediaTimer;
class newMIDI;
class TickNotices;
class Utility;
struct AudioSongState;
struct BankSelectTable;
struct ChannelOverrides;
struct CrossfadeState;
struct DrumGroupEnable;
struct DrumPartMap;
struct PlaylistState;
struct Settings;
struct SongLocators;
struct SongSettings;
struct UserSoundBank;
class SynthOut;
namespace platform {
class Clock;
}  // namespace platform

struct TickInputs {
  // Read only.
  // The metronome, note-off, compressor, controller-filter and drum options, and the timer
  // period the locators are reached one period early by.
  const Settings& settings;
  // Drum note -> note played, and its level.
  const DrumPartMap& drumParts;
  // The live drum-kit tables channel 10 plays through.
  const UserSoundBank& userSounds;
  // The banks the bank window forces on each channel.
  const BankSelectTable& bankSelect;
  // The drum-group buttons.
  const DrumGroupEnable& drumGroups;
  // The cross-fade's per-channel velocity scales.
  const CrossfadeState& crossfade;
  // Whether the song has a second audio track, whose pitch follows a locator's key.
  const AudioSongState& audioSong;
  // The kind of the current song, which decides how a locator jump seeks.
  const PlaylistState& playlist;
  // The time the published song position is stamped with.
  const platform::Clock& clock;

  // Read and written.
  // The song's volume and transposition; a locator's key changes the MIDI transposition.
  SongSettings& song;
  // The locator slots and end slot; the tick moves the current slot and uses up the jump marks.
  SongLocators& locators;
  // The song's stored channel settings: the tick stores the pan, effects, program, banks and
  // sound controllers the song sends, unless the stored value is forced.
  ChannelOverrides& overrides;
  // MIDI output, to the ports and the synthesizer.
  newMIDI& out;
  // The synthesizer's drum channels, which a GS rhythm-part message of the song changes.
  SynthOut& synth;
  // Its own timer: the tick reads the period and stops the timer at the end of the song.
  modMultimediaTimer& timer;
  // What the tick leaves for the user-interface thread.
  TickNotices& notices;
  // Locator following and jumps.
  Utility& utility;
};
