#include "tests/support/Near.h"

#include <cmath>
#include <string>

namespace TestSupport {
namespace {

template <int N>
testing::AssertionResult Compare(const float (&actual)[N], const float (&expected)[N], float within) {
  bool near = true;
  for (int i = 0; i < N; ++i) near = near && std::abs(actual[i] - expected[i]) <= within;
  if (near) return testing::AssertionSuccess();
  auto text = [](const float(&v)[N]) {
    std::string out = "(";
    for (int i = 0; i < N; ++i) out += (i ? ", " : "") + testing::PrintToString(v[i]);
    return out + ")";
  };
  return testing::AssertionFailure() << text(actual) << " is not within " << within << " of " << text(expected);
}

}  // namespace

testing::AssertionResult VectorNear::operator()(const glm::vec3& actual, const glm::vec3& expected,
                                                float within) const {
  const float a[3] = {actual.x, actual.y, actual.z}, e[3] = {expected.x, expected.y, expected.z};
  return Compare(a, e, within);
}

testing::AssertionResult VectorNear::operator()(const glm::vec2& actual, const glm::vec2& expected,
                                                float within) const {
  const float a[2] = {actual.x, actual.y}, e[2] = {expected.x, expected.y};
  return Compare(a, e, within);
}

}  // namespace TestSupport
