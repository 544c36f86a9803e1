#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {
namespace {

// The kernel's struct sched_attr (first version); the C library of some systems declares none.
struct SchedAttr {
  uint32_t size;
  uint32_t sched_policy;
  uint64_t sched_flags;
  int32_t sched_nice;
  uint32_t sched_priority;
  uint64_t sched_runtime;
  uint64_t sched_deadline;
  uint64_t sched_period;
};

// The shortest slice the fair scheduler accepts. A thread that asks for a shorter slice than
// the others' gets an earlier deadline, and its wake-up preempts the running thread instead of
// waiting for that one's slice to end. Kernels without custom slices ignore it.
constexpr uint64_t kTickSliceNs = 100'000;

void ShortenThisThreadsSlice() {
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (errno != 0) return;
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.sched_policy = SCHED_OTHER;
  attr.sched_nice = nice;  // sched_setattr sets the niceness too: keep the one the thread has
  attr.sched_runtime = kTickSliceNs;
  syscall(SYS_sched_setattr, 0, &attr, 0U);
}

}  // namespace

int TickRealTimePriority() { return sched_get_priority_min(SCHED_FIFO) + 10; }

bool PrepareThisThreadForTicks(bool realTime) {
  // A normal thread's wake-ups may each slip by the default slack of 50 us. (Real-time threads
  // have none; the kernel then ignores this.)
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (realTime) {
    sched_param param{};
    param.sched_priority = TickRealTimePriority();
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return true;
  }
  ShortenThisThreadsSlice();
  return false;
}

void LowerThisThreadsPriority() {
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, nice + 10));
}

}  // namespace platform
