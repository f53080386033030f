#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/ObjectPool.h"
#include "engine/core/Ref.h"
#include "engine/testing/Simulation.h"

namespace Engine::Tests {
namespace {

// Slots of every size class handed out at once are aligned, hold their bytes, and never overlap,
// across more than one block.
TEST(ObjectPool, SlotsAreAlignedAndDisjointAcrossBlocks) {
  ObjectPool pool;
  const std::size_t sizes[] = {1, 8, 16, 17, 24, 100, 352, 1000, ObjectPool::kLargest, ObjectPool::kLargest + 1, 4096};
  std::vector<std::pair<std::byte*, std::size_t>> slots;
  for (int round = 0; round < 200; ++round)
    for (std::size_t size : sizes) {
      auto* p = static_cast<std::byte*>(pool.Allocate(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
      std::memset(p, static_cast<int>(slots.size() % 251), size);
      slots.emplace_back(p, size);
    }
  EXPECT_GT(pool.BlockBytes(), ObjectPool::kBlockBytes);  // the test crossed blocks
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const auto [p, size] = slots[i];
    EXPECT_TRUE(std::all_of(p, p + size, [&](std::byte b) { return b == static_cast<std::byte>(i % 251); })) << i;
  }
  std::sort(slots.begin(), slots.end());
  for (std::size_t i = 1; i < slots.size(); ++i)
    ASSERT_LE(slots[i - 1].first + slots[i - 1].second, slots[i].first) << "slots overlap";
  for (auto [p, size] : slots) pool.Free(p, size);
}

// A freed slot serves the next request of its size class, last freed first, and no other class;
// what is larger than the pool's slots is not kept.
TEST(ObjectPool, AFreedSlotServesTheNextRequestOfItsSizeOnly) {
  struct Case {
    const char* name;
    std::size_t freed, asked;
    bool reused;
  };
  const Case cases[] = {{"same size", 352, 352, true},
                        {"same class", 340, 352, true},
                        {"smaller class", 352, 320, false},
                        {"larger class", 352, 368, false},
                        {"too large to keep", ObjectPool::kLargest + 16, ObjectPool::kLargest + 16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectPool pool;
    void* first = pool.Allocate(c.freed);
    void* second = pool.Allocate(c.freed);
    pool.Free(first, c.freed);
    pool.Free(second, c.freed);
    EXPECT_EQ(pool.FreeSlots(c.freed), c.freed > ObjectPool::kLargest ? 0u : 2u);
    void* next = pool.Allocate(c.asked);
    if (c.reused) {
      EXPECT_EQ(next, second);
      void* then = pool.Allocate(c.asked);
      EXPECT_EQ(then, first);
      EXPECT_EQ(pool.FreeSlots(c.freed), 0u);
      pool.Free(then, c.asked);
    } else if (c.asked <= ObjectPool::kLargest) {  // the general allocator may hand back what it got
      EXPECT_NE(next, first);
      EXPECT_NE(next, second);
    }
    pool.Free(next, c.asked);
  }
}

// A link to a destroyed object reads as destroyed even when a new object took its very slot.
TEST(ObjectPool, ALinkToADestroyedObjectStaysEmptyWhenItsSlotIsReused) {
  Testing::Simulation sim;
  Scene& scene = sim.scene();
  GameObject& old = scene.CreateGameObject("old");
  Ref<GameObject> oldRef(&old);
  GameObject* oldAddress = &old;
  scene.Destroy(old);
  sim.Step();
  ASSERT_FALSE(oldRef);
  GameObject& fresh = scene.CreateGameObject("fresh");
  ASSERT_EQ(&fresh, oldAddress) << "the freed slot serves the next object of its size";
  Ref<GameObject> freshRef(&fresh);
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(oldRef.Get(), nullptr);
  EXPECT_EQ(freshRef.Get(), &fresh);
  EXPECT_FALSE(oldRef == freshRef);
}

}  // namespace
}  // namespace Engine::Tests
