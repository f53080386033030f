#include "engine/core/RuntimeScope.h"

#include <cstdio>
#include <cstdlib>

namespace Engine {
namespace {

RuntimeScope*& Innermost() {
  static RuntimeScope* innermost = nullptr;
  return innermost;
}

[[noreturn]] void Fatal(const char* message) {
  std::fprintf(stderr, "Fatal: %s\n", message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

RuntimeScope::RuntimeScope(Runtime& runtime) : _runtime(runtime), _outer(Innermost()) { Innermost() = this; }

RuntimeScope::~RuntimeScope() {
  if (Innermost() != this)
    Fatal("RuntimeScope ended out of order: an inner scope of another runtime is still open");
  Innermost() = _outer;
}

Runtime* RuntimeScope::Current() {
  RuntimeScope* scope = Innermost();
  return scope ? &scope->_runtime : nullptr;
}

bool RuntimeScope::Holds(const Runtime& runtime) {
  for (RuntimeScope* scope = Innermost(); scope; scope = scope->_outer)
    if (&scope->_runtime == &runtime) return true;
  return false;
}

}  // namespace Engine
