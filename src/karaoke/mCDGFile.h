// The CD+G file of the current song, as far as the sequencer opens it: a karaoke MIDI song with
// a CD+G file of the same name shows its graphics in time with the song clock.
// User-interface thread.
#pragma once

#include <memory>
#include <string>

class mCDGFile {
 public:
  mCDGFile();
  ~mCDGFile();

  // Opens the file for reading and starts its graphics at time 0; false when it cannot be read.
  bool OpenCdg(const std::string& path);
  void CloseCdg();
  bool IsOpen() const;
  // The open file's path; empty when none is open.
  const std::string& Path() const { return path_; }

  // The loaded song has a CD+G file beside it (set by the MIDI loader).
  bool SongHasCdg = false;

 private:
  struct File;
  std::unique_ptr<File> file_;
  std::string path_;
};
