#pragma once
// Readable names for the cases of parameterised suites (INSTANTIATE_TEST_SUITE_P's fourth argument).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace TestSupport {

/// `text` as a case name: letters and digits kept, each run of other characters one '_'
/// ("line quarter" → line_quarter, "fr_FR.UTF-8" → fr_FR_UTF_8); empty text gives "empty".
std::string CaseName(std::string_view text);

/// Names each case after its parameter's `name` field:
/// `INSTANTIATE_TEST_SUITE_P(Table, Suite, Values(...), TestSupport::ByName{})`.
struct ByName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param.name);
  }
};

}  // namespace TestSupport
