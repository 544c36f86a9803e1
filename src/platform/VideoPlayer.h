// A video player that draws its picture into a window of the program: open, transport,
// position, length, state, mute, loop, and its events. The real one runs on libmpv
// (MpvVideoPlayer.h); RecordingVideoPlayer.h keeps what it was asked, for tests.
// User-interface thread; events are handed over on that thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace platform {

// The numbering of a filter graph's states: 0 stopped, 1 paused, 2 running.
enum class VideoState { Stopped = 0, Paused = 1, Running = 2 };

// The one event the program acts on: the end of the video was reached.
constexpr int kVideoComplete = 1;

struct VideoRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const VideoRect&) const = default;
};

class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;

  // Loads the file paused at its start. False, with the reason, when it cannot be played.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Transport. Stop halts the picture where it is; Run goes on from there.
  virtual void Run() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // Plays the video again from its start each time it ends.
  virtual void SetLoop(bool loop) = 0;
  virtual void Seek(double seconds) = 0;
  virtual double Position() const = 0;  // seconds
  virtual double Length() const = 0;    // seconds, 0 when not known
  virtual VideoState State() const = 0;

  // Sound: a player whose sound comes from elsewhere is muted.
  virtual void SetMuted(bool muted) = 0;
  virtual bool Muted() const = 0;

  // The picture: a child window of `owner` (null: no picture) at a place inside it.
  virtual void SetOwner(QWidget* owner) = 0;
  virtual void Place(const VideoRect& rect) = 0;
  virtual VideoRect Placement() const = 0;
  virtual bool PictureVisible() const = 0;
  // False stretches the picture over its place; true keeps its shape, with bars.
  virtual void SetKeepAspect(bool keep) = 0;

  // `notify` runs on the user-interface thread whenever events wait; GetEvent reads one.
  virtual void SetNotify(std::function<void()> notify) = 0;
  virtual bool GetEvent(int& code) = 0;
};

// Makes the players: the real ones draw through libmpv, the test ones record.
class VideoPlayers {
 public:
  virtual ~VideoPlayers() = default;
  virtual std::unique_ptr<VideoPlayer> Create() = 0;
};

}  // namespace platform
