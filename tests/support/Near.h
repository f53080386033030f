#pragma once
// Component-wise comparison of vectors within a tolerance, for EXPECT_TRUE / ASSERT_TRUE.

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace TestSupport {

/// Compares vectors component by component; a failure prints both vectors and the tolerance.
/// `EXPECT_TRUE(Near(actual, expected))`, or with its own tolerance `Near(actual, expected, 1e-2f)`.
struct VectorNear {
  /// The tolerance when a call gives none. Usually 1e-4 (a tenth of a millimetre in world units).
  float tolerance = 1e-4f;

  testing::AssertionResult operator()(const glm::vec3& actual, const glm::vec3& expected) const {
    return (*this)(actual, expected, tolerance);
  }
  testing::AssertionResult operator()(const glm::vec3& actual, const glm::vec3& expected, float within) const;
  testing::AssertionResult operator()(const glm::vec2& actual, const glm::vec2& expected) const {
    return (*this)(actual, expected, tolerance);
  }
  testing::AssertionResult operator()(const glm::vec2& actual, const glm::vec2& expected, float within) const;
};

/// The comparison at the default tolerance; a file that needs another one declares its own
/// `constexpr TestSupport::VectorNear Near{1e-3f};`.
inline constexpr VectorNear Near{};

}  // namespace TestSupport
