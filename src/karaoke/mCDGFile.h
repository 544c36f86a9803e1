// The CD+G player: the graphics file of the current song decoded in step with the song's
// position, three packets per 10 ms of song time, into the picture the main window shows.
// User-interface thread.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "karaoke/CdgScreen.h"

struct Settings;

class mCDGFile {
 public:
  // `settings` (may be null) gives the border, background and gain settings, read at every
  // advance so that a change in the options applies to the next packets.
  explicit mCDGFile(const Settings* settings = nullptr);
  ~mCDGFile();

  // Clears the picture and the screen, opens the file and starts its graphics at time 0;
  // false when it cannot be read (the screen then stays empty).
  bool OpenCdg(const std::string& path);
  // Decodes the packets up to `positionMs` (rounded to 10 ms, halves to even). A position
  // behind the clock decodes nothing and leaves the clock where it is: going back is the
  // rewind's work. Past the end of the file nothing more is decoded. Returns 0.
  int32_t AdvanceCdg(double positionMs);
  // Back to the first packet with the clock at 0; the screen and the picture keep what they
  // show until the next packets draw over them.
  void RewindCdg();
  void CloseCdg();
  // Every screen entry 0, both offsets 0, the clock 0; the picture is not redrawn.
  void ResetCdgScreen();

  bool IsOpen() const;
  // The open file's path; empty when none is open.
  const std::string& Path() const { return path_; }
  // How far the file has been decoded, in ms (a multiple of 10).
  int32_t Clock() const { return clock_; }
  // The picture as decoded so far: kCdgPictureWidth x kCdgPictureHeight.
  const QImage& Frame() const { return screen_.Picture(); }
  const CdgScreen& Screen() const { return screen_; }
  CdgScreen& Screen() { return screen_; }

  // Run after every advance that was not cut short by a reset.
  std::function<void()> IdleHook;

  // The loaded MIDI song has a CD+G file beside it (set by the MIDI loader).
  bool SongHasCdg = false;

 private:
  struct File;
  // Reads the next packet; false past the end of the file or without a file.
  bool ReadPacket(uint8_t* packet);
  void TakeOptions();

  const Settings* settings_;
  CdgScreen screen_;
  std::unique_ptr<File> file_;
  std::string path_;
  int32_t clock_ = 0;
  bool resetting_ = false;
};
