// Listening to what the synthesizer plays on the null device: the test SoundFont, levels and
// pitch of interleaved stereo frames.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {
class NullAudioDevice;
}

// The General MIDI SoundFont tests play; tests that need it skip when it is not installed.
inline constexpr char kTestSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
bool TestSoundFontInstalled();

// Pulls `ms` milliseconds from the device by hand.
std::vector<float> PullMs(platform::NullAudioDevice& device, int ms);
// Root mean square of frames [from, to) of interleaved stereo, both sides.
double Rms(const std::vector<float>& stereo, size_t fromFrame = 0, size_t toFrame = size_t(-1));
// The fundamental frequency of the left side.
double PitchHz(const std::vector<float>& stereo);
// The root mean square of the difference of two equally long sounds, relative to the first.
double RelativeDifference(const std::vector<float>& a, const std::vector<float>& b);
