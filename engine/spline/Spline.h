#pragma once
// A curve through control points: cubic Bézier segments from each point's outgoing handle
// (tangent2) to the next point's incoming handle (tangent). Points are kept in the spline's local
// space; world-space reads and writes go through a cached copy of its node's pose, taken when the
// spline wakes and again whenever RefreshTransform is called — moving the node alone changes nothing.
// Percents run from 0 (first point) to 1 (last point, or back at the first on a closed spline) in
// proportion to arc length, so distance and percent convert linearly.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/spline/SplinePoint.h"
#include "engine/spline/SplineSample.h"

namespace Engine {

class Spline : public Component {
 public:
  enum class Space { World, Local };
  enum class Direction { Forward = 1, Backward = -1 };

  /// Longest distance (m) between two stored samples; read at each rebuild. Default 0.1, fine enough
  /// for a 100 m track.
  float sampleSpacing = 0.1f;

  void Awake() override;

  // Control points.
  int pointCount() const { return static_cast<int>(_points.size()); }
  /// Every control point in `space`. World space uses the cached pose.
  std::vector<SplinePoint> GetPoints(Space space = Space::World) const;
  /// One control point in `space`; raises std::out_of_range for a bad index.
  SplinePoint GetPoint(int index, Space space = Space::World) const;
  /// Replaces every control point with `points` given in `space`; raises std::invalid_argument (and
  /// keeps the old points) when a point holds a non-finite number.
  void SetPoints(const std::vector<SplinePoint>& points, Space space = Space::World);
  /// Replaces one control point; raises std::out_of_range for a bad index, std::invalid_argument for non-finite values.
  void SetPoint(int index, const SplinePoint& point, Space space = Space::World);
  bool isClosed() const { return _closed; }
  /// A closed spline adds a segment from the last point back to the first.
  void SetClosed(bool closed);

  // Cached pose.
  /// Copies the node's current world position, rotation and scale into the cache used for world space.
  void RefreshTransform();
  const glm::vec3& cachedPosition() const { return _cachedPosition; }
  const glm::quat& cachedRotation() const { return _cachedRotation; }

  // Samples.
  /// Recomputes the samples now (they are otherwise rebuilt on first use after a change).
  void RebuildImmediate();
  /// Samples stored for evaluation, distance and projection.
  int sampleCount() const;

  // Queries, in world space through the cached pose.
  /// The spline's state at `percent` (clamped to [0, 1]).
  SplineSample Evaluate(double percent) const;
  glm::vec3 EvaluatePosition(double percent) const { return Evaluate(percent).position; }
  /// Arc length between two percents (whole spline by default).
  float CalculateLength(double from = 0.0, double to = 1.0) const;
  /// The percent reached after moving `distance` along the spline from `from`; stops at the ends of
  /// an open spline and wraps round a closed one.
  double Travel(double from, float distance, Direction direction = Direction::Forward) const;
  /// The point of the spline nearest to the world `point`, searched between two percents.
  SplineSample Project(const glm::vec3& point, double from = 0.0, double to = 1.0) const;

 private:
  struct Sample {
    double t;         // segment index + parameter within the segment
    glm::vec3 local;  // position in local space
    double distance;  // arc length from the start
  };

  void EnsurePose() const;
  void EnsureBuilt() const;
  void Build() const;
  int segmentCount() const;
  // Local-space evaluation at a global parameter.
  SplineSample EvaluateLocal(double t) const;
  glm::vec3 LocalPosition(double t) const;
  // The segment's four control points at a global parameter (at least one segment); returns the
  // parameter within the segment.
  double SegmentControls(double t, glm::dvec3& p0, glm::dvec3& p1, glm::dvec3& p2, glm::dvec3& p3) const;
  double PercentToT(double percent) const;
  double TToPercent(double t) const;
  SplineSample ToWorld(SplineSample local) const;
  SplinePoint ToWorld(const SplinePoint& local) const;
  SplinePoint ToLocal(const SplinePoint& world) const;

  std::vector<SplinePoint> _points;  // local space
  bool _closed = false;
  mutable bool _poseCached = false;
  mutable glm::vec3 _cachedPosition{0.0f};
  mutable glm::quat _cachedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 _cachedScale{1.0f};
  mutable std::vector<Sample> _samples;
  mutable bool _dirty = true;
  mutable float _builtSpacing = 0.0f;  // sampleSpacing as read by the last build
  // The sample span the last distance lookup landed in: followers move a little each frame, so
  // the next lookup is checked against it (and the one after) before searching.
  mutable size_t _lookupHint = 0;
};

}  // namespace Engine
