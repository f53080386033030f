#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/track/SplineChunkAssembler.h"
#include "game/track/TrackAssets.h"
#include "tests/support/Near.h"
#include "tests/support/TestTrack.h"

namespace {

constexpr TestSupport::VectorNear Near{1e-3f};

// Chunks of 10 units along local +Z; every straight has its own name and tag.
const std::string kChunks = TestSupport::TrackChunks(
    R"({"name": "E", "points": [[0,0,0],[0,0,10]], "PlayerEndPosition": {"position": [0,0,5]},
        "EnemyPosition": {"position": [0,0,8]},
        "items": [{"type": "wall", "position": [0,0,9]}, {"type": "wall", "position": [0,0,9.5]}]})",
    R"([{"name": "F1", "points": [[0,0,0],[0,0,10]]},
        {"name": "F2", "points": [[0,0,0],[0,0,10]]},
        {"name": "F3", "points": [[0,0,0],[0,0,10]]},
        {"name": "Plain", "difficulty": 1, "points": [[0,0,0],[0,0,10]]},
        {"name": "Doors", "difficulty": 1, "tag": "Door", "points": [[0,0,0],[0,0,10]]},
        {"name": "Coins", "difficulty": 1, "tag": "LotsOfCollectibles", "points": [[0,0,0],[0,0,10]]}])");

class AssemblerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Random::InitState(42);
    library = ParseChunkLibrary(kChunks, "chunks.json");
    catalogue = std::make_shared<LevelCollection>(ParseLevelCollection(
        R"({"ChunkList": ["Plain", "Doors", "Coins"], "Levels": [{"LevelName": "only"}]})", "levels.json", library));
    Engine::GameObject& root = sim.scene().CreateGameObject("Track");
    assembler = &root.AddComponent<SplineChunkAssembler>();
    assembler->tempSplinesContainer = &root;
    assembler->targetSpline = &sim.scene().CreateGameObject("TrackSpline").AddComponent<Engine::Spline>();
    assembler->LevelCollection = catalogue;
    assembler->ChunkStart = library.start;
    assembler->ChunkEnd = library.end;
    assembler->ChunkTurnLeft = library.turnLeft;
    assembler->ChunkRight = library.turnRight;
  }

  // The indices of the chunks active now, in track order.
  std::vector<int> ActiveChunks() const {
    std::vector<int> out;
    const auto& chunks = assembler->createdChunks();
    for (std::size_t i = 0; i < chunks.size(); ++i)
      if (chunks[i]->gameObject().activeInHierarchy()) out.push_back(static_cast<int>(i));
    return out;
  }

  std::vector<std::string> ChunkNames() const {
    std::vector<std::string> names;
    for (auto& chunk : assembler->createdChunks()) names.push_back(chunk->gameObject().name());
    return names;
  }

  Engine::Testing::Simulation sim;
  ChunkLibrary library;
  std::shared_ptr<LevelCollection> catalogue;
  SplineChunkAssembler* assembler = nullptr;
};

TEST_F(AssemblerTest, PlacedChunkTurnsToFollowTheLastHandle) {
  ChunkData data;
  data.name = "probe";
  data.points = {Engine::SplinePoint(glm::vec3(0, 0, 0)), Engine::SplinePoint(glm::vec3(0, 0, 10))};
  Engine::GameObject& chunk = Engine::Instantiate(MakeChunkPrefab(data));
  std::vector<Engine::SplinePoint> points = {
      Engine::SplinePoint(Engine::SplinePoint::Type::Broken, {5, 0, 20}, {4, 0, 20}, {6, 0, 20})};
  ASSERT_TRUE(chunk.GetComponent<SplineChunkBehaviour>()->Place(points));
  EXPECT_TRUE(Near(chunk.transform().position(), {5, 0, 20}));
  EXPECT_NEAR(chunk.transform().eulerAngles().y, 90.0f, 1e-3f);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(Near(points[1].position, {15, 0, 20}));
}

TEST_F(AssemblerTest, ChunkWithoutSplineLogsAndIsNotPlaced) {
  Engine::GameObject& go = sim.scene().CreateGameObject("bare");
  auto& chunk = go.AddComponent<SplineChunkBehaviour>();
  std::vector<Engine::SplinePoint> points(1);
  EXPECT_FALSE(chunk.Place(points));
  EXPECT_TRUE(sim.log().Contains("There is no spline on this Chunk!!"));
  EXPECT_EQ(points.size(), 1u);
}

TEST_F(AssemblerTest, EmptyLevelIsStartThenEndWithSeedPoint) {
  Level level;
  assembler->SpawnLevel(level);
  EXPECT_EQ(ChunkNames(), (std::vector<std::string>{"S", "E"}));
  // Seed + one point of each chunk (their first points coincide with the end so far).
  const auto& points = assembler->targetSpline->GetPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(Near(points[0].position, {0, 0, 0}));
  EXPECT_TRUE(Near(points[2].position, {0, 0, 20}));
  EXPECT_EQ(assembler->StartChunk.Get(), assembler->createdChunks().front().Get());
  EXPECT_EQ(assembler->EndChunk.Get(), assembler->createdChunks().back().Get());
}

TEST_F(AssemblerTest, TurnFollowsEveryTurnIntervalChunksAndTurnsAlternateAcrossLevels) {
  Level level;
  level.fixedChunks = {library.Find("F1"), library.Find("F2"), library.Find("F3")};
  assembler->SpawnLevel(level);
  auto names = ChunkNames();
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[0], "S");
  EXPECT_EQ(names[1], "F1");
  EXPECT_EQ(names[2], "F2");
  EXPECT_TRUE(names[3] == "L" || names[3] == "R");
  EXPECT_EQ(names[4], "F3");
  EXPECT_EQ(names[5], "E");
  const std::string firstTurn = names[3];
  sim.Step();  // the old track goes at the end of the frame
  assembler->SpawnLevel(level);
  EXPECT_NE(ChunkNames()[3], firstTurn);
  sim.Step();
  EXPECT_EQ(sim.scene().Find("Track")->transform().childCount(), 6u);  // the first track is gone

  assembler->turnInterval = 1;
  assembler->SpawnLevel(level);
  auto every = ChunkNames();
  EXPECT_EQ(every.size(), 8u);  // S F1 T F2 T F3 T E
  EXPECT_NE(every[2], every[4]);
}

TEST_F(AssemblerTest, OnlyChunksNearTheTrackPointAreActiveAndTheWindowMovesBothWays) {
  Level level;
  level.numberOfSpawnedChunk = 20;
  level.RandomPoolDifficulties = {{1, 1}};
  assembler->turnInterval = 100;  // a straight line of 22 chunks of 10 m along +Z
  assembler->activeAhead = 25;
  assembler->activeBehind = 5;
  assembler->SpawnLevel(level);
  ASSERT_EQ(assembler->createdChunks().size(), 22u);
  // At the start: the chunks that begin within 25 m, and the finish (chunk 21), live throughout.
  EXPECT_EQ(ActiveChunks(), (std::vector<int>{0, 1, 2, 21}));
  sim.Step();
  EXPECT_EQ(ActiveChunks(), (std::vector<int>{0, 1, 2, 21}));  // no player: the window stays

  // 101 m on (off the middle line and above it): chunks ending after 96 m and beginning by 126 m.
  EXPECT_NEAR(assembler->TrackDistanceOf({0.3f, 1.0f, 101.0f}), 101.0f, 1e-3f);
  assembler->ActivateAround(101.0f);
  EXPECT_EQ(ActiveChunks(), (std::vector<int>{9, 10, 11, 12, 21}));

  // Back at the start, searched from far along the track.
  EXPECT_NEAR(assembler->TrackDistanceOf({0.0f, 0.0f, 2.0f}), 2.0f, 1e-3f);
  assembler->ActivateAround(2.0f);
  EXPECT_EQ(ActiveChunks(), (std::vector<int>{0, 1, 2, 21}));

  // Past the end: the last chunks only; with no window everything.
  assembler->ActivateAround(assembler->TrackDistanceOf({0.0f, 0.0f, 500.0f}));
  EXPECT_EQ(ActiveChunks(), (std::vector<int>{21}));
  assembler->activeAhead = 0;
  assembler->ActivateAround(0.0f);
  EXPECT_EQ(ActiveChunks().size(), 22u);
}

// The first window of a track, and of the next track laid by the same assembler, for designer
// distances at and around the chunk boundaries; from there the window moves on as usual.
TEST_F(AssemblerTest, TheFirstWindowHoldsExactlyTheChunksNearTheStart) {
  struct Case {
    const char* name;
    float ahead, behind;
    std::vector<int> atStart, at101;
  };
  const std::vector<Case> cases = {
      // The finish (chunk 21) is live wherever the window stands.
      {"ahead within a chunk", 25, 5, {0, 1, 2, 21}, {9, 10, 11, 12, 21}},
      {"ahead on a chunk's start", 20, 5, {0, 1, 2, 21}, {9, 10, 11, 12, 21}},
      {"ahead short of the second chunk", 9.5f, 5, {0, 21}, {9, 10, 11, 21}},
      {"behind reaching past the start", 25, 40, {0, 1, 2, 21}, {6, 7, 8, 9, 10, 11, 12, 21}},
      {"behind ahead of the start", 25, -15, {1, 2, 21}, {11, 12, 21}},
      {"no window", 0, 5, {}, {}},
  };
  std::vector<int> all(22);
  for (int i = 0; i < 22; ++i) all[static_cast<std::size_t>(i)] = i;
  Level level;
  level.numberOfSpawnedChunk = 20;
  level.RandomPoolDifficulties = {{1, 1}};
  assembler->turnInterval = 100;  // a straight line of 22 chunks of 10 m along +Z
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assembler->activeAhead = c.ahead;
    assembler->activeBehind = c.behind;
    for (int track = 0; track < 2; ++track) {
      SCOPED_TRACE(track == 0 ? "first track" : "next track");
      assembler->SpawnLevel(level);
      ASSERT_EQ(assembler->createdChunks().size(), 22u);
      EXPECT_EQ(ActiveChunks(), c.ahead > 0 ? c.atStart : all);
      sim.Step();  // the previous track goes
      EXPECT_EQ(ActiveChunks(), c.ahead > 0 ? c.atStart : all);
    }
    assembler->ActivateAround(101.0f);
    EXPECT_EQ(ActiveChunks(), c.ahead > 0 ? c.at101 : all);
  }
}

TEST_F(AssemblerTest, StraightAfterALeftTurnContinuesAlongMinusX) {
  assembler->turnInterval = 1;
  Level level;
  level.fixedChunks = {library.Find("F1"), library.Find("F2")};
  // Force the first turn to the left, as when the first random sign is positive.
  for (std::uint64_t seed = 0; seed < 64; ++seed) {
    Engine::Random::InitState(seed);
    if (Engine::Random::Range(-1.0f, 1.0f) >= 0) {
      Engine::Random::InitState(seed);
      break;
    }
  }
  assembler->SpawnLevel(level);
  auto names = ChunkNames();
  ASSERT_EQ(names[2], "L");
  const auto& points = assembler->targetSpline->GetPoints();
  // S (0..10), F1 (..20), left turn to (-8, 0, 28), F2 ten units further along -X.
  EXPECT_TRUE(Near(points[3].position, {-8, 0, 28}));
  EXPECT_TRUE(Near(points[4].position, {-18, 0, 28}));
}

TEST_F(AssemblerTest, RandomChunksNeverRepeatTheLastTag) {
  Level level;
  level.numberOfSpawnedChunk = 60;
  level.RandomPoolDifficulties = {{1, 1}};
  assembler->turnInterval = 1000;
  assembler->SpawnLevel(level);
  const auto& chunks = assembler->createdChunks();
  ASSERT_EQ(chunks.size(), 62u);
  for (size_t i = 1; i + 1 < chunks.size(); ++i)  // the random ones, between start and end
    EXPECT_NE(chunks[i]->Tag, chunks[i - 1]->Tag) << "chunk " << i << " " << chunks[i]->gameObject().name();
}

TEST_F(AssemblerTest, DrawWithNoCandidateStopsTheBuild) {
  Level level;
  level.numberOfSpawnedChunk = 1;
  level.RandomPoolDifficulties = {{4, 1}};  // no chunk of difficulty 4
  EXPECT_THROW(assembler->SpawnLevel(level), std::runtime_error);
}

TEST_F(AssemblerTest, SpawnByIndexUsesTheSelectionRule) {
  EXPECT_EQ(&assembler->SpawnLevel(0), &catalogue->Levels[0]);
  EXPECT_THROW(assembler->SpawnLevel(5), std::out_of_range);
  assembler->SpawnFirstevel();
  EXPECT_EQ(ChunkNames().size(), 2u);
}

}  // namespace
