// The main window's song presenter: it writes every label, button, timer and picture of the
// main window that shows the song. User-interface thread.
//
// One mechanism drives it: the engine's SongDisplay notices (src/sequencer/SongDisplay.h).
// The window makes its presenter when it loads and sets it on the MidiEngine; the engine
// changes its own state first (song clock, locators, channel overrides, cover lock) and then
// leaves the notice, and the presenter reads the notice and the published state. What the
// tick changes reaches the presenter through TickNotices, which applies a notice at once on
// the user-interface thread outside a tick and queues it for this thread from inside one; so a
// notice posted from the user-interface thread has been shown before the call returns.
#pragma once

#include <string>
#include <vector>

#include "sequencer/SongDisplay.h"

class App;
class Mainw;

class SongPresenter : public SongDisplay {
 public:
  // Sets itself on the engine; the destructor takes itself off again.
  SongPresenter(App& app, Mainw& window);
  ~SongPresenter() override;
  SongPresenter(const SongPresenter&) = delete;
  SongPresenter& operator=(const SongPresenter&) = delete;

  // Loading
  void StatusShown(const std::string& text) override;
  void LoadStarted() override;
  void DisplayTickStarted() override;
  void CrossfadeStepStopped() override;
  void NowPlayingShown(const NowPlaying& song) override;
  void CoverShown(int32_t preset) override;
  void CoverNamesShown(const std::vector<std::string>& names) override;
  void SavableShown(bool savable) override;

  // Locators
  void LocatorsChanged() override;
  void LocatorButtonsShown() override;
  void LocatorPictureShown() override;
  void LocatorDocumentShown(const std::string& path) override;

  // Playing and stopping
  void PlayingLogoShown() override;
  void CdgHidden() override;
  void CdgShown() override;
  void TextStandHidden() override;
  void SongPictureShown(const std::string& path) override;
  void PlayStarted() override;
  void WaitStarted() override;
  void WaitShown(const std::string& text) override;
  void WaitHidden() override;
  void WaitLeft() override;
  void FadeOutStopped() override;
  void IdleScreenShown(const IdleLook& look) override;
  void MusicBarsPlaced() override;
  void SongStopped() override;

  // Channels, tempo and key
  void ChannelMuteShown(int channel, bool muted) override;
  void MelodyMuteShown(bool muted) override;
  void NextSongMelodyShown(bool off) override;
  void NothingBookedShown() override;
  void ChannelMetersReset() override;
  void TempoShown(double bpm) override;
  void TranspositionShown(int32_t semitones) override;

  // Audio songs
  void AudioTempoShown(const std::string& text) override;
  void KeyNameShown(const std::string& key) override;
  void SecondTrackShown(int32_t value, bool muted) override;
  void VocalRemoverShown(int32_t level) override;
  void EqReset() override;

  // Minutes, a colon and two-digit seconds, as the song's length is shown.
  static std::string LengthText(int64_t seconds);

 private:
  void ShowMidiSongTempo();

  App& app_;
  Mainw& w_;
};
