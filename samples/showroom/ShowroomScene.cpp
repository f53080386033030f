/*
 * Builds the showroom in a fixed order: camera, light, world objects, then the UI panel. The
 * camera is placed and aimed first because the world text is turned to match its view direction.
 * Most objects are set up once and left alone; the comet and the debug line carry behaviours that
 * act every frame. Names, positions and colours shared with other code come from the Showroom
 * constants.
 */
#include "samples/showroom/ShowroomScene.h"

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/WorldText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TrailRenderer.h"
#include "samples/showroom/ShowroomMotion.h"

namespace Engine {
namespace {

void BuildWorld(Scene& scene, const glm::vec3& cameraForward) {
  // The ground is left at its default position and only scaled, in x and z, so its surface stays
  // at height 0.
  CreatePrimitive(scene, PrimitiveType::Plane, "Ground", Color(0.35f, 0.42f, 0.38f, 1.0f))
      .transform()
      .SetLocalScale(glm::vec3(0.8f, 1.0f, 0.8f));
  CreatePrimitive(scene, PrimitiveType::Box, "Box", Showroom::kBoxColor)
      .transform()
      .SetPosition(Showroom::kBoxPosition);
  CreatePrimitive(scene, PrimitiveType::Sphere, "Sphere", Color(0.25f, 0.55f, 0.95f, 1.0f))
      .transform()
      .SetPosition({-2.4f, 0.5f, 0.3f});
  auto& capsule = CreatePrimitive(scene, PrimitiveType::Capsule, "Capsule", Color(0.55f, 0.85f, 0.30f, 1.0f));
  capsule.transform().SetPosition({2.4f, 1.0f, 0.3f});
  auto& cylinder = CreatePrimitive(scene, PrimitiveType::Cylinder, "Cylinder", Color(0.80f, 0.80f, 0.85f, 1.0f));
  cylinder.transform().SetPosition({-1.2f, 0.5f, 2.5f});
  cylinder.transform().SetLocalScale({0.8f, 0.5f, 0.8f});

  GameObject& comet = scene.CreateGameObject("Comet");
  auto& orbit = comet.AddComponent<Orbit>();
  orbit.centre = {0.0f, 0.3f, -2.2f};
  orbit.radius = 1.1f;
  orbit.turnsPerSecond = 0.3f;
  // Starts the comet where its orbit is at time zero, (1.1, 0.3, -2.2). Otherwise it would stand
  // at the origin until its first update, and the trail could begin with a streak from there.
  comet.transform().SetPosition(orbit.PositionAt(0));
  auto& trail = comet.AddComponent<TrailRenderer>();
  // At 0.3 turns per second, 1.2 s covers 0.36 of the circle, about 2.5 units, so the trail shows
  // as an open arc and never closes into a ring.
  trail.time = 1.2f;
  trail.minVertexDistance = 0.05f;
  trail.startWidth = 0.3f;
  trail.endWidth = 0.0f;
  trail.startColor = Color(1.0f, 0.95f, 0.4f, 1.0f);
  // Zero alpha, together with the zero end width, makes the tail fade out instead of ending in a
  // hard edge.
  trail.endColor = Color(1.0f, 0.3f, 0.1f, 0.0f);

  GameObject& sparks = scene.CreateGameObject("Sparks");
  sparks.transform().SetPosition({1.3f, 1.8f, 1.0f});
  auto& effect = sparks.AddComponent<ParticleEffect>();
  effect.loop = true;
  effect.playOnAwake = true;
  effect.duration = 1.0f;
  effect.burstCount = 20;
  // At 40 particles a second living 0.9 s each, steady emission alone keeps about 36 alive; the
  // burst of 20 comes on top.
  effect.emissionRate = 40.0f;
  effect.lifetime = 0.9f;
  effect.startSpeed = 1.2f;
  effect.startSize = 0.12f;
  effect.gravity = 1.5f;
  effect.colour = Color(1.0f, 0.85f, 0.2f, 1.0f);

  GameObject& sign = scene.CreateGameObject("Sign");
  sign.transform().SetPosition({0.0f, 2.1f, 0.0f});
  auto& label = sign.AddComponent<WorldText>();
  label.text = "Show<color=#FFD24A>room</color>";
  label.fontSize = 6.0f;
  // The text takes the camera's own forward direction, not the direction to the camera, so it lies
  // parallel to the view and reads the right way round.
  label.FaceDirection(cameraForward);

  GameObject& line = scene.CreateGameObject("Debug Line");
  auto& drawer = line.AddComponent<DebugLineDrawer>();
  // Raised 0.02 above the ground so that the two surfaces do not fight for the same depth.
  drawer.from = {-3.0f, 0.02f, -1.2f};
  drawer.to = {3.0f, 0.02f, -1.2f};
  drawer.color = Color(1.0f, 0.2f, 0.2f, 1.0f);
}

void BuildUi(Scene& scene) {
  GameObject& canvasObject = scene.CreateGameObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  // With the reference equal to the window size, one canvas unit is one pixel at 960 by 540. The
  // match of 0.5 below weighs width and height equally at other sizes.
  canvas.referenceResolution = {static_cast<float>(Showroom::kWidth), static_cast<float>(Showroom::kHeight)};
  canvas.matchWidthOrHeight = 0.5f;

  GameObject& panel = scene.CreateGameObject("Panel", &canvasObject.transform());
  auto& panelRect = panel.AddComponent<RectTransform>();
  // Anchors and pivot all sit in the top-left corner, so the offset is a 16-unit margin: the panel
  // covers 16 to 256 from the left and 16 to 112 from the top.
  panelRect.anchorMin = panelRect.anchorMax = panelRect.pivot = {0.0f, 1.0f};
  panelRect.anchoredPosition = {16.0f, -16.0f};
  panelRect.sizeDelta = {240.0f, 96.0f};
  panel.AddComponent<Image>().color = Showroom::kPanelColor;

  GameObject& title = scene.CreateGameObject("Title", &panel.transform());
  auto& titleRect = title.AddComponent<RectTransform>();
  titleRect.anchorMin = {0.0f, 0.5f};
  titleRect.anchorMax = {1.0f, 1.0f};
  // The anchors stretch the title over the panel's upper half, so negative sizes are insets: 240 -
  // 24 = 216 wide and 48 - 12 = 36 high.
  titleRect.sizeDelta = {-24.0f, -12.0f};
  auto& text = title.AddComponent<Text>();
  text.text = "Engine <color=#FFE680>showroom</color>";
  text.fontSize = 20.0f;

  GameObject& barBack = scene.CreateGameObject("Bar Back", &panel.transform());
  auto& backRect = barBack.AddComponent<RectTransform>();
  backRect.anchorMin = backRect.anchorMax = backRect.pivot = {0.0f, 0.0f};
  backRect.anchoredPosition = {12.0f, 14.0f};
  backRect.sizeDelta = {150.0f, 16.0f};
  barBack.AddComponent<Image>().color = Color(0.25f, 0.05f, 0.18f, 1.0f);

  GameObject& bar = scene.CreateGameObject("Bar", &barBack.transform());
  // The bar covers its whole background, so the fill amount alone sets the visible length: 0.65 of
  // 150 is 97.5 units.
  bar.AddComponent<RectTransform>().FillParent();
  auto& fill = bar.AddComponent<Image>();
  fill.color = Color(1.0f, 0.9f, 0.95f, 1.0f);
  fill.type = ImageType::Filled;
  fill.SetFillAmount(0.65f);
}

}  // namespace

void Showroom::Build(Scene& scene) {
  // Covers BuildWorld and BuildUi as well, so the whole showroom is one build.
  Scene::BuildScope scope(scene);
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag(std::string(Camera::kMainCameraTag));
  cameraObject.transform().SetPosition({0.0f, 3.0f, -7.5f});
  // Aiming depends on where the camera stands, so this must follow SetPosition.
  cameraObject.transform().LookAt(kBoxPosition);
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.fieldOfView = 50.0f;
  camera.backgroundColor = Color(0.16f, 0.20f, 0.28f, 1.0f);

  GameObject& sun = scene.CreateGameObject("Sun");
  // The sun is never moved from the origin, so this point acts as a direction: down, slightly left
  // and away from the camera, which lights the sides the camera sees.
  sun.transform().LookAt(glm::vec3(-0.35f, -0.8f, 0.5f));
  sun.AddComponent<DirectionalLight>();

  BuildWorld(scene, cameraObject.transform().forward());
  BuildUi(scene);
}

}  // namespace Engine
