#pragma once
// The message an expected exception carries, so a test can compare it with EXPECT_EQ.

#include <exception>
#include <string>
#include <utility>

namespace TestSupport {

/// Runs `call` and returns the what() of the `Error` it throws, or "(no error)" when it throws
/// nothing. Exceptions of other types pass through and fail the test.
template <typename Error = std::exception, typename Call>
std::string MessageOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Error& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace TestSupport
