#pragma once
// Libraries opened at run time instead of linked, so that a process maps them (and everything they
// bring) only once it needs them. Opened libraries stay open for the rest of the process.

#include <string>

namespace Engine::DynamicLibrary {

/// Opens the library `name` (a run-time name such as "libcurl.so.4"), its symbols kept to itself;
/// nullptr with `error` saying why when it cannot be.
void* Open(const char* name, std::string& error);
/// The address of `symbol` in `library`, or nullptr.
void* Find(void* library, const char* symbol);

/// Sets `into` to the function `symbol` of `library` (opened as `name`); false with `error` saying
/// which one is missing when it has none.
template <typename F>
bool Bind(void* library, const char* name, const char* symbol, F& into, std::string& error) {
  into = reinterpret_cast<F>(Find(library, symbol));
  if (into == nullptr) error = std::string("no ") + symbol + " in " + name;
  return into != nullptr;
}

}  // namespace Engine::DynamicLibrary
