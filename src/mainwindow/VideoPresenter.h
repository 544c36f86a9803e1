// The main window's side of the video modules: the video picture `antvideo` behind the other
// panes, the lyric strip over it, the status label, the song list making room. The karaoke
// monitor has no window yet: its picture is absent and it counts as not shown.
// User-interface thread.
#pragma once

#include <QObject>

#include "audio/VideoView.h"

class App;
class Mainw;

class VideoPresenter final : public QObject, public VideoView {
 public:
  // A child of the window; it takes itself off the video module when it goes.
  VideoPresenter(App& app, Mainw& window);
  ~VideoPresenter() override;

  QWidget* MainPicture() override;
  QWidget* MonitorPicture() override;
  bool MonitorShown() override;
  VideoSize MainClientSize() override;
  VideoSize MainPictureSize() override;
  VideoSize MonitorPictureSize() override;
  void PlaceMainPicture(const platform::VideoRect& rect) override;
  void ShowMainPicture(bool shown) override;
  void ShowTablet(bool) override {}
  void ShowMonitorPicture() override;
  void ShowLyricStrips(std::optional<bool> main, std::optional<bool> monitor) override;
  void FitLyricStripToPicture() override;
  void MakeRoomForVideo() override;
  void LayOutMonitor() override;
  void ShowStatusNow(const std::string& text) override;
  void HideStatus() override;
  void ShowBusy(bool busy) override;

 private:
  App& app_;
  Mainw& w_;
};
