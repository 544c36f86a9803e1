// The audio engine: audio songs on the audio component's decks. Loading and starting a song
// (AudioEngineLoad.cpp), the transport and levels of the playing one
// (AudioEngineTransport.cpp), and what surrounds a song: its lyric and chord companions, its
// text sheet, the idle screen after a stop and the decks' release (AudioEngineCompanions.cpp). It changes its own state and leaves notices on the sequencer's
// SongDisplay; it never reads a widget. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class App;
class SongDisplay;

// What the audio engine asks of the subsystems around it. Each subsystem sets its entries
// when it is built; an empty entry leaves the step to the engine's own plain version, named
// with the entry.
struct AudioHooks {
  // The song's stored settings (volume, transposition, gain, effects, second track). Unset:
  // the song plays with none, at its recorded tempo and key.
  std::function<void(const std::string& path)> LoadAudioSongSettings;
  // Brings the timed lyrics to the song position (ms). Unset: only the position is kept.
  std::function<void(int32_t ms)> RewindAudioLyrics;
  // The CD+G graphics start again from their beginning and catch up with the song. Unset: the
  // open CD+G file is opened again.
  std::function<void()> RewindCdg;
  // The three EQ sliders from the stored values (unless the EQ lock is on).
  std::function<void()> ApplyEqSettings;
  // An echo preset (1 to 12) or a reverb preset (1 to 8) on a player at a level (0 switches the
  // effect off); `present` says the effect is on the player already, else it is added first.
  // Unset: the players play without effects.
  std::function<void(int16_t player, uint8_t preset, uint8_t level, bool present)> ApplyEchoPreset;
  std::function<void(int16_t player, uint8_t preset, uint8_t level, bool present)> ApplyReverbPreset;
};

class AudioEngine {
 public:
  explicit AudioEngine(App& app);

  AudioHooks& hooks() { return hooks_; }

  // Loading and starting
  // Loads an audio song on the idle deck, which becomes the active one, and shows it; starts
  // it when "Autostart" is 1. A missing file, or one that cannot be decoded, changes nothing
  // but the status text, and gives false; true once the load has begun replacing the playing
  // song.
  bool LoadAudioSong(const std::string& path);
  // Starts the loaded song on the active deck from its start position, after the start delay
  // of a fresh load; restarts a playing one from there.
  void PlayAudioSong();
  // Player 17: the second track, at the MIDI (-1) or audio (0) transposition.
  void LoadSecondAudioTrack(int16_t pitchSource);
  // The second track as a MIDI song on the sequencer.
  void LoadSecondMidiTrack();
  // The MIDI second track a cross-fade held back, loaded now that the outgoing MIDI song has
  // stopped, and started where the deck plays.
  void StartWaitingSecondMidiTrack();
  // Opens the booked song on the idle deck ahead of its load, with this notice shown until the
  // deck's load-finished event.
  static constexpr const char* kLoadingNotice = "Loading...";
  void PreloadNextAudio(const std::string& path);
  // A song brings its own echo and reverb: the deck it lands on and the second track's player
  // drop an earlier song's first, so that a song with none of its own plays with none.
  void ClearSongEffects(int16_t deck);
  // Every load path but the one after a booking forgets the preloaded song.
  void ForgetPreload();
  // Once a run, when no output device plays: the status label says that sound goes nowhere.
  void TellWhenNoOutput();

  // Transport
  // Moves the current song to `ms` of song time; the second track, a MIDI second track and
  // (unless `noLyricSeek`) the timed lyrics follow.
  void SeekAudio(int32_t ms, bool noLyricSeek);
  // Moves player 17, the second track, to the position.
  void SeekSecondTrack(int32_t ms);
  void FastForwardAudio();
  void RewindAudio();
  // Moves a video song to the position. Its sound plays on the active deck.
  void SeekVideo(int32_t ms);

  // Tempo, pitch and levels
  // The audio transposition plus "AUDIOTUNE" / 100 semitones on the active deck, and on
  // player 17 when the song has a second track.
  void ApplyAudioPitch();
  // Player 17, the second track, gets the transposition plus "AUDIOTUNE" / 100 semitones.
  void ApplySecondTrackPitch(int32_t transposition);
  // Tempo factor 0.10 to 1.90 on the active deck; outside it the song plays as recorded.
  void ApplyAudioTempo(float factor);
  void SetPlayerVolume(int16_t player, int16_t percent);
  void SetPlayerGain(int16_t player, int32_t value);
  void SetVocalRemover(uint8_t player, int32_t level);
  void ResetPlayerEq();
  // The two stick samples on players 15 (the beats) and 16 (the first beat of a bar), at the
  // metronome's velocities.
  void LoadMetronomeSamples();
  // Starts output devices 0 to count - 1, asking after each failure whether to go on: No ends
  // the program at once, saving nothing. Then tells the output's latency.
  void StartAudioDevices(int16_t count);

  // The pitch asked of a player, in semitones.
  void SetPlayerPitch(int16_t player, float semitones);
  float PlayerPitch(int16_t player) const;

  // Around the song (AudioEngineCompanions.cpp)
  // The timed lyrics and chords of the audio file `path`, into an emptied lyric model: the
  // side files in STORE first, else what the file itself carries (never lyrics for a CD+G
  // song; a WAV only with "wavkf" on); then the chords in the chosen notation.
  void LoadAudioCompanions(const std::string& path);
  // The song's text file on the text stand, when it is a TXT or RTF file.
  void OpenLyricSheetFile();
  // The idle look of the main window and the karaoke monitor after a stop.
  void RestoreIdleScreen();
  // Decks 0 and 1 stop, then let their files go.
  void CloseAudioDecks();

  // Set by each LoadAudioCompanions: the song has a STORE lyric (.ltl) or chord (.lcl) file.
  bool HasStoreLyrics = false;
  bool HasStoreChords = false;

 private:
  SongDisplay& display();
  // Steps of the load
  bool RefuseMissingFile(const std::string& path);
  bool RefuseUnplayableFile(const std::string& path);
  void PrepareForLoad(const std::string& path);
  void OpenOnActiveDeck(const std::string& path);
  void ShowLoadedSong(const std::string& path);
  // Steps of the start
  void ChooseStartPosition();
  bool WaitBeforeStart();
  void StartPlayers();
  void ShowStartedSong();
  void ConnectLoadEvents();
  void RestartCdg();
  void Step(bool forward);

  App& app_;
  AudioHooks hooks_;
  bool starting_ = false;  // inside PlayAudioSong's wait
  bool loadEventsConnected_ = false;
  bool noOutputTold_ = false;
};
