// The second video path: two muted follower players, one drawing into the main window's video
// picture and one into the karaoke monitor's, while the audio component plays the video's
// sound and keeps its clock. They follow every start, stop, seek and step, are placed again
// when their windows change size, and start again at the end of their video.
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/VideoPlayer.h"

class App;
class QWidget;
class VideoView;

// One follower player and whether it was built completely.
struct VideoGraph {
  std::unique_ptr<platform::VideoPlayer> player;
  bool open = false;
};

// Lives for the whole run.
struct VideoGraphState {
  VideoGraph main;
  VideoGraph monitor;
};

class DX_VIDEO {
 public:
  DX_VIDEO(App& app, platform::VideoPlayers& players);
  ~DX_VIDEO();

  void SetView(VideoView* view) { view_ = view; }
  VideoGraphState& state() { return state_; }

  // The main player (unless "onlyEXTvideo") and, when the monitor is shown and "Non nint 2nd
  // video" is off, the monitor player. False after any failure: both released.
  bool OpenVideoGraphs(const std::string& path, QWidget* mainPicture, QWidget* monitorPicture, bool openMain,
                       bool openMonitor);
  // Runs each chosen open player and moves it to positionMs.
  void PlayVideoGraphsFrom(bool main, bool monitor, int32_t positionMs);
  void StopVideoGraphs(bool main, bool monitor);
  void RunVideoGraphs(bool main, bool monitor);
  void SeekVideoGraphs(int32_t positionMs, bool main, bool monitor);
  // 0 stopped, 1 paused, 2 running: of the main player when open, else of the monitor's.
  int32_t GetVideoGraphState();
  void ReleaseVideoGraphs();
  // 1 the main window, 2 the karaoke monitor; anything else does nothing.
  void ResizeVideoWindows(int32_t which);
  // Reads one event of the notifying player; at the end of its video it starts again.
  void HandleVideoGraphEvent();

  // The main player's place in a picture of that size: 12 % of the height free above and below.
  static platform::VideoRect MainGraphPlace(int width, int height);

 private:
  bool Build(VideoGraph& graph, const std::string& path, QWidget* owner, const platform::VideoRect& place);
  VideoGraph* NotifyingGraph();

  App& app_;
  platform::VideoPlayers& players_;
  VideoView* view_ = nullptr;
  VideoGraphState state_;
};
