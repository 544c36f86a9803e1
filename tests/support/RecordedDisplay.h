// A SongDisplay that keeps what the engine asked to show, as the window would hold it, so that
// engine tests check the notices without a window. Set on the engine for the test's length;
// after a restart of the program it is attached to the new engine again. When the main window's
// presenter has taken the engine's display over, this one records nothing and leaves it be.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sequencer/MidiEngine.h"
#include "sequencer/SongDisplay.h"

class RecordedDisplay : public SongDisplay {
 public:
  explicit RecordedDisplay(MidiEngine& engine) { Attach(engine); }
  ~RecordedDisplay() override {
    if (&engine_->display() == this) engine_->SetDisplay(nullptr);
  }
  void Attach(MidiEngine& engine) {
    engine_ = &engine;
    engine_->SetDisplay(this);
  }
  RecordedDisplay(const RecordedDisplay&) = delete;
  RecordedDisplay& operator=(const RecordedDisplay&) = delete;

  std::optional<NowPlaying> nowPlaying;
  std::string status;
  bool displayTick = false;
  bool crossfadeStepStopped = false;
  int32_t cover = -1;
  std::vector<std::string> coverNames;
  std::optional<bool> savable;
  int locatorRefreshes = 0;
  int locatorButtonShows = 0;
  int locatorPictures = 0;
  std::string locatorDocument;
  bool playingLogo = false;  // the small logo instead of the idle one
  bool idleLogo = true;      // until the playing logo takes its place
  bool cdg = false;
  bool textStand = true;  // until hidden
  std::optional<std::string> songPicture;
  int playStarts = 0;
  bool waitVisible = false;
  std::vector<std::string> waitTexts;
  bool statusTimer = true;  // the status label's hide timer may run
  bool fadeOutStopped = false;
  int idleScreens = 0;
  IdleLook idleLook;  // the last idle screen's
  int musicBarsPlaced = 0;
  int stops = 0;
  std::array<std::optional<bool>, 17> muted{};
  std::optional<bool> melodyMuted;
  std::optional<bool> nextSongMelodyOff;
  int meterResets = 0;
  std::optional<double> tempo;
  std::optional<int32_t> transposition;

  void StatusShown(const std::string& text) override { status = text; }
  void LoadStarted() override {
    displayTick = false;
    waitVisible = false;
  }
  void DisplayTickStarted() override { displayTick = true; }
  void CrossfadeStepStopped() override { crossfadeStepStopped = true; }
  void NowPlayingShown(const NowPlaying& song) override { nowPlaying = song; }
  void CoverShown(int32_t preset) override { cover = preset; }
  void CoverNamesShown(const std::vector<std::string>& names) override { coverNames = names; }
  void SavableShown(bool on) override { savable = on; }
  void LocatorsChanged() override { ++locatorRefreshes; }
  void LocatorButtonsShown() override { ++locatorButtonShows; }
  void LocatorPictureShown() override { ++locatorPictures; }
  void LocatorDocumentShown(const std::string& path) override { locatorDocument = path; }
  void PlayingLogoShown() override {
    playingLogo = true;
    idleLogo = false;
  }
  void CdgHidden() override { cdg = false; }
  void CdgShown() override {
    cdg = true;
    playingLogo = false;
  }
  void TextStandHidden() override { textStand = false; }
  void SongPictureShown(const std::string& path) override { songPicture = path; }
  void PlayStarted() override { ++playStarts; }
  void WaitStarted() override { statusTimer = false; }
  void WaitShown(const std::string& text) override {
    waitVisible = true;
    waitTexts.push_back(text);
  }
  void WaitHidden() override { waitVisible = false; }
  void WaitLeft() override { statusTimer = true; }
  void FadeOutStopped() override { fadeOutStopped = true; }
  void IdleScreenShown(const IdleLook& look) override {
    ++idleScreens;
    idleLook = look;
    cdg = false;
    if (look.showLogo) {
      playingLogo = false;
      idleLogo = true;
      if (!look.keepBackground) songPicture = std::string();
    }
  }
  void MusicBarsPlaced() override { ++musicBarsPlaced; }
  void SongStopped() override { ++stops; }
  void ChannelMuteShown(int channel, bool on) override {
    if (channel >= 1 && channel <= 16) muted[static_cast<size_t>(channel)] = on;
  }
  void MelodyMuteShown(bool on) override { melodyMuted = on; }
  void NextSongMelodyShown(bool off) override { nextSongMelodyOff = off; }
  void ChannelMetersReset() override { ++meterResets; }
  void TempoShown(double bpm) override { tempo = bpm; }
  void TranspositionShown(int32_t semitones) override { transposition = semitones; }

 private:
  MidiEngine* engine_ = nullptr;
};
