#include "game/scene/GameScene.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineProjector.h"
#include "engine/text/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/bots/FightBot.h"
#include "game/bots/SteeringBot.h"
#include "game/flow/PlayerSpeed.h"
#include "game/scene/FightBuilder.h"
#include "game/scene/FinishBuilder.h"
#include "game/scene/Visuals.h"

namespace {

// Returns the object rather than its rect, because a panel is shown or hidden as a whole through
// SetActive, which takes its labels and icons with it.
Engine::GameObject& Panel(Engine::Scene& scene, const char* name, Engine::Transform& parent) {
  Engine::GameObject& panel = scene.CreateGameObject(name, &parent);
  panel.AddComponent<Engine::RectTransform>().FillParent();
  return panel;
}

Engine::Text& Label(Engine::Scene& scene, const char* name, Engine::Transform& parent, glm::vec2 anchor,
                    glm::vec2 position, float size, Engine::TextAlignment alignment, glm::vec2 box = {900, 120}) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = box;
  // A label hugs its side of the box: left-aligned text grows rightwards from its position, and so on.
  if (alignment == Engine::TextAlignment::MiddleLeft) rect.pivot = {0.0f, 0.5f};
  if (alignment == Engine::TextAlignment::MiddleRight) rect.pivot = {1.0f, 0.5f};
  auto& text = go.AddComponent<Engine::Text>();
  text.fontSize = size;
  text.alignment = alignment;
  return text;
}

// The gauge: a bar across the top of the in-game panel with a marker at the end of its fill.
SuccessGaugeBehaviour& BuildGauge(Engine::Scene& scene, Engine::Transform& panel) {
  Engine::GameObject& bg = scene.CreateGameObject("GaugeBG", &panel);
  auto& bgRect = bg.AddComponent<Engine::RectTransform>();
  // Under the goal.
  bgRect.anchorMin = bgRect.anchorMax = {0.5f, 1.0f};
  bgRect.pivot = {0.0f, 0.5f};
  bgRect.anchoredPosition = {-310, -398};
  bgRect.sizeDelta = {620, 40};
  bg.AddComponent<Engine::Image>().color = {0.1f, 0.1f, 0.12f, 0.6f};
  Engine::GameObject& fill = scene.CreateGameObject("Gauge", &bg.transform());
  fill.AddComponent<Engine::RectTransform>().FillParent();
  auto& fillImage = fill.AddComponent<Engine::Image>();
  fillImage.type = Engine::ImageType::Filled;
  fillImage.fillMethod = Engine::FillMethod::Horizontal;
  fillImage.color = {0.35f, 0.9f, 0.35f, 1};
  Engine::GameObject& top = scene.CreateGameObject("Top", &bg.transform());
  auto& topRect = top.AddComponent<Engine::RectTransform>();
  topRect.anchorMin = topRect.anchorMax = {0.0f, 0.5f};
  topRect.sizeDelta = {14, 64};
  top.AddComponent<Engine::Image>().color = {1, 1, 1, 1};
  auto& gauge = bg.AddComponent<SuccessGaugeBehaviour>();
  gauge.GaugeBG = &bgRect;
  gauge.Gauge = &fillImage;
  gauge.Top = &topRect;
  // Named above its left end: the marker runs past either end of the bar when the match does.
  Label(scene, "GaugeLabel", panel, {0.5f, 1.0f}, {-310, -362}, 28, Engine::TextAlignment::MiddleLeft, {300, 34}).text =
      "Goal match";
  return gauge;
}

// The family's icon among the interface sprites: "family_scorpio", ...
std::string FamilyIconSprite(LimbType family) {
  std::string name = "family_" + std::string(LimbTypeName(family));
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and a plain char may be negative.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// A picture of the HUD, pinned at `anchor`.
Engine::Image& Icon(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, glm::vec2 anchor,
                    glm::vec2 position, float size, const char* sprite) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = {size, size};
  auto& image = go.AddComponent<Engine::Image>();
  image.sprite = sprite;
  // Keeps the picture from catching pointer hits, since it is only there to be looked at.
  image.raycastTarget = false;
  return image;
}

// The HUD's pictures; without them the icons are drawn as plain coloured squares.
void LoadHudSprites(Engine::Scene& scene, const std::filesystem::path& folder) {
  // Having no folder is a valid setup and passes silently. A folder that fails to load only logs a
  // warning, so the scene is built in either case.
  if (folder.empty()) return;
  std::string error;
  if (!scene.runtime().Service<Engine::SpriteLibrary>().LoadFolder(folder, error))
    Engine::Log::Warning("HUD pictures not loaded, icons are drawn plain: " + error);
}

// The HUD is laid out in canvas units on a square reference of 1080 matched to the screen's shorter
// side (the game manager's HUD keeps the match), so what is placed from the top edge and within 540
// of the centre fits a portrait phone and a landscape window alike.
GameUIManager& BuildHud(Engine::Scene& scene, const GameAssets& assets) {
  LoadHudSprites(scene, assets.uiFolder);
  const MonsterSettings& monsters = *assets.monsters;
  Engine::GameObject& canvasObject = scene.CreateGameObject("HUD");
  auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
  canvas.referenceResolution = {1080.0f, 1080.0f};
  auto& hud = canvasObject.AddComponent<GameUIManager>();
  hud.Canvas = &canvas;
  Engine::Transform& root = canvasObject.transform();
  using Align = Engine::TextAlignment;
  const glm::vec2 topLeft{0.0f, 1.0f}, top{0.5f, 1.0f}, topRight{1.0f, 1.0f};

  Engine::GameObject& pre = Panel(scene, "UI_Pre_Game", root);
  // The waiting screen: the level in the middle, the drag shown low, under the monster's feet.
  hud.levelBanner =
      &Label(scene, "LevelBanner", pre.transform(), {0.5f, 0.5f}, {0, 20}, 96, Align::MiddleCenter, {1000, 120});
  hud.levelBannerName =
      &Label(scene, "LevelBannerName", pre.transform(), {0.5f, 0.5f}, {0, -75}, 56, Align::MiddleCenter, {1000, 80});
  Label(scene, "Hint", pre.transform(), {0.5f, 0.0f}, {0, 110}, 64, Align::MiddleCenter, {700, 90}).text =
      "Drag to run";
  hud.tutorialHand = Icon(scene, "TutorialHand", pre.transform(), {0.5f, 0.0f}, {0, 215}, 120, "hand")
                         .gameObject()
                         .GetComponent<Engine::RectTransform>();

  Engine::GameObject& game = Panel(scene, "UI_Game", root);
  // This level's coins, top left: one coin, "this level" under the count.
  Icon(scene, "CoinsIcon", game.transform(), topLeft, {70, -70}, 80, "coin");
  hud.currentCoins = &Label(scene, "Coins", game.transform(), topLeft, {125, -70}, 48, Align::MiddleLeft, {330, 70});
  Label(scene, "CoinsLabel", game.transform(), topLeft, {125, -122}, 28, Align::MiddleLeft, {330, 40}).text =
      "this level";
  // The banked total, top right and on every screen: a pile of coins, "coins banked" under it.
  Engine::GameObject& pile = scene.CreateGameObject("TotalCoinsPile", &root);
  auto& pileRect = pile.AddComponent<Engine::RectTransform>();
  pileRect.anchorMin = pileRect.anchorMax = topRight;
  pileRect.anchoredPosition = {-80, -62};
  pileRect.sizeDelta = {80, 80};
  for (glm::vec2 at : {glm::vec2{-22, -26}, glm::vec2{22, -26}})
    Icon(scene, "TotalCoinsUnder", pile.transform(), {0.5f, 0.5f}, at, 64, "coin").color = {0.85f, 0.75f, 0.5f, 1};
  Icon(scene, "TotalCoinsIcon", pile.transform(), {0.5f, 0.5f}, {0, 0}, 80, "coin");
  hud.TotalCoins = &Label(scene, "TotalCoins", root, topRight, {-150, -70}, 48, Align::MiddleRight, {300, 70});
  Label(scene, "TotalCoinsLabel", root, topRight, {-150, -122}, 28, Align::MiddleRight, {300, 40}).text =
      "coins banked";
  // The level, then the goal: the good family's icon and its name together, centred; then the gauge.
  hud.levelTitle = &Label(scene, "LevelTitle", game.transform(), top, {0, -180}, 44, Align::MiddleCenter, {1000, 60});
  hud.limbGoal = &Label(scene, "Goal", game.transform(), top, {0, -265}, 52, Align::MiddleLeft, {600, 80});
  Label(scene, "GoalIconLabel", game.transform(), top, {0, -322}, 28, Align::MiddleCenter, {700, 40}).text =
      "grow limbs of this colour";
  for (LimbType family : kAllLimbTypes) {
    Engine::Image& image = Icon(scene, std::string("Goal_") + std::string(LimbTypeName(family)), game.transform(), top,
                                {0, -265}, 84, FamilyIconSprite(family).c_str());
    auto look = monsters.families.find(family);
    image.color = look != monsters.families.end() ? look->second.colour : Engine::Color(0.5f, 0.5f, 0.5f, 1);
    hud.LimbGoals.push_back({family, &image});
  }
  Engine::GameObject& end = Panel(scene, "UI_EndGame", root);
  Label(scene, "Fight", end.transform(), {0.5f, 0.8f}, {0, 0}, 72, Align::MiddleCenter).text = "Fight!";
  hud.UI_Pre_Game = &pre;
  hud.UI_Game = &game;
  hud.UI_EndGame = &end;
  end.SetActive(false);
  return hud;
}

// Both pointers refer to components in the scene and own nothing. BuildTrack always sets both, so
// its caller may dereference them unchecked.
struct TrackParts {
  Engine::Spline* spline = nullptr;
  SplineChunkAssembler* assembler = nullptr;
};

// Wires the assembler to the spline and the designer data but lays no level. The spline gets no
// points here; what matters is that the assembler, the player's follower and the projector all
// share this one object.
TrackParts BuildTrack(Engine::Scene& scene, const GameAssets& assets) {
  Engine::GameObject& trackSplineObject = scene.CreateGameObject("TrackSpline");
  auto& trackSpline = trackSplineObject.AddComponent<Engine::Spline>();
  Engine::GameObject& trackObject = scene.CreateGameObject("Track");
  auto& assembler = trackObject.AddComponent<SplineChunkAssembler>();
  assembler.targetSpline = &trackSpline;
  // The assembler's own object doubles as the parent for its temporary splines.
  assembler.tempSplinesContainer = &trackObject;
  assembler.LevelCollection = assets.catalogue;
  assembler.ChunkStart = assets.chunks.start;
  assembler.ChunkEnd = assets.chunks.end;
  assembler.ChunkTurnLeft = assets.chunks.turnLeft;
  assembler.ChunkRight = assets.chunks.turnRight;
  assembler.turnInterval = assets.settings.turnInterval;
  return {&trackSpline, &assembler};
}

// The families every monster needs skins and bodies for, each once, in the order of play.
std::vector<LimbType> FamiliesInPlay(const GameSettings& settings) {
  std::vector<LimbType> families;
  // The first occurrence decides the place: A, B, A, C gives A, B, C. The linear search is enough
  // for a list this short.
  for (LimbType f : settings.LimbsInGame)
    if (std::find(families.begin(), families.end(), f) == families.end()) families.push_back(f);
  return families;
}

// The player's root: follower and projector on the track, steering, speed, the trigger collider that
// meets pickups and doors, and the monster on a child.
Character& BuildPlayer(Engine::Scene& scene, const GameAssets& assets, Engine::Spline& trackSpline,
                       GameSceneParts& parts) {
  const GameSettings& settings = assets.settings;
  Engine::GameObject& playerObject = scene.CreateGameObject("Player");
  playerObject.SetTag("Player");
  auto& character = playerObject.AddComponent<Character>();
  auto& follower = playerObject.AddComponent<Engine::SplineFollower>();
  follower.spline = &trackSpline;
  follower.followSpeed = settings.SpeedByLegsCount.Evaluate(0);
  follower.SetEnabled(false);  // runs from the first drag on
  auto& projector = playerObject.AddComponent<Engine::SplineProjector>();
  projector.spline = &trackSpline;
  projector.SetEnabled(false);  // asked for a projection when a level is prepared
  auto& controller = playerObject.AddComponent<PlayerController>();
  controller.Speed = settings.steeringSpeed;
  controller.maxPosX = settings.maxPosX;
  controller.SplineFollower = &follower;
  auto& collider = playerObject.AddComponent<Engine::SphereCollider>();
  collider.SetRadius(0.6f);
  collider.SetCenter({0, 0.6f, 0});
  collider.SetIsTrigger(true);
  // It looks for coins, doors, pickups, blocks and the finish, never for the ground it runs on.
  collider.SetMeetsStatic(false);
  auto& body = playerObject.AddComponent<Engine::Rigidbody>();
  body.SetIsKinematic(true);
  Engine::GameObject& monsterObject = scene.CreateGameObject("Monster", &playerObject.transform());
  parts.monster =
      BuildMonster(scene, monsterObject, *assets.monsters, assets.monsters->player, FamiliesInPlay(settings));
  auto& speed = playerObject.AddComponent<PlayerSpeed>();
  speed.SplineFollower = &follower;
  speed.MonsterApearence = parts.monster.monster;
  speed.SpeedByLegsCount = settings.SpeedByLegsCount;
  character.MonsterApearenceBehaviour = parts.monster.monster;
  character.Controller = &controller;
  character.BodyManager = parts.monster.body;
  character.SplineProjector = &projector;
  character.SplineFollower = &follower;
  character.Collider = &collider;
  return character;
}

// The enemy: a dynamic body standing on the finish area's floor, upright, tagged "Enemy" for the
// walls; its look is drawn from the bad families at every level reset.
RandomMonsterGenerator& BuildEnemy(Engine::Scene& scene, const GameAssets& assets, GameSceneParts& parts) {
  Engine::GameObject& root = scene.CreateGameObject("Enemy");
  root.SetTag("Enemy");
  parts.enemyMonster =
      BuildMonster(scene, root, *assets.monsters, assets.monsters->enemy, FamiliesInPlay(assets.settings));
  auto& capsule = root.AddComponent<Engine::CapsuleCollider>();
  capsule.SetRadius(0.45f);
  capsule.SetHeight(1.1f);
  capsule.SetCenter({0, 0.55f, 0});
  auto& body = root.AddComponent<Engine::Rigidbody>();
  body.SetMass(5.0f);
  body.SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
  body.SetDrag(0.5f);
  auto& generator = root.AddComponent<RandomMonsterGenerator>();
  generator.MonsterApearenceBehaviour = parts.enemyMonster.monster;
  generator.target = &root;
  generator.BodyManager = parts.enemyMonster.body;
  generator.Rigidbody = &body;
  generator.Stepper = parts.enemyMonster.stepper;
  generator.enemySpot = []() -> Engine::GameObject* {
    SplineChunkAssembler* assembler = ReferenceManager::splineChunkAssembler();
    return assembler && assembler->EndChunk ? assembler->EndChunk->EnemyPosition.Get() : nullptr;
  };
  return generator;
}

// Holds game objects rather than camera components, since the shots are switched by activating and
// deactivating whole objects.
struct CameraParts {
  Engine::GameObject* main = nullptr;
  Engine::GameObject* game = nullptr;
  Engine::GameObject* fight = nullptr;
  Engine::GameObject* win = nullptr;
  Engine::GameObject* lose = nullptr;
};

// The run camera is live; the fight, win and lose cameras wait switched off and take over by
// priority when the game manager turns them on. The win camera follows the flung enemy along the
// walls (`wallRun`), the others the player.
CameraParts BuildCameras(Engine::Scene& scene, Engine::Transform& player, Engine::Transform& wallRun) {
  Engine::GameObject& mainCamera = scene.CreateGameObject("MainCamera");
  mainCamera.SetTag("MainCamera");
  auto& camera = mainCamera.AddComponent<Engine::Camera>();
  camera.backgroundColor = {0.55f, 0.78f, 0.95f, 1.0f};
  mainCamera.AddComponent<Engine::CameraBrain>().defaultBlend = 0.6f;
  struct Shot {
    const char* name;
    int priority;
    glm::vec3 offset;
    glm::vec3 lookAhead;
    float fov;
  };
  auto virtualCamera = [&](const Shot& shot, Engine::Transform& target) -> Engine::GameObject& {
    Engine::GameObject& go = scene.CreateGameObject(shot.name);
    auto& vcam = go.AddComponent<Engine::VirtualCamera>();
    vcam.Priority = shot.priority;
    vcam.SetFollow(&target);
    // The camera's look-at offset is a world offset; the point looked at rides with the player
    // instead, so "ahead" stays ahead after the track turns.
    Engine::GameObject& look = scene.CreateGameObject(std::string(shot.name) + "LookAt", &target);
    look.transform().SetLocalPosition(shot.lookAhead);
    vcam.SetLookAt(&look.transform());
    vcam.followOffset = shot.offset;
    vcam.followSpace = Engine::FollowSpace::TargetYaw;
    vcam.positionDamping = 0.25f;
    vcam.rotationDamping = 0.25f;
    vcam.fieldOfView = shot.fov;
    return go;
  };
  CameraParts cameras;
  cameras.main = &mainCamera;
  cameras.game = &virtualCamera({"CameraGame", 10, {0, 7, -9}, {0, 0.5f, 5}, 60}, player);
  cameras.fight = &virtualCamera({"CameraFight", 20, {7, 4, 2}, {0, 1, 3}, 55}, player);
  // The wall run: beside and behind the flung enemy, the walls ahead of it in the shot.
  cameras.win = &virtualCamera({"CameraWin", 30, {-6, 7, -13}, {0, 1, 4}, 60}, wallRun);
  cameras.lose = &virtualCamera({"CameraLose", 30, {2, 3, 6}, {0, 0.5f, 0}, 50}, player);
  for (Engine::GameObject* off : {cameras.fight, cameras.win, cameras.lose}) off->SetActive(false);
  return cameras;
}

MyGameManager& BuildManager(Engine::Scene& scene, const GameAssets& assets, const GameSceneOptions& options) {
  Engine::GameObject& managerObject = scene.CreateGameObject("GameManager");
  auto& manager = managerObject.AddComponent<MyGameManager>();
  // The manager receives the list as it stands, repeats included, unlike the monster builders,
  // which get each family once.
  manager.LimbsInGame = assets.settings.LimbsInGame;
  // An empty function selects the built-in start, which reports readiness at once and returns an
  // empty connection because there is nothing to subscribe to.
  manager.startFramework = options.startFramework ? options.startFramework : [](MyGameManager& m) {
    m.GameCoordinatorStatusChanged(ORV::PrototypeTemplate::GameCoordinatorInitializationStatus::Ready);
    return Engine::Connection{};
  };
  // Both bots sit on the manager's object and are added together: one for the run, one for the
  // fight.
  if (options.bot) {
    managerObject.AddComponent<SteeringBot>();
    managerObject.AddComponent<FightBot>();
  }
  return manager;
}

}  // namespace

GameSceneParts BuildGameScene(Engine::Scene& scene, const GameAssets& assets, const GameSceneOptions& options) {
  Engine::Scene::BuildScope build(scene);
  GameSceneParts parts;
  ReferenceManager& registry = scene.CreateGameObject("ReferenceManager").AddComponent<ReferenceManager>();
  parts.registry = &registry;
  const TrackParts track = BuildTrack(scene, assets);
  parts.assembler = track.assembler;
  parts.player = &BuildPlayer(scene, assets, *track.spline, parts);
  AddBlobShadow(scene, parts.player->transform(), {0, 0.01f, 0}, {1.9f, 1.9f});
  BuildSurroundings(scene, parts.player->transform());
  parts.enemy = &BuildEnemy(scene, assets, parts);
  Engine::GameObject& wallRun = scene.CreateGameObject("WallRunFocus");
  auto& focus = wallRun.AddComponent<WallRunFocus>();
  focus.Enemy = &parts.enemy->gameObject();
  focus.Track = parts.assembler;
  const CameraParts cameras = BuildCameras(scene, parts.player->transform(), wallRun.transform());
  parts.hud = &BuildHud(scene, assets);
  parts.gauge = &BuildGauge(scene, parts.hud->UI_Game->transform());

  FightManager& fight = BuildFight(
      scene, assets.fight, {parts.player, parts.monster, parts.enemy, parts.enemyMonster, parts.hud, cameras.fight},
      options.addFight);
  EndScreenBehaviour& endScreen = BuildEndScreen(scene, parts, options.bot, options.addEndScreen);
  // The game manager last, so that its start-up finds everything in place.
  parts.manager = &BuildManager(scene, assets, options);

  registry.MyGameManager = parts.manager;
  registry.EndBehaviour = &endScreen;
  registry.SplineChunkAssembler = parts.assembler;
  registry.GameUIManager = parts.hud;
  registry.FightManager = &fight;
  registry.Player = parts.player;
  registry._mainCamera = cameras.main;
  registry._setupCameraGame = cameras.game;
  registry.SetupCameraFight = cameras.fight;
  registry._wetupCameraWin = cameras.win;
  registry._wetupCameraLose = cameras.lose;
  registry.SuccessGaugeBehaviour = parts.gauge;
  return parts;
}
