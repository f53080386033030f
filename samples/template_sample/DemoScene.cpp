/*
 * Builds the sample's scene in code and returns pointers to its main parts. The bootstrap comes
 * first, then light, ground and cameras, then the managers, pool templates and windows, and last
 * the links that let DemoGraph hand the managers out. No level logic runs here: the flow manager's
 * Start does the initialising later and relies on these links and templates being set.
 */
#include "samples/template_sample/DemoScene.h"

#include <memory>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/console/DebugConsoleOverlay.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "samples/template_sample/DemoBot.h"
#include "samples/template_sample/DemoCameraManager.h"
#include "samples/template_sample/DemoCube.h"
#include "samples/template_sample/DemoCubePointer.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoGameManager.h"
#include "samples/template_sample/DemoGraph.h"
#include "samples/template_sample/DemoPoolManager.h"
#include "samples/template_sample/DemoUIManager.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "template/ui/WindowFactory.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

using Engine::Color;

// Green and red mark right and wrong throughout: the cubes' materials and the win and lose windows
// share them.
constexpr Color kGreen{0.30f, 0.80f, 0.35f, 1.0f};
constexpr Color kRed{0.90f, 0.22f, 0.20f, 1.0f};
constexpr Color kGold{1.0f, 0.80f, 0.20f, 1.0f};

Engine::Prefab CubeTemplate(std::shared_ptr<const Engine::Material> green,
                            std::shared_ptr<const Engine::Material> red) {
  // The lambda runs once per cube the pool has to make. It holds its own shared pointers, so the
  // two materials live as long as the template and are shared by the cubes made from it.
  return Engine::Prefab{"DemoCube", [green, red](Engine::Scene& scene, Engine::Transform* parent) {
                          Engine::GameObject& cube =
                              Engine::CreatePrimitive(scene, Engine::PrimitiveType::Box, "DemoCube", green, parent);
                          // The pointer finds a cube by casting a ray at colliders; without this
                          // one, presses would pass through.
                          cube.AddComponent<Engine::BoxCollider>();
                          auto& demo = cube.AddComponent<DemoCube>();
                          // The cube is made green, but its look is settled by DemoCube::Init,
                          // which picks one of these two materials through _rend each time the
                          // cube is used.
                          demo._greenMat = green;
                          demo._redMat = red;
                          demo._rend = cube.GetComponent<Engine::MeshRenderer>();
                          return &cube;
                        }};
}

Engine::Prefab ExplosionTemplate() {
  return Engine::Prefab{"ExplosionFX", [](Engine::Scene& scene, Engine::Transform* parent) {
                          Engine::GameObject& go = scene.CreateGameObject("ExplosionFX", parent);
                          auto& effect = go.AddComponent<Engine::ParticleEffect>();
                          // PlayExplosion returns the effect to its pool after this duration. At
                          // 0.6 it outlasts the particles' lifetime of 0.5, so shortening it below
                          // that could cut a burst off.
                          effect.duration = 0.6f;
                          effect.burstCount = 40;
                          effect.lifetime = 0.5f;
                          effect.startSpeed = 4.0f;
                          effect.startSize = 0.18f;
                          effect.gravity = 3.0f;
                          effect.colour = kGold;
                          return &go;
                        }};
}

}  // namespace

DemoSceneParts BuildDemoScene(Engine::Scene& scene, const DemoSceneOptions& options) {
  DemoSceneParts parts;
  parts.templateGraph = &TemplateStartup::CreateBootstrap(scene);
  // Stays open until the function returns, so it covers everything created below but not the
  // bootstrap above.
  Engine::Scene::BuildScope build(scene);

  Engine::GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().LookAt(glm::vec3(-0.35f, -0.8f, 0.5f));
  sun.AddComponent<Engine::DirectionalLight>();
  Engine::GameObject& ground =
      Engine::CreatePrimitive(scene, Engine::PrimitiveType::Plane, "Ground", Color(0.32f, 0.36f, 0.44f, 1.0f));
  ground.transform().SetLocalScale({3.0f, 1.0f, 3.0f});

  Engine::GameObject& cameraObject = scene.CreateGameObject("MainCamera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<Engine::Camera>();
  camera.backgroundColor = {0.55f, 0.70f, 0.90f, 1.0f};
  cameraObject.AddComponent<Engine::CameraBrain>().defaultBlend = 0.4f;
  cameraObject.AddComponent<DemoCubePointer>();
  parts.mainCamera = &camera;
  // Makes a virtual camera aimed at (0, 0.5, 0), the middle cube's place. Both shots share this
  // target, so the row stays centred when the view moves from one to the other.
  auto shot = [&](const char* name, int priority, glm::vec3 position, float fov) -> Engine::GameObject& {
    Engine::GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.transform().LookAt({0.0f, 0.5f, 0.0f});
    auto& vcam = go.AddComponent<Engine::VirtualCamera>();
    vcam.Priority = priority;
    vcam.fieldOfView = fov;
    return go;
  };
  Engine::GameObject& wide = shot("CameraDefault", 10, {0.0f, 11.0f, -13.0f}, 50.0f);
  // The real camera starts in the wide shot's pose and field of view, so the first frame already
  // shows the whole row.
  cameraObject.transform().SetPositionAndRotation(wide.transform().position(), wide.transform().rotation());
  camera.fieldOfView = 50.0f;
  // Both shots use a field of view of 50, so the zoom comes from distance alone: about 16.7 units
  // from the target in the wide shot, about 9.7 here.
  Engine::GameObject& zoom = shot("CameraZoom", 20, {0.0f, 6.0f, -8.0f}, 50.0f);
  // Its priority of 20 beats the wide shot's 10, so it has to start inactive or the scene would
  // open zoomed in.
  zoom.SetActive(false);

  Engine::GameObject& managers = scene.CreateGameObject("DemoGraph");
  auto& graph = managers.AddComponent<DemoGraph>();
  auto& flow = managers.AddComponent<DemoFlowManager>();
  // Set before the flow starts, because Start reads it once; an empty id makes Start use the
  // installed deployment settings.
  flow.iosStoreId = options.iosStoreId;
  auto& game = managers.AddComponent<DemoGameManager>();
  auto& ui = managers.AddComponent<DemoUIManager>();
  auto& cameras = managers.AddComponent<DemoCameraManager>();
  cameras._zoomCamera = &zoom;
  // The pools get an object of their own under the managers, which keeps pooled cubes and effects
  // grouped there. DemoGraph keeps its object across scene loads, and this child goes with it.
  Engine::GameObject& poolObject = scene.CreateGameObject("DemoPools", &managers.transform());
  auto& pools = poolObject.AddComponent<DemoPoolManager>();
  // Both templates must be in place before DemoPoolManager::Init, which the flow's Start calls to
  // make the pools.
  pools._demoCubeTemplate = CubeTemplate(Engine::Material::Plain(kGreen), Engine::Material::Plain(kRed));
  pools._explosionFXTemplate = ExplosionTemplate();

  ui._currencyWindow = &WindowFactory::CreateCurrencyWindow(scene);
  ui._tutoWindow = &WindowFactory::CreateTutoWindow(scene, "Tap the green cubes, not the red one");
  ui._levelWindow = &WindowFactory::CreateLevelWindow(scene);
  ui._winWindow = &WindowFactory::CreateWinWindow(scene, {"Well done!", "Next", kGreen});
  ui._loseWindow = &WindowFactory::CreateLoseWindow(scene, {"Wrong cube", "Retry", kRed});

  // DemoGraph's accessors return these links and raise an error when one is missing, and the
  // flow's Start uses them straight after the graph's Init.
  graph._demoFlowManager = &flow;
  graph._demoGameManager = &game;
  graph._demoUIManager = &ui;
  graph._demoCameraManager = &cameras;
  graph._demoPoolManager = &pools;
  parts.graph = &graph;
  parts.flow = &flow;
  parts.game = &game;
  parts.ui = &ui;
  parts.pools = &pools;
  parts.cameras = &cameras;
  // The back-quote key shows the debug console: a "Cube Clic" row per cube on the board.
  parts.console = &scene.CreateGameObject("DebugConsole").AddComponent<Engine::DebugConsoleOverlay>();
  // Without the option, parts.bot stays null, so callers must check it before use.
  if (options.bot) parts.bot = &managers.AddComponent<DemoBot>();
  return parts;
}

}  // namespace ORV::PrototypeTemplate::Demo
