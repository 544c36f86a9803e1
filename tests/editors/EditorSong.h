// The installed program with its main window shown and its working song database, for the
// song editor: songs of every kind written to a folder and listed in the database, loaded as
// the song grid hands them over, the editor shown by the view command.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/SongFixture.h"
#include "support/SongRows.h"

class Edit;
class Mainw;
struct SongLocators;
namespace platform {
class RecordingVideoPlayers;
}

class EditorSong : public SongFixture {
 protected:
  EditorSong();

  Mainw& W();
  SongLocators& Loc();
  SongRows& Rows() { return *rows_; }
  // The main window shown and the edit view chosen as its menu chooses it; the editor.
  Edit& ShowEditor();
  // A song row of `type` (its Locators mark clear); its ID.
  int32_t AddSong(const std::string& type, const std::string& title = "My Song");
  // The song loaded as the grid hands it to the loaders; false when its loader refused it.
  bool Load(const std::string& path, const std::string& type, int32_t id, const std::string& title = "My Song");
  // A MIDI song with a note every 500 ms on channel 1 up to `seconds`, 120 BPM, 4/4.
  std::string MidiSong(int seconds, const std::string& name = "song.mid");
  // A karaoke MIDI song a tick a millisecond: the lyric events (time, text), and a note every
  // 250 ms to `lengthMs`, so that the position the editor sees steps by 250 ms.
  std::string KaraokeSong(const std::vector<std::pair<int32_t, std::string>>& lyrics, int32_t lengthMs,
                          const std::string& name);
  // The song loaded, the editor shown and its karaoke page opened in syllable or chord mode.
  Edit& Open(const std::string& path, bool chords = false, const std::string& type = "KAR");
  // The time of the MIDI event last played.
  int32_t MidiPosition();
  // Plays by hand ticks until the song is at `ms`.
  void PlayTo(int32_t ms);
  bool Playing();
  // A stereo WAV of `ms` of quiet sound.
  std::string WavSong(int ms, const std::string& name = "song.wav");
  // An MP3 made from such a WAV; "" without the lame program.
  std::string Mp3Song(int ms, const std::string& name = "song.mp3");
  // CD+G graphics beside the song, as a CD+G karaoke disc's rip has them.
  void CdgBeside(const std::string& song);
  // A video of `seconds` made by ffmpeg; "" without it.
  std::string VideoSong(double seconds, const std::string& name = "clip.mp4");
  // A text song.
  std::string TextSong(const std::string& name = "words.txt");

 private:
  std::unique_ptr<SongRows> rows_;
};

// Runs `act`, which pops a menu of the browser window up, and chooses the item `name`(`index`)
// in it; an empty name closes the menu without a choice. False when no menu came up.
bool ChooseInPopup(class App& app, const std::function<void()>& act, const char* name, int index);
