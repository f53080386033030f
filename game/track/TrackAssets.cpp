/*
 * Turns chunk and level JSON text into chunk templates and a level catalogue. Chunk text becomes
 * ChunkData, checked while it is read, then a template whose prefab keeps its own copy of that
 * data and creates the scene objects when it is built. Level text is read against a finished
 * ChunkLibrary, since its chunk names are looked up there, so the library has to be parsed first.
 * Both parsers take plain text, and the Load functions only add reading the file in front of them.
 */
#include "game/track/TrackAssets.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/files/Files.h"
#include "engine/json/Value.h"
#include "engine/physics/BoxCollider.h"
#include "engine/spline/Spline.h"
#include "game/track/AssetFields.h"
#include "game/track/SplineChunkBehaviour.h"

namespace {

using Engine::Json::Range;
using Engine::Json::Value;

// A missing tag and an empty one both mean None, so designers may leave the field blank.
ChunkTag ReadTag(const Value& chunk) {
  const std::optional<Value> tag = chunk.Optional("tag");
  if (!tag) return ChunkTag::None;
  if (tag->As<std::string>().empty()) return ChunkTag::None;
  // Indexed by the position OneOf returns, so the order must match the name list below: "Door" is
  // at position 1 and gives kTags[1], ChunkTag::Door.
  static constexpr ChunkTag kTags[] = {ChunkTag::None, ChunkTag::Door, ChunkTag::LotsOfCollectibles};
  return kTags[tag->OneOf({"None", "Door", "LotsOfCollectibles"}, "tag")];
}

// Points given as bare positions get handles a third of the way to their neighbours, along the
// track, so every point (the last one too) has an outgoing handle that says where the track goes.
void FillHandles(std::vector<Engine::SplinePoint>& points, const std::vector<bool>& explicitHandles) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    if (explicitHandles[i]) continue;
    // An end point stands in for its own missing neighbour, so its direction comes from the one
    // segment it touches. An inner point takes the direction from its previous to its next
    // neighbour.
    glm::vec3 prev = points[i > 0 ? i - 1 : i].position;
    glm::vec3 next = points[i + 1 < n ? i + 1 : i].position;
    glm::vec3 dir = next - prev;
    float len = glm::length(dir);
    // The two neighbours coincide where a track doubles back on itself, and ParsePoints refuses
    // repeated points only after this has run, so the division needs a fallback direction.
    glm::vec3 d = len > 1e-6f ? dir / len : glm::vec3(0, 0, 1);
    // For points at z = 0, 3 and 9, the middle one gets before = 1 and after = 2, which puts its
    // handles at z = 2 and z = 5.
    float before = i > 0 ? glm::length(points[i].position - points[i - 1].position) / 3 : 1.0f;
    float after = i + 1 < n ? glm::length(points[i + 1].position - points[i].position) / 3 : 1.0f;
    // An end point has one real segment, so its outer handle mirrors the inner one. In the same
    // example the last point has before = 2 and gets handles at z = 7 and z = 11.
    if (i == 0) before = after;
    if (i + 1 == n) after = before;
    points[i].type = Engine::SplinePoint::Type::Broken;
    points[i].tangent = points[i].position - d * before;
    points[i].tangent2 = points[i].position + d * after;
  }
}

// Reads the spline in two passes: first the points with whatever handles the designer gave, then
// FillHandles for the rest, which needs the positions of both neighbours and so cannot run inside
// the loop.
std::vector<Engine::SplinePoint> ParsePoints(const Value& chunk) {
  if (!chunk.Has("points")) chunk.FailAt("points", "missing: a chunk needs a spline");
  const Value list = chunk.Required("points");
  const std::vector<Value> entries = list.Elements();
  if (entries.size() < 2) list.Fail("a chunk's spline needs at least two points");
  std::vector<Engine::SplinePoint> points;
  // Parallel to points, one flag per entry. FillHandles skips the points flagged true.
  std::vector<bool> explicitHandles;
  for (const Value& p : entries) {
    Engine::SplinePoint point;
    if (p.IsArray()) {
      point = Engine::SplinePoint(p.As<glm::vec3>());
      explicitHandles.push_back(false);
    } else {
      p.Only({"position", "tangent", "tangent2"});
      point.position = p.Get<glm::vec3>("position");
      const bool hasIn = p.Has("tangent"), hasOut = p.Has("tangent2");
      // A single handle is refused, because FillHandles computes both at once and would overwrite
      // the one given.
      if (hasIn != hasOut) p.Fail("give both \"tangent\" and \"tangent2\" or neither");
      if (hasIn) {
        point.type = Engine::SplinePoint::Type::Broken;
        point.tangent = p.Get<glm::vec3>("tangent");
        point.tangent2 = p.Get<glm::vec3>("tangent2");
      }
      // An object with a position but no handles is flagged like a bare array, so its handles are
      // computed too.
      explicitHandles.push_back(hasIn);
    }
    points.push_back(point);
  }
  FillHandles(points, explicitHandles);
  // Each entry gave exactly one point, so entries[i] is the source of points[i] and the error
  // lands on the repeated entry. Only neighbours are compared: a track may come back to an earlier
  // position.
  for (size_t i = 1; i < points.size(); ++i)
    if (glm::length(points[i].position - points[i - 1].position) < 1e-4f) entries[i].Fail("repeats the previous point");
  return points;
}

// A role or side given by name or by number; anything else is refused naming the field.
int EnumField(const Value& marker, const char* key, std::initializer_list<std::string_view> names) {
  // The position of a name in the list is the number stored, so reordering a caller's names
  // changes the meaning of numbers already written in the data.
  const Value v = marker.Required(key);
  if (v.IsText()) return static_cast<int>(v.OneOf(names));
  // The names are joined for the error text: GoodSide 2 gives "2 is out of range (0 to 1: Left,
  // Right)".
  std::string list;
  for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
  const int number = v.As<int>();
  if (number < 0 || number >= static_cast<int>(names.size()))
    v.Fail(std::to_string(number) + " is out of range (0 to " + std::to_string(names.size() - 1) + ": " + list + ")");
  return number;
}

// The type decides which fields are allowed, so a door with a "targetLimb" is refused instead of
// having the field ignored. Position is read for all types, and rotation defaults to zero.
ChunkMarker ParseMarker(const Value& m) {
  ChunkMarker marker;
  marker.type = m.GetOr<std::string>("type", "");
  if (marker.type == "pickup") {
    m.Only({"type", "position", "rotation", "targetLimb", "Strength"});
    marker.targetLimb = EnumField(m, "targetLimb", {"PrimaryGood", "SecondaryGood", "PrimaryBad", "SecondaryBad"});
    marker.strength = m.GetOr<float>("Strength", 0.1f, Range::AtLeast(0));
  } else if (marker.type == "door") {
    m.Only({"type", "position", "rotation", "GoodSide", "Strength"});
    marker.goodSide = EnumField(m, "GoodSide", {"Left", "Right"});
    marker.strength = m.GetOr<float>("Strength", 1.0f, Range::AtLeast(0));
  } else {
    // Coins, walls and the start and end places come through here, as does a marker with no type.
    // The value is not range-checked at this point; CheckFinish does that for the walls of a
    // finish.
    m.Only({"type", "position", "rotation", "value"});
    marker.value = m.GetOr<int>("value", 0);
  }
  marker.position = m.Get<glm::vec3>("position");
  marker.eulerAngles = m.GetOr<glm::vec3>("rotation", glm::vec3(0.0f));
  return marker;
}

// The finish's walls: at least two, their height and masses in range, and each paying more than
// the last along the row (a wall's multiplier is its value or its place).
void CheckFinish(const Value& chunk, ChunkData& data) {
  // Counts the parsed items, so ParseChunk must have filled data.items before calling this.
  const auto walls = std::count_if(data.items.begin(), data.items.end(), [](auto& m) { return m.type == "wall"; });
  if (walls < 2) chunk.FailAt("items", "the finish area needs at least two walls, found " + std::to_string(walls));
  // The value already in data is passed as the default, so the defaults live in ChunkData alone.
  // The trigger box in ParseChunk is read the same way.
  data.wallHeight = chunk.GetOr<float>("wallHeight", data.wallHeight, Range::Above(0.5).AtMost(20));
  if (const std::optional<Value> mass = chunk.Optional("wallMass")) {
    const std::vector<Value> pair = mass->Elements();
    if (pair.size() != 2) mass->Fail("must be two masses: the first wall's and the last's");
    data.wallMass = {pair[0].As<float>(Range::Above(0).AtMost(1000)), pair[1].As<float>(Range::Above(0).AtMost(1000))};
  }
  // The items are fetched again to have a JSON value to blame. ParseChunk pushed one marker per
  // entry, so items[i] and data.items[i] match, and the field must exist since two walls were
  // found in it.
  const std::vector<Value> items = chunk.Required("items").Elements();
  int previous = 0, place = 0;
  for (size_t i = 0; i < data.items.size(); ++i) {
    const ChunkMarker& m = data.items[i];
    if (m.type != "wall") continue;
    // Counts walls, not items, so coins between two walls do not shift a wall's place.
    // WallMultipliers numbers the walls the same way, and the two must stay in step.
    ++place;
    if (m.value < 0) items[i].FailAt("value", "a wall's multiplier must be 1 or more");
    const int multiplier = m.value > 0 ? m.value : place;
    // Equal multipliers are refused as well as falling ones. Values 0, 0, 5, 0 resolve to 1, 2, 5,
    // 4, and the fourth wall fails with "x4 after x5".
    if (multiplier <= previous)
      items[i].FailAt("value", "the walls' multipliers must rise along the row: x" + std::to_string(multiplier) +
                                   " after x" + std::to_string(previous));
    previous = multiplier;
  }
}

// The kind comes from where the chunk sits in the document, not from a field of its own. It
// selects the accepted fields and the extra markers that must be present.
ChunkData ParseChunk(const Value& chunk, ChunkData::Kind kind) {
  ChunkData data;
  data.kind = kind;
  switch (kind) {
    case ChunkData::Kind::Start:
      chunk.Only({"name", "tag", "difficulty", "points", "roadHalfWidth", "items", "startposition"});
      break;
    case ChunkData::Kind::End:
      chunk.Only({"name", "tag", "difficulty", "points", "roadHalfWidth", "items", "EnemyPosition", "PlayerEndPosition",
                  "triggerCenter", "triggerSize", "wallHeight", "wallMass"});
      break;
    default:
      // Straights and turns share this list, so a start or finish field on one of them is an
      // error.
      chunk.Only({"name", "tag", "difficulty", "points", "roadHalfWidth", "items"});
      break;
  }
  data.name = chunk.Get<std::string>("name");
  if (data.name.empty()) chunk.FailAt("name", "must not be empty");
  data.tag = ReadTag(chunk);
  data.difficulty = chunk.GetOr<int>("difficulty", 1, Range::Between(1, 5));
  data.points = ParsePoints(chunk);
  data.roadHalfWidth = chunk.GetOr<float>("roadHalfWidth", 2.5f);
  if (const std::optional<Value> items = chunk.Optional("items"))
    for (const Value& item : items->Elements()) data.items.push_back(ParseMarker(item));
  if (kind == ChunkData::Kind::Start) data.startPosition = ParseMarker(chunk.Required("startposition"));
  if (kind == ChunkData::Kind::End) {
    data.enemyPosition = ParseMarker(chunk.Required("EnemyPosition"));
    data.playerEndPosition = ParseMarker(chunk.Required("PlayerEndPosition"));
    data.triggerCenter = chunk.GetOr<glm::vec3>("triggerCenter", data.triggerCenter);
    data.triggerSize = chunk.GetOr<glm::vec3>("triggerSize", data.triggerSize);
    CheckFinish(chunk, data);
  }
  return data;
}

// Tag and difficulty are copied onto the template so that level checks can read them without
// building the prefab. MakeChunkPrefab puts the same two values on the built behaviour.
ChunkTemplateRef MakeTemplate(const ChunkData& data, const ChunkDecorator& decorate) {
  auto t = std::make_shared<ChunkTemplate>();
  t->name = data.name;
  t->Tag = data.tag;
  t->Difficulty = data.difficulty;
  t->prefab = MakeChunkPrefab(data, decorate);
  return t;
}

}  // namespace

// Searches the straights alone, so a level list that names the start, the end or a turn gets
// nullptr, which ChunkList reports as an error.
ChunkTemplateRef ChunkLibrary::Find(const std::string& name) const {
  auto it = straights.find(name);
  return it == straights.end() ? nullptr : it->second;
}

std::string ReadAssetFile(const std::filesystem::path& path) {
  // An empty optional means the file was not found, while an exception means reading it failed.
  // Both leave as TrackAssetError with the path, so callers handle one error type.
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
  return Engine::Json::Reading<TrackAssetError>([&] {
    const Engine::Json::DataFile source(text, file);
    const Value doc = source.root();
    doc.Only({"start", "end", "turnLeft", "turnRight", "straights"});
    ChunkLibrary library;
    // The template is made before data is moved into the library, because MakeTemplate still needs
    // the full contents.
    auto special = [&](const char* key, ChunkData::Kind kind) {
      ChunkData data = ParseChunk(doc.Required(key), kind);
      ChunkTemplateRef t = MakeTemplate(data, decorate);
      library.data[data.name] = std::move(data);
      return t;
    };
    library.start = special("start", ChunkData::Kind::Start);
    library.end = special("end", ChunkData::Kind::End);
    library.turnLeft = special("turnLeft", ChunkData::Kind::Turn);
    library.turnRight = special("turnRight", ChunkData::Kind::Turn);
    // Straights come after the four special chunks, so the name check below also catches a
    // straight that reuses the name of one of those.
    for (const Value& straight : doc.Required("straights").Elements()) {
      ChunkData data = ParseChunk(straight, ChunkData::Kind::Straight);
      if (library.data.count(data.name)) straight.FailAt("name", "\"" + data.name + "\" is used twice");
      library.straights[data.name] = MakeTemplate(data, decorate);
      library.data[data.name] = std::move(data);
    }
    return library;
  });
}

ChunkLibrary LoadChunkLibrary(const std::filesystem::path& path, ChunkDecorator decorate) {
  // The parser gets just the file name for its messages, whereas ReadAssetFile reports the whole
  // path.
  return ParseChunkLibrary(ReadAssetFile(path), path.filename().string(), std::move(decorate));
}

namespace {

// A missing list is the same as an empty one. Order and repeats are kept, so a chunk named twice
// appears twice in the result.
std::vector<ChunkTemplateRef> ChunkList(const Value& obj, const char* key, const ChunkLibrary& library) {
  std::vector<ChunkTemplateRef> out;
  const std::optional<Value> list = obj.Optional(key);
  if (!list) return out;
  for (const Value& entry : list->Elements()) {
    if (!entry.IsText()) entry.Fail("expected a chunk name");
    const std::string name = entry.As<std::string>();
    ChunkTemplateRef t = library.Find(name);
    if (!t) entry.Fail("no straight chunk named \"" + Engine::Json::Printable(name) + "\"");
    out.push_back(t);
  }
  return out;
}

// Checks the entry against catalogue.ChunkList, which must therefore be filled already.
Level::RandomPoolDifficulty ParsePoolEntry(const Value& entry, const LevelCollection& catalogue) {
  entry.Only({"Difficulty", "Weight"});
  Level::RandomPoolDifficulty pool;
  pool.Difficulty = entry.Get<int>("Difficulty");
  pool.Weight = entry.GetOr<int>("Weight", 1, Range::AtLeast(0));
  std::set<int> tags;
  int count = 0;
  for (const ChunkTemplateRef& t : catalogue.ChunkList)
    if (t->Difficulty == pool.Difficulty) {
      ++count;
      tags.insert(static_cast<int>(t->Tag));
    }
  if (count == 0) entry.FailAt("Difficulty", "no chunk of ChunkList has difficulty " + std::to_string(pool.Difficulty));
  // Two chunks of difficulty 2 that are both tagged Door leave one tag in the set and are refused;
  // one Door and one None pass.
  if (tags.size() < 2)
    entry.FailAt("Difficulty", "every chunk of difficulty " + std::to_string(pool.Difficulty) +
                                   " has the same tag, so no chunk could follow another");
  return pool;
}

Level ParseLevel(const Value& l, const LevelCollection& catalogue, const ChunkLibrary& library) {
  l.Only({"LevelName", "numberOfLevels", "RandomTargetLimbs", "numberOfTargetLimbs", "targetLimbsTypes", "MaxArms",
          "MaxLegs", "fixedChunks", "numberOfSpawnedChunk", "RandomPoolDifficulties"});
  Level level;
  level.LevelName = l.GetOr<std::string>("LevelName", "");
  level.numberOfLevels = l.GetOr<int>("numberOfLevels", 1, Range::AtLeast(1));
  level.RandomTargetLimbs = l.GetOr<bool>("RandomTargetLimbs", true);
  level.numberOfTargetLimbs = l.GetOr<int>("numberOfTargetLimbs", 0);
  const std::string target = l.GetOr<std::string>("targetLimbsTypes", "Scorpio");
  auto family = LimbTypeFromName(target);
  if (!family) l.FailAt("targetLimbsTypes", "unknown family \"" + Engine::Json::Printable(target) + "\"");
  // Dereferencing is valid here only because FailAt does not return when the family is unknown.
  level.targetLimbsTypes = *family;
  level.MaxArms = l.GetOr<int>("MaxArms", 6);
  level.MaxLegs = l.GetOr<int>("MaxLegs", 6);
  // One limit may be 0 as long as the other is at least 1: 0 and 1 pass, 0 and 0 do not. A bad
  // MaxLegs is reported under MaxArms too.
  if (level.MaxArms < 0 || level.MaxLegs < 0 || level.MaxArms + level.MaxLegs < 1)
    l.FailAt("MaxArms", "MaxArms and MaxLegs must not be negative and add up to at least 1");
  level.fixedChunks = ChunkList(l, "fixedChunks", library);
  level.numberOfSpawnedChunk = l.GetOr<int>("numberOfSpawnedChunk", 0, Range::AtLeast(0));
  if (const std::optional<Value> pool = l.Optional("RandomPoolDifficulties")) {
    // The total is kept in 64 bits while each weight is an int, and the entry is passed along so
    // that a failure can name the weight concerned.
    std::int64_t weights = 0;
    for (const Value& entry : pool->Elements()) {
      level.RandomPoolDifficulties.push_back(ParsePoolEntry(entry, catalogue));
      AddWithinInt(weights, level.RandomPoolDifficulties.back().Weight, entry, "Weight");
    }
  }
  return level;
}

}  // namespace

LevelCollection ParseLevelCollection(const std::string& text, const std::string& file, const ChunkLibrary& library) {
  return Engine::Json::Reading<TrackAssetError>([&] {
    const Engine::Json::DataFile source(text, file);
    const Value doc = source.root();
    doc.Only({"ChunkList", "ForcedChunks", "Levels"});
    LevelCollection catalogue;
    // Has to be read before the levels, because ParsePoolEntry looks through it to check each
    // difficulty. ForcedChunks plays no part in that check.
    catalogue.ChunkList = ChunkList(doc, "ChunkList", library);
    catalogue.ForcedChunks = ChunkList(doc, "ForcedChunks", library);
    const Value levels = doc.Required("Levels");
    if (levels.Elements().empty()) levels.Fail("the catalogue has no level");
    std::int64_t levelCount = 0;
    for (const Value& entry : levels.Elements()) {
      catalogue.Levels.push_back(ParseLevel(entry, catalogue, library));
      AddWithinInt(levelCount, catalogue.Levels.back().numberOfLevels, entry, "numberOfLevels");
    }
    return catalogue;
  });
}

LevelCollection LoadLevelCollection(const std::filesystem::path& path, const ChunkLibrary& library) {
  return ParseLevelCollection(ReadAssetFile(path), path.filename().string(), library);
}

Engine::Prefab MakeChunkPrefab(const ChunkData& data, ChunkDecorator decorate) {
  // Data and decorate are captured by value, so the prefab can be built repeatedly, long after the
  // parser's own objects are gone.
  return Engine::Prefab{data.name, [data, decorate](Engine::Scene& scene, Engine::Transform* parent) {
                          Engine::GameObject& root = scene.CreateGameObject(data.name, parent);
                          auto& spline = root.AddComponent<Engine::Spline>();
                          spline.SetPoints(data.points, Engine::Spline::Space::Local);
                          SplineChunkBehaviour* behaviour = nullptr;
                          // Markers are children of the root and placed in its local space, so
                          // they move with the chunk wherever it is put on the track.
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
                            // Covers straights and turns. Each case must set behaviour, which is
                            // dereferenced right after the switch.
                            default:
                              behaviour = &root.AddComponent<SplineChunkBehaviour>();
                              break;
                          }
                          behaviour->Tag = data.tag;
                          behaviour->Difficulty = data.difficulty;
                          behaviour->Spline = &spline;
                          for (size_t i = 0; i < data.items.size(); ++i) {
                            // A "coin" item becomes an object named "coinMarker" with the tag
                            // "coin". The start and end places get a name but no tag.
                            Engine::GameObject& item = marker(data.items[i], data.items[i].type + "Marker");
                            item.SetTag(data.items[i].type);
                          }
                          // Runs last, so it finds the spline, behaviour and markers in place. It
                          // also receives data, which carries the road width and the wall height
                          // and masses that are not used here.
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
