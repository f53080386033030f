/*
 * Turns a label's text into coloured runs and its object towards a chosen direction or point. The
 * Face methods only store the mode and its data; ApplyFacing reads them and writes the rotation,
 * so a change shows the next time that runs.
 */
#include "engine/text/WorldText.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

std::vector<TextRun> WorldText::Runs() const {
  if (richText) return ParseRichText(text, color);
  if (text.empty()) return {};
  return {TextRun{text, color}};
}

void WorldText::FaceDirection(const glm::vec3& worldDirection) {
  _facing = TextFacing::Direction;
  _direction = worldDirection;
  _target = nullptr;
}

void WorldText::FaceTarget(std::function<glm::vec3()> target) {
  // An empty function falls back to Free, so ApplyFacing does not call an empty target.
  _facing = target ? TextFacing::Target : TextFacing::Free;
  _target = std::move(target);
}

void WorldText::FaceFree() {
  _facing = TextFacing::Free;
  _target = nullptr;
}

void WorldText::ApplyFacing() {
  Transform& t = transform();
  glm::vec3 forward;
  if (_facing == TextFacing::Direction)
    forward = _direction;
  else if (_facing == TextFacing::Target)
    forward = _target() - t.position();
  else
    return;
  // A near-zero vector cannot be normalised, so a label standing on its target keeps its rotation.
  if (glm::dot(forward, forward) < 1e-12f) return;
  glm::vec3 up = keepOwnUp ? t.up() : glm::vec3(0, 1, 0);
  // Looking straight along the up hint has no defined roll; pick another hint.
  glm::vec3 f = glm::normalize(forward);
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f)
    up = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  t.LookAt(t.position() + f, up);
}

}  // namespace Engine
