#include "engine/core/ObjectPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORV_POISON(p, n) ((void)(p), (void)(n))
#define ORV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine {

ObjectPool::~ObjectPool() {
  for (void* block : _blocks) {
    ORV_UNPOISON(block, kBlockBytes);
    ::operator delete(block);
  }
}

void* ObjectPool::Allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const std::size_t k = Class(size == 0 ? 1 : size);
  const std::size_t bytes = k * kGranule;
  void* slot;
  if (auto& free = _free[k]; !free.empty()) {
    slot = free.back();
    free.pop_back();
  } else {
    if (static_cast<std::size_t>(_end - _next) < bytes) {
      _blocks.reserve(_blocks.size() + 1);  // a failure here leaves nothing half done
      auto* block = static_cast<std::byte*>(::operator new(kBlockBytes));
      _blocks.push_back(block);
      ORV_POISON(block, kBlockBytes);
      _next = block;
      _end = block + kBlockBytes;
    }
    slot = _next;
    _next += bytes;
  }
  ORV_UNPOISON(slot, bytes);
  return slot;
}

void ObjectPool::Free(void* slot, std::size_t size) noexcept {
  if (!slot) return;
  if (size > kLargest) {
    ::operator delete(slot, size);
    return;
  }
  const std::size_t k = Class(size == 0 ? 1 : size);
  // The list grows only past its longest length so far; running out of memory for it ends the
  // process as a failed free would.
  _free[k].push_back(slot);
  ORV_POISON(slot, k * kGranule);
}

std::size_t ObjectPool::FreeSlots(std::size_t size) const {
  return size > kLargest ? 0 : _free[Class(size == 0 ? 1 : size)].size();
}

ObjectPool& ObjectPool::Shared() {
  // Never destroyed: objects held by statics may go after any other static has.
  static ObjectPool* const pool = new ObjectPool;
  return *pool;
}

}  // namespace Engine
