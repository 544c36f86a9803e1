// The lyric area of the main window as the window's layout sees it: clearing it, and asking
// for the whole page to be drawn again after a pane moved. The window hands in how its lyric
// area is repainted; the lyric renderers draw into it. User-interface thread.
#pragma once

#include <functional>

struct LyricModel;

class KarEngine {
 public:
  explicit KarEngine(LyricModel& lyrics) : lyrics_(lyrics) {}

  // Repaints the lyric area of the main window without lyrics; set by the main window.
  std::function<void()> RepaintLyricArea;

  // The lyric area painted empty.
  void ClearLyricArea();
  // After a pane was shown, hidden or moved: every display row is drawn again by the next
  // display tick, on a cleared area.
  void RelayoutLyricArea();

 private:
  LyricModel& lyrics_;
};
