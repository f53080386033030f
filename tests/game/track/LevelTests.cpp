/*
 * Tests how a level draws a random difficulty by weight, and how a collection sorts its chunks by
 * difficulty and finds the level for an index. The levels and chunks are built in code, without
 * any file. The drawing tests first set up a simulation with a fixed seed, so their draws repeat
 * from run to run.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/track/LevelCollection.h"

namespace {

ChunkTemplateRef Chunk(const char* name, int difficulty, ChunkTag tag = ChunkTag::None) {
  auto t = std::make_shared<ChunkTemplate>();
  t->name = name;
  t->Difficulty = difficulty;
  t->Tag = tag;
  return t;
}

// Each entry is a difficulty followed by its weight, so {1, 3} is difficulty 1 with weight 3.
Level WithPool(std::vector<Level::RandomPoolDifficulty> pool) {
  Level level;
  level.RandomPoolDifficulties = std::move(pool);
  return level;
}

TEST(LevelTest, WeightedDrawFollowsTheWeights) {
  Engine::Testing::Simulation sim(Engine::Testing::SimulationOptions{.tempDataFolder = false, .seed = 7});
  EXPECT_EQ(WithPool({}).GetRandomDifficulty(), -1);
  EXPECT_EQ(WithPool({{4, 2}}).GetRandomDifficulty(), 4);
  Level level = WithPool({{1, 3}, {2, 1}});
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) ++seen[level.GetRandomDifficulty()];
  // Weights 3 and 1 add up to 4, hence shares of 3/4 and 1/4. Over 4000 draws the standard
  // deviation is about 0.007, so 0.03 leaves ample room.
  EXPECT_NEAR(seen[1] / 4000.0, 0.75, 0.03);
  EXPECT_NEAR(seen[2] / 4000.0, 0.25, 0.03);
  // Zero weights never win, except that an all-zero pool always gives its first entry.
  Level zeros = WithPool({{3, 0}, {5, 0}});
  for (int i = 0; i < 50; ++i) EXPECT_EQ(zeros.GetRandomDifficulty(), 3);
  Level skipZero = WithPool({{3, 0}, {5, 1}});
  int fives = 0;
  for (int i = 0; i < 200; ++i) fives += skipZero.GetRandomDifficulty() == 5;
  EXPECT_GE(fives, 199);  // only a draw of exactly 0 could give 3
}

TEST(LevelTest, NegativeWeightsRunPastTheEndAndFail) {
  Engine::Testing::Simulation sim(Engine::Testing::SimulationOptions{.tempDataFolder = false, .seed = 1});
  // The levels.json parser refuses negative weights, so the pool is built by hand here.
  Level broken = WithPool({{1, -2}, {2, -1}});
  try {
    broken.GetRandomDifficulty();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Something wen wrong on the weighted random");
  }
}

TEST(LevelCollectionTest, DifficultyIndexKeepsListOrderAndIsBuiltOnce) {
  LevelCollection c;
  auto a = Chunk("a", 2), b = Chunk("b", 1), d = Chunk("d", 2);
  c.ChunkList = {a, b, d};
  const auto& index = c.ChunkListByLevel();
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index.at(2), (std::vector<ChunkTemplateRef>{a, d}));
  EXPECT_EQ(index.at(1), (std::vector<ChunkTemplateRef>{b}));
  // The first call has already built the index, so a chunk added afterwards stays out of it.
  c.ChunkList.push_back(Chunk("late", 3));
  EXPECT_EQ(c.ChunkListByLevel().count(3), 0u);  // not rebuilt
}

TEST(LevelCollectionTest, SelectionWalksTheRunningSum) {
  LevelCollection c;
  c.Levels.resize(3);
  c.Levels[0].numberOfLevels = 3;
  c.Levels[0].LevelName = "A";
  c.Levels[1].LevelName = "B";
  c.Levels[2].LevelName = "C";
  // The counts before A, B and C add up to 0, 3 and 4. Index 0 therefore gives A, 1 to 3 give B, 4
  // gives C, and 5 lies past the last sum and gives null.
  const std::vector<std::pair<int, const char*>> table = {{0, "A"}, {1, "B"}, {2, "B"},
                                                          {3, "B"}, {4, "C"}, {5, nullptr}};
  for (auto [index, name] : table) {
    const Level* level = c.SelectLevel(index);
    if (!name) {
      EXPECT_EQ(level, nullptr) << index;
    } else {
      ASSERT_NE(level, nullptr) << index;
      EXPECT_EQ(level->LevelName, name) << index;
    }
  }
  LevelCollection ones;
  ones.Levels.resize(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ones.SelectLevel(i), &ones.Levels[i]);
}

}  // namespace
