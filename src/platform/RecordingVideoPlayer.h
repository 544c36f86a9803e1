// A video player that plays nothing and keeps what it was asked: the file, the transport,
// the place of its picture. A test moves it on by hand (`Reach`) and reads it back. Opens
// fail for an empty path, a missing file or one named in `refused`.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "platform/VideoPlayer.h"

namespace platform {

class RecordingVideoPlayer final : public VideoPlayer {
 public:
  ~RecordingVideoPlayer() override;
  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void Run() override;
  void Pause() override;
  void Stop() override;
  void SetLoop(bool loop) override { loop_ = loop; }
  void Seek(double seconds) override;
  double Position() const override { return position_; }
  double Length() const override { return open_ ? length_ : 0.0; }
  VideoState State() const override { return state_; }
  void SetMuted(bool muted) override { muted_ = muted; }
  bool Muted() const override { return muted_; }
  void SetOwner(QWidget* owner) override;
  void Place(const VideoRect& rect) override { rect_ = rect; }
  VideoRect Placement() const override { return rect_; }
  bool PictureVisible() const override { return owner_ && visible_; }
  void SetKeepAspect(bool keep) override { keepAspect_ = keep; }
  void SetNotify(std::function<void()> notify) override { notify_ = std::move(notify); }
  bool GetEvent(int& code) override;

  // For the test: the file as it plays on to `seconds`, and the end of the video.
  void Reach(double seconds) { position_ = seconds; }
  void End();
  void SetLength(double seconds) { length_ = seconds; }
  void SetPictureVisible(bool visible) { visible_ = visible; }
  const std::string& path() const { return path_; }
  QWidget* owner() const { return owner_; }
  bool looping() const { return loop_; }
  bool keepsAspect() const { return keepAspect_; }
  // Every transport call in order: "run", "pause", "stop", "seek 90.5", "close".
  const std::vector<std::string>& calls() const { return calls_; }

  const std::set<std::string>* refused = nullptr;
  std::weak_ptr<std::vector<RecordingVideoPlayer*>> registry;

 private:
  std::string path_;
  std::vector<std::string> calls_;
  std::deque<int> events_;
  std::function<void()> notify_;
  QWidget* owner_ = nullptr;
  VideoRect rect_;
  VideoState state_ = VideoState::Stopped;
  double position_ = 0.0;
  double length_ = 0.0;
  bool open_ = false;
  bool loop_ = false;
  bool muted_ = false;
  bool visible_ = true;
  bool keepAspect_ = true;
};

// Makes recording players and keeps them (in the order made) for the test to read.
class RecordingVideoPlayers final : public VideoPlayers {
 public:
  std::unique_ptr<VideoPlayer> Create() override;
  // Players made so far, the live ones only: a released player leaves this list.
  std::vector<RecordingVideoPlayer*> Live() const;
  std::set<std::string> refused;

 private:
  std::shared_ptr<std::vector<RecordingVideoPlayer*>> live_ = std::make_shared<std::vector<RecordingVideoPlayer*>>();
};

}  // namespace platform
