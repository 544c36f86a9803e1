// The stable sort of the event list by time. User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

struct MidiEventList;

class Mod_mergeSort {
 public:
  // Sorts slots first to last of the list by time, ascending; events with equal times keep
  // their order. Status, data and text move with their time; the delta column stays.
  // Throws std::out_of_range for a slot outside the list.
  void MergeSortEvents(MidiEventList& list, int32_t first, int32_t last);

 private:
  void Permute(MidiEventList& list, int32_t first);

  // Work arrays kept between calls, so a load allocates nothing once they have grown.
  std::vector<uint32_t> keys_;
  std::vector<int32_t> order_;
  std::vector<int32_t> spare_;
};
