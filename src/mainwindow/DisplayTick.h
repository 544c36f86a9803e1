// What the display tick decides from settings and flags alone, kept apart from the window so
// that the choices read as tables. User-interface thread.
#pragma once

#include <cstdint>
#include <string>

// The main window's lyric renderer for one tick.
enum class LyricRenderer { None, Classic, Modern, ReadingPages, Lectern, Compact, ChordGridRow };

// By "Modalita Karaoke"; a side panel covering part of the area gives the compact renderer,
// or only the chord grid row in mode 4.
LyricRenderer ChooseLyricRenderer(uint8_t karaokeMode, bool sidePanelShown);

// The level meter's position for the MIDI level peak (capped at 127) and the master volume
// (0..127), within the meter's 0..100; below 11 the meter is dark.
int32_t MidiLevelPosition(int32_t peak, int32_t masterVolume);

// The progress slider's 0..100 for the clock against the time of the song's last event; 0
// for a song without one.
int32_t SongProgressPercent(double clockMs, double lastEventMs);

// The count-down text for the remaining time (ms, negative while the song plays): "-" and the
// whole seconds left, rounded up, as m:ss.
std::string CountdownFor(double remainingMs);

// The audio level meter's value for the active deck's peaks (0..32767 a side), each capped
// at 31,000, so that the meter tops out just below 100.
uint8_t AudioMeterValue(int32_t left, int32_t right);

// The keyboard's automatic lock: with the option on (the locked set-up's autolockKeyboard),
// the display tick locks the keyboard after 50 ticks without a key the shortcut dispatcher
// handled.
struct KeyboardAutoLock {
  static constexpr int32_t kIdleTicks = 50;
  int16_t Locked = 0;     // -1 while locked; an arrow or function key unlocks it
  int32_t IdleTicks = 0;  // 0 at every key the dispatcher handles
  int16_t EscArmed = 0;   // -1 after the first Esc of a two-stage stop; any other key clears it
  // One display tick with the option as it is now; true when the keyboard locked on this tick.
  bool Tick(bool autolock);
};
