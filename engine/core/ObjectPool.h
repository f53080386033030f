#pragma once
// Storage for game objects, components and their life tokens: slots of a few sizes carved from
// large blocks, a freed slot kept for the next object of its size. Building and unloading a long
// track then costs per object what a short one does: a free is a push onto its size's list, with
// none of the general allocator's merging of neighbours through memory the cache has long lost.
// Like the general allocator, it serves the one thread that runs the game.

#include <array>
#include <cstddef>
#include <vector>

namespace Engine {

class ObjectPool {
 public:
  /// Slot sizes are multiples of this; larger requests than kLargest go to the general allocator.
  static constexpr std::size_t kGranule = 16, kLargest = 1024, kBlockBytes = 256 * 1024;

  ObjectPool() = default;
  /// Returns the blocks; every slot must have been freed (or be abandoned) by then.
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  /// `size` bytes aligned for any scalar type; throws std::bad_alloc when memory is out.
  void* Allocate(std::size_t size);
  /// Takes back what Allocate(`size`) gave, for the next request of that size.
  void Free(void* slot, std::size_t size) noexcept;
  /// Freed slots waiting for a request of `size` bytes.
  std::size_t FreeSlots(std::size_t size) const;
  /// Bytes taken from the general allocator as blocks.
  std::size_t BlockBytes() const { return _blocks.size() * kBlockBytes; }

  /// The pool of every Engine::Object, alive for the whole process (objects outlive any scene
  /// statics might hold).
  static ObjectPool& Shared();

 private:
  static constexpr std::size_t Class(std::size_t size) { return (size + kGranule - 1) / kGranule; }

  std::array<std::vector<void*>, kLargest / kGranule + 1> _free;  // by Class(size)
  std::vector<void*> _blocks;
  std::byte* _next = nullptr;  // the unused rest of the newest block
  std::byte* _end = nullptr;
};

/// A standard allocator over ObjectPool::Shared(), for what lives and dies with an Object.
template <typename T>
struct ObjectPoolAllocator {
  using value_type = T;
  ObjectPoolAllocator() = default;
  template <typename U>
  ObjectPoolAllocator(const ObjectPoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::Shared().Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { ObjectPool::Shared().Free(p, n * sizeof(T)); }
  template <typename U>
  friend bool operator==(const ObjectPoolAllocator&, const ObjectPoolAllocator<U>&) {
    return true;
  }
};

}  // namespace Engine
