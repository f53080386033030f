#pragma once
// A text label placed in the world (damage numbers, signs). Its glyphs lie in the plane of the
// object's right and up axes; a renderer draws the label at the object's position, at `fontSize`
// world units per ten points, and may skip back-face culling so it reads from either side.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/text/Color.h"
#include "engine/text/RichText.h"
#include "engine/text/TextAlignment.h"

namespace Engine {

/// What the label turns its forward axis towards after every LateUpdate.
enum class TextFacing {
  Free,       // leave the rotation alone (the game turns it itself)
  Direction,  // forward along a fixed world direction
  Target,     // forward towards a world point given by a function, e.g. the main camera's position
};

class WorldText : public Component {
 public:
  std::string text;
  /// Point size; 10 is a typical damage number.
  float fontSize = 10.0f;
  /// Label colour, alpha included (0 is invisible).
  Color color = Colors::White;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  /// Parse "<color=...>" tags into runs; otherwise the text is drawn literally.
  bool richText = true;

  /// Coloured runs to draw, parsed from `text` with `color` as the base.
  std::vector<TextRun> Runs() const;

  /// Keep forward along `worldDirection` (ignored while it is zero).
  void FaceDirection(const glm::vec3& worldDirection);
  /// Keep forward towards `target()`, read each frame (a camera's position, say).
  void FaceTarget(std::function<glm::vec3()> target);
  /// Stop turning the label.
  void FaceFree();
  TextFacing facing() const { return _facing; }
  /// Up hint when turning: the label's own up (keeps a tilt) or the world up (the default).
  bool keepOwnUp = false;

  /// Applies the facing now (LateUpdate calls it).
  void ApplyFacing();
  void LateUpdate() override { ApplyFacing(); }

 private:
  TextFacing _facing = TextFacing::Free;
  glm::vec3 _direction{0, 0, 1};
  std::function<glm::vec3()> _target;
};

}  // namespace Engine
