#pragma once
// Designer data of the track: chunk templates (assets/chunks.json) and the level catalogue
// (assets/levels.json). Loaders validate everything and raise TrackAssetError naming the file, the
// field and what is wrong.

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/spline/SplinePoint.h"
#include "game/track/ChunkTemplate.h"
#include "game/track/LevelCollection.h"

class TrackAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A named place on a chunk, local to the chunk's root.
struct ChunkMarker {
  std::string type;  // "coin", "pickup", "door", "wall", "startposition", ...
  glm::vec3 position{0.0f};
  glm::vec3 eulerAngles{0.0f};
  /// Free number of the marker: a finish wall's multiplier (0: its place in the row).
  int value = 0;
  /// A pickup's role: 0 PrimaryGood, 1 SecondaryGood, 2 PrimaryBad, 3 SecondaryBad.
  int targetLimb = 0;
  /// A door's good half: 0 Left, 1 Right.
  int goodSide = 0;
  /// Material a pickup (default 0.1) or a door (default 1) delivers.
  float strength = 0.0f;
};

/// What a chunk template holds before it is built.
struct ChunkData {
  enum class Kind { Straight, Start, End, Turn };
  std::string name;
  Kind kind = Kind::Straight;
  ChunkTag tag = ChunkTag::None;
  int difficulty = 1;
  std::vector<Engine::SplinePoint> points;  // local to the chunk's root
  std::vector<ChunkMarker> items;           // coins, pickups, doors, walls
  ChunkMarker startPosition, enemyPosition, playerEndPosition;
  glm::vec3 triggerCenter{0.0f, 1.0f, 2.0f};
  glm::vec3 triggerSize{6.0f, 2.0f, 1.0f};
  /// Half-width of the road drawn under the chunk.
  float roadHalfWidth = 2.5f;
  /// The finish's multiplier walls: their height (m), and the mass (kg) of the first and of the
  /// last wall of the row (those between are weighed on the straight line from one to the other).
  float wallHeight = 3.0f;
  glm::vec2 wallMass{2.0f, 14.0f};
  /// The multiplier of each wall of the finish, in row order: its `value`, or its place (1, 2, …)
  /// when it has none; rising along the row.
  std::vector<int> WallMultipliers() const;
};

/// Every chunk template of the game, by name, with the four special ones.
struct ChunkLibrary {
  ChunkTemplateRef start, end, turnLeft, turnRight;
  std::map<std::string, ChunkTemplateRef> straights;
  std::map<std::string, ChunkData> data;  // by name, every template

  /// The straight template named `name`, or nullptr.
  ChunkTemplateRef Find(const std::string& name) const;
};

/// Adds what a chunk looks like to its freshly built root (the game scene's road and shapes).
using ChunkDecorator = std::function<void(Engine::Scene&, Engine::GameObject& root, const ChunkData&)>;

/// Parses chunk templates from JSON text; `file` names the source in messages.
ChunkLibrary ParseChunkLibrary(const std::string& text, const std::string& file, ChunkDecorator decorate = {});
ChunkLibrary LoadChunkLibrary(const std::filesystem::path& path, ChunkDecorator decorate = {});

/// Parses the level catalogue; chunk names refer to `library`.
LevelCollection ParseLevelCollection(const std::string& text, const std::string& file, const ChunkLibrary& library);
LevelCollection LoadLevelCollection(const std::filesystem::path& path, const ChunkLibrary& library);

/// Builds the prefab of one chunk: root with its spline, behaviour and markers, then `decorate`.
Engine::Prefab MakeChunkPrefab(const ChunkData& data, ChunkDecorator decorate = {});

/// Reads a whole file or raises TrackAssetError naming it.
std::string ReadAssetFile(const std::filesystem::path& path);
