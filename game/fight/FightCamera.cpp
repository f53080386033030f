/*
 * Works out the camera's pose directly from the fighters' positions and eases toward it. Update
 * chooses the lens for the current screen, hands it to the virtual camera, asks Frame for the
 * ideal pose and blends the object's transform to it. Frame and FieldOfViewFor read just their
 * arguments and the designer fields. Besides the transform, the state carried between frames is
 * _snap, raised by OnEnable and cleared once a pose has been placed.
 */
#include "game/fight/FightCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

const glm::vec3 kUp(0, 1, 0);

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

float FightCamera::FieldOfViewFor(float aspect) const {
  if (!(aspect > 0)) return fieldOfView;
  // The tangents of the half angles differ by the factor aspect. At aspect 0.5 a horizontal 48
  // degrees needs tan 24° / 0.5 = 0.89, about 83 degrees vertically; at 16:9 it needs about 28, so
  // the default 50 wins.
  const float needed = 2.0f * glm::degrees(std::atan(std::tan(glm::radians(minHorizontalFov) * 0.5f) / aspect));
  return std::clamp(std::max(fieldOfView, needed), 1.0f, 120.0f);
}

FightCamera::Framing FightCamera::Frame(const glm::vec3& player, const glm::vec3& enemy, float aspect,
                                        float fov) const {
  // The line between the fighters (or, with them on top of each other, the world's forward).
  glm::vec3 along = Flat(enemy - player);
  along = glm::dot(along, along) > 1e-8f ? glm::normalize(along) : glm::vec3(0, 0, 1);
  const glm::vec3 side = glm::cross(kUp, along);  // the player's right when it faces the enemy
  const float yawRad = glm::radians(yaw), pitchRad = glm::radians(pitch);
  // Yaw 0 looks straight across from the player's right; 90 would look along the line from behind
  // the player.
  const glm::vec3 level = glm::normalize(-side * std::cos(yawRad) + along * std::sin(yawRad));
  const glm::vec3 forward = glm::normalize(level * std::cos(pitchRad) - kUp * std::sin(pitchRad));
  const glm::vec3 right = glm::normalize(glm::cross(kUp, forward));
  const glm::vec3 up = glm::cross(forward, right);

  // What must be seen: each monster's box, and the column above it where its numbers rise.
  std::vector<glm::vec3> points;
  for (const glm::vec3& root : {player, enemy}) {
    const glm::vec3 ground = root;
    for (float a : {-fighterRadius, fighterRadius})
      for (float s : {-fighterRadius, fighterRadius}) {
        const glm::vec3 foot = ground + along * a + side * s;
        points.push_back(foot);
        points.push_back(foot + kUp * fighterHeight);
      }
    for (float a : {-0.6f, 0.6f}) points.push_back(ground + along * a + kUp * numbersTop);
  }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& p : points) centre += p;
  centre /= static_cast<float>(points.size());

  // The camera stands at centre − forward × D, shifted so that the centre shows at the middle of
  // the window; every point inside the window is then a lower bound on D, linear in it.
  const float ty = std::tan(glm::radians(fov) * 0.5f);
  const float tx = ty * (aspect > 0 ? aspect : 1.0f);
  // Viewport fractions become -1 … 1 coordinates: the default window gives y from -0.84 to 0.24,
  // so mid.y is -0.3 and half.y 0.54. The floor on half keeps the divisions below finite for an
  // empty window.
  const glm::vec2 lo = viewMin * 2.0f - 1.0f, hi = viewMax * 2.0f - 1.0f;
  const glm::vec2 mid = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f, glm::vec2(0.05f));
  float distance = 1.0f;
  for (const glm::vec3& p : points) {
    const glm::vec3 q = p - centre;
    const float x = glm::dot(q, right), y = glm::dot(q, up), z = glm::dot(q, forward);
    // The four quotients are the right, left, top and bottom edges solved for D; the last term
    // keeps the point at least 0.5 in front of the camera.
    distance = std::max({distance, (x - hi.x * tx * z) / (tx * half.x), (lo.x * tx * z - x) / (tx * half.x),
                         (y - hi.y * ty * z) / (ty * half.y), (lo.y * ty * z - y) / (ty * half.y), 0.5f - z});
  }
  Framing framing;
  framing.position = centre - forward * distance - right * (mid.x * distance * tx) - up * (mid.y * distance * ty);
  framing.rotation = glm::quatLookAtLH(forward, kUp);
  return framing;
}

void FightCamera::OnEnable() { _snap = true; }

void FightCamera::Update() {
  const Engine::GameObject* player = Player.Get();
  const Engine::GameObject* enemy = Enemy.Get();
  if (!player || !enemy) return;
  const float height = static_cast<float>(Engine::Screen::height());
  const float aspect = height > 0 ? static_cast<float>(Engine::Screen::width()) / height : 1.0f;
  const float fov = FieldOfViewFor(aspect);
  if (auto* vcam = gameObject().GetComponent<Engine::VirtualCamera>()) vcam->fieldOfView = fov;
  const Framing wanted = Frame(player->transform().position(), enemy->transform().position(), aspect, fov);
  Engine::Transform& self = transform();
  const float dt = Engine::Time::deltaTime();
  if (_snap || damping <= 0 || dt <= 0) {
    self.SetPositionAndRotation(wanted.position, wanted.rotation);
    _snap = false;
    return;
  }
  // The gap shrinks to 1 % over damping seconds at any frame rate: at 0.3 s and 60 frames a
  // second, k is about 0.23.
  const float k = 1.0f - std::pow(0.01f, dt / damping);
  glm::quat to = wanted.rotation;
  // A quaternion and its negative are the same turn; the nearer sign blends the short way.
  if (glm::dot(to, self.rotation()) < 0) to = -to;
  self.SetPositionAndRotation(self.position() + (wanted.position - self.position()) * k,
                              glm::normalize(glm::slerp(self.rotation(), to, k)));
}
