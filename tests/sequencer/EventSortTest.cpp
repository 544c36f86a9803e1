#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sequencer/MergeSort.h"
#include "app/Utility.h"
#include "sequencer/EventList.h"
#include "support/AppFixture.h"

namespace {

// Fills slots 1..n with the times given; every event carries its own slot number in its data
// bytes and text, so the test can see where each one went.
std::unique_ptr<MidiEventList> ListWithTimes(const std::vector<int32_t>& times, int32_t firstSlot = 1) {
  auto list = std::make_unique<MidiEventList>();
  for (size_t i = 0; i < times.size(); ++i) {
    const auto slot = static_cast<int32_t>(firstSlot + i);
    list->Time[slot] = times[i];
    list->Status[slot] = static_cast<uint8_t>(0x90 + slot % 16);
    list->Data1[slot] = static_cast<uint8_t>(slot % 128);
    list->Data2[slot] = static_cast<uint8_t>(slot / 128 % 128);
    list->Text[slot] = "event " + std::to_string(slot);
    list->Delta[slot] = slot;
  }
  list->Count = firstSlot + static_cast<int32_t>(times.size()) - 1;
  return list;
}

// The slot each event came from, read back from its text, for slots lo..hi.
std::vector<int32_t> Origins(const MidiEventList& l, int32_t lo, int32_t hi) {
  std::vector<int32_t> out;
  for (int32_t s = lo; s <= hi; ++s) {
    const std::string& t = l.Text[s];
    const int32_t from = t.empty() ? 0 : std::stoi(t.substr(6));
    // Every column still belongs to the same event.
    if (from != 0) {
      EXPECT_EQ(l.Status[s], 0x90 + from % 16) << "slot " << s;
      EXPECT_EQ(l.Data1[s], from % 128) << "slot " << s;
      EXPECT_EQ(l.Data2[s], from / 128 % 128) << "slot " << s;
    }
    out.push_back(from);
  }
  return out;
}

// The order a stable sort by time gives, as origin slots.
std::vector<int32_t> StableOrder(const std::vector<int32_t>& times, int32_t firstSlot) {
  std::vector<int32_t> order(times.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return times[a] < times[b]; });
  for (auto& o : order) o += firstSlot;
  return order;
}

}  // namespace

TEST(MergeSortEvents, KeepsAppendedOrderAtEqualTimes) {
  struct Case {
    const char* name;
    std::vector<int32_t> times;     // slots 1..n
    std::vector<int32_t> expected;  // origin slot of slots 0..n
  };
  const Case cases[] = {
      {"100, 0, 100", {100, 0, 100}, {0, 2, 1, 3}},
      {"two equal times", {7, 7}, {0, 1, 2}},
      {"already in order", {0, 5, 5, 9, 12}, {0, 1, 2, 3, 4, 5}},
      {"reversed", {4, 3, 2, 1}, {0, 4, 3, 2, 1}},
      {"slot 0 stays before events at time 0", {0, 0, 3, 0}, {0, 1, 2, 4, 3}},
      {"negative times first", {5, -2, 0, -2}, {2, 4, 0, 3, 1}},
  };
  Mod_mergeSort sort;
  for (const Case& c : cases) {
    auto list = ListWithTimes(c.times);
    sort.MergeSortEvents(*list, 0, list->Count);
    EXPECT_EQ(Origins(*list, 0, list->Count), c.expected) << c.name;
    for (int32_t s = 1; s <= list->Count; ++s) EXPECT_EQ(list->Delta[s], s) << c.name << ": the delta column stays";
  }
}

TEST(MergeSortEvents, MatchesAStableSortOnRandomLists) {
  std::mt19937 rng(6);
  Mod_mergeSort sort;  // one instance: its work arrays are reused across sizes
  for (int round = 0; round < 40; ++round) {
    const int n = round < 20 ? 1 + round : static_cast<int>(rng() % 5000);
    const int32_t spread = round % 3 == 0 ? 4 : round % 3 == 1 ? 100000 : 2000000000;
    std::vector<int32_t> times(n);
    for (auto& t : times) t = static_cast<int32_t>(rng() % static_cast<uint32_t>(spread)) - spread / 4;
    const int32_t first = round % 2 ? 1 : 7;
    auto list = ListWithTimes(times, first);
    list->Text[first - 1] = "untouched";
    sort.MergeSortEvents(*list, first, list->Count);
    EXPECT_EQ(Origins(*list, first, list->Count), StableOrder(times, first)) << "round " << round;
    EXPECT_EQ(list->Text[first - 1], "untouched");
  }
}

// Tracks arrive one after another, each in time order, sharing many times with the others;
// some events carry no text. Each column must follow its event, and the tracks' order must hold
// at equal times, for a few runs as for very many.
TEST(MergeSortEvents, MergesTracksOfSortedRunsInTheirOrder) {
  struct Case {
    int runs;
    int eventsPerRun;
  };
  // 16 runs of 4,000: a large song's tracks, whose work arrays outgrow the heap's.
  const Case cases[] = {{2, 50}, {16, 400}, {64, 30}, {65, 30}, {700, 12}, {16, 4000}};
  std::mt19937 rng(18);
  Mod_mergeSort sort;
  for (const Case& c : cases) {
    std::vector<int32_t> times;
    for (int r = 0; r < c.runs; ++r) {
      int32_t t = static_cast<int32_t>(rng() % 20);
      for (int e = 0; e < c.eventsPerRun; ++e) {
        times.push_back(t);
        t += static_cast<int32_t>(rng() % 3);  // steps of 0 make equal times within a track too
      }
    }
    auto list = ListWithTimes(times);
    for (int32_t s = 1; s <= list->Count; s += 3) list->Text[s].clear();
    sort.MergeSortEvents(*list, 1, list->Count);
    const std::vector<int32_t> expected = StableOrder(times, 1);
    for (int32_t s = 1; s <= list->Count; ++s) {
      const int32_t from = expected[s - 1];
      const std::string text = (from - 1) % 3 == 0 ? "" : "event " + std::to_string(from);
      ASSERT_EQ(list->Time[s], times[from - 1]) << c.runs << " runs, slot " << s;
      ASSERT_EQ(list->Status[s], 0x90 + from % 16) << c.runs << " runs, slot " << s;
      ASSERT_EQ(list->Data1[s], from % 128) << c.runs << " runs, slot " << s;
      ASSERT_EQ(list->Data2[s], from / 128 % 128) << c.runs << " runs, slot " << s;
      ASSERT_EQ(list->Text[s], text) << c.runs << " runs, slot " << s;
      ASSERT_EQ(list->Delta[s], s) << "the delta column stays";
    }
  }
}

TEST(MergeSortEvents, SortsAFullList) {
  std::vector<int32_t> times(kMaxEvents);
  for (int32_t i = 0; i < kMaxEvents; ++i) times[i] = (kMaxEvents - i) / 3;
  auto list = ListWithTimes(times);
  Mod_mergeSort sort;
  sort.MergeSortEvents(*list, 0, kMaxEvents);
  std::vector<int32_t> expected = StableOrder(times, 1);
  expected.insert(expected.begin(), 0);
  EXPECT_EQ(Origins(*list, 0, kMaxEvents), expected);
}

TEST(MergeSortEvents, SlotsOutsideTheListFail) {
  auto list = ListWithTimes({3, 1});
  Mod_mergeSort sort;
  EXPECT_THROW(sort.MergeSortEvents(*list, -1, 2), std::out_of_range);
  EXPECT_THROW(sort.MergeSortEvents(*list, 0, kEventSlots), std::out_of_range);
  EXPECT_EQ(Origins(*list, 1, 2), (std::vector<int32_t>{1, 2})) << "nothing moved";
  EXPECT_NO_THROW(sort.MergeSortEvents(*list, 2, 1));
}

using SortEventsQuick = AppFixture;

TEST_F(SortEventsQuick, SortsAndCarriesEveryColumn) {
  struct Case {
    const char* name;
    std::vector<int32_t> times;  // slots 0..n-1
    int32_t lo, hi;
    std::vector<int32_t> expected;  // origin slot of slots 0..n-1 (the event of slot 0 is 0)
  };
  const Case cases[] = {
      {"pivot from the middle slot", {5, 1, 4, 2, 3}, 0, 4, {1, 3, 4, 2, 0}},
      {"equal times at the start move the empty event", {0, 0, 0, 5}, 0, 3, {2, 0, 1, 3}},
      {"lo equal to hi does nothing", {3, 2, 1}, 1, 1, {0, 1, 2}},
      {"lo above hi does nothing", {3, 2, 1}, 2, 0, {0, 1, 2}},
      {"a sub-range only", {9, 3, 2, 1, 0}, 1, 3, {0, 3, 2, 1, 4}},
  };
  Utility& utility = app().utility();
  for (const Case& c : cases) {
    auto list = ListWithTimes(std::vector<int32_t>(c.times.begin() + 1, c.times.end()));
    list->Time[0] = c.times[0];
    utility.SortEventsQuick(*list, c.lo, c.hi);
    EXPECT_EQ(Origins(*list, 0, static_cast<int32_t>(c.times.size()) - 1), c.expected) << c.name;
  }
}

// Runs `body` on a thread with a small stack, as a recursion as deep as the list is long would
// overflow it.
void OnSmallStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto run = [](void* f) -> void* {
    (*static_cast<const std::function<void()>*>(f))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST_F(SortEventsQuick, LongListsAndLongRunsOfEqualTimes) {
  struct Case {
    const char* name;
    int32_t n;
    int32_t (*time)(int32_t i);
  };
  // Runs of equal times cost quadratic time in this sort, so those lists are shorter; what
  // they show is that the depth of the recursion does not grow with the run.
  const Case cases[] = {
      {"all equal", 6000, [](int32_t) { return 5; }},
      {"few distinct times", 6000, [](int32_t i) { return i % 3; }},
      {"ascending", kMaxEvents, [](int32_t i) { return i; }},
      {"descending", kMaxEvents, [](int32_t i) { return kMaxEvents - i; }},
      {"saw", kMaxEvents, [](int32_t i) { return i % 1000 * 7919 % 1000; }},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> times(c.n);
    for (int32_t i = 0; i < c.n; ++i) times[i] = c.time(i);
    auto list = ListWithTimes(times);
    OnSmallStack([&] { app().utility().SortEventsQuick(*list, 1, c.n); });
    std::vector<int32_t> origins = Origins(*list, 1, c.n);
    for (int32_t s = 2; s <= c.n; ++s) ASSERT_LE(list->Time[s - 1], list->Time[s]) << c.name << " slot " << s;
    for (int32_t s = 1; s <= c.n; ++s) ASSERT_EQ(list->Time[s], times[origins[s - 1] - 1]) << c.name;
    std::sort(origins.begin(), origins.end());
    for (int32_t s = 1; s <= c.n; ++s) ASSERT_EQ(origins[s - 1], s) << c.name << ": every event once";
  }
}

TEST_F(SortEventsQuick, SlotsOutsideTheListFail) {
  auto list = ListWithTimes({3, 1});
  EXPECT_THROW(app().utility().SortEventsQuick(*list, -1, 2), std::out_of_range);
  EXPECT_THROW(app().utility().SortEventsQuick(*list, 0, kEventSlots), std::out_of_range);
}
