#pragma once
// A weak scene link: reads as empty once its object is destroyed, never dangles.

#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The object, or nullptr once it has been destroyed (or when never set).
  T* Get() const { return _token.expired() ? nullptr : _object; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Reset(T* object = nullptr) {
    _object = object;
    _token = object ? static_cast<const Object*>(object)->LifeToken() : std::weak_ptr<void>();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* _object = nullptr;
  std::weak_ptr<void> _token;
};

}  // namespace Engine
