#include "game/track/TrackAssets.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/files/Files.h"
#include "engine/json/Reader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/spline/Spline.h"
#include "game/track/AssetFields.h"
#include "game/track/SplineChunkBehaviour.h"

namespace {

using Engine::Json::Document;

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw TrackAssetError(where + ": " + what); }

std::string Where(const std::string& file, const std::string& path) { return file + ": field \"" + path + "\""; }

// "a.b" for a member of a nested field, "b" at the top.
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Wraps the typed getters so every message names the file and the full field path.
template <Engine::Json::FieldType T>
T Get(const Document& obj, const std::string& key, const std::string& file, const std::string& path) {
  if (!obj.is_object()) Fail(Where(file, path), "expected an object");
  auto it = obj.find(key);
  if (it == obj.end()) Fail(Where(file, Join(path, key)), "missing");
  try {
    return Engine::Json::As<T>(*it, Where(file, Join(path, key)));
  } catch (const Engine::Json::FieldError& e) {
    throw TrackAssetError(e.what());
  }
}

template <Engine::Json::FieldType T>
T GetOr(const Document& obj, const std::string& key, T fallback, const std::string& file, const std::string& path) {
  if (!obj.is_object() || !obj.contains(key)) return fallback;
  return Get<T>(obj, key, file, path);
}

const Document& Array(const Document& obj, const std::string& key, const std::string& file, const std::string& path) {
  if (!obj.is_object()) Fail(Where(file, path), "expected an object");
  auto it = obj.find(key);
  if (it == obj.end()) Fail(Where(file, Join(path, key)), "missing");
  if (!it->is_array()) Fail(Where(file, Join(path, key)), "expected an array");
  return *it;
}

Document ParseDocument(const std::string& text, const std::string& file) {
  try {
    return Engine::Json::Parse(text, file);
  } catch (const std::exception& e) {
    throw TrackAssetError(e.what());
  }
}

ChunkTag TagFromName(const std::string& name, const std::string& where) {
  if (name.empty() || name == "None") return ChunkTag::None;
  if (name == "Door") return ChunkTag::Door;
  if (name == "LotsOfCollectibles") return ChunkTag::LotsOfCollectibles;
  Fail(where, "unknown tag \"" + name + "\" (None, Door or LotsOfCollectibles)");
}

// Points given as bare positions get handles a third of the way to their neighbours, along the
// track, so every point (the last one too) has an outgoing handle that says where the track goes.
void FillHandles(std::vector<Engine::SplinePoint>& points, const std::vector<bool>& explicitHandles) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    if (explicitHandles[i]) continue;
    glm::vec3 prev = points[i > 0 ? i - 1 : i].position;
    glm::vec3 next = points[i + 1 < n ? i + 1 : i].position;
    glm::vec3 dir = next - prev;
    float len = glm::length(dir);
    glm::vec3 d = len > 1e-6f ? dir / len : glm::vec3(0, 0, 1);
    float before = i > 0 ? glm::length(points[i].position - points[i - 1].position) / 3 : 1.0f;
    float after = i + 1 < n ? glm::length(points[i + 1].position - points[i].position) / 3 : 1.0f;
    if (i == 0) before = after;
    if (i + 1 == n) after = before;
    points[i].type = Engine::SplinePoint::Type::Broken;
    points[i].tangent = points[i].position - d * before;
    points[i].tangent2 = points[i].position + d * after;
  }
}

std::vector<Engine::SplinePoint> ParsePoints(const Document& chunk, const std::string& file, const std::string& path) {
  if (!chunk.contains("points")) Fail(Where(file, path + ".points"), "missing: a chunk needs a spline");
  const Document& arr = Array(chunk, "points", file, path);
  if (arr.size() < 2) Fail(Where(file, path + ".points"), "a chunk's spline needs at least two points");
  std::vector<Engine::SplinePoint> points;
  std::vector<bool> explicitHandles;
  for (size_t i = 0; i < arr.size(); ++i) {
    const std::string at = path + ".points[" + std::to_string(i) + "]";
    const Document& p = arr[i];
    Engine::SplinePoint point;
    if (p.is_array()) {
      point = Engine::SplinePoint(Engine::Json::As<glm::vec3>(p, Where(file, at)));
      explicitHandles.push_back(false);
    } else {
      RejectUnknownFields(p, {"position", "tangent", "tangent2"}, file, at);
      point.position = Get<glm::vec3>(p, "position", file, at);
      const bool hasIn = p.contains("tangent"), hasOut = p.contains("tangent2");
      if (hasIn != hasOut) Fail(Where(file, at), "give both \"tangent\" and \"tangent2\" or neither");
      if (hasIn) {
        point.type = Engine::SplinePoint::Type::Broken;
        point.tangent = Get<glm::vec3>(p, "tangent", file, at);
        point.tangent2 = Get<glm::vec3>(p, "tangent2", file, at);
      }
      explicitHandles.push_back(hasIn);
    }
    points.push_back(point);
  }
  FillHandles(points, explicitHandles);
  for (size_t i = 1; i < points.size(); ++i)
    if (glm::length(points[i].position - points[i - 1].position) < 1e-4f)
      Fail(Where(file, path + ".points[" + std::to_string(i) + "]"), "repeats the previous point");
  return points;
}

// A role or side given by name or by number; anything else is refused naming the field.
int EnumField(const Document& m, const char* key, std::initializer_list<const char*> names, const std::string& file,
              const std::string& path) {
  const std::string where = Where(file, Join(path, key));
  if (!m.contains(key)) Fail(where, "missing");
  const Document& v = m[key];
  std::string list;
  for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
  if (v.is_string()) {
    int i = 0;
    for (const char* n : names) {
      if (v.get<std::string>() == n) return i;
      ++i;
    }
    Fail(where, "unknown value \"" + v.get<std::string>() + "\" (" + list + ")");
  }
  const int number = Get<int>(m, key, file, path);
  if (number < 0 || number >= static_cast<int>(names.size()))
    Fail(where, std::to_string(number) + " is out of range (0 to " + std::to_string(names.size() - 1) + ": " + list + ")");
  return number;
}

ChunkMarker ParseMarker(const Document& m, const std::string& file, const std::string& path) {
  ChunkMarker marker;
  marker.type = GetOr<std::string>(m, "type", "", file, path);
  marker.position = Get<glm::vec3>(m, "position", file, path);
  marker.eulerAngles = GetOr<glm::vec3>(m, "rotation", glm::vec3(0.0f), file, path);
  if (marker.type == "pickup") {
    RejectUnknownFields(m, {"type", "position", "rotation", "targetLimb", "Strength"}, file, path);
    marker.targetLimb = EnumField(m, "targetLimb", {"PrimaryGood", "SecondaryGood", "PrimaryBad", "SecondaryBad"}, file, path);
    marker.strength = GetOr<float>(m, "Strength", 0.1f, file, path);
  } else if (marker.type == "door") {
    RejectUnknownFields(m, {"type", "position", "rotation", "GoodSide", "Strength"}, file, path);
    marker.goodSide = EnumField(m, "GoodSide", {"Left", "Right"}, file, path);
    marker.strength = GetOr<float>(m, "Strength", 1.0f, file, path);
  } else {
    RejectUnknownFields(m, {"type", "position", "rotation", "value"}, file, path);
    marker.value = GetOr<int>(m, "value", 0, file, path);
  }
  if (marker.strength < 0) Fail(Where(file, Join(path, "Strength")), "must not be negative");
  return marker;
}

ChunkData ParseChunk(const Document& chunk, ChunkData::Kind kind, const std::string& file, const std::string& path) {
  ChunkData data;
  data.kind = kind;
  switch (kind) {
    case ChunkData::Kind::Start:
      RejectUnknownFields(chunk, {"name", "tag", "difficulty", "points", "roadHalfWidth", "items", "startposition"}, file, path);
      break;
    case ChunkData::Kind::End:
      RejectUnknownFields(chunk, {"name", "tag", "difficulty", "points", "roadHalfWidth", "items", "EnemyPosition",
                                  "PlayerEndPosition", "triggerCenter", "triggerSize", "wallHeight", "wallMass"}, file, path);
      break;
    default:
      RejectUnknownFields(chunk, {"name", "tag", "difficulty", "points", "roadHalfWidth", "items"}, file, path);
      break;
  }
  data.name = Get<std::string>(chunk, "name", file, path);
  if (data.name.empty()) Fail(Where(file, path + ".name"), "must not be empty");
  data.tag = TagFromName(GetOr<std::string>(chunk, "tag", "None", file, path), Where(file, path + ".tag"));
  data.difficulty = GetOr<int>(chunk, "difficulty", 1, file, path);
  if (data.difficulty < 1 || data.difficulty > 5) Fail(Where(file, path + ".difficulty"), "must be 1 to 5");
  data.points = ParsePoints(chunk, file, path);
  data.roadHalfWidth = GetOr<float>(chunk, "roadHalfWidth", 2.5f, file, path);
  if (chunk.contains("items")) {
    const Document& items = Array(chunk, "items", file, path);
    for (size_t i = 0; i < items.size(); ++i)
      data.items.push_back(ParseMarker(items[i], file, path + ".items[" + std::to_string(i) + "]"));
  }
  auto marker = [&](const char* key) {
    if (!chunk.contains(key)) Fail(Where(file, Join(path, key)), "missing");
    return ParseMarker(chunk[key], file, path + "." + key);
  };
  if (kind == ChunkData::Kind::Start) data.startPosition = marker("startposition");
  if (kind == ChunkData::Kind::End) {
    data.enemyPosition = marker("EnemyPosition");
    data.playerEndPosition = marker("PlayerEndPosition");
    data.triggerCenter = GetOr<glm::vec3>(chunk, "triggerCenter", data.triggerCenter, file, path);
    data.triggerSize = GetOr<glm::vec3>(chunk, "triggerSize", data.triggerSize, file, path);
    const auto walls = std::count_if(data.items.begin(), data.items.end(), [](auto& m) { return m.type == "wall"; });
    if (walls < 2) Fail(Where(file, path + ".items"), "the finish area needs at least two walls, found " + std::to_string(walls));
    data.wallHeight = GetOr<float>(chunk, "wallHeight", data.wallHeight, file, path);
    if (!(data.wallHeight > 0.5f && data.wallHeight <= 20.0f)) Fail(Where(file, path + ".wallHeight"), "must be over 0.5 and at most 20 (m)");
    if (chunk.contains("wallMass")) {
      const Document& mass = Array(chunk, "wallMass", file, path);
      const std::string where = Where(file, path + ".wallMass");
      if (mass.size() != 2) Fail(where, "must be two masses: the first wall's and the last's");
      data.wallMass = {Engine::Json::As<float>(mass[0], where), Engine::Json::As<float>(mass[1], where)};
    }
    if (!(data.wallMass.x > 0 && data.wallMass.y > 0 && data.wallMass.x <= 1000 && data.wallMass.y <= 1000))
      Fail(Where(file, path + ".wallMass"), "must be two masses over 0 and at most 1000 (kg): the first wall's and the last's");
    // A wall's multiplier is its value or its place; along the row each wall must pay more than the last.
    int previous = 0, place = 0;
    for (size_t i = 0; i < data.items.size(); ++i) {
      const ChunkMarker& m = data.items[i];
      if (m.type != "wall") continue;
      ++place;
      const std::string where = Where(file, path + ".items[" + std::to_string(i) + "].value");
      if (m.value < 0) Fail(where, "a wall's multiplier must be 1 or more");
      const int multiplier = m.value > 0 ? m.value : place;
      if (multiplier <= previous)
        Fail(where, "the walls' multipliers must rise along the row: x" + std::to_string(multiplier) + " after x" +
                        std::to_string(previous));
      previous = multiplier;
    }
  }
  return data;
}

ChunkTemplateRef MakeTemplate(const ChunkData& data, const ChunkDecorator& decorate) {
  auto t = std::make_shared<ChunkTemplate>();
  t->name = data.name;
  t->Tag = data.tag;
  t->Difficulty = data.difficulty;
  t->prefab = MakeChunkPrefab(data, decorate);
  return t;
}

}  // namespace

ChunkTemplateRef ChunkLibrary::Find(const std::string& name) const {
  auto it = straights.find(name);
  return it == straights.end() ? nullptr : it->second;
}

std::string ReadAssetFile(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = Engine::Files::ReadAllText(path);
  } catch (const std::exception& e) {
    throw TrackAssetError(path.string() + ": " + e.what());
  }
  if (!text) throw TrackAssetError(path.string() + ": file not found");
  return *text;
}

ChunkLibrary ParseChunkLibrary(const std::string& text, const std::string& file, ChunkDecorator decorate) {
  Document doc = ParseDocument(text, file);
  if (!doc.is_object()) Fail(file, "expected an object");
  RejectUnknownFields(doc, {"start", "end", "turnLeft", "turnRight", "straights"}, file, "");
  ChunkLibrary library;
  auto special = [&](const char* key, ChunkData::Kind kind) {
    if (!doc.contains(key)) Fail(Where(file, key), "missing");
    ChunkData data = ParseChunk(doc[key], kind, file, key);
    ChunkTemplateRef t = MakeTemplate(data, decorate);
    library.data[data.name] = std::move(data);
    return t;
  };
  library.start = special("start", ChunkData::Kind::Start);
  library.end = special("end", ChunkData::Kind::End);
  library.turnLeft = special("turnLeft", ChunkData::Kind::Turn);
  library.turnRight = special("turnRight", ChunkData::Kind::Turn);
  const Document& straights = Array(doc, "straights", file, "");
  for (size_t i = 0; i < straights.size(); ++i) {
    const std::string path = "straights[" + std::to_string(i) + "]";
    ChunkData data = ParseChunk(straights[i], ChunkData::Kind::Straight, file, path);
    if (library.data.count(data.name)) Fail(Where(file, path + ".name"), "\"" + data.name + "\" is used twice");
    library.straights[data.name] = MakeTemplate(data, decorate);
    library.data[data.name] = std::move(data);
  }
  return library;
}

ChunkLibrary LoadChunkLibrary(const std::filesystem::path& path, ChunkDecorator decorate) {
  return ParseChunkLibrary(ReadAssetFile(path), path.filename().string(), std::move(decorate));
}

LevelCollection ParseLevelCollection(const std::string& text, const std::string& file, const ChunkLibrary& library) {
  Document doc = ParseDocument(text, file);
  if (!doc.is_object()) Fail(file, "expected an object");
  RejectUnknownFields(doc, {"ChunkList", "ForcedChunks", "Levels"}, file, "");
  LevelCollection catalogue;
  auto chunkList = [&](const Document& obj, const char* key, const std::string& path) {
    std::vector<ChunkTemplateRef> out;
    if (!obj.contains(key)) return out;
    const Document& arr = Array(obj, key, file, path);
    for (size_t i = 0; i < arr.size(); ++i) {
      const std::string at = (path.empty() ? "" : path + ".") + key + "[" + std::to_string(i) + "]";
      if (!arr[i].is_string()) Fail(Where(file, at), "expected a chunk name");
      ChunkTemplateRef t = library.Find(arr[i].get<std::string>());
      if (!t) Fail(Where(file, at), "no straight chunk named \"" + arr[i].get<std::string>() + "\"");
      out.push_back(t);
    }
    return out;
  };
  catalogue.ChunkList = chunkList(doc, "ChunkList", "");
  catalogue.ForcedChunks = chunkList(doc, "ForcedChunks", "");
  const Document& levels = Array(doc, "Levels", file, "");
  if (levels.empty()) Fail(Where(file, "Levels"), "the catalogue has no level");
  std::int64_t levelCount = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string path = "Levels[" + std::to_string(i) + "]";
    const Document& l = levels[i];
    RejectUnknownFields(l, {"LevelName", "numberOfLevels", "RandomTargetLimbs", "numberOfTargetLimbs", "targetLimbsTypes",
                            "MaxArms", "MaxLegs", "fixedChunks", "numberOfSpawnedChunk", "RandomPoolDifficulties"},
                        file, path);
    Level level;
    level.LevelName = GetOr<std::string>(l, "LevelName", "", file, path);
    level.numberOfLevels = GetOr<int>(l, "numberOfLevels", 1, file, path);
    if (level.numberOfLevels < 1) Fail(Where(file, path + ".numberOfLevels"), "must be at least 1");
    AddWithinInt(levelCount, level.numberOfLevels, file, path + ".numberOfLevels");
    level.RandomTargetLimbs = GetOr<bool>(l, "RandomTargetLimbs", true, file, path);
    level.numberOfTargetLimbs = GetOr<int>(l, "numberOfTargetLimbs", 0, file, path);
    const std::string target = GetOr<std::string>(l, "targetLimbsTypes", "Scorpio", file, path);
    auto family = LimbTypeFromName(target);
    if (!family) Fail(Where(file, path + ".targetLimbsTypes"), "unknown family \"" + target + "\"");
    level.targetLimbsTypes = *family;
    level.MaxArms = GetOr<int>(l, "MaxArms", 6, file, path);
    level.MaxLegs = GetOr<int>(l, "MaxLegs", 6, file, path);
    if (level.MaxArms < 0 || level.MaxLegs < 0 || level.MaxArms + level.MaxLegs < 1)
      Fail(Where(file, path + ".MaxArms"), "MaxArms and MaxLegs must not be negative and add up to at least 1");
    level.fixedChunks = chunkList(l, "fixedChunks", path);
    level.numberOfSpawnedChunk = GetOr<int>(l, "numberOfSpawnedChunk", 0, file, path);
    if (level.numberOfSpawnedChunk < 0) Fail(Where(file, path + ".numberOfSpawnedChunk"), "must not be negative");
    if (l.contains("RandomPoolDifficulties")) {
      const Document& pool = Array(l, "RandomPoolDifficulties", file, path);
      std::int64_t weights = 0;
      for (size_t j = 0; j < pool.size(); ++j) {
        const std::string at = path + ".RandomPoolDifficulties[" + std::to_string(j) + "]";
        RejectUnknownFields(pool[j], {"Difficulty", "Weight"}, file, at);
        Level::RandomPoolDifficulty entry;
        entry.Difficulty = Get<int>(pool[j], "Difficulty", file, at);
        entry.Weight = GetOr<int>(pool[j], "Weight", 1, file, at);
        if (entry.Weight < 0) Fail(Where(file, at + ".Weight"), "must not be negative");
        AddWithinInt(weights, entry.Weight, file, at + ".Weight");
        std::set<int> tags;
        int count = 0;
        for (const ChunkTemplateRef& t : catalogue.ChunkList)
          if (t->Difficulty == entry.Difficulty) {
            ++count;
            tags.insert(static_cast<int>(t->Tag));
          }
        if (count == 0)
          Fail(Where(file, at + ".Difficulty"), "no chunk of ChunkList has difficulty " + std::to_string(entry.Difficulty));
        if (tags.size() < 2)
          Fail(Where(file, at + ".Difficulty"), "every chunk of difficulty " + std::to_string(entry.Difficulty) +
                                                    " has the same tag, so no chunk could follow another");
        level.RandomPoolDifficulties.push_back(entry);
      }
    }
    catalogue.Levels.push_back(std::move(level));
  }
  return catalogue;
}

LevelCollection LoadLevelCollection(const std::filesystem::path& path, const ChunkLibrary& library) {
  return ParseLevelCollection(ReadAssetFile(path), path.filename().string(), library);
}

Engine::Prefab MakeChunkPrefab(const ChunkData& data, ChunkDecorator decorate) {
  return Engine::Prefab{data.name, [data, decorate](Engine::Scene& scene, Engine::Transform* parent) {
    Engine::GameObject& root = scene.CreateGameObject(data.name, parent);
    auto& spline = root.AddComponent<Engine::Spline>();
    spline.SetPoints(data.points, Engine::Spline::Space::Local);
    SplineChunkBehaviour* behaviour = nullptr;
    auto marker = [&](const ChunkMarker& m, const std::string& name) -> Engine::GameObject& {
      Engine::GameObject& go = scene.CreateGameObject(name, &root.transform());
      go.transform().SetLocalPosition(m.position);
      go.transform().SetLocalEulerAngles(m.eulerAngles);
      return go;
    };
    switch (data.kind) {
      case ChunkData::Kind::Start: {
        auto& start = root.AddComponent<StartBehaviour>();
        start.startposition = &marker(data.startPosition, "startposition");
        behaviour = &start;
        break;
      }
      case ChunkData::Kind::End: {
        auto& end = root.AddComponent<EndBehaviour>();
        end.EnemyPosition = &marker(data.enemyPosition, "EnemyPosition");
        end.PlayerEndPosition = &marker(data.playerEndPosition, "PlayerEndPosition");
        auto& trigger = root.AddComponent<Engine::BoxCollider>();
        trigger.SetCenter(data.triggerCenter);
        trigger.SetSize(data.triggerSize);
        trigger.SetIsTrigger(true);
        behaviour = &end;
        break;
      }
      default:
        behaviour = &root.AddComponent<SplineChunkBehaviour>();
        break;
    }
    behaviour->Tag = data.tag;
    behaviour->Difficulty = data.difficulty;
    behaviour->Spline = &spline;
    for (size_t i = 0; i < data.items.size(); ++i) {
      Engine::GameObject& item = marker(data.items[i], data.items[i].type + "Marker");
      item.SetTag(data.items[i].type);
    }
    if (decorate) decorate(scene, root, data);
    return &root;
  }};
}

std::vector<int> ChunkData::WallMultipliers() const {
  std::vector<int> multipliers;
  for (const ChunkMarker& m : items)
    if (m.type == "wall") multipliers.push_back(m.value > 0 ? m.value : static_cast<int>(multipliers.size()) + 1);
  return multipliers;
}
