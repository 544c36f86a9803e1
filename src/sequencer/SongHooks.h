// What loading, starting and stopping a MIDI song ask of the subsystems around the
// sequencer: the lyric and chord displays, the karaoke monitor, CD+G, audio and video, the
// channel strip and the played-songs log. Each subsystem sets its entries when it is built;
// an empty entry does nothing. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

struct IdleLook;

struct SongHooks {
  // Karaoke lyrics: lines from the lyric or text events, once the list is sorted and cut.
  std::function<void()> BuildLyricsFromMidi;

  // Music displays: chord names in the chosen notation, the chord grid, the melody bar.
  std::function<void(bool fromSong)> ConvertChordNotation;
  std::function<void()> ClearChordGrid;
  std::function<void()> BuildMelodyBar;  // only does something while the melody bar is shown
  // The chord bar's step: at the MIDI event just played, and at an audio song's position in ms.
  std::function<void(int32_t eventIndex)> AdvanceChord;
  std::function<void(double positionMs)> AdvanceChordTo;
  // The staff view, while it shows, takes the notes of the song that starts.
  std::function<void()> TakeStaffNotes;

  // Karaoke monitor, when it is shown: its text stand, its logo, its background.
  std::function<void()> HideMonitorTextStand;
  std::function<void()> HideMonitorLogo;
  std::function<void()> LoadMonitorBackground;
  // The same document on the monitor's own music stand, in the stand's font and colours.
  std::function<void(const std::string& path)> ShowMonitorTextStand;
  // The monitor's idle look after a stop, while it is shown. Unless the look keeps the screen,
  // its video picture goes and, unless the monitor is fixed, its logo comes back and (unless a
  // sample pad keeps it) its background goes; its CD+G picture is emptied and its ball hidden
  // as the look says.
  std::function<void(const IdleLook& look)> ShowMonitorIdleScreen;
  std::function<void()> LayoutMonitorLyricBox;

  // CD+G graphics of the song.
  std::function<void(const std::string& path)> OpenCdg;
  std::function<void()> CloseCdg;

  // Audio and video.
  // The song's second audio track on player 17, at the MIDI transposition (true) or the
  // audio one.
  std::function<void(bool midiTransposition)> LoadSecondAudioTrack;
  std::function<void(const std::string& path)> PlayBackgroundVideo;
  std::function<void()> StopVideoSong;
  std::function<void(int deck)> PauseVideo;
  std::function<void()> OpenLyricSheetFile;
  std::function<void(bool manual)> MixNow;  // the cross-fade to the booked song

  // Main window panels: the channel strip and the channels' device captions.
  std::function<void()> HideChannelStrip;
  std::function<void()> ShowChannelDevices;
  // The device menu's items, once the MIDI output ports have been listed.
  std::function<void()> ListDeviceItems;

  // The played-songs log: one line for the song that starts.
  std::function<void()> AppendSiaeLine;

  // A song of any kind has been loaded: the song editor, while it shows, is built for it.
  std::function<void()> SongLoaded;
};

// Calls the entry when it is set.
template <typename Fn, typename... Args>
void CallHook(const Fn& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
