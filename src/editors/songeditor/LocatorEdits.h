// The song editor's changes of the current song's locators, without a window. User-interface
// thread. The sequencer tick reads the positions, the jump marks and the start and end
// locator on its own thread in timer modes 1 to 4: each change holds the tick off while it
// writes, so the tick sees a locator before or after it, never half of it.
#pragma once

#include <cstdint>
#include <optional>

class App;

class LocatorEdits {
 public:
  explicit LocatorEdits(App& app) : app_(app) {}

  // Where the current song plays, by its kind: the time of the MIDI event last played, the
  // audio or the video position; nothing for a song without one.
  std::optional<int32_t> PlayingPosition() const;

  // The first empty locator (1..10) takes the position and the label "Loc" and its number;
  // the locator taken, or 11 when all ten are set (nothing changes then).
  int AddAt(int32_t position);
  // Locator `slot` (1..10) at the position, labelled "Loc" and its number.
  void RecordAt(int slot, int32_t position);
  // The locator to a position, its label kept (a drag).
  void Place(int slot, int32_t position);
  // The locator `by` ms later or earlier, not past `songLength`; below 0 it is cleared.
  void Move(int slot, int32_t by, int32_t songLength);
  // Position 0 and no label; the jump marks stay.
  void Clear(int slot);
  // Its jump-once and jump-always marks: 'x' for none, else a digit.
  void SetMarks(int slot, char once, char always);
  // The start and the end locator, 0 for none.
  void SetStart(int slot);
  void SetEnd(int slot);

 private:
  App& app_;
};
