// A song timed by controller 31 on one track where a tick is a millisecond: its lyric lines in
// M-Live SysEx events 10 ms apart, then what the test adds, each given its time from the start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/SmfBuilder.h"

struct Cc31Song {
  SmfBuilder smf{0, 500};
  int now = 0;
  explicit Cc31Song(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) smf.SysEx(Delta(now + 10), std::string("\x00\x20\x24\x00\x04", 5) + line + "\xF7");
  }
  uint32_t Delta(int time) {
    const int delta = time - now;
    now = time;
    return static_cast<uint32_t>(delta);
  }
  Cc31Song& Mark(int time, int value, int channel = 1) {
    smf.Controller(Delta(time), channel, 31, value);
    return *this;
  }
  Cc31Song& LineMark(int time) {
    smf.SysEx(Delta(time), std::string("\x00\x20\x24\x00\x08\xF7", 6));
    return *this;
  }
  Cc31Song& Chord(int time, const std::string& name) {
    smf.SysEx(Delta(time), std::string("\x00\x20\x24\x00\x01", 5) + name + std::string("\x00\xF7", 2));
    return *this;
  }
  Cc31Song& NoteOn(int time, int key = 60) {
    smf.NoteOn(Delta(time), 1, key, 90);
    return *this;
  }
  Cc31Song& NoteOff(int time, int key = 60) {
    smf.NoteOff(Delta(time), 1, key);
    return *this;
  }
};
