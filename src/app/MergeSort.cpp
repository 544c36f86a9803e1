// The stable sort of the event list by time. User-interface thread.
//
// A least-significant-digit radix sort of the slot order by time: each pass is stable, so
// events with equal times keep the order in which they were appended, as a merge sort would
// leave them, in a few linear passes and with no allocation per call once the arrays are grown.
#include "app/MergeSort.h"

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
  time_.resize(n);
  status_.resize(n);
  data1_.resize(n);
  data2_.resize(n);
  text_.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const size_t from = first + static_cast<size_t>(order_[k]);
    time_[k] = list.Time[from];
    status_[k] = list.Status[from];
    data1_[k] = list.Data1[from];
    data2_[k] = list.Data2[from];
    text_[k].swap(list.Text[from]);
  }
  for (size_t k = 0; k < n; ++k) {
    const size_t to = first + k;
    list.Time[to] = time_[k];
    list.Status[to] = status_[k];
    list.Data1[to] = data1_[k];
    list.Data2[to] = data2_[k];
    list.Text[to].swap(text_[k]);
  }
}
