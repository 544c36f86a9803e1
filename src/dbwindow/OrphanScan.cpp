// The orphan check's existence tests. Run: the scan's thread; the rest: the owner's thread.
#include "dbwindow/OrphanScan.h"

#include "app/Utility.h"
#include "platform/ThreadPriority.h"

// Tests the paths in order on one thread, which holds its own reference to the State, so a
// detached thread can outlive this object. The relaxed counter only shows progress; the release
// store to done, read with acquire, publishes the orphan list, which the owner must not read
// earlier.
OrphanScan::OrphanScan(std::vector<std::string> paths, size_t limit) : state_(std::make_shared<State>()) {
  state_->paths = std::move(paths);
  state_->limit = limit;
}

OrphanScan::~OrphanScan() {
  state_->stop.store(true, std::memory_order_relaxed);
  if (!thread_.joinable()) return;
  // Once done is set the thread has no path left to test, so this join is short.
  if (state_->done.load(std::memory_order_acquire)) thread_.join();
  else thread_.detach();  // the thread keeps the state it shares alive
}

void OrphanScan::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([state = state_] {
    platform::LowerThisThreadsPriority();
    Run(*state);
  });
}

// Scan thread.
void OrphanScan::Run(State& state) {
  for (size_t i = 0; i < state.paths.size() && !state.stop.load(std::memory_order_relaxed); ++i) {
    if (!Utility::NormalFileExists(state.paths[i])) {
      // Checked before the push: with a limit of 2, the third missing path sets limitReached and
      // is not listed.
      if (state.orphans.size() >= state.limit) {
        state.limitReached = true;
        break;
      }
      state.orphans.push_back(i);
    }
    state.examined.store(i + 1, std::memory_order_relaxed);
  }
  state.done.store(true, std::memory_order_release);
}

bool OrphanScan::Done() const { return state_->done.load(std::memory_order_acquire); }

size_t OrphanScan::Examined() const { return state_->examined.load(std::memory_order_relaxed); }

void OrphanScan::Wait() {
  if (thread_.joinable()) thread_.join();
}

const std::vector<size_t>& OrphanScan::Orphans() const { return state_->orphans; }

bool OrphanScan::LimitReached() const { return state_->limitReached; }
