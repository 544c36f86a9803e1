// The video player on libmpv: options, the open that waits for the file, the transport, the
// events read on the user-interface thread, and the picture drawn by the software renderer.
// User-interface thread; mpv calls back from its own threads only to queue a wake-up.
#include "platform/MpvVideoPlayer.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <clocale>

#include "platform/SharedLibrary.h"

namespace platform {

namespace {
// How long an open may take before the file counts as unplayable.
constexpr double kOpenTimeoutSeconds = 20.0;
constexpr uint64_t kEofReached = 1;

// libmpv and the sixty libraries only it needs are loaded when the first player is made, not
// at every start of the program: linked, they cost each start tens of milliseconds of symbol
// lookups and 14 MB of memory. These pointers hide libmpv's own declarations inside this
// namespace, so the calls below read as the library's; they stay null when it is missing.
decltype(&::mpv_create) mpv_create = nullptr;
decltype(&::mpv_initialize) mpv_initialize = nullptr;
decltype(&::mpv_terminate_destroy) mpv_terminate_destroy = nullptr;
decltype(&::mpv_set_option_string) mpv_set_option_string = nullptr;
decltype(&::mpv_set_property) mpv_set_property = nullptr;
decltype(&::mpv_set_property_string) mpv_set_property_string = nullptr;
decltype(&::mpv_get_property) mpv_get_property = nullptr;
decltype(&::mpv_observe_property) mpv_observe_property = nullptr;
decltype(&::mpv_command) mpv_command = nullptr;
decltype(&::mpv_wait_event) mpv_wait_event = nullptr;
decltype(&::mpv_set_wakeup_callback) mpv_set_wakeup_callback = nullptr;
decltype(&::mpv_error_string) mpv_error_string = nullptr;
decltype(&::mpv_render_context_create) mpv_render_context_create = nullptr;
decltype(&::mpv_render_context_set_update_callback) mpv_render_context_set_update_callback = nullptr;
decltype(&::mpv_render_context_update) mpv_render_context_update = nullptr;
decltype(&::mpv_render_context_render) mpv_render_context_render = nullptr;
decltype(&::mpv_render_context_free) mpv_render_context_free = nullptr;

// Once per process; false when libmpv or one of its functions is missing.
bool LoadMpv() {
  static const bool loaded = [] {
    void* library = OpenSharedLibrary({"libmpv.so.2", "libmpv.so"});
    if (!library) return false;
    bool all = true;
    all &= Resolve({library}, "mpv_create", mpv_create);
    all &= Resolve({library}, "mpv_initialize", mpv_initialize);
    all &= Resolve({library}, "mpv_terminate_destroy", mpv_terminate_destroy);
    all &= Resolve({library}, "mpv_set_option_string", mpv_set_option_string);
    all &= Resolve({library}, "mpv_set_property", mpv_set_property);
    all &= Resolve({library}, "mpv_set_property_string", mpv_set_property_string);
    all &= Resolve({library}, "mpv_get_property", mpv_get_property);
    all &= Resolve({library}, "mpv_observe_property", mpv_observe_property);
    all &= Resolve({library}, "mpv_command", mpv_command);
    all &= Resolve({library}, "mpv_wait_event", mpv_wait_event);
    all &= Resolve({library}, "mpv_set_wakeup_callback", mpv_set_wakeup_callback);
    all &= Resolve({library}, "mpv_error_string", mpv_error_string);
    all &= Resolve({library}, "mpv_render_context_create", mpv_render_context_create);
    all &= Resolve({library}, "mpv_render_context_set_update_callback", mpv_render_context_set_update_callback);
    all &= Resolve({library}, "mpv_render_context_update", mpv_render_context_update);
    all &= Resolve({library}, "mpv_render_context_render", mpv_render_context_render);
    all &= Resolve({library}, "mpv_render_context_free", mpv_render_context_free);
    return all;
  }();
  return loaded;
}
}  // namespace

// The picture: each repaint asks the renderer for the current frame at the widget's size.
class MpvVideoPlayer::Surface final : public QWidget {
 public:
  Surface(QWidget* owner, MpvVideoPlayer& player) : QWidget(owner), player_(player) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (!player_.render_ || !player_.open_ || width() <= 0 || height() <= 0) {
      painter.fillRect(rect(), Qt::black);
      return;
    }
    if (frame_.size() != size()) frame_ = QImage(size(), QImage::Format_RGB32);
    int frameSize[2] = {frame_.width(), frame_.height()};
    size_t stride = size_t(frame_.bytesPerLine());
    // QImage's RGB32 lies in memory as blue, green, red, unused.
    char format[] = "bgr0";
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, frameSize},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, frame_.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_update(player_.render_);
    mpv_render_context_render(player_.render_, params);
    painter.drawImage(0, 0, frame_);
  }

 private:
  MpvVideoPlayer& player_;
  QImage frame_;
};

MpvVideoPlayer::MpvVideoPlayer(bool picture) : picture_(picture), waker_(std::make_unique<QObject>()) {
  // mpv refuses to start under a locale that writes a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  if (!LoadMpv()) return;
  mpv_ = mpv_create();
  if (!mpv_) return;
  mpv_set_option_string(mpv_, "config", "no");
  mpv_set_option_string(mpv_, "ytdl", "no");
  mpv_set_option_string(mpv_, "terminal", "no");
  mpv_set_option_string(mpv_, "osc", "no");
  mpv_set_option_string(mpv_, "input-default-bindings", "no");
  mpv_set_option_string(mpv_, "vo", picture_ ? "libmpv" : "null");
  // The audio component plays the sound; mpv decodes none.
  mpv_set_option_string(mpv_, "ao", "null");
  mpv_set_option_string(mpv_, "aid", "no");
  // At its end the file stays loaded on its last picture, so that it can start again.
  mpv_set_option_string(mpv_, "keep-open", "always");
  mpv_set_option_string(mpv_, "idle", "yes");
  mpv_set_option_string(mpv_, "pause", "yes");
  if (mpv_initialize(mpv_) < 0) {
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
    return;
  }
  mpv_observe_property(mpv_, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
  mpv_set_wakeup_callback(
      mpv_,
      [](void* self) {
        auto* player = static_cast<MpvVideoPlayer*>(self);
        QMetaObject::invokeMethod(player->waker_.get(), [player] { player->Drain(); }, Qt::QueuedConnection);
      },
      this);
  // The render context exists before any file loads: mpv sets up its video output at the load.
  if (picture_) CreateRenderContext();
}

void MpvVideoPlayer::CreateRenderContext() {
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_create(&render_, mpv_, params) < 0) {
    render_ = nullptr;
    return;
  }
  mpv_render_context_set_update_callback(
      render_,
      [](void* self) {
        auto* player = static_cast<MpvVideoPlayer*>(self);
        QMetaObject::invokeMethod(
            player->waker_.get(), [player] { if (player->surface_) player->surface_->update(); }, Qt::QueuedConnection);
      },
      this);
}

MpvVideoPlayer::~MpvVideoPlayer() {
  if (mpv_) mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
  if (render_) {
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_render_context_free(render_);
    render_ = nullptr;
  }
  delete surface_.data();
  if (mpv_) mpv_terminate_destroy(mpv_);
}

bool MpvVideoPlayer::Open(const std::string& path, std::string& error) {
  Close();
  if (!mpv_) {
    error = "the video library did not start";
    return false;
  }
  if (path.empty()) {
    error = "no file";
    return false;
  }
  SetPaused(true);
  const char* load[] = {"loadfile", path.c_str(), "replace", nullptr};
  if (mpv_command(mpv_, load) < 0) {
    error = "the file was refused";
    return false;
  }
  // The open waits for mpv to say whether the file plays, as a file open does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kOpenTimeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    mpv_event* e = mpv_wait_event(mpv_, 0.25);
    if (e->event_id == MPV_EVENT_FILE_LOADED) {
      open_ = true;
      ended_ = false;
      state_ = VideoState::Stopped;
      if (surface_) surface_->show();
      return true;
    }
    if (e->event_id == MPV_EVENT_END_FILE) {
      auto* end = static_cast<mpv_event_end_file*>(e->data);
      // The end of the file this open replaced.
      if (end && end->reason == MPV_END_FILE_REASON_STOP) continue;
      error = end && end->error < 0 ? mpv_error_string(end->error) : "the file holds nothing to play";
      return false;
    }
  }
  error = "the file did not open in time";
  Close();
  return false;
}

void MpvVideoPlayer::Close() {
  if (!mpv_ || !open_) return;
  const char* stop[] = {"stop", nullptr};
  mpv_command(mpv_, stop);
  open_ = false;
  ended_ = false;
  seekTarget_.reset();
  state_ = VideoState::Stopped;
  if (surface_) surface_->update();
}

void MpvVideoPlayer::SetPaused(bool paused) {
  int flag = paused ? 1 : 0;
  mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvVideoPlayer::Run() {
  if (!open_) return;
  state_ = VideoState::Running;
  SetPaused(false);
}

void MpvVideoPlayer::Pause() {
  if (!open_) return;
  state_ = VideoState::Paused;
  SetPaused(true);
}

void MpvVideoPlayer::Stop() {
  if (!open_) return;
  state_ = VideoState::Stopped;
  SetPaused(true);
}

void MpvVideoPlayer::SetLoop(bool loop) {
  if (mpv_) mpv_set_property_string(mpv_, "loop-file", loop ? "inf" : "no");
}

void MpvVideoPlayer::Seek(double seconds) {
  if (!open_) return;
  const std::string to = std::to_string(seconds);
  const char* seek[] = {"seek", to.c_str(), "absolute+exact", nullptr};
  if (mpv_command(mpv_, seek) < 0) return;
  seekTarget_ = seconds;
  // A file held on its last picture pauses itself; a running player goes on from the seek.
  ended_ = false;
  if (state_ == VideoState::Running) SetPaused(false);
}

double MpvVideoPlayer::Position() const {
  if (!open_) return 0.0;
  if (seekTarget_) return *seekTarget_;
  double seconds = 0.0;
  if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) return 0.0;
  return seconds;
}

double MpvVideoPlayer::Length() const {
  if (!open_) return 0.0;
  double seconds = 0.0;
  if (mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0) return 0.0;
  return seconds;
}

void MpvVideoPlayer::SetOwner(QWidget* owner) {
  delete surface_.data();
  surface_ = nullptr;
  if (!owner || !render_) return;
  surface_ = new Surface(owner, *this);
  surface_->setGeometry(rect_.left, rect_.top, rect_.width, rect_.height);
  surface_->show();
}

void MpvVideoPlayer::Place(const VideoRect& rect) {
  rect_ = rect;
  if (surface_) surface_->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

bool MpvVideoPlayer::PictureVisible() const { return surface_ && !surface_->isHidden(); }

void MpvVideoPlayer::SetKeepAspect(bool keep) {
  if (mpv_) mpv_set_property_string(mpv_, "keepaspect", keep ? "yes" : "no");
}

bool MpvVideoPlayer::GetEvent(int& code) {
  if (events_.empty()) return false;
  code = events_.front();
  events_.pop_front();
  return true;
}

void MpvVideoPlayer::Drain() {
  if (!mpv_) return;
  bool queued = false;
  for (;;) {
    mpv_event* e = mpv_wait_event(mpv_, 0);
    if (e->event_id == MPV_EVENT_NONE) break;
    if (e->event_id == MPV_EVENT_PLAYBACK_RESTART) seekTarget_.reset();
    if (e->event_id == MPV_EVENT_PROPERTY_CHANGE && e->reply_userdata == kEofReached) {
      auto* p = static_cast<mpv_event_property*>(e->data);
      const bool atEnd = p->format == MPV_FORMAT_FLAG && *static_cast<int*>(p->data);
      if (atEnd && open_ && !ended_) {
        ended_ = true;
        events_.push_back(kVideoComplete);
        queued = true;
      }
    }
  }
  if (queued && notify_) notify_();
}

}  // namespace platform
