// Thread priorities: the sequencer tick's thread above the others, and background work that no
// one hears waiting below it.
#pragma once

namespace platform {

// The SCHED_FIFO priority the sequencer tick asks for: low among real-time threads, so that the
// audio devices' threads stay above it.
int TickRealTimePriority();

// Sets up the calling thread to wake on time every period: no timer slack, and SCHED_FIFO at
// `TickRealTimePriority()` when `realTime` asks for it and the system allows it. Otherwise it
// stays at its normal priority with the shortest time slice the scheduler gives, so that its
// wake-up takes the core from a thread in the middle of a long slice. True when SCHED_FIFO.
bool PrepareThisThreadForTicks(bool realTime);

// Lowers the calling thread's priority by ten steps of niceness (as far as the system allows).
void LowerThisThreadsPriority();

}  // namespace platform
