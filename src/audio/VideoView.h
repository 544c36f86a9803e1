// What the video modules ask of the windows: the pictures the players draw into and the
// controls around them. The main window's video presenter implements it; without a window
// (tests of the engine, start-up before the window) the video modules work with no view.
// User-interface thread.
#pragma once

#include <optional>
#include <string>

#include "platform/VideoPlayer.h"

class QWidget;

struct VideoSize {
  int width = 0, height = 0;
};

class VideoView {
 public:
  virtual ~VideoView() = default;

  // The owners of the players' pictures: `Mainw.antvideo` and `KarMonitor.PictureVideo`
  // (null while the monitor window does not exist).
  virtual QWidget* MainPicture() = 0;
  virtual QWidget* MonitorPicture() = 0;
  virtual bool MonitorShown() = 0;
  virtual VideoSize MainClientSize() = 0;
  virtual VideoSize MainPictureSize() = 0;
  virtual VideoSize MonitorPictureSize() = 0;

  // `Mainw.antvideo` and what stands on it.
  virtual void PlaceMainPicture(const platform::VideoRect& rect) = 0;
  virtual void ShowMainPicture(bool shown) = 0;
  virtual void ShowTablet(bool shown) = 0;
  virtual void ShowMonitorPicture() = 0;
  // The lyric strips over the video; an empty value leaves that strip as it is.
  virtual void ShowLyricStrips(std::optional<bool> main, std::optional<bool> monitor) = 0;
  virtual void FitLyricStripToPicture() = 0;
  // Unless the song list is locked it makes room for the video; the mixer comes back on top.
  virtual void MakeRoomForVideo() = 0;
  virtual void LayOutMonitor() = 0;

  // The status label shown and painted at once (a load blocks the loop), or emptied and hidden.
  virtual void ShowStatusNow(const std::string& text) = 0;
  virtual void HideStatus() = 0;
  virtual void ShowBusy(bool busy) = 0;
};
