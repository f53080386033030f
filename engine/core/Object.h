#pragma once
// Base of everything a scene link can point to: game objects and components.

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "engine/core/ObjectPool.h"

namespace Engine {

class Object {
 public:
  Object() : _life(std::allocate_shared<char>(ObjectPoolAllocator<char>{}, 0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Expires when the object is destroyed; `Ref` watches it.
  std::weak_ptr<void> LifeToken() const { return _life; }

  // Objects (of any derived class) live in the object pool: a scene's objects are made and
  // dropped by the thousand, and the pool makes that cheap however many there are.
  static void* operator new(std::size_t size) { return ObjectPool::Shared().Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { ObjectPool::Shared().Free(p, size); }
  // Over-aligned classes go to the general allocator, which honours their alignment.
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(p, size, align);
  }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

 private:
  std::shared_ptr<void> _life;
};

}  // namespace Engine
