// The recording video player of the tests and of machines without a picture.
#include "platform/RecordingVideoPlayer.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace platform {

// Imitates a video player by keeping a state, a position and a log of the calls made, and shows no
// picture. RecordingVideoPlayers lists the players it creates, and the destructor takes the player
// out of that list if the list still exists. End queues a completion event, which GetEvent then
// hands out.
RecordingVideoPlayer::~RecordingVideoPlayer() {
  if (auto live = registry.lock()) live->erase(std::remove(live->begin(), live->end(), this), live->end());
}

bool RecordingVideoPlayer::Open(const std::string& path, std::string& error) {
  // Runs before the checks, so a failed open also leaves the previous file closed.
  Close();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec) || (refused && refused->count(path))) {
    error = "the file cannot be played";
    return false;
  }
  path_ = path;
  open_ = true;
  position_ = 0.0;
  state_ = VideoState::Stopped;
  calls_.push_back("open");
  return true;
}

void RecordingVideoPlayer::Close() {
  if (!open_) return;
  open_ = false;
  state_ = VideoState::Stopped;
  calls_.push_back("close");
}

void RecordingVideoPlayer::Run() {
  if (!open_) return;
  state_ = VideoState::Running;
  calls_.push_back("run");
}

void RecordingVideoPlayer::Pause() {
  if (!open_) return;
  state_ = VideoState::Paused;
  calls_.push_back("pause");
}

void RecordingVideoPlayer::Stop() {
  if (!open_) return;
  state_ = VideoState::Stopped;
  calls_.push_back("stop");
}

void RecordingVideoPlayer::Seek(double seconds) {
  if (!open_) return;
  position_ = seconds;
  // Default stream formatting: 2.0 is logged as "seek 2" and 1.5 as "seek 1.5".
  std::ostringstream text;
  text << "seek " << seconds;
  calls_.push_back(text.str());
}

void RecordingVideoPlayer::SetOwner(QWidget* owner) { owner_ = owner; }

void RecordingVideoPlayer::End() {
  position_ = length_;
  // Queued before notify_, so the callback can already fetch it with GetEvent.
  events_.push_back(kVideoComplete);
  if (notify_) notify_();
}

bool RecordingVideoPlayer::GetEvent(int& code) {
  if (events_.empty()) return false;
  code = events_.front();
  events_.pop_front();
  return true;
}

std::unique_ptr<VideoPlayer> RecordingVideoPlayers::Create() {
  auto player = std::make_unique<RecordingVideoPlayer>();
  player->refused = &refused;
  player->registry = live_;
  live_->push_back(player.get());
  return player;
}

std::vector<RecordingVideoPlayer*> RecordingVideoPlayers::Live() const { return *live_; }

}  // namespace platform
