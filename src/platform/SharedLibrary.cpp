/*
 * Tries library names and already opened handles in the order given, through dlopen and dlsym, and
 * returns the first hit or null.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

void* OpenSharedLibrary(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
  return nullptr;
}

void* FindSymbol(std::initializer_list<void*> libraries, const char* name) {
  for (void* library : libraries)
    if (library)
      if (void* symbol = ::dlsym(library, name)) return symbol;
  return nullptr;
}

}  // namespace platform
