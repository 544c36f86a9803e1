// The stable sort of the event list by time. User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/LargeArray.h"

struct MidiEventList;

class Mod_mergeSort {
 public:
  // Sorts slots first to last of the list by time, ascending; events with equal times keep
  // their order. Status, data and text move with their time; the delta column stays.
  // Throws std::out_of_range for a slot outside the list.
  void MergeSortEvents(MidiEventList& list, int32_t first, int32_t last);

 private:
  void MergeRuns();
  void RadixSort();
  void Apply(MidiEventList& list, int32_t first);

  // Work arrays kept between calls, so a load allocates nothing once they have grown. The
  // three lie in one block of large-array storage (see platform::LargeArrayAllocator), which
  // a large song's first sort meets as a few huge pages.
  // Each entry is the event's key in the high half and its offset from `first` in the low
  // half, so ordering the entries as plain numbers is the stable order by time.
  std::vector<uint64_t, platform::LargeArrayAllocator<uint64_t>> work_;
  size_t count_ = 0;                    // events being sorted
  uint64_t* entries_ = nullptr;         // count_ entries, then the spare array they move through
  uint64_t* spare_ = nullptr;
  uint32_t* bytes_ = nullptr;           // status and data bytes of each offset
  std::vector<int32_t> runStarts_;      // where each ascending run begins, then the end
  std::vector<int32_t> nextStarts_;
  std::vector<std::pair<int32_t, std::string>> texts_;
};
