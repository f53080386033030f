/*
 * Keeps the open scopes as a stack linked through _outer, whose top decides which runtime is
 * current; breaking the nesting order aborts the process.
 */
#include "engine/core/RuntimeScope.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Runtime.h"

namespace Engine {
namespace {

[[noreturn]] void Fatal(const char* message) {
  std::fprintf(stderr, "Fatal: %s\n", message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

RuntimeScope::RuntimeScope(Runtime& runtime) : _runtime(runtime), _clock(&runtime.clock()), _outer(_innermost) {
  _innermost = this;
}

RuntimeScope::~RuntimeScope() {
  if (_innermost != this)
    Fatal("RuntimeScope ended out of order: an inner scope of another runtime is still open");
  _innermost = _outer;
}

bool RuntimeScope::Holds(const Runtime& runtime) {
  // Walks outward from the top, so a runtime hidden by another's inner scope is still found.
  for (RuntimeScope* scope = _innermost; scope; scope = scope->_outer)
    if (&scope->_runtime == &runtime) return true;
  return false;
}

}  // namespace Engine
