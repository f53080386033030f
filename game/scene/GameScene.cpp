#include "game/scene/GameScene.h"

#include <cctype>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineProjector.h"
#include "engine/text/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/flow/PlayerSpeed.h"
#include "game/scene/Placeholders.h"
#include "game/scene/SteeringBot.h"
#include "game/scene/Visuals.h"

namespace {

template <typename T>
T& AddDefault(Engine::GameObject& go) {
  return go.AddComponent<T>();
}

Engine::GameObject& Panel(Engine::Scene& scene, const char* name, Engine::Transform& parent) {
  Engine::GameObject& panel = scene.CreateGameObject(name, &parent);
  panel.AddComponent<Engine::RectTransform>().FillParent();
  return panel;
}

Engine::Text& Label(Engine::Scene& scene, const char* name, Engine::Transform& parent, glm::vec2 anchor,
                    glm::vec2 position, float size, Engine::TextAlignment alignment) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = {900, 120};
  auto& text = go.AddComponent<Engine::Text>();
  text.fontSize = size;
  text.alignment = alignment;
  return text;
}

// The family's icon among the interface sprites: "family_scorpio", ...
std::string FamilyIconSprite(LimbType family) {
  std::string name = "family_" + std::string(LimbTypeName(family));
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
  image.raycastTarget = false;
  return image;
}

// The HUD's pictures; without them the icons are drawn as plain coloured squares.
void LoadHudSprites(Engine::Scene& scene, const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::string error;
  if (!scene.runtime().Service<Engine::SpriteLibrary>().LoadFolder(folder, error))
    Engine::Log::Warning("HUD pictures not loaded, icons are drawn plain: " + error);
}

GameUIManager& BuildHud(Engine::Scene& scene, const GameAssets& assets) {
  LoadHudSprites(scene, assets.uiFolder);
  Engine::GameObject& canvasObject = scene.CreateGameObject("HUD");
  canvasObject.AddComponent<Engine::Canvas>();
  auto& hud = canvasObject.AddComponent<GameUIManager>();
  Engine::Transform& root = canvasObject.transform();

  Engine::GameObject& pre = Panel(scene, "UI_Pre_Game", root);
  Label(scene, "Hint", pre.transform(), {0.5f, 0.3f}, {0, 0}, 64, Engine::TextAlignment::MiddleCenter).text =
      "Drag to run";
  Engine::GameObject& game = Panel(scene, "UI_Game", root);
  hud.limbGoal = &Label(scene, "Goal", game.transform(), {0.5f, 0.92f}, {0, 0}, 56, Engine::TextAlignment::MiddleCenter);
  // Each counter has a coin beside it: left of this level's coins, right of the banked total.
  hud.currentCoins = &Label(scene, "Coins", game.transform(), {0.0f, 0.97f}, {570, 0}, 44, Engine::TextAlignment::MiddleLeft);
  Icon(scene, "CoinsIcon", game.transform(), {0.0f, 0.97f}, {75, 0}, 70, "coin");
  hud.TotalCoins = &Label(scene, "TotalCoins", root, {1.0f, 0.97f}, {-570, 0}, 44, Engine::TextAlignment::MiddleRight);
  Icon(scene, "TotalCoinsIcon", root, {1.0f, 0.97f}, {-75, 0}, 70, "coin");
  for (size_t i = 0; i < kAllLimbTypes.size(); ++i) {
    Engine::GameObject& icon = scene.CreateGameObject(std::string("Goal_") + std::string(LimbTypeName(kAllLimbTypes[i])),
                                                      &game.transform());
    auto& rect = icon.AddComponent<Engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.86f};
    rect.anchoredPosition = {(static_cast<float>(i) - 2.5f) * 110.0f, 0};
    rect.sizeDelta = {90, 90};
    auto& image = icon.AddComponent<Engine::Image>();
    image.color = FamilyColor(kAllLimbTypes[i]);
    image.sprite = FamilyIconSprite(kAllLimbTypes[i]);
    hud.LimbGoals.push_back({kAllLimbTypes[i], &image});
  }
  Engine::GameObject& end = Panel(scene, "UI_EndGame", root);
  Label(scene, "Fight", end.transform(), {0.5f, 0.8f}, {0, 0}, 72, Engine::TextAlignment::MiddleCenter).text = "Fight!";
  hud.UI_Pre_Game = &pre;
  hud.UI_Game = &game;
  hud.UI_EndGame = &end;
  end.SetActive(false);
  return hud;
}

}  // namespace

GameSceneParts BuildGameScene(Engine::Scene& scene, const GameAssets& assets, const GameSceneOptions& options) {
  Engine::Scene::BuildScope build(scene);
  GameSceneParts parts;
  const GameSettings& settings = assets.settings;

  Engine::GameObject& registryObject = scene.CreateGameObject("ReferenceManager");
  ReferenceManager& registry = registryObject.AddComponent<ReferenceManager>();
  parts.registry = &registry;

  // Track.
  Engine::GameObject& trackSplineObject = scene.CreateGameObject("TrackSpline");
  auto& trackSpline = trackSplineObject.AddComponent<Engine::Spline>();
  Engine::GameObject& trackObject = scene.CreateGameObject("Track");
  auto& assembler = trackObject.AddComponent<SplineChunkAssembler>();
  assembler.targetSpline = &trackSpline;
  assembler.tempSplinesContainer = &trackObject;
  assembler.LevelCollection = assets.catalogue;
  assembler.ChunkStart = assets.chunks.start;
  assembler.ChunkEnd = assets.chunks.end;
  assembler.ChunkTurnLeft = assets.chunks.turnLeft;
  assembler.ChunkRight = assets.chunks.turnRight;
  assembler.turnInterval = settings.turnInterval;
  parts.assembler = &assembler;

  // Player root.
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
  auto& body = playerObject.AddComponent<Engine::Rigidbody>();
  body.SetIsKinematic(true);
  Engine::GameObject& monsterObject = scene.CreateGameObject("Monster", &playerObject.transform());
  MonsterApearenceBehaviour& monster =
      options.addMonster ? options.addMonster(monsterObject) : AddDefault<PlaceholderMonster>(monsterObject);
  BodyManager& bodyManager = options.addBody ? options.addBody(monsterObject) : AddDefault<PlaceholderBody>(monsterObject);
  Engine::GameObject& monsterShape = BuildMonsterShape(scene, monsterObject.transform());
  if (auto* placeholder = dynamic_cast<PlaceholderBody*>(&bodyManager)) placeholder->shape = &monsterShape;
  auto& speed = playerObject.AddComponent<PlayerSpeed>();
  speed.SplineFollower = &follower;
  speed.MonsterApearence = &monster;
  speed.SpeedByLegsCount = settings.SpeedByLegsCount;
  character.MonsterApearenceBehaviour = &monster;
  character.Controller = &controller;
  character.BodyManager = &bodyManager;
  character.SplineProjector = &projector;
  character.SplineFollower = &follower;
  character.Collider = &collider;
  parts.player = &character;

  // Cameras: the run camera is live; the fight, win and lose cameras wait switched off and take over
  // by priority when the game manager turns them on.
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
  auto virtualCamera = [&](const Shot& shot) -> Engine::GameObject& {
    Engine::GameObject& go = scene.CreateGameObject(shot.name);
    auto& vcam = go.AddComponent<Engine::VirtualCamera>();
    vcam.Priority = shot.priority;
    vcam.SetFollow(&playerObject.transform());
    vcam.SetLookAt(&playerObject.transform());
    vcam.followOffset = shot.offset;
    vcam.followSpace = Engine::FollowSpace::TargetYaw;
    vcam.lookAtOffset = shot.lookAhead;
    vcam.positionDamping = 0.25f;
    vcam.rotationDamping = 0.25f;
    vcam.fieldOfView = shot.fov;
    return go;
  };
  Engine::GameObject& cameraGame = virtualCamera({"CameraGame", 10, {0, 7, -9}, {0, 0.5f, 5}, 60});
  Engine::GameObject& cameraFight = virtualCamera({"CameraFight", 20, {7, 4, 2}, {0, 1, 3}, 55});
  Engine::GameObject& cameraWin = virtualCamera({"CameraWin", 30, {-3, 9, -8}, {0, 0, 12}, 60});
  Engine::GameObject& cameraLose = virtualCamera({"CameraLose", 30, {2, 3, 6}, {0, 0.5f, 0}, 50});
  for (Engine::GameObject* off : {&cameraFight, &cameraWin, &cameraLose}) off->SetActive(false);

  // Interface and the parts still to come.
  GameUIManager& hud = BuildHud(scene, assets);
  parts.hud = &hud;
  Engine::GameObject& fightObject = scene.CreateGameObject("Fight");
  FightManager& fight = options.addFight ? options.addFight(fightObject) : AddDefault<PlaceholderFightManager>(fightObject);
  Engine::GameObject& endObject = scene.CreateGameObject("EndScreen");
  EndScreenBehaviour& endScreen =
      options.addEndScreen ? options.addEndScreen(endObject) : AddDefault<PlaceholderEndScreen>(endObject);

  // The game manager last, so that its start-up finds everything in place.
  Engine::GameObject& managerObject = scene.CreateGameObject("GameManager");
  auto& manager = managerObject.AddComponent<MyGameManager>();
  manager.LimbsInGame = settings.LimbsInGame;
  manager.startFramework = options.startFramework ? options.startFramework
                                                  : [](MyGameManager& m) {
    m.GameCoordinatorStatusChanged(ORV::PrototypeTemplate::GameCoordinatorInitializationStatus::Ready);
  };
  parts.manager = &manager;
  if (options.bot) managerObject.AddComponent<SteeringBot>();

  registry.MyGameManager = &manager;
  registry.EndBehaviour = &endScreen;
  registry.SplineChunkAssembler = &assembler;
  registry.GameUIManager = &hud;
  registry.FightManager = &fight;
  registry.Player = &character;
  registry._mainCamera = &mainCamera;
  registry._setupCameraGame = &cameraGame;
  registry.SetupCameraFight = &cameraFight;
  registry._wetupCameraWin = &cameraWin;
  registry._wetupCameraLose = &cameraLose;
  return parts;
}
