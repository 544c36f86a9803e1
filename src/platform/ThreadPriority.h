// Background work that no one hears waiting: it runs below the sequencer tick's priority.
#pragma once

namespace platform {

// Lowers the calling thread's priority by ten steps of niceness (as far as the system allows).
void LowerThisThreadsPriority();

}  // namespace platform
