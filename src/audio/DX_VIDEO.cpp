// The follower players of the second video path: building, transport, state, release,
// placement and the restart at the end. User-interface thread.
#include "audio/DX_VIDEO.h"

#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/VideoView.h"

using platform::VideoRect;

namespace {
// Rounded to the nearest pixel, halves to the even one.
int Pixels(double value) { return int(std::nearbyint(value)); }

// The division is done in double, so milliseconds survive as a fraction: 1500 becomes 1.5.
double Seconds(int32_t ms) { return double(ms) / 1000.0; }
}  // namespace

DX_VIDEO::DX_VIDEO(App& app, platform::VideoPlayers& players) : app_(app), players_(players) {}
DX_VIDEO::~DX_VIDEO() = default;

// Offset and height are rounded separately, so the lower margin takes what is left: a height of
// 720 gives 86 above and 547 for the picture, leaving 87 below.
VideoRect DX_VIDEO::MainGraphPlace(int width, int height) {
  return {0, Pixels(height * 0.12), width, Pixels(height * 0.76)};
}

// Leaves `graph.open` alone: the caller sets it once this returns true. After a failed Open the
// unusable player is still held in `graph`, so the caller has to release it.
bool DX_VIDEO::Build(VideoGraph& graph, const std::string& path, QWidget* owner, const VideoRect& place) {
  graph.player = players_.Create();
  std::string error;
  if (!graph.player->Open(path, error)) return false;
  graph.player->Place(place);
  graph.player->SetOwner(owner);
  // The sound comes from the audio component.
  graph.player->SetMuted(true);
  return true;
}

bool DX_VIDEO::OpenVideoGraphs(const std::string& path, QWidget* mainPicture, QWidget* monitorPicture, bool openMain,
                               bool openMonitor) {
  const Settings& s = app_.settings();
  // Cleared before anything is built, so a player kept from an earlier video and not rebuilt now
  // is skipped by the transport calls.
  state_.main.open = false;
  state_.monitor.open = false;
  // Releases both players, so a monitor that fails to open also takes down a main player that was
  // already built.
  const auto fail = [this] {
    ReleaseVideoGraphs();
    return false;
  };
  if (openMain && !s.OnlyEXTvideo) {
    const VideoSize size = view_ ? view_->MainPictureSize() : VideoSize{};
    if (!Build(state_.main, path, mainPicture, MainGraphPlace(size.width, size.height))) return fail();
    state_.main.open = true;
    // Installed after `open` is set, because the handler finds its player through that flag.
    state_.main.player->SetNotify([this] { HandleVideoGraphEvent(); });
  }
  // True means that nothing failed, not that a player is open: with neither one wanted the result
  // is still true.
  if (!openMonitor || !view_ || !view_->MonitorShown() || s.NonNint2ndVideo) return true;
  const VideoSize size = view_->MonitorPictureSize();
  if (!Build(state_.monitor, path, monitorPicture, {0, 0, size.width, size.height})) return fail();
  state_.monitor.open = true;
  // With a main player only the main player notifies; the monitor's stops on its last picture.
  if (s.OnlyEXTvideo) state_.monitor.player->SetNotify([this] { HandleVideoGraphEvent(); });
  return true;
}

// Works through pointers to the two graphs in `state_`, main first, and gives both the same
// position. A chosen graph that is not open is passed over.
void DX_VIDEO::PlayVideoGraphsFrom(bool main, bool monitor, int32_t positionMs) {
  for (auto [graph, chosen] : {std::pair{&state_.main, main}, std::pair{&state_.monitor, monitor}}) {
    if (!chosen || !graph->open) continue;
    graph->player->Run();
    graph->player->Seek(Seconds(positionMs));
  }
}

void DX_VIDEO::StopVideoGraphs(bool main, bool monitor) {
  if (main && state_.main.open) state_.main.player->Stop();
  if (monitor && state_.monitor.open) state_.monitor.player->Stop();
}

void DX_VIDEO::RunVideoGraphs(bool main, bool monitor) {
  if (main && state_.main.open) state_.main.player->Run();
  if (monitor && state_.monitor.open) state_.monitor.player->Run();
}

void DX_VIDEO::SeekVideoGraphs(int32_t positionMs, bool main, bool monitor) {
  if (main && state_.main.open) state_.main.player->Seek(Seconds(positionMs));
  if (monitor && state_.monitor.open) state_.monitor.player->Seek(Seconds(positionMs));
}

// 0 also stands for no open player, so a caller cannot tell that from a stopped one.
int32_t DX_VIDEO::GetVideoGraphState() {
  if (state_.main.open) return int32_t(state_.main.player->State());
  if (state_.monitor.open) return int32_t(state_.monitor.player->State());
  return 0;
}

// Can be called at any time, even twice or after a half-finished build, since resetting an empty
// pointer does nothing.
void DX_VIDEO::ReleaseVideoGraphs() {
  state_.main.player.reset();
  state_.monitor.player.reset();
  state_.main.open = false;
  state_.monitor.open = false;
}

void DX_VIDEO::ResizeVideoWindows(int32_t which) {
  if (!view_) return;
  // The picture is fitted to the client area before its size is read, because the player's
  // rectangle is worked out from that size.
  if (which == 1) {
    const VideoSize client = view_->MainClientSize();
    view_->PlaceMainPicture({0, 0, client.width, client.height});
    platform::VideoPlayer* p = state_.main.player.get();
    if (p && p->PictureVisible()) {
      const VideoSize size = view_->MainPictureSize();
      p->Place(MainGraphPlace(size.width, size.height));
    }
  } else if (which == 2) {
    // Tests the player pointer rather than `open`, and leaves a player without a visible picture
    // where it is.
    platform::VideoPlayer* p = state_.monitor.player.get();
    if (p && p->PictureVisible()) {
      const VideoSize size = view_->MonitorPictureSize();
      p->Place({0, 0, size.width, size.height});
    }
  }
}

// The main player comes first, matching OpenVideoGraphs, which lets the monitor notify only when
// "onlyEXTvideo" keeps the main one from being built.
VideoGraph* DX_VIDEO::NotifyingGraph() {
  if (state_.main.open) return &state_.main;
  if (state_.monitor.open) return &state_.monitor;
  return nullptr;
}

void DX_VIDEO::HandleVideoGraphEvent() {
  VideoGraph* graph = NotifyingGraph();
  // Nothing is open any more if the players were released before the notification was handled.
  if (!graph) return;
  int code = 0;
  if (!graph->player->GetEvent(code)) return;
  // Any other event has been read by now and is dropped. The restart is a seek alone, without a
  // new Run.
  if (code == platform::kVideoComplete) graph->player->Seek(0.0);
}
