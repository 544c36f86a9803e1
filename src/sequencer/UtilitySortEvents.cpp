// The quick sort of the event list by time, for the lyric-sync tool. User-interface thread.
#include <stdexcept>
#include <utility>

#include "app/Utility.h"
#include "sequencer/EventList.h"

namespace {

struct HeldEvent {
  int32_t time = 0;
  uint8_t status = 0, data1 = 0, data2 = 0;
  std::string text;
};

HeldEvent Take(MidiEventList& l, int32_t slot) {
  return {l.Time[slot], l.Status[slot], l.Data1[slot], l.Data2[slot], std::move(l.Text[slot])};
}

void Put(MidiEventList& l, int32_t slot, HeldEvent&& e) {
  l.Time[slot] = e.time;
  l.Status[slot] = e.status;
  l.Data1[slot] = e.data1;
  l.Data2[slot] = e.data2;
  l.Text[slot] = std::move(e.text);
}

void Move(MidiEventList& l, int32_t from, int32_t to) { Put(l, to, Take(l, from)); }

// Places the middle event (the upper of two middles) where it belongs in lo..hi, with earlier
// times before it and the rest after, and returns its slot.
int32_t Partition(MidiEventList& l, int32_t lo, int32_t hi) {
  const int32_t p = lo + (hi - lo + 1) / 2;
  HeldEvent pivot = Take(l, p);
  Move(l, lo, p);  // the free slot is now lo
  int32_t i = lo;
  int32_t j = hi;
  for (;;) {
    while (j > i && l.Time[j] >= pivot.time) --j;
    if (j <= i) break;
    Move(l, j, i);  // the free slot is now j
    ++i;
    while (i < j && l.Time[i] < pivot.time) ++i;
    if (i >= j) {
      i = j;
      break;
    }
    Move(l, i, j);  // the free slot is now i
  }
  Put(l, i, std::move(pivot));
  return i;
}

}  // namespace

void Utility::SortEventsQuick(MidiEventList& list, int32_t lo, int32_t hi) {
  if (lo >= hi) return;
  if (lo < 0 || hi >= kEventSlots) throw std::out_of_range("event slot outside the list");
  // The two sides are sorted apart, so sorting the smaller one first by recursion and the
  // larger one in this loop gives the same order in at most log2(n) nested calls, even for long
  // runs of equal times.
  while (lo < hi) {
    const int32_t p = Partition(list, lo, hi);
    if (p - lo < hi - p) {
      SortEventsQuick(list, lo, p - 1);
      lo = p + 1;
    } else {
      SortEventsQuick(list, p + 1, hi);
      hi = p - 1;
    }
  }
}
