// The stable sort of the event list by time. User-interface thread.
//
// A song's tracks are appended one after another, each already in time order, so the list is
// a few ascending runs: those are merged pairwise. A list of many short runs is radix sorted
// instead. Either way only a compact array of keys and offsets is ordered; the columns are
// then written once each, and only the texts that are present are moved.
#include "sequencer/MergeSort.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "sequencer/EventList.h"

namespace {

// Up to this many runs, merging them (one pass per doubling) beats the three radix passes.
constexpr size_t kMaxMergedRuns = 64;

constexpr int kDigitBits = 11;
constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;
constexpr int kPasses = 3;  // 33 bits cover the 32-bit key

constexpr uint32_t kSignFlip = 0x80000000u;

// Times are signed; flipping the sign bit makes their unsigned order the same.
uint32_t SortKey(int32_t time) { return static_cast<uint32_t>(time) ^ kSignFlip; }

uint32_t KeyOf(uint64_t entry) { return static_cast<uint32_t>(entry >> 32); }
int32_t OffsetOf(uint64_t entry) { return static_cast<int32_t>(entry & 0xFFFFFFFFu); }

}  // namespace

void Mod_mergeSort::MergeSortEvents(MidiEventList& list, int32_t first, int32_t last) {
  if (first > last) return;
  if (first < 0 || static_cast<size_t>(last) >= list.Time.size()) throw std::out_of_range("event slot outside the list");
  const auto n = static_cast<size_t>(last - first + 1);
  // Entries and spare take n words each, the bytes half a word each. Growing leaves the block
  // unfilled: every array is written before it is read.
  work_.resize(2 * n + (n + 1) / 2);
  count_ = n;
  entries_ = work_.data();
  spare_ = entries_ + n;
  bytes_ = reinterpret_cast<uint32_t*>(spare_ + n);
  runStarts_.clear();
  runStarts_.push_back(0);
  uint32_t previous = 0;
  size_t texts = 0;  // SysEx and meta events, the only ones with a text
  for (size_t i = 0; i < n; ++i) {
    const auto slot = static_cast<size_t>(first) + i;
    const uint32_t key = SortKey(list.Time[slot]);
    if (key < previous) runStarts_.push_back(static_cast<int32_t>(i));
    previous = key;
    entries_[i] = (static_cast<uint64_t>(key) << 32) | i;
    bytes_[i] = list.Status[slot] | static_cast<uint32_t>(list.Data1[slot]) << 8 |
                static_cast<uint32_t>(list.Data2[slot]) << 16;
    texts += list.Status[slot] >= 0xF0;
  }
  const size_t runs = runStarts_.size();
  if (runs == 1) return;  // already in order
  // Room for every text that may move, taken once: a first sort then writes the side list
  // into fresh memory only once rather than into each larger copy.
  texts_.reserve(texts);
  runStarts_.push_back(static_cast<int32_t>(n));
  if (runs <= kMaxMergedRuns) {
    MergeRuns();
  } else {
    RadixSort();
  }
  Apply(list, first);
}

// Merges neighbouring runs in pairs until one is left. Entries are distinct numbers, so the
// merge needs no tie rule to stay stable.
void Mod_mergeSort::MergeRuns() {
  while (runStarts_.size() > 2) {
    nextStarts_.clear();
    const size_t bounds = runStarts_.size();
    size_t r = 0;
    for (; r + 2 < bounds; r += 2) {
      const uint64_t* a = entries_ + runStarts_[r];
      const uint64_t* b = entries_ + runStarts_[r + 1];
      const uint64_t* c = entries_ + runStarts_[r + 2];
      std::merge(a, b, b, c, spare_ + runStarts_[r]);
      nextStarts_.push_back(runStarts_[r]);
    }
    if (r + 1 < bounds) {  // an odd run left over is copied as it is
      std::copy(entries_ + runStarts_[r], entries_ + runStarts_[r + 1], spare_ + runStarts_[r]);
      nextStarts_.push_back(runStarts_[r]);
    }
    nextStarts_.push_back(runStarts_.back());
    std::swap(entries_, spare_);
    runStarts_.swap(nextStarts_);
  }
}

// A least-significant-digit radix sort on the key half; each pass is stable, so entries with
// equal keys keep their offset order.
void Mod_mergeSort::RadixSort() {
  const size_t n = count_;
  std::array<std::array<uint32_t, kDigitMask + 1>, kPasses> counts{};
  for (size_t i = 0; i < n; ++i) {
    for (int p = 0; p < kPasses; ++p) ++counts[p][(KeyOf(entries_[i]) >> (p * kDigitBits)) & kDigitMask];
  }
  for (int p = 0; p < kPasses; ++p) {
    auto& count = counts[p];
    const int shift = p * kDigitBits;
    if (count[(KeyOf(entries_[0]) >> shift) & kDigitMask] == n) continue;  // every key shares this digit
    uint32_t start = 0;
    for (auto& c : count) start += std::exchange(c, start);
    for (size_t i = 0; i < n; ++i) {
      const uint64_t e = entries_[i];
      spare_[count[(KeyOf(e) >> shift) & kDigitMask]++] = e;
    }
    std::swap(entries_, spare_);
  }
}

// Writes the columns in their new order. Time and the bytes are rewritten whole from the work
// arrays; most events carry no text, so only the texts present are moved, each once: taken out
// as their events are placed, put back once every text that moves is out.
void Mod_mergeSort::Apply(MidiEventList& l, int32_t first) {
  const auto n = static_cast<int32_t>(count_);
  texts_.clear();
  for (int32_t k = 0; k < n; ++k) {
    const uint64_t e = entries_[k];
    const int32_t from = OffsetOf(e);
    const int32_t to = first + k;
    l.Time[to] = static_cast<int32_t>(KeyOf(e) ^ kSignFlip);
    const uint32_t b = bytes_[from];
    l.Status[to] = static_cast<uint8_t>(b);
    l.Data1[to] = static_cast<uint8_t>(b >> 8);
    l.Data2[to] = static_cast<uint8_t>(b >> 16);
    std::string& text = l.Text[first + from];
    if (from == k || text.empty()) continue;
    texts_.emplace_back(k, std::move(text));
    text.clear();
  }
  for (auto& [to, text] : texts_) l.Text[first + to] = std::move(text);
  texts_.clear();
}
