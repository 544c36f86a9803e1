// The orphan check's existence tests on a thread of their own, so that a slow or unmounted
// drive never holds up the user-interface thread. The owner starts it, reads the progress on
// its own timer and takes the result once Done(). The tests run on the scan's thread; every
// member runs on the owner's thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class OrphanScan {
 public:
  // `paths` in grid order; at most `limit` orphans are taken, and one more ends the scan.
  OrphanScan(std::vector<std::string> paths, size_t limit);
  // Stops the scan. A test stuck on a dead drive is left to end on its own: the owner never
  // waits for it.
  ~OrphanScan();
  OrphanScan(const OrphanScan&) = delete;
  OrphanScan& operator=(const OrphanScan&) = delete;

  void Start();
  bool Done() const;
  // Paths tested so far.
  size_t Examined() const;
  // Returns once the scan has ended.
  void Wait();
  // Read once Done(): the orphans' indexes into the paths, in order, and whether an orphan
  // past the limit ended the scan.
  const std::vector<size_t>& Orphans() const;
  bool LimitReached() const;

 private:
  struct State {
    std::vector<std::string> paths;
    size_t limit = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<size_t> examined{0};
    // Written by the scan until done is set, read by the owner after.
    std::vector<size_t> orphans;
    bool limitReached = false;
  };
  static void Run(State& state);

  std::shared_ptr<State> state_;
  std::thread thread_;
};
