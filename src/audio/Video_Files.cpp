// Video songs and companion videos: output set-up, load, start, stop, steps and seek, and the
// pictures that follow deck 0. User-interface thread.
#include "audio/CrossfadeState.h"
#include "audio/Video_Files.h"

#include <QTimer>
#include <cmath>
#include <stdexcept>

#include "app/App.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/VideoView.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "playlist/SongCell.h"
#include "platform/AudioFileReader.h"
#include "platform/VideoPlayer.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

using audio::AudioComponent;
using audio::AudioPlayerState;
using platform::VideoRect;

namespace {
constexpr uint8_t kVideo = 3;
constexpr int16_t kDeck = 0;
constexpr int kFileNotFound = 135;  // "File Not Found."
constexpr int kFollowPeriodMs = 250;
// A picture further than this from the sound is moved to it.
constexpr double kDriftSeconds = 0.4;

int Pixels(double value) { return int(std::nearbyint(value)); }

// The component path's picture: 12 % of the height free above and below.
VideoRect BandedPlace(const VideoSize& size) {
  return {0, Pixels(size.height * 0.12), size.width, Pixels(size.height * 0.76)};
}

}  // namespace

Video_Files::Video_Files(App& app, platform::VideoPlayers& players)
    : app_(app), players_(players), dx_(app, players), follow_(std::make_unique<QTimer>()) {
  follow_->setInterval(kFollowPeriodMs);
  QObject::connect(follow_.get(), &QTimer::timeout, [this] { FollowDeck(); });
}

Video_Files::~Video_Files() = default;

void Video_Files::SetView(VideoView* view) {
  view_ = view;
  dx_.SetView(view);
  if (view) return;
  // The pictures' windows are going: nothing may draw into them any more.
  dx_.ReleaseVideoGraphs();
  for (PicturePlayer& p : pictures_) {
    p.player.reset();
    p.owner = nullptr;
  }
}

SongDisplay& Video_Files::display() { return app_.midi().display(); }

void Video_Files::ShowStatusNow(const std::string& text) {
  if (view_) view_->ShowStatusNow(text);
}

// ---- Output set-up ----

void Video_Files::InitVideoOutput() {
  const Settings& s = app_.settings();
  const bool safe = app_.startupFlags().SafeMode;
  if (view_) {
    const VideoSize client = view_->MainClientSize();
    view_->PlaceMainPicture({0, 0, client.width, client.height});
  }
  // The component draws only while the follower players do not.
  const bool bindMain = !s.OnlyEXTvideo && !s.VideoOnDx;
  const bool bindMonitor = !s.NonNint2ndVideo && !s.VideoOnDx;
  pictures_[0].owner = bindMain && view_ ? view_->MainPicture() : nullptr;
  pictures_[1].owner = bindMonitor && view_ ? view_->MonitorPicture() : nullptr;
  if (view_) {
    const VideoSize main = view_->MainPictureSize();
    const VideoSize monitor = view_->MonitorPictureSize();
    pictures_[0].place = {0, 0, main.width, main.height};
    pictures_[1].place = {0, 0, monitor.width, monitor.height};
  }
  for (PicturePlayer& p : pictures_) {
    if (!p.player) continue;
    p.player->Place(p.place);
    p.player->SetOwner(p.owner);
  }
  keepAspect_ = !s.VideoOnDx && s.RatioVideo;
  for (PicturePlayer& p : pictures_)
    if (p.player) p.player->SetKeepAspect(keepAspect_);
  // The video's sound is deck 0's, on the decks' output device.
  app_.audioComponent().SetPlayerDevice(kDeck, s.AudioDevice);
  delayMs_ = safe ? 0 : s.Delayed;
}

// ---- Loading ----

bool Video_Files::LoadVideoSong(const std::string& path) {
  if (!app_.utility().FileExists(path)) {
    display().StatusShown(app_.LangText(kFileNotFound) + " -" + path);
    return false;
  }
  if (RefuseUnplayableVideo(path)) return false;
  AudioSongState& a = app_.audioState();
  try {
    SetListFlags();
    app_.playlist().CurrentSong.kind = kVideo;
    app_.midi().StopAll();
    a.ActiveDeck = 0;
    display().LoadStarted();
    if (view_ && view_->MonitorShown()) view_->ShowMonitorPicture();
    a.StartMs = 0;
    a.Path = path;
    display().CdgHidden();
    a.HasCdg = false;
    a.IsWav = false;
    ResetSongClock();
    if (view_) view_->ShowBusy(true);
    ShowStatusNow(" Loading Video... ");
    if (app_.settings().VideoOnDx) {
      QWidget* main = view_ ? view_->MainPicture() : nullptr;
      QWidget* monitor = view_ ? view_->MonitorPicture() : nullptr;
      dx_.OpenVideoGraphs(path, main, monitor, true, true);
    }
    if (!ComponentOpen(path, true)) throw std::runtime_error("not supported");
    AudioEngine& engine = app_.audioEngine();
    engine.ClearSongEffects(kDeck);
    CallHook(engine.hooks().LoadAudioSongSettings, path);
    // The video's own sound is the song's: no second track plays with it.
    a.SecondAudioTrack = 0;
    app_.playState().CompanionMidi.Clear();
    engine.SetPlayerVolume(kDeck, int16_t(app_.settings().AudioVol));
    CallHook(engine.hooks().ApplyEqSettings);
    if (view_) {
      view_->HideStatus();
      view_->ShowBusy(false);
    }
    ShowLoadedVideo(path);
    if (app_.settings().Autostart == 1) PlayVideoSong(0);
    display().VocalRemoverShown(a.VocalRemoverLevel);
    engine.SetVocalRemover(a.ActiveDeck, a.VocalRemoverLevel);
    display().LocatorsChanged();
    display().SavableShown(app_.playlist().CurrentSong.cell.id != 0);
    engine.TellWhenNoOutput();
  } catch (const std::exception&) {
    // What the steps before changed stays: the previous song is stopped either way.
    if (view_) view_->ShowBusy(false);
    display().StatusShown("Not supported file");
  }
  // The load began by stopping the display tick; the video's time and slider need it back.
  display().DisplayTickStarted();
  CallHook(app_.midi().hooks().SongLoaded);
  return true;
}

// A file that opens neither as sound nor as picture is found out before anything of the
// playing song is touched, so that song plays on and the notice says which file failed and why.
// A video without sound still plays its picture; its picture is tried only then, as it costs a
// player of its own.
bool Video_Files::RefuseUnplayableVideo(const std::string& path) {
  std::string why;
  if (platform::AudioFileReader::Open(path, false, why)) return false;
  if (players_.Create()->Open(path, why)) return false;
  display().StatusShown(path + " - " + platform::PlainReason(path, "The file holds no video that can be played."));
  return true;
}

void Video_Files::SetListFlags() {
  PlaylistState& lists = app_.playlist();
  if (lists.SongListTable.empty()) return;
  const SongListEntry& shown = lists.SongListTable[std::min<size_t>(lists.SongListNumber, lists.SongListTable.size() - 1)];
  lists.CurrentListStopAtEnd = shown.stopAtEnd;
  lists.CurrentListMelody = shown.melody;
}

// As for an audio song: the sequencer's clock and its tempo back to the start, no events.
void Video_Files::ResetSongClock() {
  SongClock& clock = app_.midi().songClock();
  clock.Clock = 0;
  clock.NextBeatTime = 0;
  clock.Bar = 0;
  clock.BeatInBar = 0;
  app_.songSettings().TempoFactor = 1.0;
  app_.midi().ClearEventList();
}

void Video_Files::ShowLoadedVideo(const std::string& path) {
  AudioSongState& a = app_.audioState();
  a.LengthMs[0] = ComponentLength();
  display().AudioTempoShown("-");
  KindedSong& current = app_.playlist().CurrentSong;
  std::string title = current.cell.title;
  if (current.cell.id == 0) {
    title = Utility::FileNameFromPath(path, false);
    current.cell.path = path;
  }
  CallHook(app_.midi().hooks().ClearChordGrid);
  const SongSettings& song = app_.songSettings();
  display().NowPlayingShown({title, song.Author, song.Interpreter, std::lrint(a.LengthMs[0] / 1000.0)});
}

// ---- Playing ----

void Video_Files::PlayVideoSong(int16_t loop) {
  const Settings& s = app_.settings();
  PlayState& play = app_.playState();
  if (play.Busy) return;
  if (view_ && !s.OnlyEXTvideo) {
    view_->ShowMainPicture(true);
    if (s.TabletPosMode != 2) view_->ShowTablet(true);
  }
  const bool companion = app_.songSettings().BackgroundVideo;
  if (companion) ShowLyricStrips();
  display().CdgHidden();
  if (view_) {
    if (!s.VideoOnDx) {
      const VideoSize client = view_->MainClientSize();
      view_->PlaceMainPicture({0, 0, client.width, client.height});
    }
    view_->FitLyricStripToPicture();
  }
  if (loop == -1) {
    if (s.VideoOnDx) dx_.PlayVideoGraphsFrom(true, true, 0);
    else ComponentPlay(true);
  } else if (loop == 0) {
    if (s.VideoOnDx) dx_.PlayVideoGraphsFrom(true, true, 0);
    if (ComponentPlaying()) ComponentSeek(0);
    else ComponentPlay(false);
  }
  app_.playlist().PlayedSongs.Mark(app_.playlist().CurrentSong.cell);
  play.Paused.Clear();
  if (view_) view_->MakeRoomForVideo();
  if (!app_.playlist().KeepLogoFlag) display().PlayingLogoShown();
  if (!companion) ClearSongLyrics();
  // The picture lies under the lyric area: the last song's lyrics would stand on it.
  app_.karEngine().RelayoutLyricArea();
  const SongLocators& locators = app_.songLocators();
  if (locators.StartSlot >= 1 && locators.StartSlot < kLocatorSlots) SeekVideo(locators.Slots[locators.StartSlot].Position);
  if (!s.VideoOnDx && view_) PlacePicture(0, BandedPlace(view_->MainPictureSize()));
  CallHook(app_.midi().hooks().AppendSiaeLine);
  LyricModel& lyrics = app_.lyricModel();
  lyrics.AudioLyricPosition = 0;
  lyrics.AudioLyricSubPosition = 0;
  lyrics.CurrentLine = 0;
  if (app_.playlist().CurrentSong.kind == kVideo) StartFollowing();
}

// "VideoASSt": 0 both strips, 1 the monitor's only, 2 the main window's only, 3 none,
// 4 and above leave them as they are.
void Video_Files::ShowLyricStrips() {
  if (!view_) return;
  switch (app_.settings().VideoASSt) {
    case 0: view_->ShowLyricStrips(true, true); break;
    case 1: view_->ShowLyricStrips(false, true); break;
    case 2: view_->ShowLyricStrips(true, false); break;
    case 3: view_->ShowLyricStrips(false, false); break;
    default: break;
  }
}

// The strips belong to the song that played over its video: a song after it, with no video,
// would show their frozen lines over its own. Emptied too, so that the next video's strip
// starts from its own first line.
void Video_Files::HideLyricStrips() {
  if (view_) view_->ShowLyricStrips(false, false);
  app_.karEngine().RepaintVideoStrip(-1);
  app_.lyricModel().StripPageMark = 0;
}

void Video_Files::ClearSongLyrics() {
  app_.karEngine().ResetLyrics();
  app_.lyricModel().AudioLyricsPresent = false;
}

void Video_Files::StartFollowing() {
  if (!follow_->isActive()) follow_->start();
}

void Video_Files::StopVideoSong() {
  if (app_.crossfade().MixingActive) return;
  follow_->stop();
  if (app_.settings().VideoOnDx) {
    dx_.StopVideoGraphs(true, true);
    dx_.ReleaseVideoGraphs();
  }
  ComponentStop();
  ComponentClose();
  HideLyricStrips();
  if (view_) {
    view_->ShowMainPicture(false);
    if (app_.settings().TabletPosMode != 2) view_->ShowTablet(false);
  }
  if (app_.playlist().CurrentSong.kind == kVideo) display().NowPlayingShown({"No Song Loaded", {}, {}, 0});
}

void Video_Files::FastForwardVideo() { ComponentStep(true); }

void Video_Files::RewindVideo() { ComponentStep(false); }

void Video_Files::SeekVideo(int32_t positionMs) {
  BusyScope busy(app_.playState());
  if (ComponentPlaying()) {
    ComponentPause();
    ComponentSeek(positionMs);
    ComponentResume();
  } else {
    ComponentSeek(positionMs);
  }
  if (app_.settings().VideoOnDx) dx_.SeekVideoGraphs(positionMs, true, true);
}

void Video_Files::PauseVideo() {
  ComponentPause();
  if (app_.settings().VideoOnDx) dx_.StopVideoGraphs(true, true);
}

void Video_Files::ResumeVideo() {
  ComponentResume();
  if (app_.settings().VideoOnDx) dx_.RunVideoGraphs(true, true);
}

void Video_Files::PlayBackgroundVideo(const std::string& path) {
  if (!app_.utility().FileExists(path)) return;
  ShowStatusNow(" Loading Video... ");
  if (app_.settings().VideoOnDx) {
    QWidget* main = view_ ? view_->MainPicture() : nullptr;
    QWidget* monitor = view_ ? view_->MonitorPicture() : nullptr;
    dx_.OpenVideoGraphs(path, main, monitor, true, true);
  } else {
    // A companion video is heard through nothing: the song around it has the decks.
    ComponentOpen(path, false);
  }
  if (view_ && view_->MonitorShown()) view_->ShowMonitorPicture();
  PlayVideoSong(app_.settings().AssLoopVid ? -1 : 0);
  if (view_) {
    view_->HideStatus();
    view_->LayOutMonitor();
  }
}

// ---- The pictures follow the deck ----

void Video_Files::FollowDeck() {
  if (!soundOnDeck_ || app_.playlist().CurrentSong.kind != kVideo) return;
  AudioComponent& ac = app_.audioComponent();
  const AudioPlayerState state = ac.State(kDeck);
  const double at = double(ac.Position(kDeck) + delayMs_) / 1000.0;
  const auto follow = [&](platform::VideoPlayer* p) {
    if (!p || !p->IsOpen()) return;
    if (state == AudioPlayerState::Playing) {
      if (p->State() != platform::VideoState::Running) p->Run();
      if (std::abs(p->Position() - at) > kDriftSeconds) p->Seek(at);
    } else if (p->State() == platform::VideoState::Running) {
      p->Pause();
    }
  };
  for (PicturePlayer& p : pictures_) follow(p.player.get());
  VideoGraphState& graphs = dx_.state();
  if (graphs.main.open) follow(graphs.main.player.get());
  if (graphs.monitor.open) follow(graphs.monitor.player.get());
}

// ---- The component's video operations ----

bool Video_Files::ComponentOpen(const std::string& path, bool withSound) {
  AudioComponent& ac = app_.audioComponent();
  soundOnDeck_ = withSound && ac.Open(kDeck, path);
  bool picture = false;
  for (PicturePlayer& p : pictures_) {
    if (!p.owner) continue;
    if (!p.player) {
      p.player = players_.Create();
      p.player->SetMuted(true);
      p.player->SetKeepAspect(keepAspect_);
      p.player->Place(p.place);
      p.player->SetOwner(p.owner);
    }
    std::string error;
    picture = p.player->Open(path, error) || picture;
  }
  // A video without sound still plays its picture; the followers count as the picture.
  const VideoGraphState& graphs = dx_.state();
  return soundOnDeck_ || picture || graphs.main.open || graphs.monitor.open;
}

void Video_Files::ComponentPlay(bool looped) {
  AudioComponent& ac = app_.audioComponent();
  if (soundOnDeck_) looped ? ac.PlayLooped(kDeck) : ac.Play(kDeck);
  for (PicturePlayer& p : pictures_) {
    if (!p.player || !p.player->IsOpen()) continue;
    p.player->SetLoop(looped);
    p.player->Run();
  }
}

void Video_Files::ComponentPause() {
  if (soundOnDeck_) app_.audioComponent().Pause(kDeck);
  for (PicturePlayer& p : pictures_)
    if (p.player) p.player->Pause();
}

void Video_Files::ComponentResume() {
  if (soundOnDeck_) app_.audioComponent().Resume(kDeck);
  for (PicturePlayer& p : pictures_)
    if (p.player) p.player->Run();
}

void Video_Files::ComponentStop() {
  if (soundOnDeck_) app_.audioComponent().Stop(kDeck);
  for (PicturePlayer& p : pictures_)
    if (p.player) p.player->Stop();
}

void Video_Files::ComponentClose() {
  if (soundOnDeck_) app_.audioComponent().Close(kDeck);
  soundOnDeck_ = false;
  for (PicturePlayer& p : pictures_)
    if (p.player) p.player->Close();
}

void Video_Files::ComponentSeek(int32_t ms) {
  if (soundOnDeck_) app_.audioComponent().Seek(kDeck, ms);
  for (PicturePlayer& p : pictures_)
    if (p.player) p.player->Seek(double(ms + delayMs_) / 1000.0);
}

bool Video_Files::ComponentPlaying() const {
  if (soundOnDeck_) return app_.audioComponent().State(kDeck) == AudioPlayerState::Playing;
  for (const PicturePlayer& p : pictures_)
    if (p.player && p.player->State() == platform::VideoState::Running) return true;
  return false;
}

int32_t Video_Files::ComponentPosition() const {
  if (soundOnDeck_) return app_.audioComponent().Position(kDeck);
  for (const PicturePlayer& p : pictures_)
    if (p.player && p.player->IsOpen()) return int32_t(std::lrint(p.player->Position() * 1000.0));
  return 0;
}

int32_t Video_Files::ComponentLength() const {
  if (soundOnDeck_) return app_.audioComponent().Length(kDeck);
  for (const PicturePlayer& p : pictures_)
    if (p.player && p.player->IsOpen()) return int32_t(std::lrint(p.player->Length() * 1000.0));
  return 0;
}

// One step of the deck; the pictures and the followers go to where it stands.
void Video_Files::ComponentStep(bool forward) {
  PlayState& play = app_.playState();
  if (play.Busy) return;
  BusyScope busy(play);
  AudioComponent& ac = app_.audioComponent();
  const bool playing = ComponentPlaying();
  if (playing) ComponentPause();
  if (soundOnDeck_) forward ? ac.StepForward(kDeck) : ac.StepBack(kDeck);
  const int32_t at = ComponentPosition();
  for (PicturePlayer& p : pictures_)
    if (p.player) p.player->Seek(double(at + delayMs_) / 1000.0);
  if (playing) ComponentResume();
  if (app_.settings().VideoOnDx) dx_.SeekVideoGraphs(ComponentPosition(), true, true);
}

void Video_Files::PlacePicture(int window, const VideoRect& place) {
  PicturePlayer& p = pictures_[size_t(window)];
  p.place = place;
  if (p.player) p.player->Place(place);
}
