// What the engine tells whoever shows the song: the notices of the load, play and stop steps,
// in plain standard types. The engine changes its own state first and then leaves the notice;
// it never reads back what is shown. The main window's SongPresenter implements it and sets
// itself on the engine when the window loads; until then (and in engine tests) the engine
// talks to this base class, whose notices do nothing.
// User-interface thread: the engine calls these only from there. What the tick changes reaches
// them through TickNotices, which calls them at once on the user-interface thread outside a
// tick and queues them for the user-interface thread from inside one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The song a load has made current.
struct NowPlaying {
  std::string title;
  std::string author;
  std::string interpreter;
  int64_t seconds = 0;  // the length, to the nearest second
};

// How a stop leaves a song window. The engine decides what the settings and the song say; the
// window adds what its own controls say (the song-list lock, whether the mixer is shown).
struct IdleLook {
  bool keepSongList = false;    // "Lslist": the song list stays open
  bool showLogo = true;         // false while the next song keeps the screen
  bool fixedMonitor = false;    // "FixedKmon": the monitor keeps its logo and picture
  bool keepBackground = false;  // a sample pad shows its picture or text on the stands
  bool clearCdg = false;        // the song had CD+G graphics: their picture is emptied
  bool hideBall = false;        // "BallBnc": the ball is hidden
};

class SongDisplay {
 public:
  virtual ~SongDisplay() = default;

  // Loading
  virtual void StatusShown(const std::string& /*text*/) {}
  // A load begins: the display tick stops, the status and the second track's level go.
  virtual void LoadStarted() {}
  virtual void DisplayTickStarted() {}
  virtual void CrossfadeStepStopped() {}
  virtual void NowPlayingShown(const NowPlaying& /*song*/) {}
  // The cover list shows the preset without applying it again.
  virtual void CoverShown(int32_t /*preset*/) {}
  virtual void CoverNamesShown(const std::vector<std::string>& /*names*/) {}
  virtual void SavableShown(bool /*savable*/) {}

  // Locators: the current song's slots changed; the buttons are to be shown again.
  virtual void LocatorsChanged() {}
  virtual void LocatorButtonsShown() {}
  // The locator passed has a picture, or a TXT or RTF document.
  virtual void LocatorPictureShown() {}
  virtual void LocatorDocumentShown(const std::string& /*path*/) {}

  // Playing and stopping
  virtual void PlayingLogoShown() {}
  virtual void CdgHidden() {}
  virtual void CdgShown() {}
  virtual void TextStandHidden() {}
  // The song's picture behind the lyrics; an empty path takes the picture away.
  virtual void SongPictureShown(const std::string& /*path*/) {}
  // The song has started: the song list gives way to the lyrics unless it is locked.
  virtual void PlayStarted() {}
  // The waits before the start: nothing hides the countdown while it runs; once it has run it
  // is hidden at once, or (after the count-in) left to go after the status period.
  virtual void WaitStarted() {}
  virtual void WaitShown(const std::string& /*text*/) {}
  virtual void WaitHidden() {}
  virtual void WaitLeft() {}
  virtual void FadeOutStopped() {}
  // After a stop: the song list goes unless kept or locked, the mixer frame is shown afresh,
  // the idle logo comes back instead of the song's pictures, the CD+G picture goes.
  virtual void IdleScreenShown(const IdleLook& /*look*/) {}
  // The chord grid placed for the layout, the melody bar back at the left edge.
  virtual void MusicBarsPlaced() {}
  // Bars back at "0 : 0", the keyboard back on the list or the window.
  virtual void SongStopped() {}

  // Channels, tempo and key
  virtual void ChannelMuteShown(int /*channel*/, bool /*muted*/) {}
  virtual void MelodyMuteShown(bool /*muted*/) {}
  virtual void NextSongMelodyShown(bool /*off*/) {}
  // Nothing is booked any more: the next-song labels say so.
  virtual void NothingBookedShown() {}
  virtual void ChannelMetersReset() {}
  virtual void TempoShown(double /*bpm*/) {}
  virtual void TranspositionShown(int32_t /*semitones*/) {}

  // Audio songs
  // The tempo of an audio song: "110%" or "-" when it plays as recorded; no BPM is known.
  virtual void AudioTempoShown(const std::string& /*text*/) {}
  virtual void KeyNameShown(const std::string& /*key*/) {}
  // The second track's level slider, at its value (the audio track's percent + 1, or the
  // MIDI track's percent); `muted` shows the silent picture.
  virtual void SecondTrackShown(int32_t /*value*/, bool /*muted*/) {}
  virtual void VocalRemoverShown(int32_t /*level*/) {}
  // The three EQ sliders back at 0.
  virtual void EqReset() {}
};
