#pragma once
// Custom display names attached to enum values, looked up both ways.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ORV::Kit::BaseKit {

/// A text attached to one enum value.
template <typename E>
struct EnumCustomStringName {
  E value;
  const char* customName;
};

struct EnumUtils {
  /// The custom name of `value` in `names`; std::out_of_range when it has none.
  template <typename E>
  static std::string GetEnumCustomStringName(E value, std::span<const EnumCustomStringName<E>> names) {
    for (const auto& entry : names)
      if (entry.value == value) return entry.customName;
    throw std::out_of_range("EnumUtils : no custom name for this value");
  }
  /// The value whose custom name is exactly `text`; std::out_of_range when none has it.
  template <typename E>
  static E GetEnumFromCustomStringName(std::string_view text, std::span<const EnumCustomStringName<E>> names) {
    for (const auto& entry : names)
      if (text == entry.customName) return entry.value;
    throw std::out_of_range("EnumUtils : no value named \"" + std::string(text) + "\"");
  }
};

}  // namespace ORV::Kit::BaseKit
