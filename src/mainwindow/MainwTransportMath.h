// The arithmetic of the transport buttons, in the number types the songs keep: the MIDI and
// booked tempo factors are doubles, the audio tempo factor is single precision. Each step
// tests its limit before it steps, so a factor may end one step past the limit. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace transport {

// -1 steps down, +1 up. False when the limit held the factor where it was.
// MIDI: 0.02 either way while above 0.4 / below 2.0.
bool StepMidiTempo(double& factor, int direction);
// Audio: 0.01 either way while above 0.4 / below 1.8, single-precision arithmetic.
bool StepAudioTempo(float& factor, int direction);
// The booked MIDI song: down 0.01, up 0.02, within 0.4 .. 2.0.
bool StepBookedMidiTempo(double& factor, int direction);
// The booked audio song: 0.01 either way within 0.4 .. 1.8.
bool StepBookedAudioTempo(double& factor, int direction);

// The factor in percent, rounded half to even, and "%": 0.95 gives "95%".
std::string PercentText(float factor);
std::string PercentText(double factor);
// The whole part, rounded down (117.6 gives 117).
int64_t WholePart(double value);
// Four quarter notes after (or before) the clock, rounded half to even into 32 bits.
int32_t FourQuartersFrom(double clockMs, double quarterMs, bool forward);
// The slider's 0..100 as a position in a song of `lengthMs`, rounded down.
int32_t SliderTarget(int value, double lengthMs);

}  // namespace transport
