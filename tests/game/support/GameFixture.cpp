/*
 * Builds a playable game scene from small JSON data and lets tests watch what the game manager
 * does to it. SmallAssets makes the data, Build turns it into a scene and swaps in recorders
 * through the scene options, and RunToFinish then plays it. The fight and end-screen recorders
 * append to the fixture's one journal, so a test can check the order of calls across both.
 */
#include "GameFixture.h"

#include "engine/files/Files.h"
#include "game/scene/SceneAssets.h"
#include "tests/support/TestTrack.h"

namespace GameTests {

void RecordingFight::OnRefreshLevel() {
  journal->push_back("fight.OnRefreshLevel");
  // A copy taken at this moment, so later changes to the manager's list don't alter what the test
  // compares.
  goodSeenAtRefresh = ReferenceManager::myGameManager()->currentGoodLimbs;
  playerLegsAtRefresh = ReferenceManager::player()->MonsterApearenceBehaviour->fullyGrowedLegs.size();
  // Build sets Enemy only after its scope closes, so a refresh before that has nothing to
  // regenerate.
  if (Enemy) Enemy->Reset();
}

std::shared_ptr<const MonsterSettings> ShippedMonsters(const std::vector<LimbType>& limbsInGame) {
  return std::make_shared<const MonsterSettings>(ParseMonsterSettings(
      ReadAssetFile(std::filesystem::path(ORV_SOURCE_DIR) / "assets" / "monster.json"), "monster.json", limbsInGame));
}

GameAssets SmallAssets(const std::string& levelsJson) { return SmallAssets(levelsJson, "", ""); }

// An empty argument selects the built-in data for that part. The default levels name Plain, Doors
// and Coins, so a caller that replaces the straights must also pass levels naming the new ones.
GameAssets SmallAssets(const std::string& levelsJson, const std::string& endJson, const std::string& straightsJson) {
  GameAssets assets;
  assets.settings = ParseGameSettings(R"({"LimbsInGame": ["Scorpio", "Plant", "Crab"], "turnInterval": 2,
      "player": {"Speed": 4, "maxPosX": 2, "SpeedByLegsCount": [{"time": 0, "value": 20}, {"time": 4, "value": 40}]}})",
                                      "game.json");
  // The order matters from here: the monsters need LimbsInGame, the chunk decorator needs the
  // monsters, and the levels look up their chunks in the finished library.
  assets.monsters = ShippedMonsters(assets.settings.LimbsInGame);
  assets.chunks = ParseChunkLibrary(
      TestSupport::TrackChunks(
          !endJson.empty() ? endJson
                           : R"({"name": "E", "points": [[0,0,0],[0,0,20]], "PlayerEndPosition": {"position": [0,0,6]},
              "EnemyPosition": {"position": [0,0,9], "rotation": [0,180,0]}, "triggerCenter": [0,1,2],
              "items": [{"type": "wall", "position": [0,0,14], "value": 2},
                        {"type": "wall", "position": [0,0,16], "value": 3}]})",
          !straightsJson.empty() ? straightsJson : R"([{"name": "Plain", "points": [[0,0,0],[0,0,10]]},
              {"name": "Doors", "tag": "Door", "points": [[0,0,0],[0,0,10]]},
              {"name": "Coins", "tag": "LotsOfCollectibles", "points": [[0,0,0],[0,0,10]]}])"),
      "chunks.json", MakeChunkDecorator(assets.monsters));
  const std::string levels =
      !levelsJson.empty() ? levelsJson : R"({"ChunkList": ["Plain", "Doors", "Coins"], "Levels": [
      {"LevelName": "A", "RandomTargetLimbs": false, "targetLimbsTypes": "Plant", "fixedChunks": ["Plain"]},
      {"LevelName": "B", "RandomTargetLimbs": false, "targetLimbsTypes": "Crab", "fixedChunks": ["Doors", "Coins"]},
      {"LevelName": "C", "RandomTargetLimbs": false, "targetLimbsTypes": "Spider", "numberOfSpawnedChunk": 2,
       "RandomPoolDifficulties": [{"Difficulty": 1}]}]})";
  assets.catalogue = std::make_shared<LevelCollection>(ParseLevelCollection(levels, "levels.json", assets.chunks));
  return assets;
}

void GameFixture::Build(GameAssets assets, bool framework) {
  // Seeded before the scene exists, so random draws made while building repeat from run to run.
  Engine::Random::InitState(11);
  GameSceneOptions options;
  // Counts the start in either case. With `framework` false Ready is not reported here, and a test
  // can report it when it chooses.
  options.startFramework = [this, framework](MyGameManager& m) {
    ++frameworkStarts;
    frameworkStartFrame = Engine::Time::frameCount();
    if (framework) m.GameCoordinatorStatusChanged(ORV::PrototypeTemplate::GameCoordinatorInitializationStatus::Ready);
    return Engine::Connection{};
  };
  options.addFight = [this](Engine::GameObject& go) -> FightManager& {
    fight = &go.AddComponent<RecordingFight>();
    // Set as soon as the component exists, because the recorder writes through this pointer
    // without a null check.
    fight->journal = &journal;
    return *fight;
  };
  // With realEndScreen set no recorder is made, and endScreen stays null.
  if (!realEndScreen)
    options.addEndScreen = [this](Engine::GameObject& go) -> EndScreenBehaviour& {
      endScreen = &go.AddComponent<RecordingEndScreen>();
      endScreen->journal = &journal;
      return *endScreen;
    };
  {
    // The pool is made when the components wake, so its size is set before the scope closes.
    Engine::Scene::BuildScope scope(sim.scene());
    parts = BuildGameScene(sim.scene(), assets, options);
    realScreen = parts.registry->EndBehaviour.Get();
    coinFx = realScreen ? realScreen->CoinCollectFx.Get() : nullptr;
    if (coinFx) coinFx->ParticleCoint = coinPool;
  }
  fight->Enemy = parts.enemy;
}

std::string GameFixture::SaveFileText() const {
  auto text = Engine::Files::ReadAllText(sim.dataFolder() / "ZUT_MainDatas.data");
  return text ? *text : "";
}

// The drag moves right by 5% of the screen width, e.g. from 500 to 550 on a width of 1000.
bool GameFixture::RunToFinish(int maxFrames) {
  const float w = static_cast<float>(Engine::Screen::width());
  sim.Drag({w * 0.5f, 300}, {w * 0.55f, 300}, 5);
  return sim.RunUntil(
      [&] {
        // PreGame is excluded too, or the wait would end before the run had begun. Any other state
        // ends it, so a caller that needs a particular outcome checks the state afterwards.
        return parts.manager->state() != MyGameManager::GameState::Game &&
               parts.manager->state() != MyGameManager::GameState::PreGame;
      },
      maxFrames);
}

}  // namespace GameTests
