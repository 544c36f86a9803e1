// The levels of a cross-fade: the incoming and outgoing curves ("MixI", "MixO") read at a
// progress in percent, the mixing time as the fade steps use it, and the progress of a step.
// Pure functions; user-interface thread.
#pragma once

#include <cstdint>

struct Settings;
class App;

namespace Mixing {

// The editor's range of the mixing time; a stored value outside it is taken to its nearest end,
// so a fade always has a length to count down.
inline constexpr int32_t kShortestFadeMs = 1000;
inline constexpr int32_t kLongestFadeMs = 10000;

// The cases of a cross-fade, by the kinds of the outgoing and the incoming song.
inline constexpr uint8_t kMidiToMidi = 1;
inline constexpr uint8_t kMidiToAudio = 2;
inline constexpr uint8_t kAudioToAudio = 3;
inline constexpr uint8_t kAudioToMidi = 4;

// Level 0..100 of the incoming song at progress p (whole percent, 0 or more); 100 from p = 100 on.
double IncomingLevel(const Settings& s, float progress);
// Level 0..100 of the outgoing song; from p = 100 on 100 minus the curve's last point.
double OutgoingLevel(const Settings& s, float progress);
// "FadeOutTime" within kShortestFadeMs..kLongestFadeMs.
int32_t FadeTime(const Settings& s);
// The progress once `remainingMs` of `fadeMs` are left: floor(100 - remaining / fade x 100).
float Progress(double remainingMs, int32_t fadeMs);

// The channel scale a MIDI song's settings start it at: 0 while a cross-fade from an audio song
// brings it in (the steps raise it), else 1.0; a MIDI song that follows a MIDI song is loaded
// only at the end of the fade and starts at full velocity.
double LoadedSongScale(App& app);
// Every channel scale at `scale`; each is written whole, as the tick may read it meanwhile.
void SetChannelScales(App& app, double scale);
// Puts the levels a fade-out left back where the song had them: every channel scale at 1.0 and
// the active deck at the volume it had when the fade began.
void RestoreFadedLevels(App& app);

}  // namespace Mixing
