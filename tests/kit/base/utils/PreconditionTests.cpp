/*
 * Exercises the null check in Precondition from three sides: the empty value it refuses, the value
 * it hands back, and the error it raises. MessageOf runs a lambda and yields the text of the
 * expected exception, so the refusals are compared word for word. The remaining tests use the
 * returned value directly, because callers are meant to check and store in a single expression.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/base/utils/Precondition.h"
#include "tests/support/MessageOf.h"

namespace ORV::Kit::BaseKit::Utils {
namespace {

using TestSupport::MessageOf;

// Checks a null `value` both ways: without a message and with one.
template <typename T>
void ExpectBothMessages(T value) {
  EXPECT_EQ(MessageOf<ArgumentNullException>([&] { Precondition::CheckNotNull(value); }), "Object is null");
  EXPECT_EQ(MessageOf<ArgumentNullException>([&] { Precondition::CheckNotNull(value, "Should not be null"); }),
            "Should not be null");
  // The message may be a C string or a std::string, and either must reach the error text
  // unaltered.
  EXPECT_EQ(MessageOf<ArgumentNullException>([&] { Precondition::CheckNotNull(value, std::string("from a string")); }),
            "from a string");
}

TEST(PreconditionTest, NullOfEveryKindRaisesTheMessage) {
  {
    SCOPED_TRACE("raw pointer");
    ExpectBothMessages(static_cast<int*>(nullptr));
  }
  {
    SCOPED_TRACE("const char*");
    ExpectBothMessages(static_cast<const char*>(nullptr));
  }
  {
    SCOPED_TRACE("shared_ptr");
    ExpectBothMessages(std::shared_ptr<int>());
  }
  {
    SCOPED_TRACE("function");
    ExpectBothMessages(std::function<void()>());
  }
  {
    SCOPED_TRACE("optional");
    ExpectBothMessages(std::optional<std::string>());
  }
  {
    SCOPED_TRACE("nullptr literal");
    ExpectBothMessages(nullptr);
  }
  std::unique_ptr<int> unique;
  // Passing the variable itself, not a moved value, compiles only while the check avoids copying
  // its argument, since a unique_ptr cannot be copied.
  EXPECT_EQ(MessageOf<ArgumentNullException>([&] { Precondition::CheckNotNull(unique); }), "Object is null");
  EXPECT_EQ(MessageOf<ArgumentNullException>([&] { Precondition::CheckNotNull(unique, "m"); }), "m");
}

TEST(PreconditionTest, NonNullPassesThroughUnchanged) {
  int x = 5;
  int* raw = &x;
  EXPECT_EQ(Precondition::CheckNotNull(raw), &x);
  auto shared = std::make_shared<int>(7);
  EXPECT_EQ(Precondition::CheckNotNull(shared, "m").get(), shared.get());
  std::function<int()> f = [] { return 3; };
  EXPECT_EQ(Precondition::CheckNotNull(f)(), 3);
  std::optional<int> o = 0;  // an engaged optional holding a zero is not null
  // An empty optional would compare unequal to 0, so this also shows that the result is still
  // engaged.
  EXPECT_EQ(Precondition::CheckNotNull(o), 0);
  std::string empty;
  const std::optional<std::string> emptyText = empty;  // neither is empty text
  EXPECT_NO_THROW(Precondition::CheckNotNull(emptyText));
}

TEST(PreconditionTest, CheckAndStoreInOneStep) {
  struct Holder {
    // The check's result initializes the member, so ownership has to travel through the call and
    // out again.
    explicit Holder(std::unique_ptr<int> p) : value(Precondition::CheckNotNull(std::move(p))) {}
    std::unique_ptr<int> value;
  };
  Holder holder(std::make_unique<int>(9));
  ASSERT_TRUE(holder.value);
  EXPECT_EQ(*holder.value, 9);
  // The nullptr becomes an empty unique_ptr, and the throw in the member initializer means no
  // Holder ever exists.
  EXPECT_THROW(Holder(nullptr), ArgumentNullException);
}

TEST(PreconditionTest, ErrorIsAnInvalidArgumentWithGivenText) {
  const std::string message = "config must be given";
  int* p = nullptr;
  try {
    Precondition::CheckNotNull(p, message);
    // FAIL records the failure and returns from the test, so a missing exception cannot pass
    // unnoticed.
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
  const char* nullMessage = nullptr;
  // A null message pointer counts as no message and gives the default text; building a std::string
  // from it would be undefined behaviour.
  EXPECT_EQ(MessageOf<ArgumentNullException>([&] { Precondition::CheckNotNull(p, nullMessage); }), "Object is null");
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::Utils
