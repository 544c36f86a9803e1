// Chord and key names as the chord bar and the next-song key label show them: transposed by
// semitones, and in Latin note names. Plain functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace MelodyBarE_accordi {

// The root (a letter A to G with an optional '#' or 'b') moved by `steps` semitones; the rest
// of the name stays. A root written with a flat is named with flats, any other with sharps. A
// name without a root comes back unchanged.
std::string TransposeChordName(std::string_view name, int steps);

// The name without spaces, a leading E, A, D, G, F, B or C replaced by MI, LA, RE, SOL, FA, SI
// or DO.
std::string ToLatinChordName(std::string_view name);

}  // namespace MelodyBarE_accordi
