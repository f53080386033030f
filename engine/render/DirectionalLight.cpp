/*
 * Reduces a scene's light and fog components to plain values, taking the first enabled one of
 * each, and computes the light a surface normal receives.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace Engine {

glm::vec3 SceneLighting::Shade(const glm::vec3& normal) const {
  // The direction points away from the light, hence the minus: normal (0, 1, 0) under light
  // travelling (0, -1, 0) gives 1, and surfaces turned away clamp to 0.
  float lambert = std::max(glm::dot(glm::normalize(normal), -direction), 0.0f);
  return ambient + color * lambert;
}

SceneLighting SceneLighting::Of(const Scene& scene) {
  SceneLighting lighting;
  for (DirectionalLight* light : scene.FindObjectsOfType<DirectionalLight>()) {
    if (!light->enabled()) continue;
    glm::vec3 forward = light->transform().forward();
    if (glm::length(forward) > 1e-6f) lighting.direction = glm::normalize(forward);
    lighting.color = glm::vec3(light->color) * light->intensity;
    lighting.ambient = glm::vec3(light->ambient);
    break;
  }
  for (SceneFog* fog : scene.FindObjectsOfType<SceneFog>()) {
    if (!fog->enabled()) continue;
    lighting.fogColor = glm::vec3(fog->color);
    lighting.fogStart = fog->start;
    lighting.fogEnd = fog->end;
    lighting.ground = fog->ground;
    break;
  }
  return lighting;
}

}  // namespace Engine
