/*
 * Checks which runtime counts as current while scopes nest, frames throw and objects die in
 * unusual orders. Creating a Runtime does not make it current; a RuntimeScope or a running Frame
 * does, and the previous one returns afterwards. Scopes must end innermost first, and a runtime
 * must outlive its scopes; breaking either rule aborts the process with a message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeScope.h"

namespace Engine::Tests {
namespace {

TEST(RuntimeScope, RuntimesDestroyedOutOfOrderLeaveNoDanglingCurrent) {
  auto first = std::make_unique<Runtime>();
  auto second = std::make_unique<Runtime>();
  first.reset();
  second.reset();
  EXPECT_EQ(Runtime::TryCurrent(), nullptr);
}

TEST(RuntimeScope, ScopesNestAndRestoreTheOuterRuntime) {
  Runtime outer, inner;
  EXPECT_EQ(Runtime::TryCurrent(), nullptr);
  RuntimeScope outerScope(outer);
  {
    RuntimeScope innerScope(inner);
    EXPECT_EQ(&Runtime::Current(), &inner);
    // Holds also finds a runtime that an inner scope currently covers.
    EXPECT_TRUE(RuntimeScope::Holds(outer));
  }
  EXPECT_EQ(&Runtime::Current(), &outer);
  EXPECT_FALSE(RuntimeScope::Holds(inner));
}

TEST(RuntimeScope, FrameRestoresTheCurrentRuntimeWhenAHookThrows) {
  Runtime outer;
  RuntimeScope scope(outer);
  Runtime throwing;
  Runtime* currentInHook = nullptr;
  ScopedConnection hook = throwing.AddSystem(FrameSystem::InputDevices, [&] {
    currentInHook = Runtime::TryCurrent();
    throw std::runtime_error("hook failed");
  });
  EXPECT_THROW(throwing.Frame(1.0 / 60.0), std::runtime_error);
  EXPECT_EQ(currentInHook, &throwing);
  EXPECT_EQ(Runtime::TryCurrent(), &outer);
  EXPECT_FALSE(throwing.inFrame());
}

using RuntimeScopeDeathTest = ::testing::Test;

// The unique_ptr lets the outer scope end first, which plain locals, destroyed in reverse order,
// could not do.
TEST_F(RuntimeScopeDeathTest, EndingScopesOutOfOrderStopsWithAMessage) {
  EXPECT_DEATH(
      {
        Runtime a;
        Runtime b;
        auto first = std::make_unique<RuntimeScope>(a);
        RuntimeScope second(b);
        first.reset();
      },
      "RuntimeScope ended out of order");
}

TEST_F(RuntimeScopeDeathTest, DestroyingARuntimeThatIsStillCurrentStopsWithAMessage) {
  EXPECT_DEATH(
      {
        auto runtime = std::make_unique<Runtime>();
        RuntimeScope scope(*runtime);
        runtime.reset();
      },
      "destroyed while a RuntimeScope still makes it current");
}

}  // namespace
}  // namespace Engine::Tests
