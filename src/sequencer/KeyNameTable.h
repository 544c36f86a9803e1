// The names of the keys a MIDI key-signature event can give, by its sharps/flats byte (0..7
// sharps, 255 down to 249 one to seven flats) and its mode (0 major, 1 minor). Filled at
// start-up and when the options are applied; read by the import and the key lists.
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

struct KeyNameTable {
  // Every named entry is exactly four characters, the name padded with blanks; an entry no
  // key signature names stays empty.
  std::array<std::array<std::string, 2>, 256> entry{};

  // The name of a key signature as the import stores it: a mode above 1 counts as major.
  const std::string& Name(uint8_t sharpsFlats, uint8_t mode) const { return entry[sharpsFlats][mode > 1 ? 0 : mode]; }
};

// The 30 keys as the key lists show them: seven sharps down to seven flats, each major key
// followed by its relative minor. Pairs of (sharps/flats byte, mode).
inline constexpr std::array<std::pair<uint8_t, uint8_t>, 30> kKeyListOrder = {{
    {7, 0}, {7, 1}, {6, 0}, {6, 1}, {5, 0}, {5, 1}, {4, 0}, {4, 1}, {3, 0}, {3, 1},
    {2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {255, 0}, {255, 1}, {254, 0}, {254, 1},
    {253, 0}, {253, 1}, {252, 0}, {252, 1}, {251, 0}, {251, 1}, {250, 0}, {250, 1}, {249, 0}, {249, 1},
}};
