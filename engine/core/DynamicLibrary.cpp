/*
 * Thin wrappers over dlopen and dlsym that report a failed open as text.
 */
#include "engine/core/DynamicLibrary.h"

#include <dlfcn.h>

namespace Engine::DynamicLibrary {

void* Open(const char* name, std::string& error) {
  // RTLD_NOW resolves symbols at once, so an unresolved one fails here instead of at its first
  // call.
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = std::string("cannot load ") + name + ": " + dlerror();
  return library;
}

void* Find(void* library, const char* symbol) { return dlsym(library, symbol); }

}  // namespace Engine::DynamicLibrary
