// File, text and list helpers that every subsystem calls. User-interface thread.
#pragma once

#include <cstdint>
#include <string>

class App;
struct MidiEventList;

class Utility {
 public:
  explicit Utility(App& app) : app_(app) {}

  // True when the path names an existing file (not a folder). The path is taken literally.
  bool FileExists(const std::string& path) const;

  // Sorts slots lo to hi of the list by time, ascending; equal times may change order.
  // Status, data and text move with their time. Throws std::out_of_range for a slot outside
  // the list.
  void SortEventsQuick(MidiEventList& list, int32_t lo, int32_t hi);

 private:
  App& app_;
};
