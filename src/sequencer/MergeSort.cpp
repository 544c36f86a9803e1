// The stable sort of the event list by time. User-interface thread.
//
// A least-significant-digit radix sort of the slot order by time: each pass is stable, so
// events with equal times keep the order in which they were appended, as a merge sort would
// leave them, in a few linear passes and with no allocation per call once the arrays are grown.
#include "sequencer/MergeSort.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "sequencer/EventList.h"

namespace {

constexpr int kDigitBits = 11;
constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;
constexpr int kPasses = 3;  // 33 bits cover the 32-bit key

// Times are signed; flipping the sign bit makes their unsigned order the same.
uint32_t SortKey(int32_t time) { return static_cast<uint32_t>(time) ^ 0x80000000u; }

}  // namespace

void Mod_mergeSort::MergeSortEvents(MidiEventList& list, int32_t first, int32_t last) {
  if (first > last) return;
  if (first < 0 || last >= kEventSlots) throw std::out_of_range("event slot outside the list");
  const auto n = static_cast<size_t>(last - first + 1);
  keys_.resize(n);
  order_.resize(n);
  spare_.resize(n);
  std::array<std::array<uint32_t, kDigitMask + 1>, kPasses> counts{};
  for (size_t i = 0; i < n; ++i) {
    keys_[i] = SortKey(list.Time[first + i]);
    order_[i] = static_cast<int32_t>(i);
    for (int p = 0; p < kPasses; ++p) ++counts[p][(keys_[i] >> (p * kDigitBits)) & kDigitMask];
  }
  for (int p = 0; p < kPasses; ++p) {
    auto& count = counts[p];
    const int shift = p * kDigitBits;
    if (count[(keys_[0] >> shift) & kDigitMask] == n) continue;  // every key shares this digit
    uint32_t start = 0;
    for (auto& c : count) start += std::exchange(c, start);
    for (size_t i = 0; i < n; ++i) {
      const int32_t slot = order_[i];
      spare_[count[(keys_[slot] >> shift) & kDigitMask]++] = slot;
    }
    order_.swap(spare_);
  }
  Permute(list, first);
}

// Moves each event to its place along the cycles of the order: slot first + k receives the
// event of slot first + order_[k]. Done in place, so no second copy of the list is kept.
void Mod_mergeSort::Permute(MidiEventList& l, int32_t first) {
  const auto n = static_cast<int32_t>(order_.size());
  for (int32_t start = 0; start < n; ++start) {
    if (order_[start] == start) continue;
    const int32_t held = first + start;
    const int32_t time = l.Time[held];
    const uint8_t status = l.Status[held], data1 = l.Data1[held], data2 = l.Data2[held];
    std::string text = std::move(l.Text[held]);
    int32_t k = start;
    while (order_[k] != start) {
      const int32_t to = first + k;
      const int32_t from = first + order_[k];
      l.Time[to] = l.Time[from];
      l.Status[to] = l.Status[from];
      l.Data1[to] = l.Data1[from];
      l.Data2[to] = l.Data2[from];
      l.Text[to] = std::move(l.Text[from]);
      const int32_t next = order_[k];
      order_[k] = k;
      k = next;
    }
    const int32_t to = first + k;
    l.Time[to] = time;
    l.Status[to] = status;
    l.Data1[to] = data1;
    l.Data2[to] = data2;
    l.Text[to] = std::move(text);
    order_[k] = k;
  }
}
