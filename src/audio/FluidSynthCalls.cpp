/*
 * Fills the table of FluidSynth calls at run time, looking up each listed function by name in the
 * shared library.
 */
#include "audio/FluidSynthCalls.h"

#include "platform/SharedLibrary.h"

namespace audio {

const FluidCalls* FluidLibrary() {
  return platform::CallsOnce<FluidCalls>([](FluidCalls& c) {
    void* lib = platform::OpenSharedLibrary({"libfluidsynth.so.3", "libfluidsynth.so"});
    if (!lib) return false;
    bool all = true;
// After one failed lookup the && skips the rest, so a single missing function fails the whole
// table.
#define LYRAVOX_FLUID_RESOLVE(member, function) all = all && platform::Resolve({lib}, #function, c.member);
    LYRAVOX_FLUID_CALLS(LYRAVOX_FLUID_RESOLVE)
#undef LYRAVOX_FLUID_RESOLVE
    return all;
  });
}

}  // namespace audio
