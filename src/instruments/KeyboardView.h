// What the keyboard view lights: for each of the 128 notes, whether a channel shown in the
// view holds it on in the sequencer's note table. User-interface thread; the table is written
// by the tick, possibly on its own thread, so a key may light one tick early or late.
#pragma once

#include <array>
#include <cstdint>

struct NoteOnTable;

namespace keyboardview {

constexpr int kNotes = 128;
constexpr int kChannels = 16;
constexpr int16_t kLit = 127;
constexpr int16_t kDark = 0;

using KeyStates = std::array<int16_t, kNotes>;
using ShownChannels = std::array<bool, kChannels>;  // channel 1 at 0

KeyStates ComputeKeyStates(const NoteOnTable& notes, const ShownChannels& shown);

}  // namespace keyboardview
