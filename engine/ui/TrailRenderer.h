#pragma once
// Leaves a fading line behind a moving object: it records the object's position with the time, and
// drops each point once it is older than the lifetime. On a UI object (one with a RectTransform)
// the points are the element's pivot in screen pixels (z = 0); elsewhere they are world positions.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/text/Color.h"

namespace Engine {

struct TrailPoint {
  glm::vec3 position;
  /// Game time (seconds) when the point was recorded.
  double time;
};

class TrailRenderer : public Component {
 public:
  /// Seconds a point lives; 5 by default.
  float time = 5.0f;
  /// A new point is recorded once the object has moved this far from the last one.
  float minVertexDistance = 0.1f;
  /// Whether new points are recorded; old ones still expire when off.
  bool emitting = true;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  /// Colour at the newest point, and at the oldest.
  Color startColor = Colors::White;
  Color endColor = Color(1, 1, 1, 0);

  /// Whether the renderer draws the trail (points are still kept while hidden).
  bool visible() const { return _visible; }
  void SetVisible(bool visible) { _visible = visible; }
  /// Forgets every point.
  void Clear() { _points.clear(); }

  /// Points from the oldest to the newest.
  const std::vector<TrailPoint>& points() const { return _points; }
  /// True when the points are screen pixels (a UI object).
  bool screenSpace() const;
  /// The position a point recorded now would have.
  glm::vec3 CurrentPosition() const;

  /// Expires old points and records the current position (LateUpdate calls it with the game time).
  void Advance(double now);
  void LateUpdate() override;

 private:
  std::vector<TrailPoint> _points;
  bool _visible = true;
};

}  // namespace Engine
