/*
 * Reads the designer data folder into one GameAssets value, checking game.json here and leaving
 * the other files to their own parsers. The files depend on each other, so Load's order matters:
 * the families in play from game.json validate the monsters, the monsters dress the chunks, and
 * the chunks are handed to the level catalogue.
 */
#include "game/data/GameAssets.h"

#include <cstdlib>
#include <set>

#include "engine/json/Value.h"

GameSettings ParseGameSettings(const std::string& text, const std::string& file) {
  using Engine::Json::Range;
  using Engine::Json::Value;
  return Engine::Json::Reading<TrackAssetError>([&] {
    const Engine::Json::DataFile data(text, file);
    const Value doc = data.root();
    doc.Only({"LimbsInGame", "turnInterval", "player"});
    GameSettings settings;
    const Value limbs = doc.Required("LimbsInGame");
    for (const Value& entry : limbs.Elements()) {
      const std::string name = entry.As<std::string>();
      auto family = LimbTypeFromName(name);
      if (!family) entry.Fail("unknown family \"" + Engine::Json::Printable(name) + "\"");
      settings.LimbsInGame.push_back(*family);
    }
    // Counted through a set because the list may repeat a family: Crab, Crab has two entries but
    // one family and fails, while Crab, Crab, Slug passes.
    if (std::set<LimbType>(settings.LimbsInGame.begin(), settings.LimbsInGame.end()).size() < 2)
      limbs.Fail("needs at least two different families (a level needs a bad one)");
    settings.turnInterval = doc.GetOr<int>("turnInterval", 2);
    const Value player = doc.Required("player");
    player.Only({"Speed", "maxPosX", "SpeedByLegsCount"});
    settings.steeringSpeed = player.Get<float>("Speed", Range::Above(0));
    settings.maxPosX = player.Get<float>("maxPosX", Range::Above(0));
    const Value speed = player.Required("SpeedByLegsCount");
    settings.SpeedByLegsCount = Engine::AnimationCurve::Read(speed);
    // The curve is checked at whole leg counts from 0 to 12, not between them; a speed of exactly
    // 0 is accepted.
    for (int legs = 0; legs <= 12; ++legs)
      if (settings.SpeedByLegsCount.Evaluate(static_cast<float>(legs)) < 0)
        speed.Fail("gives a negative speed at " + std::to_string(legs) + " legs");
    return settings;
  });
}

GameAssets GameAssets::Load(const std::filesystem::path& folder, const ChunkDressing& dress) {
  GameAssets assets;
  assets.settings = ParseGameSettings(ReadAssetFile(folder / "game.json"), "game.json");
  assets.monsters = std::make_shared<const MonsterSettings>(
      ParseMonsterSettings(ReadAssetFile(folder / "monster.json"), "monster.json", assets.settings.LimbsInGame));
  // An empty `dress` cannot be called, so an empty decorator stands in for its result.
  assets.chunks = LoadChunkLibrary(folder / "chunks.json", dress ? dress(assets.monsters) : ChunkDecorator{});
  assets.catalogue = std::make_shared<LevelCollection>(LoadLevelCollection(folder / "levels.json", assets.chunks));
  assets.uiFolder = folder / "ui";
  if (std::filesystem::exists(folder / "fight.json"))
    assets.fight = ParseFightSettings(ReadAssetFile(folder / "fight.json"), "fight.json");
  return assets;
}

std::filesystem::path GameAssets::DefaultFolder() {
  // A variable that is set but empty counts as unset and falls through to the build's folder.
  if (const char* env = std::getenv("MONSTER_RUN_ASSETS"); env && *env) return env;
  return MONSTER_RUN_ASSETS_DIR;
}
