// Inputs for fuzz loops over the MIDI file reader: well-formed files made by SmfBuilder, and
// truncated, bit-flipped, byte-changed, length-changed and random versions of them. The same
// seed gives the same inputs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Small well-formed files covering the reader's paths: formats 0, 1 and 2, running status,
// meta and SysEx events in packets, karaoke events, SMPTE timing and a RIFF wrapper.
std::vector<std::string> MidiSeedFiles();

// Calls `visit` with `count` inputs made from the seed files.
void ForEachMutatedMidiFile(uint32_t seed, int count, const std::function<void(const std::string&)>& visit);
