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
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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
#include "template/ui/CurrencyUI.h"
#include "template/ui/DisplayUI.h"
#include "template/ui/LevelProgressUI.h"
#include "template/ui/ProgressBarUI.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

using Engine::Color;

constexpr Color kPanel{0.12f, 0.14f, 0.22f, 0.92f};
constexpr Color kGreen{0.30f, 0.80f, 0.35f, 1.0f};
constexpr Color kRed{0.90f, 0.22f, 0.20f, 1.0f};
constexpr Color kGold{1.0f, 0.80f, 0.20f, 1.0f};

Engine::RectTransform& AddRect(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                               glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.sizeDelta = size;
  rect.anchoredPosition = position;
  return rect;
}

Engine::Text& AddLabel(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, glm::vec2 size,
                       float fontSize, const std::string& text = {}) {
  auto& label = AddRect(scene, name, parent, {0.5f, 0.5f}, size).gameObject().AddComponent<Engine::Text>();
  label.fontSize = fontSize;
  label.alignment = Engine::TextAlignment::MiddleCenter;
  label.text = text;
  // Labels never catch the pointer: only panels and buttons keep taps off the cubes.
  label.raycastTarget = false;
  return label;
}

template <typename W>
W& AddWindow(Engine::Scene& scene, const std::string& name, int sortingOrder) {
  Engine::GameObject& go = scene.CreateGameObject(name);
  auto& canvas = go.AddComponent<Engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  auto& group = go.AddComponent<Engine::CanvasGroup>();
  auto& window = go.AddComponent<W>();
  window._canvas = &canvas;
  window._canvasGroup = &group;
  return window;
}

::DisplayUI& AddDisplay(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, glm::vec2 anchor) {
  Engine::RectTransform& rect = AddRect(scene, name, parent, anchor, {140, 90});
  auto& text = rect.gameObject().AddComponent<Engine::Text>();
  text.fontSize = 44;
  text.alignment = Engine::TextAlignment::MiddleCenter;
  text.raycastTarget = false;
  auto& display = rect.gameObject().AddComponent<::DisplayUI>();
  display._rect = &rect;
  display._displayText = &text;
  return display;
}

CurrencyWindow& AddCurrencyWindow(Engine::Scene& scene) {
  auto& window = AddWindow<CurrencyWindow>(scene, "CurrencyWindow", 1);
  // The window slides the counter's X to 0: the pivot at its top right keeps it on the screen.
  Engine::RectTransform& rect = AddRect(scene, "Counter", window.transform(), {1, 1}, {300, 100}, {0, -200});
  rect.pivot = {1, 1};
  auto& back = rect.gameObject().AddComponent<Engine::Image>();
  back.color = kPanel;
  back.raycastTarget = false;
  auto& ui = rect.gameObject().AddComponent<CurrencyUI>();
  ui._rect = &rect;
  ui._text = &AddLabel(scene, "CounterText", rect.transform(), {280, 90}, 48);
  ui._text->color = kGold;
  window._currencyUI = &ui;
  return window;
}

LevelWindow& AddLevelWindow(Engine::Scene& scene) {
  auto& window = AddWindow<LevelWindow>(scene, "LevelWindow", 1);
  // The window slides the bar's Y to 0: the pivot at its top keeps it below the screen's edge.
  Engine::RectTransform& rect = AddRect(scene, "LevelBar", window.transform(), {0.5f, 1}, {800, 150});
  rect.pivot = {0.5f, 1};
  auto& ui = rect.gameObject().AddComponent<LevelProgressUI>();
  ui._rect = &rect;
  ui._currentLevelText = &AddDisplay(scene, "Current", rect.transform(), {0.0f, 0.5f});
  ui._nextLevelText = &AddDisplay(scene, "Next", rect.transform(), {1.0f, 0.5f});
  Engine::RectTransform& barRect = AddRect(scene, "Bar", rect.transform(), {0.5f, 0.5f}, {560, 50});
  auto& bar = barRect.gameObject().AddComponent<ProgressBarUI>();
  bar._rect = &barRect;
  auto image = [&](const char* part, Color color) {
    Engine::RectTransform& r = AddRect(scene, std::string("Bar") + part, barRect.transform(), {0, 0}, {0, 0});
    r.FillParent();
    auto& img = r.gameObject().AddComponent<Engine::Image>();
    img.type = Engine::ImageType::Filled;
    img.color = color;
    img.raycastTarget = false;
    return &img;
  };
  bar._transparentImageEmpty = image("TransparentEmpty", {1, 1, 1, 0.25f});
  bar._transparentImageEmpty->fillOrigin = Engine::FillOrigin::End;
  bar._transparentImageFill = image("TransparentFill", {1, 1, 1, 0.5f});
  bar._progressionImage = image("Fill", kGreen);
  bar._progressionText = &AddLabel(scene, "BarPercent", barRect.transform(), {200, 50}, 34);
  ui._progressBar = &bar;
  window._levelProgressUI = &ui;
  return window;
}

TutoWindow& AddTutoWindow(Engine::Scene& scene) {
  auto& window = AddWindow<TutoWindow>(scene, "TutoWindow", 1);
  Engine::RectTransform& hint = AddRect(scene, "Hint", window.transform(), {0.5f, 0.25f}, {900, 120});
  auto& back = hint.gameObject().AddComponent<Engine::Image>();
  back.color = kPanel;
  back.raycastTarget = false;
  AddLabel(scene, "HintText", hint.transform(), {880, 110}, 44, "Tap the green cubes, not the red one");
  return window;
}

// An end window: a backdrop over the whole screen (it keeps taps off the cubes while shown), a panel, a title and a
// button that closes the window.
template <typename W>
W& AddEndWindow(Engine::Scene& scene, const char* name, const char* title, const char* buttonText, Color accent,
                Engine::Ref<Engine::RectTransform> W::*panelField, Engine::Ref<ButtonUI> W::*buttonField) {
  auto& window = AddWindow<W>(scene, name, 2);
  Engine::RectTransform& backdrop = AddRect(scene, std::string(name) + "Backdrop", window.transform(), {0, 0}, {0, 0});
  backdrop.FillParent();
  backdrop.gameObject().AddComponent<Engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.35f};
  Engine::RectTransform& panel =
      AddRect(scene, std::string(name) + "Panel", window.transform(), {0.5f, 0.5f}, {900, 1100});
  panel.gameObject().AddComponent<Engine::Image>().color = kPanel;
  auto& heading = AddLabel(scene, std::string(name) + "Title", panel.transform(), {800, 200}, 110, title);
  heading.color = accent;
  heading.gameObject().GetComponent<Engine::RectTransform>()->anchoredPosition = {0, 300};
  window.*panelField = &panel;
  Engine::RectTransform& buttonRect =
      AddRect(scene, std::string(name) + "Button", panel.transform(), {0.5f, 0.5f}, {420, 150}, {0, -300});
  buttonRect.gameObject().AddComponent<Engine::Image>().color = accent;
  auto& button = buttonRect.gameObject().AddComponent<Engine::Button>();
  auto& widget = buttonRect.gameObject().AddComponent<ButtonUI>();
  widget._rect = &buttonRect;
  widget._button = &button;
  AddLabel(scene, std::string(name) + "ButtonText", buttonRect.transform(), {400, 140}, 64, buttonText).color =
      Engine::Colors::Black;
  window.*buttonField = &widget;
  return window;
}

Engine::Prefab CubeTemplate(std::shared_ptr<const Engine::Material> green,
                            std::shared_ptr<const Engine::Material> red) {
  return Engine::Prefab{"DemoCube", [green, red](Engine::Scene& scene, Engine::Transform* parent) {
                          Engine::GameObject& cube =
                              Engine::CreatePrimitive(scene, Engine::PrimitiveType::Box, "DemoCube", green, parent);
                          cube.AddComponent<Engine::BoxCollider>();
                          auto& demo = cube.AddComponent<DemoCube>();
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
  cameraObject.transform().SetPositionAndRotation(wide.transform().position(), wide.transform().rotation());
  camera.fieldOfView = 50.0f;
  Engine::GameObject& zoom = shot("CameraZoom", 20, {0.0f, 6.0f, -8.0f}, 50.0f);
  zoom.SetActive(false);

  Engine::GameObject& managers = scene.CreateGameObject("DemoGraph");
  auto& graph = managers.AddComponent<DemoGraph>();
  auto& flow = managers.AddComponent<DemoFlowManager>();
  flow.iosStoreId = options.iosStoreId;
  auto& game = managers.AddComponent<DemoGameManager>();
  auto& ui = managers.AddComponent<DemoUIManager>();
  auto& cameras = managers.AddComponent<DemoCameraManager>();
  cameras._zoomCamera = &zoom;
  Engine::GameObject& poolObject = scene.CreateGameObject("DemoPools", &managers.transform());
  auto& pools = poolObject.AddComponent<DemoPoolManager>();
  pools._demoCubeTemplate = CubeTemplate(Engine::Material::Plain(kGreen), Engine::Material::Plain(kRed));
  pools._explosionFXTemplate = ExplosionTemplate();

  ui._currencyWindow = &AddCurrencyWindow(scene);
  ui._tutoWindow = &AddTutoWindow(scene);
  ui._levelWindow = &AddLevelWindow(scene);
  ui._winWindow = &AddEndWindow<WinWindow>(scene, "WinWindow", "Well done!", "Next", kGreen, &WinWindow::_winRect,
                                           &WinWindow::_nextButton);
  ui._loseWindow = &AddEndWindow<LoseWindow>(scene, "LoseWindow", "Wrong cube", "Retry", kRed, &LoseWindow::_loseRect,
                                             &LoseWindow::_retryButton);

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
  if (options.bot) parts.bot = &managers.AddComponent<DemoBot>();
  return parts;
}

}  // namespace ORV::PrototypeTemplate::Demo
