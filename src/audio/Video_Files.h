// Video songs and companion videos. The video's sound plays on deck 0 of the audio component,
// so its state, position, length, volume and end are those of player 0: the transport, the
// countdown and a fade-out treat it as the deck. Its picture comes either from the
// component's own picture players (one bound to the main window's video picture, one to the
// monitor's) or, with "Video on dx", from the follower players of DX_VIDEO; both kinds are
// muted and follow the deck. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/DX_VIDEO.h"

class App;
class QTimer;
class SongDisplay;
class VideoView;

namespace platform {
class VideoPlayer;
class VideoPlayers;
}  // namespace platform

class Video_Files {
 public:
  Video_Files(App& app, platform::VideoPlayers& players);
  ~Video_Files();

  // The window side; null takes it away (the window is going).
  void SetView(VideoView* view);
  VideoView* view() const { return view_; }
  DX_VIDEO& dx() { return dx_; }

  void InitVideoOutput();
  // False when the file is missing or opens neither as sound nor as picture (nothing changes
  // but the status text); true once the load has begun.
  bool LoadVideoSong(const std::string& path);
  // 0 plays once (restarting one that plays), -1 plays looped (a companion video).
  void PlayVideoSong(int16_t loop);
  void StopVideoSong();
  void FastForwardVideo();
  void RewindVideo();
  void SeekVideo(int32_t positionMs);
  void PlayBackgroundVideo(const std::string& path);
  // The main window's pause of a playing video song.
  void PauseVideo();
  // Resumes the video song that PauseVideo paused.
  void ResumeVideo();

  // Brings the pictures to the deck's state and position (they drift on their own clocks);
  // the follow timer calls it while a video song plays.
  void FollowDeck();

  // The component's picture player of window 0 (main) or 1 (monitor); null before it is needed.
  platform::VideoPlayer* Picture(int window) const { return pictures_[size_t(window)].player.get(); }
  // Where the component's picture of window 0 or 1 stands in its window, kept for its player.
  void PlacePicture(int window, const platform::VideoRect& place);

 private:
  struct PicturePlayer {
    std::unique_ptr<platform::VideoPlayer> player;
    QWidget* owner = nullptr;  // the window it is bound to; null: unbound, draws nothing
    platform::VideoRect place;
  };

  SongDisplay& display();
  void ShowStatusNow(const std::string& text);
  bool RefuseUnplayableVideo(const std::string& path);
  void SetListFlags();
  void ResetSongClock();
  void ShowLoadedVideo(const std::string& path);
  void ShowLyricStrips();
  void HideLyricStrips();
  void ClearSongLyrics();
  void StartFollowing();

  // The component's video operations on player 0: its sound on deck 0, its pictures on the
  // bound picture players.
  bool ComponentOpen(const std::string& path, bool withSound);
  void ComponentPlay(bool looped);
  void ComponentPause();
  void ComponentResume();
  void ComponentStop();
  void ComponentClose();
  void ComponentSeek(int32_t ms);
  void ComponentStep(bool forward);
  bool ComponentPlaying() const;
  int32_t ComponentPosition() const;
  int32_t ComponentLength() const;

  App& app_;
  platform::VideoPlayers& players_;
  DX_VIDEO dx_;
  VideoView* view_ = nullptr;
  std::array<PicturePlayer, 2> pictures_;
  std::unique_ptr<QTimer> follow_;
  bool soundOnDeck_ = false;  // the video's sound is open on deck 0
  bool keepAspect_ = false;
  int32_t delayMs_ = 0;       // the picture runs this far ahead of the sound
};
