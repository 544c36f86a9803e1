// Libraries opened at their first use instead of linked, so that a start loads none of them
// (nor the libraries only they need). Any thread.
#pragma once

#include <initializer_list>

namespace platform {

// The first of `names` that opens, kept open for the process; null when none does.
void* OpenSharedLibrary(std::initializer_list<const char*> names);

// The address of `name` in the first of `libraries` (null ones skipped) that has it.
void* FindSymbol(std::initializer_list<void*> libraries, const char* name);

// Sets `function` to the symbol `name`; false when no library has it.
template <typename F>
bool Resolve(std::initializer_list<void*> libraries, const char* name, F& function) {
  function = reinterpret_cast<F>(FindSymbol(libraries, name));
  return function != nullptr;
}

// Sets each function to the symbol named before it in `library` (null skipped): false as soon
// as one is missing. ResolveEach(library, "first", first, "second", second ...).
inline bool ResolveEach(void*) { return true; }
template <typename F, typename... Rest>
bool ResolveEach(void* library, const char* name, F& function, Rest&... rest) {
  return Resolve({library}, name, function) && ResolveEach(library, rest...);
}

// A table of calls filled once for the process by `fill` (which opens its libraries and
// resolves them); null from then on when that failed.
template <typename Calls>
const Calls* CallsOnce(bool (*fill)(Calls&)) {
  static Calls calls;
  static const bool filled = fill(calls);
  return filled ? &calls : nullptr;
}

}  // namespace platform
