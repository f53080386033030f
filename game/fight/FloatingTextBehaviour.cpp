/*
 * Spawns and animates short-lived world texts. Instantiate copies the registered template, fills
 * in the text, speed, lifetime and colour, and turns it to the camera; from then on Update moves,
 * fades and finally destroys the object without help from the caller. MakeFloatingTextPrefab
 * builds the template that Instantiate looks up, so it has to be registered before the first
 * number is shown.
 */
#include "game/fight/FloatingTextBehaviour.h"

#include <glm/gtc/quaternion.hpp>
#include <stdexcept>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"

FloatingTextBehaviour& FloatingTextBehaviour::Instantiate(const glm::vec3& position, const std::string& text,
                                                          float lifeTime, float speed, const Engine::Color& color,
                                                          float size, float randomRotation) {
  const Engine::Prefab* prefab = Engine::Resources::Load(ResourceName);
  if (!prefab || !*prefab) throw std::runtime_error(std::string("FloatingText: no resource \"") + ResourceName + "\"");
  Engine::GameObject& copy = Engine::Instantiate(*prefab, position, glm::quat(1, 0, 0, 0));
  auto* floating = copy.GetComponent<FloatingTextBehaviour>();
  if (!floating || !floating->Text)
    throw std::runtime_error(std::string("FloatingText: the resource \"") + ResourceName +
                             "\" carries no FloatingTextBehaviour with its Text");
  Engine::WorldText& label = *floating->Text;
  label.text = text;
  // Both start equal, so the fade begins at full opacity.
  floating->_lifeTime = floating->_remaininglifeTime = lifeTime;
  floating->_speed = speed;
  label.color = floating->tempColor = color;
  if (size > 0) label.fontSize = size;
  const float tilt = Engine::Random::Range(-randomRotation, randomRotation);
  // Tilted before FaceCamera, which passes the label's own up to LookAt and so carries the tilt
  // over.
  copy.transform().Rotate({0, 0, tilt});
  floating->FaceCamera();
  return *floating;
}

void FloatingTextBehaviour::Update() {
  const float dt = static_cast<float>(Engine::Time::deltaTime());
  Engine::Transform& t = transform();
  // At speed 10 a text living 0.5 s climbs about 5 units.
  t.SetPosition(t.position() + t.up() * (_speed * dt));
  FaceCamera();
  _remaininglifeTime -= dt;
  if (Engine::WorldText* label = Text.Get()) {
    tempColor = label->color;
    // Alpha is the share of life left: 0.2 of 0.5 s gives 0.4. It replaces the colour's own alpha,
    // while red, green and blue are reread from the label. A lifetime of 0 gives 0 instead of a
    // division by zero.
    tempColor.a = _lifeTime > 0 ? _remaininglifeTime / _lifeTime : 0.0f;
    if (tempColor.a < 0) tempColor.a = 0;
    label->color = tempColor;
  }
  if (_remaininglifeTime <= 0) Engine::Destroy(&gameObject());
}

void FloatingTextBehaviour::FaceCamera() {
  // Glyphs run along the label's right as seen from behind its forward, so the label reads the
  // right way round when its forward points from the camera through it: its face turns to the camera.
  Engine::Transform& t = transform();
  // The point looked at is the camera mirrored through the label. With no main camera the label
  // keeps its rotation.
  if (Engine::Camera* camera = Engine::Camera::main())
    t.LookAt(t.position() + (t.position() - camera->transform().position()), t.up());
}

Engine::Prefab MakeFloatingTextPrefab(float fontSize) {
  return Engine::Prefab{FloatingTextBehaviour::ResourceName,
                        [fontSize](Engine::Scene& scene, Engine::Transform* parent) {
                          Engine::GameObject& go = scene.CreateGameObject("FloatingText", parent);
                          go.transform().SetLocalScale(glm::vec3(0.5f));  // size 10 reads half a unit tall
                          auto& label = go.AddComponent<Engine::WorldText>();
                          label.fontSize = fontSize;
                          label.richText = false;
                          auto& floating = go.AddComponent<FloatingTextBehaviour>();
                          // Instantiate throws if this link is missing.
                          floating.Text = &label;
                          return &go;
                        }};
}
