#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine::Tests {
namespace {

// Services that record, as they go, what a runtime's lookups answer.
struct Journal {
  std::vector<std::string> lines;
};

struct Older {
  explicit Older(Runtime& runtime) : runtime(runtime) {}
  ~Older();
  Runtime& runtime;
  Journal* journal = nullptr;
  int value = 1;
};

struct Newer {
  explicit Newer(Runtime& runtime) : runtime(runtime) {}
  ~Newer() {
    if (!journal) return;
    Older* older = runtime.FindService<Older>();
    journal->lines.push_back(older ? "newer sees older " + std::to_string(older->value) : "newer sees no older");
  }
  Runtime& runtime;
  Journal* journal = nullptr;
  int value = 2;
};

Older::~Older() {
  if (!journal) return;
  Newer* newer = runtime.FindService<Newer>();
  journal->lines.push_back(newer ? "older sees newer " + std::to_string(newer->value) : "older sees no newer");
}

TEST(RuntimeServices, OneInstancePerTypeAndRuntime) {
  Runtime a, b;
  EXPECT_EQ(a.FindService<Journal>(), nullptr);
  Journal& first = a.Service<Journal>();
  EXPECT_EQ(&a.Service<Journal>(), &first);
  EXPECT_EQ(a.FindService<Journal>(), &first);
  EXPECT_EQ(b.FindService<Journal>(), nullptr);
  EXPECT_NE(&b.Service<Journal>(), &first);
  EXPECT_EQ(a.FindService<Older>(), nullptr);  // a type made in another runtime only
  b.Service<Older>();
  EXPECT_EQ(a.FindService<Older>(), nullptr);
}

TEST(RuntimeServices, AServiceDestroyedLaterDoesNotFindOneAlreadyDestroyed) {
  Journal journal;
  {
    Runtime runtime;
    runtime.Service<Older>().journal = &journal;
    runtime.Service<Newer>().journal = &journal;
  }
  // Newest first: the newer one still finds the older one; the older one must not be handed the
  // destroyed newer one.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"newer sees older 1", "older sees no newer"}));
}

}  // namespace
}  // namespace Engine::Tests
