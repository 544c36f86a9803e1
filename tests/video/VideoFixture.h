// Video songs on an App whose follower and picture players record what they are asked, with
// the video's sound on the null audio device pulled by hand. Test videos are made by ffmpeg
// in the test's folder; without ffmpeg the tests that need one are skipped.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/Video_Files.h"
#include "audio/VideoView.h"
#include "platform/RecordingVideoPlayer.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "support/AppFixture.h"
#include "support/RecordedDisplay.h"

// A container with the codecs ffmpeg writes into it.
struct VideoFormat {
  std::string extension;
  std::vector<std::string> codecs;
};

inline const std::vector<VideoFormat>& VideoFormats() {
  static const std::vector<VideoFormat> formats = {
      {"mp4", {"-c:v", "mpeg4", "-c:a", "aac"}},
      {"avi", {"-c:v", "mpeg4", "-c:a", "pcm_s16le"}},
      {"mpg", {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}},
      {"flv", {"-c:v", "flv", "-c:a", "aac", "-ar", "44100"}},
      {"wmv", {"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"}},
      {"mkv", {"-c:v", "mpeg4", "-c:a", "libvorbis"}},
      {"webm", {"-c:v", "libvpx", "-c:a", "libopus", "-ar", "48000"}},
  };
  return formats;
}

inline bool HaveFfmpeg() { return !QStandardPaths::findExecutable("ffmpeg").isEmpty(); }

// A test pattern with a 1 kHz tone, `seconds` long. False when ffmpeg failed.
inline bool MakeVideo(const std::string& path, double seconds, const std::vector<std::string>& codecs,
                      int fps = 25, int sampleRate = 44100) {
  QStringList args = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      QString("testsrc=size=64x48:rate=%1").arg(fps), "-f", "lavfi", "-i",
                      QString("sine=frequency=1000:sample_rate=%1").arg(sampleRate), "-t", QString::number(seconds)};
  for (const std::string& c : codecs) args << QString::fromStdString(c);
  args << QString::fromStdString(path);
  return QProcess::execute("ffmpeg", args) == 0;
}

// The window side without a window: pictures of set sizes, and what was shown.
class FakeVideoView : public VideoView {
 public:
  FakeVideoView() {
    window.resize(800, 600);
    picture.setParent(&window);
    picture.resize(180, 270);
    monitor.resize(640, 480);
  }
  QWidget* MainPicture() override { return &picture; }
  QWidget* MonitorPicture() override { return &monitor; }
  bool MonitorShown() override { return monitorShown; }
  VideoSize MainClientSize() override { return {window.width(), window.height()}; }
  VideoSize MainPictureSize() override { return {picture.width(), picture.height()}; }
  VideoSize MonitorPictureSize() override { return {monitor.width(), monitor.height()}; }
  void PlaceMainPicture(const platform::VideoRect& r) override { picture.setGeometry(r.left, r.top, r.width, r.height); }
  void ShowMainPicture(bool shown) override { pictureShown = shown; }
  void ShowTablet(bool shown) override { tabletShown = shown; }
  void ShowMonitorPicture() override { monitorPictureShown = true; }
  void ShowLyricStrips(std::optional<bool> main, std::optional<bool> monitor) override {
    if (main) mainStrip = *main;
    if (monitor) monitorStrip = *monitor;
  }
  void FitLyricStripToPicture() override {}
  void MakeRoomForVideo() override { roomMade = true; }
  void LayOutMonitor() override {}
  void ShowStatusNow(const std::string& text) override { statuses.push_back(text); }
  void HideStatus() override { statuses.push_back({}); }
  void ShowBusy(bool) override {}

  QWidget window;
  QWidget picture;
  QWidget monitor;
  bool monitorShown = false;
  bool pictureShown = false;
  bool tabletShown = false;
  bool monitorPictureShown = false;
  std::optional<bool> mainStrip, monitorStrip;
  bool roomMade = false;
  std::vector<std::string> statuses;
};

// Built before the App, so that each App's layers can leave their players here.
struct VideoLayerHolder {
  platform::RecordingVideoPlayers* players = nullptr;
};

class VideoFixture : private VideoLayerHolder, public AppFixture {
 protected:
  VideoFixture()
      : AppFixture([holder = static_cast<VideoLayerHolder*>(this)](PlatformLayers& layers) {
          auto players = std::make_unique<platform::RecordingVideoPlayers>();
          holder->players = players.get();
          layers.video = std::move(players);
        }) {
    Settings& s = S();
    s.Autostart = 1;
    s.AudioMVOL = 100;
    s.AudioVol = 100;
    s.VideoOnDx = true;
    s.OnlyEXTvideo = false;
    s.NonNint2ndVideo = true;
    app().videoFiles().SetView(&view);
  }
  ~VideoFixture() override { app().videoFiles().SetView(nullptr); }

  Video_Files& V() { return app().videoFiles(); }
  DX_VIDEO& Dx() { return app().videoFiles().dx(); }
  audio::AudioComponent& ac() { return app().audioComponent(); }
  AudioSongState& A() { return app().audioState(); }
  platform::RecordingVideoPlayers& players() { return *VideoLayerHolder::players; }
  std::string File(const std::string& name) const { return home() + "/" + name; }

  platform::RecordingVideoPlayer* Graph(VideoGraph& g) {
    return static_cast<platform::RecordingVideoPlayer*>(g.player.get());
  }
  platform::RecordingVideoPlayer* MainGraph() { return Graph(Dx().state().main); }
  platform::RecordingVideoPlayer* MonitorGraph() { return Graph(Dx().state().monitor); }
  platform::RecordingVideoPlayer* Picture(int window) {
    return static_cast<platform::RecordingVideoPlayer*>(V().Picture(window));
  }

  // A short MP4 (made once per test) with a tone.
  std::string Video(double seconds = 3.0, const std::string& name = "clip.mp4", int sampleRate = 44100) {
    const std::string path = File(name);
    if (!MakeVideo(path, seconds, {"-c:v", "mpeg4", "-c:a", "aac"}, 5, sampleRate)) ADD_FAILURE() << "ffmpeg made no " << name;
    return path;
  }

  // Pulls the null device; the loudest sample of what it played.
  float PullPeak(int frames) {
    const std::vector<float> out = audio().pull(frames);
    QCoreApplication::processEvents();
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
  }

  FakeVideoView view;
  RecordedDisplay shown{app().midi()};
};

#define SKIP_WITHOUT_FFMPEG() \
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: no test video can be made"
