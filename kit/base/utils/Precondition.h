#pragma once
// Argument checks shared by the framework and the kit.

#include <concepts>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace ORV::Kit::BaseKit::Utils {

/// Raised by Precondition::CheckNotNull; what() is the check's message ("Object is null" by
/// default).
class ArgumentNullException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// Anything that can be null: raw and smart pointers, std::function, Ref (compare with nullptr),
/// and std::optional (has_value).
template <typename T>
concept Nullable = requires(const T& value) {
  { value.has_value() } -> std::convertible_to<bool>;
}
|| requires(const T& value) {
  { value == nullptr } -> std::convertible_to<bool>;
};

class Precondition {
 public:
  /// Raises ArgumentNullException("Object is null") when `value` is null; otherwise hands `value`
  /// back, so a constructor can check and store in one step: `_host(CheckNotNull(host))`.
  template <Nullable T>
  static T&& CheckNotNull(T&& value) {
    return CheckNotNull(std::forward<T>(value), std::string_view(kDefaultMessage));
  }

  /// Raises ArgumentNullException carrying `message` when `value` is null.
  template <Nullable T>
  static T&& CheckNotNull(T&& value, std::string_view message) {
    if (IsNull(value)) Raise(message);
    return std::forward<T>(value);
  }

  /// As above; a null message pointer falls back to "Object is null".
  template <Nullable T>
  static T&& CheckNotNull(T&& value, const char* message) {
    return CheckNotNull(std::forward<T>(value), std::string_view(message ? message : kDefaultMessage));
  }

  static constexpr const char* kDefaultMessage = "Object is null";

 private:
  template <typename T>
  static bool IsNull(const T& value) {
    if constexpr (requires { value.has_value(); })
      return !value.has_value();
    else
      return value == nullptr;
  }

  [[noreturn]] static void Raise(std::string_view message);
};

}  // namespace ORV::Kit::BaseKit::Utils
