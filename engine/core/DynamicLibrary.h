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

/// Binds functions of one opened library, each call one function, false (with the error naming
/// it) at the first the library lacks, so a table reads as one chain:
///   const Symbols sdl(library, "libSDL2-2.0.so.0", error);
///   ok = sdl("SDL_InitSubSystem", t.InitSubSystem) && sdl("SDL_PollEvent", t.PollEvent);
class Symbols {
 public:
  Symbols(void* library, const char* name, std::string& error) : _library(library), _name(name), _error(error) {}
  template <typename F>
  bool operator()(const char* symbol, F& into) const {
    return Bind(_library, _name, symbol, into, _error);
  }

 private:
  void* _library;
  const char* _name;
  std::string& _error;
};

/// What opening a library once for the process left: its table of functions (`value`), or why it
/// could not be had. A lazily opened library keeps one in a function-local static, so the first
/// caller opens it and every later one gets the same answer.
template <typename T>
struct Loaded {
  T value{};
  bool ok = false;
  std::string error;

  /// The table, or nullptr with `why` set to the reason.
  const T* Get(std::string& why) const {
    if (!ok) why = error;
    return ok ? &value : nullptr;
  }
};

}  // namespace Engine::DynamicLibrary
