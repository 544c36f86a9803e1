// The video player on libmpv. The picture comes out of the software render API into a child
// widget of the owner, so that other widgets of the window can stand above it and no GPU or
// GL context is needed; without a picture (headless) nothing is drawn at all. The sound is
// never mpv's: the player stays muted on a null audio output, because the audio component
// plays the video's sound. User-interface thread; mpv's own threads only wake it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>

#include "platform/VideoPlayer.h"

struct mpv_handle;
struct mpv_render_context;
class QObject;

namespace platform {

class MpvVideoPlayer final : public VideoPlayer {
 public:
  explicit MpvVideoPlayer(bool picture);
  ~MpvVideoPlayer() override;
  MpvVideoPlayer(const MpvVideoPlayer&) = delete;
  MpvVideoPlayer& operator=(const MpvVideoPlayer&) = delete;

  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void Run() override;
  void Pause() override;
  void Stop() override;
  void SetLoop(bool loop) override;
  void Seek(double seconds) override;
  double Position() const override;
  double Length() const override;
  VideoState State() const override { return state_; }
  void SetMuted(bool muted) override { muted_ = muted; }
  bool Muted() const override { return muted_; }
  void SetOwner(QWidget* owner) override;
  void Place(const VideoRect& rect) override;
  VideoRect Placement() const override { return rect_; }
  bool PictureVisible() const override;
  void SetKeepAspect(bool keep) override;
  void SetNotify(std::function<void()> notify) override { notify_ = std::move(notify); }
  bool GetEvent(int& code) override;

 private:
  class Surface;
  void Drain();
  void CreateRenderContext();
  void SetPaused(bool paused);

  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  bool picture_;
  std::unique_ptr<QObject> waker_;  // receives mpv's wake-ups on the user-interface thread
  QPointer<QWidget> surface_;       // a child of the owner, deleted with this player
  std::deque<int> events_;
  std::function<void()> notify_;
  std::optional<double> seekTarget_;  // until mpv reports the seek done
  VideoState state_ = VideoState::Stopped;
  VideoRect rect_;
  bool open_ = false;
  bool muted_ = true;
  bool ended_ = false;
};

class MpvVideoPlayers final : public VideoPlayers {
 public:
  // `picture` false: the players draw nothing (machines without a display, tests).
  explicit MpvVideoPlayers(bool picture) : picture_(picture) {}
  std::unique_ptr<VideoPlayer> Create() override { return std::make_unique<MpvVideoPlayer>(picture_); }

 private:
  bool picture_;
};

}  // namespace platform
