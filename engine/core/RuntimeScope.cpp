/*
 * Keeps a per-thread stack of open scopes, linked through _outer, whose top decides the current
 * runtime; opening or closing a scope switches the thread's current log along with it.
 */
#include "engine/core/RuntimeScope.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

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
  // Service makes the log if this runtime has none yet; the destructor uses FindService, which
  // makes nothing and may give null.
  Log::SetCurrent(&runtime.Service<RuntimeLog>());
}

RuntimeScope::~RuntimeScope() {
  if (_innermost != this) Fatal("RuntimeScope ended out of order: an inner scope of another runtime is still open");
  _innermost = _outer;
  // Looked up again rather than remembered: the log goes with its runtime's services.
  Log::SetCurrent(_outer ? _outer->_runtime.FindService<RuntimeLog>() : nullptr);
}

bool RuntimeScope::Holds(const Runtime& runtime) {
  for (RuntimeScope* scope = _innermost; scope; scope = scope->_outer)
    if (&scope->_runtime == &runtime) return true;
  return false;
}

}  // namespace Engine
