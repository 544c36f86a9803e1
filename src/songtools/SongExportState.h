// A song export's state that outlives the export window: the overwrite choice and what the
// audio component's export events read of the export under way. It lives for the whole run;
// none of it is stored in the settings file. User-interface thread.
#pragma once

#include <cstdint>
#include <string>

struct SongExportState {
  // "Allow overwriting the original file": the physical save proposes the song's own file.
  bool Overwrite = false;
  // The value the sync and chord windows keep while they force Overwrite on for one showing
  // of the export window, and put back once it has closed.
  bool SavedOverwrite = false;
  // The waiting flag: -1 while the play queue's WAV export waits for a render to end; its end
  // then neither confirms nor loads the rendered song.
  int16_t Batch = 0;
  int16_t Percent = 0;       // last percentage reported by the render
  int16_t ConvertToMp3 = 0;  // -1: rendered to temp_exp.wav, to be encoded into TargetPath
  std::string TargetPath;    // the WAV or MP3 file to produce
  std::string TempMidiPath;  // the song as the MIDI file that was rendered
  uint8_t Mp3Quality = 0;    // passed to the encoder; the main window's load sets 6
  int16_t Finishing = 0;     // the export carry: -1 while the end of a render is handled
};
