/*
 * Loads the designer files in the order they depend on each other and reports bad data as
 * TrackAssetError. Load passes the text of game.json through ParseGameSettings, then feeds the
 * result into the monster data, the chunks and the levels in turn. MakeChunkDecorator supplies the
 * function that the chunk library uses to furnish a chunk from the monster data.
 */
#include "game/scene/GameAssets.h"

#include <cstdlib>
#include <set>

#include "engine/json/Reader.h"
#include "game/scene/FinishBuilder.h"
#include "game/scene/Visuals.h"
#include "game/track/AssetFields.h"

namespace {

// Gives messages such as: game.json: field "player.Speed": must be positive.
[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
  throw TrackAssetError(file + ": field \"" + field + "\": " + what);
}

}  // namespace

GameSettings ParseGameSettings(const std::string& text, const std::string& file) {
  GameSettings settings;
  try {
    const auto doc = Engine::Json::Parse(text, file);
    // Without this a misspelt turnInterval would pass unnoticed and the default of 2 would be
    // used.
    RejectUnknownFields(doc, {"LimbsInGame", "turnInterval", "player"}, file, "");
    const auto& limbs = Engine::Json::Member(doc, "LimbsInGame", file);
    if (!limbs.is_array()) Fail(file, "LimbsInGame", "expected an array of family names");
    for (size_t i = 0; i < limbs.size(); ++i) {
      const std::string name = Engine::Json::As<std::string>(limbs[i], file + ": field \"LimbsInGame[" + std::to_string(i) + "]\"");
      auto family = LimbTypeFromName(name);
      if (!family) Fail(file, "LimbsInGame[" + std::to_string(i) + "]", "unknown family \"" + name + "\"");
      settings.LimbsInGame.push_back(*family);
    }
    // Counts distinct families through a set, while the list itself keeps its repeats: a family
    // named twice fails on its own, but passes with a second family beside it, leaving three
    // entries.
    if (std::set<LimbType>(settings.LimbsInGame.begin(), settings.LimbsInGame.end()).size() < 2)
      Fail(file, "LimbsInGame", "needs at least two different families (a level needs a bad one)");
    settings.turnInterval = Engine::Json::FieldOr<int>(doc, "turnInterval", 2, file);
    const auto& player = Engine::Json::Member(doc, "player", file);
    const std::string playerFile = file + ": field \"player\"";
    RejectUnknownFields(player, {"Speed", "maxPosX", "SpeedByLegsCount"}, file, "player");
    settings.steeringSpeed = Engine::Json::Field<float>(player, "Speed", playerFile);
    if (settings.steeringSpeed <= 0) Fail(file, "player.Speed", "must be positive");
    settings.maxPosX = Engine::Json::Field<float>(player, "maxPosX", playerFile);
    if (settings.maxPosX <= 0) Fail(file, "player.maxPosX", "must be positive");
    settings.SpeedByLegsCount =
        Engine::AnimationCurve::FromJson(Engine::Json::Member(player, "SpeedByLegsCount", playerFile),
                                         file + ": field \"player.SpeedByLegsCount\"");
    // Samples the curve at each whole leg count from 0 to 12. Zero is accepted, so a monster
    // without legs may stand still.
    for (int legs = 0; legs <= 12; ++legs)
      if (settings.SpeedByLegsCount.Evaluate(static_cast<float>(legs)) < 0)
        Fail(file, "player.SpeedByLegsCount", "gives a negative speed at " + std::to_string(legs) + " legs");
  } catch (const TrackAssetError&) {
    // Errors that already name the file and field pass through unchanged; the handler below turns
    // the rest, such as JSON errors, into the one type callers have to catch.
    throw;
  } catch (const std::exception& e) {
    throw TrackAssetError(e.what());
  }
  return settings;
}

GameAssets GameAssets::Load(const std::filesystem::path& folder) {
  GameAssets assets;
  // The order matters: the monster data is checked against LimbsInGame, the chunk decorator holds
  // the monster data, and the levels are resolved against the loaded chunks.
  assets.settings = ParseGameSettings(ReadAssetFile(folder / "game.json"), "game.json");
  assets.monsters = std::make_shared<const MonsterSettings>(
      ParseMonsterSettings(ReadAssetFile(folder / "monster.json"), "monster.json", assets.settings.LimbsInGame));
  assets.chunks = LoadChunkLibrary(folder / "chunks.json", MakeChunkDecorator(assets.monsters));
  assets.catalogue = std::make_shared<LevelCollection>(LoadLevelCollection(folder / "levels.json", assets.chunks));
  assets.uiFolder = folder / "ui";
  if (std::filesystem::exists(folder / "fight.json"))
    assets.fight = ParseFightSettings(ReadAssetFile(folder / "fight.json"), "fight.json");
  return assets;
}

ChunkDecorator MakeChunkDecorator(std::shared_ptr<const MonsterSettings> monsters) {
  // Holds its own share of the settings, so they live as long as the decorator does. DecorateChunk
  // must go first, because BuildFinishItems works on the markers it finds under the root.
  return [monsters](Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data) {
    DecorateChunk(scene, root, data, *monsters);
    BuildFinishItems(scene, root, data);
  };
}

std::filesystem::path GameAssets::DefaultFolder() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("MONSTER_RUN_ASSETS"); env && *env) return env;
  return MONSTER_RUN_ASSETS_DIR;
}
