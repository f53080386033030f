// What a built track looks like: copies of one chunk design share their road and kerb meshes, and
// each design's meshes follow its own curve.

#include <gtest/gtest.h>

#include "../support/GameFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/track/SplineChunkBehaviour.h"

namespace GameTests {
namespace {

const char* kEnd = R"({"name": "E", "points": [[0,0,0],[0,0,10]], "PlayerEndPosition": {"position": [0,0,2]},
    "EnemyPosition": {"position": [0,0,4]},
    "items": [{"type": "wall", "position": [0,0,6]}, {"type": "wall", "position": [0,0,8]}]})";
// The two designs differ in length, 10 against 20 units, so a mesh wrongly shared between them
// would show in its bounds.
const char* kStraights = R"([{"name": "Short", "points": [[0,0,0],[0,0,10]]},
    {"name": "Long", "tag": "Door", "points": [[0,0,0],[0,0,20]]}])";
// The order Short, Long, Short puts another design between the two copies.
const char* kLevels = R"({"ChunkList": ["Short", "Long"], "Levels": [
    {"LevelName": "A", "RandomTargetLimbs": false, "targetLimbsTypes": "Plant", "fixedChunks": ["Short", "Long", "Short"]}]})";

class ChunkLookTest : public GameFixture {
 protected:
  void SetUp() override { BuildAndPrepare(SmallAssets(kLevels, kEnd, kStraights)); }

  // "Road" means the road object itself; another name is looked up among its children, so
  // "RoadEdges" has to sit under "Road".
  static const Engine::MeshRenderer& Part(const SplineChunkBehaviour& chunk, const char* name) {
    Engine::Transform* road = chunk.transform().Find("Road");
    EXPECT_NE(road, nullptr);
    Engine::Transform* part = std::string_view(name) == "Road" ? road : road->Find(name);
    EXPECT_NE(part, nullptr) << name;
    return *part->gameObject().GetComponent<Engine::MeshRenderer>();
  }
};

TEST_F(ChunkLookTest, CopiesOfADesignShareMeshesAndEachDesignFollowsItsCurve) {
  std::vector<const SplineChunkBehaviour*> fixed;
  // Matching on part of the name leaves out the start, end and turn chunks. Track order is kept,
  // so entries 0 and 2 are the Short copies and entry 1 is the Long one.
  for (const auto& chunk : parts.assembler->createdChunks())
    if (chunk && (chunk->gameObject().name().find("Short") != std::string::npos ||
                  chunk->gameObject().name().find("Long") != std::string::npos))
      fixed.push_back(chunk.Get());
  ASSERT_EQ(fixed.size(), 3u);
  for (const char* part : {"Road", "RoadEdges"}) {
    SCOPED_TRACE(part);
    const auto& first = Part(*fixed[0], part).mesh();
    const auto& longer = Part(*fixed[1], part).mesh();
    const auto& again = Part(*fixed[2], part).mesh();
    ASSERT_TRUE(first && longer && again);
    // This compares pointers: two meshes with equal vertices would fail, since the copies must
    // hold the very same object.
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), longer.get());
    // The meshes are in the chunk's own space: 10 and 20 units along z.
    EXPECT_NEAR(first->boundsMax().z - first->boundsMin().z, 10.0f, 1e-3f);
    // Measured per mesh, so the result doesn't depend on where the chunk lies on the track.
    EXPECT_NEAR(longer->boundsMax().z - longer->boundsMin().z, 20.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace GameTests
