// What the channel strip does to one channel's live state: the song's sound events replayed
// up to the clock, the volume controller of a volume percent, the bank boxes' numbers and the
// key and lock changes that must not meet a tick halfway; the drum parts the drum page edits
// and the numbers of the sound editor's test. User-interface thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class MidiEngine;
struct BankSelect;
struct ChannelOverride;
struct DrumPartMap;
struct MidiEventList;

namespace ChannelStrip {

using Send = std::function<void(uint8_t status, uint8_t data1, uint8_t data2)>;

// Channel 1..16: the song's program changes, bank selects (unless the bank table forces them),
// pan, reverb and chorus on the channel, sent and stored in song order up to the last event
// not later than `clockMs`. Reverb and chorus are stored but not sent unless `sendEffects`.
void ReplaySongSound(const MidiEventList& list, double clockMs, int channel, ChannelOverride& ch,
                     const BankSelect& bank, bool sendEffects, const Send& send);

// The controller 7 value of a volume percent, over the song's last volume and the song volume.
uint8_t VolumeController(int percent, int lastSongVolume, int songVolumePercent);

// The number at the start of a bank box's text (blanks skipped, 0 when none), within min..max.
int BankBoxValue(const std::string& text, int minimum, int maximum);

// "255 , 0 ,0": the program as shown, then the bank.
std::string ProgramAndBank(int32_t program, int msb, int lsb, bool fromOne);

// The channel's sounding notes end and the key moves with the tick held off, so that no note
// starts at one offset and ends at the other.
void ChangeKey(MidiEngine& midi, int channel, int key);
void ToggleNoTranspose(MidiEngine& midi, int channel);

// Drum parts (ChannelStripDrums.cpp).
constexpr int kDrumParts = 8;
using DrumNotes = std::bitset<128>;
// Every note number of a channel-10 note-on in the list, velocity 0 included.
DrumNotes UsedDrumNotes(const MidiEventList& list);
// The eight lowest used notes from 1 up become parts 1..8, each played as itself at 100 %;
// parts left over play note 1 as itself.
void TakeUsedDrumNotes(const DrumNotes& used, DrumPartMap& drums);
// Part 1..8 takes the source note, played as itself at 100 %; another part on the same source
// is cleared (note 0 as itself at 100 %).
void ChooseDrumSource(DrumPartMap& drums, int part, uint8_t note);
// A part's level as a preview's velocity: levels of 128 % and more play at 127.
uint8_t PreviewVelocity(int level);

// A number as a byte: the nearest integer, halves to even, within 0..255.
uint8_t ToByte(double value);
// The note and velocity of a press on the sound editor's test keyboard at (x, y) pixels.
std::pair<uint8_t, uint8_t> TestKeyAt(int x, int y);

}  // namespace ChannelStrip
