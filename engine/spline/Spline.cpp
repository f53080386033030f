/*
 * Evaluates, measures and projects onto a curve by way of a table of samples, each pairing a curve
 * parameter t with its position and the arc length so far. Point, closure and scale changes only
 * mark the table stale, and the next query rebuilds it. Percents are turned into t through the
 * table, the curve itself is evaluated in local space, and the cached pose carries the result to
 * world space. Const queries may take the pose, rebuild the table or move the lookup hint, so two
 * threads must not query one spline at once without a lock.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"
#include "engine/spline/Bezier.h"

namespace Engine {
namespace {

constexpr int kMinStepsPerSegment = 4;
// Bounds the table's size: at a spacing of 0.1, a segment whose control polygon is longer than
// 10000 m gets samples further apart than asked.
constexpr int kMaxStepsPerSegment = 100000;
// Each round halves the search window, so 50 rounds narrow it about 1e15 times, close to what a
// double can resolve.
constexpr int kRefineIterations = 50;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const SplinePoint& p) {
  return Finite(p.position) && Finite(p.tangent) && Finite(p.tangent2) && Finite(p.normal) && std::isfinite(p.size) &&
         std::isfinite(p.color.r) && std::isfinite(p.color.g) && std::isfinite(p.color.b) && std::isfinite(p.color.a);
}

void Validate(const SplinePoint& p, size_t index) {
  if (!Finite(p)) throw std::invalid_argument("Spline point " + std::to_string(index) + " holds a non-finite value");
}

// A scale component of zero would make world points unmappable; treat it as one.
glm::vec3 SafeScale(const glm::vec3& s) {
  // The size is tested without its sign, so mirrored axes survive: (2, 0, -1) becomes (2, 1, -1).
  auto pick = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
  return {pick(s.x), pick(s.y), pick(s.z)};
}

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  float len = glm::length(v);
  return len > 1e-9f ? v / len : fallback;
}

}  // namespace

void Spline::Awake() { RefreshTransform(); }

void Spline::RefreshTransform() {
  const Transform& t = transform();
  glm::vec3 scale = SafeScale(t.lossyScale());
  // Stored distances are measured at the cached scale.
  if (!_poseCached || scale != _cachedScale) _dirty = true;
  // Position and rotation leave lengths unchanged, so they need no rebuild; samples are stored in
  // local space and meet the new pose only when a result is converted.
  _cachedPosition = t.position();
  _cachedRotation = t.rotation();
  _cachedScale = scale;
  _poseCached = true;
}

// Covers use before Awake, such as SetPoints on a new component. It takes the pose once; later
// moves of the node go unnoticed until RefreshTransform.
void Spline::EnsurePose() const {
  if (!_poseCached) const_cast<Spline*>(this)->RefreshTransform();
}

std::vector<SplinePoint> Spline::GetPoints(Space space) const {
  if (space == Space::Local) return _points;
  std::vector<SplinePoint> out;
  out.reserve(_points.size());
  for (const SplinePoint& p : _points) out.push_back(ToWorld(p));
  return out;
}

SplinePoint Spline::GetPoint(int index, Space space) const {
  if (index < 0 || index >= pointCount())
    throw std::out_of_range("Spline point index " + std::to_string(index) + " is outside 0.." +
                            std::to_string(pointCount() - 1));
  return space == Space::Local ? _points[index] : ToWorld(_points[index]);
}

void Spline::SetPoints(const std::vector<SplinePoint>& points, Space space) {
  for (size_t i = 0; i < points.size(); ++i) Validate(points[i], i);
  // The converted list is built apart and moved in last, so an exception on the way cannot leave
  // the spline half replaced.
  std::vector<SplinePoint> local;
  local.reserve(points.size());
  for (const SplinePoint& p : points) local.push_back(space == Space::Local ? p : ToLocal(p));
  _points = std::move(local);
  _dirty = true;
}

void Spline::SetPoint(int index, const SplinePoint& point, Space space) {
  if (index < 0 || index >= pointCount())
    throw std::out_of_range("Spline point index " + std::to_string(index) + " is outside 0.." +
                            std::to_string(pointCount() - 1));
  Validate(point, static_cast<size_t>(index));
  _points[index] = space == Space::Local ? point : ToLocal(point);
  _dirty = true;
}

void Spline::SetClosed(bool closed) {
  if (_closed == closed) return;
  _closed = closed;
  _dirty = true;
}

// Handles are points, not offsets, so they get the full scale, rotation and translation; the
// normal is a direction and is only rotated, and size is copied unscaled. With scale 2, no
// rotation and position (10, 0, 0), local (1, 2, 3) becomes (12, 4, 6).
SplinePoint Spline::ToWorld(const SplinePoint& p) const {
  EnsurePose();
  SplinePoint w = p;
  auto point = [this](const glm::vec3& v) { return _cachedPosition + _cachedRotation * (_cachedScale * v); };
  w.position = point(p.position);
  w.tangent = point(p.tangent);
  w.tangent2 = point(p.tangent2);
  w.normal = _cachedRotation * p.normal;
  return w;
}

SplinePoint Spline::ToLocal(const SplinePoint& p) const {
  EnsurePose();
  SplinePoint l = p;
  glm::quat inverse = glm::inverse(_cachedRotation);
  // Undoes ToWorld's steps in reverse order. The division relies on SafeScale having kept zeros
  // out of the cached scale.
  auto point = [&](const glm::vec3& v) { return (inverse * (v - _cachedPosition)) / _cachedScale; };
  l.position = point(p.position);
  l.tangent = point(p.tangent);
  l.tangent2 = point(p.tangent2);
  l.normal = inverse * p.normal;
  return l;
}

int Spline::segmentCount() const {
  int n = pointCount();
  if (n < 2) return 0;
  // Four points make 3 segments when open and 4 when closed; two closed points make 2, there and
  // back.
  return _closed ? n : n - 1;
}

// The way to apply a new sampleSpacing at once, since EnsureBuilt looks only at _dirty. The
// negated == makes a NaN spacing count as changed.
void Spline::RebuildImmediate() {
  EnsurePose();
  // The samples follow only from the points, closure, cached scale (all of which set _dirty) and
  // the spacing: with none changed a rebuild would make the same samples again.
  if (_dirty || !(sampleSpacing == _builtSpacing)) Build();
}

int Spline::sampleCount() const {
  EnsureBuilt();
  return static_cast<int>(_samples.size());
}

void Spline::EnsureBuilt() const {
  EnsurePose();
  if (_dirty) Build();
}

void Spline::Build() const {
  _samples.clear();
  _dirty = false;
  // Keeps the raw value, not the fallback used below, because RebuildImmediate compares it with
  // the raw field.
  _builtSpacing = sampleSpacing;
  int n = pointCount();
  if (n == 0) return;
  int segments = segmentCount();
  if (segments == 0) {
    _samples.push_back({0.0, _points[0].position, 0.0});
    return;
  }
  // A NaN, infinite, zero or negative spacing would spoil the step count, so 0.1 stands in.
  float spacing = std::isfinite(sampleSpacing) && sampleSpacing > 1e-4f ? sampleSpacing : 0.1f;
  double distance = 0.0;
  glm::vec3 previous = _points[0].position;
  for (int s = 0; s < segments; ++s) {
    const SplinePoint& a = _points[s];
    const SplinePoint& b = _points[(s + 1) % n];
    // The control polygon is never shorter than the arc, so this many steps keeps samples within `spacing`.
    float polygon = glm::length(_cachedScale * (a.tangent2 - a.position)) +
                    glm::length(_cachedScale * (b.tangent - a.tangent2)) +
                    glm::length(_cachedScale * (b.position - b.tangent));
    // A polygon of 2.35 m at spacing 0.1 asks for 24 steps; one of 0.15 m asks for 2 and is raised
    // to 4.
    double wanted = std::ceil(polygon / spacing);
    int steps = static_cast<int>(
        std::clamp(std::isfinite(wanted) ? wanted : 1.0, double(kMinStepsPerSegment), double(kMaxStepsPerSegment)));
    // Later segments skip k = 0, which is the previous segment's last sample; storing it again
    // would repeat a t in the table.
    for (int k = s == 0 ? 0 : 1; k <= steps; ++k) {
      float u = static_cast<float>(k) / static_cast<float>(steps);
      glm::vec3 p = Bezier::Position(a.position, a.tangent2, b.tangent, b.position, u);
      // Sums straight chords at the cached scale, which gives world lengths without needing the
      // rotation. The total therefore comes out at or slightly under the true arc length.
      distance += glm::length(_cachedScale * (p - previous));
      previous = p;
      _samples.push_back({s + static_cast<double>(k) / steps, p, distance});
    }
  }
}

double Spline::SegmentControls(double t, glm::dvec3& p0, glm::dvec3& p1, glm::dvec3& p2, glm::dvec3& p3) const {
  int n = pointCount();
  int segments = segmentCount();
  // The clamp puts the curve's very end in the last segment: with 3 segments, t = 1.25 gives
  // segment 1 at 0.25, and t = 3 gives segment 2 at 1.
  int s = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
  const SplinePoint& a = _points[s];
  const SplinePoint& b = _points[(s + 1) % n];
  p0 = a.position;
  p1 = a.tangent2;
  p2 = b.tangent;
  p3 = b.position;
  return std::clamp(t - s, 0.0, 1.0);
}

glm::vec3 Spline::LocalPosition(double t) const {
  int n = pointCount();
  int segments = segmentCount();
  if (segments == 0) return n > 0 ? _points[0].position : glm::vec3(0.0f);
  int s = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
  float u = static_cast<float>(std::clamp(t - s, 0.0, 1.0));
  const SplinePoint& a = _points[s];
  const SplinePoint& b = _points[(s + 1) % n];
  return Bezier::Position(a.position, a.tangent2, b.tangent, b.position, u);
}

SplineSample Spline::EvaluateLocal(double t) const {
  SplineSample out;
  int n = pointCount();
  if (n == 0) return out;
  int segments = segmentCount();
  if (segments == 0) {
    const SplinePoint& p = _points[0];
    out.position = p.position;
    out.forward = SafeNormalize(p.tangent2 - p.position, glm::vec3(0, 0, 1));
    out.up = SafeNormalize(p.normal - glm::dot(p.normal, out.forward) * out.forward, glm::vec3(0, 1, 0));
    out.right = glm::cross(out.up, out.forward);
    out.size = p.size;
    out.color = p.color;
    return out;
  }
  int s = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
  float u = static_cast<float>(std::clamp(t - s, 0.0, 1.0));
  const SplinePoint& a = _points[s];
  const SplinePoint& b = _points[(s + 1) % n];
  out.position = Bezier::Position(a.position, a.tangent2, b.tangent, b.position, u);
  // Heading rather than Derivative, since the derivative vanishes where a handle sits on its end
  // point.
  out.forward = SafeNormalize(Bezier::Heading(a.position, a.tangent2, b.tangent, b.position, u), glm::vec3(0, 0, 1));
  glm::vec3 normal = SafeNormalize(glm::mix(a.normal, b.normal, u), glm::vec3(0, 1, 0));
  // Removes the part of the normal that runs along the curve, so up is square to forward. Normal
  // (0, 1, 0) with forward (0, 0.6, 0.8) leaves (0, 0.64, -0.48), normalised below to (0, 0.8,
  // -0.6).
  glm::vec3 up = normal - glm::dot(normal, out.forward) * out.forward;
  if (glm::length(up) < 1e-6f) {
    // Running along its own normal: any square direction will do, pick one that is stable.
    glm::vec3 hint = std::fabs(out.forward.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    up = hint - glm::dot(hint, out.forward) * out.forward;
  }
  out.up = glm::normalize(up);
  out.right = glm::cross(out.up, out.forward);
  out.size = a.size + (b.size - a.size) * u;
  out.color = glm::mix(a.color, b.color, u);
  return out;
}

// Reads the cached pose without checking it, so callers must have gone through EnsureBuilt first.
SplineSample Spline::ToWorld(SplineSample s) const {
  s.position = _cachedPosition + _cachedRotation * (_cachedScale * s.position);
  s.forward = glm::normalize(_cachedRotation * s.forward);
  s.up = glm::normalize(_cachedRotation * s.up);
  s.right = glm::normalize(_cachedRotation * s.right);
  return s;
}

// Expects a built table. Finds the span holding the distance and interpolates t linearly inside
// it.
double Spline::PercentToT(double percent) const {
  percent = Clamp01(percent);
  if (_samples.size() < 2) return 0.0;
  double total = _samples.back().distance;
  if (total <= 0.0) return percent * segmentCount();
  double d = percent * total;
  // Distances never decrease, so a span with a.distance <= d < b.distance is the one the search
  // below would find.
  const size_t lastSpan = _samples.size() - 2;
  auto holds = [&](size_t span) { return _samples[span].distance <= d && d < _samples[span + 1].distance; };
  size_t i = std::min(_lookupHint, lastSpan);
  if (!holds(i)) {
    if (i < lastSpan && holds(i + 1)) {
      ++i;
    } else {
      // Finds the first sample beyond d and steps back one: with distances 0, 0.1, 0.25 and d =
      // 0.2 the span is 1, two thirds along. At d = total nothing lies beyond, so the clamp picks
      // the last span.
      auto it = std::upper_bound(_samples.begin(), _samples.end(), d,
                                 [](double v, const Sample& s) { return v < s.distance; });
      i = static_cast<size_t>(std::clamp<std::ptrdiff_t>(it - _samples.begin() - 1, 0, _samples.size() - 2));
    }
  }
  _lookupHint = i;
  const Sample& a = _samples[i];
  const Sample& b = _samples[i + 1];
  double span = b.distance - a.distance;
  double f = span > 0.0 ? std::clamp((d - a.distance) / span, 0.0, 1.0) : 0.0;
  return a.t + f * (b.t - a.t);
}

// The inverse of PercentToT, searching the same table by t, which rises from each sample to the
// next.
double Spline::TToPercent(double t) const {
  if (_samples.size() < 2) return 0.0;
  double total = _samples.back().distance;
  int segments = segmentCount();
  t = std::clamp(t, 0.0, static_cast<double>(segments));
  if (total <= 0.0) return segments > 0 ? t / segments : 0.0;
  auto it = std::upper_bound(_samples.begin(), _samples.end(), t, [](double v, const Sample& s) { return v < s.t; });
  size_t i = static_cast<size_t>(std::clamp<std::ptrdiff_t>(it - _samples.begin() - 1, 0, _samples.size() - 2));
  const Sample& a = _samples[i];
  const Sample& b = _samples[i + 1];
  double span = b.t - a.t;
  double f = span > 0.0 ? std::clamp((t - a.t) / span, 0.0, 1.0) : 0.0;
  return Clamp01((a.distance + f * (b.distance - a.distance)) / total);
}

SplineSample Spline::Evaluate(double percent) const {
  EnsureBuilt();
  percent = Clamp01(percent);
  SplineSample s = EvaluateLocal(PercentToT(percent));
  s.percent = percent;
  return ToWorld(s);
}

float Spline::CalculateLength(double from, double to) const {
  EnsureBuilt();
  if (_samples.empty()) return 0.0f;
  // Percent is proportional to arc length, so 0.25 to 0.75 of 40 m is 20 m, in either order. On a
  // closed spline the stretch is not taken across the seam: 0.9 to 0.1 measures 0.8 of the whole.
  return static_cast<float>(std::fabs(Clamp01(to) - Clamp01(from)) * _samples.back().distance);
}

double Spline::Travel(double from, float distance, Direction direction) const {
  EnsureBuilt();
  from = Clamp01(from);
  double total = _samples.empty() ? 0.0 : _samples.back().distance;
  if (total <= 0.0 || !std::isfinite(distance)) return from;
  // The enum's value is the sign. On a 40 m spline, 8 m forward from 0.9 gives 1.1, which wraps to
  // 0.1 when closed and stops at 1 when open.
  double p = from + static_cast<int>(direction) * static_cast<double>(distance) / total;
  if (_closed) return p - std::floor(p);
  return Clamp01(p);
}

SplineSample Spline::Project(const glm::vec3& point, double from, double to) const {
  EnsureBuilt();
  if (_samples.size() < 2) return Evaluate(0.0);
  glm::vec3 target = (glm::inverse(_cachedRotation) * (point - _cachedPosition)) / _cachedScale;
  auto cost = [&](double t) {
    // Offsets are scaled back before measuring, because under an uneven scale the nearest point in
    // local space need not be the nearest in the world.
    glm::vec3 d = _cachedScale * (LocalPosition(t) - target);
    return glm::dot(d, d);
  };
  double tFrom = PercentToT(std::min(from, to));
  double tTo = PercentToT(std::max(from, to));

  // Nearest point of the sample polyline, then a golden-section search on the exact curve around it.
  double bestT = tFrom;
  float bestCost = std::numeric_limits<float>::max();
  size_t bestIndex = 0;
  for (size_t i = 0; i + 1 < _samples.size(); ++i) {
    const Sample& a = _samples[i];
    const Sample& b = _samples[i + 1];
    if (b.t < tFrom || a.t > tTo || b.t <= a.t) continue;
    // Limits the span to the searched range: from t = 2.0 to 2.1 with tFrom = 2.05, lo is 0.5.
    double lo = a.t < tFrom ? (tFrom - a.t) / (b.t - a.t) : 0.0;
    double hi = b.t > tTo ? (tTo - a.t) / (b.t - a.t) : 1.0;
    glm::vec3 ab = _cachedScale * (b.local - a.local);
    float len2 = glm::dot(ab, ab);
    double f = len2 > 0.0f ? glm::dot(_cachedScale * (target - a.local), ab) / len2 : 0.0;
    f = std::clamp(f, lo, hi);
    glm::vec3 d = _cachedScale * (a.local - target) + static_cast<float>(f) * ab;
    float c = glm::dot(d, d);
    // The strict comparison keeps the earliest of equally near spans.
    if (c < bestCost) {
      bestCost = c;
      bestT = a.t + f * (b.t - a.t);
      bestIndex = i;
    }
  }
  // Refine on the exact curve in double precision: the squared distance is too flat near its
  // minimum for single floats on a long track, so look for where the curve's heading is square to
  // the offset instead (bisection on the sign of that dot product).
  double lo = std::max(tFrom, _samples[bestIndex > 0 ? bestIndex - 1 : 0].t);
  // The window reaches one span beyond the best on either side, as the nearest point of the curve
  // can lie just past the nearest chord, but it never leaves the searched range.
  double hi = std::min(tTo, _samples[std::min(bestIndex + 2, _samples.size() - 1)].t);
  glm::dvec3 q(target), scale(_cachedScale);
  // Positive while moving forward brings the curve nearer to the target, negative while it leads
  // away, zero where the heading is square to the offset.
  auto along = [&](double t) {
    glm::dvec3 p0, p1, p2, p3;
    double u = SegmentControls(t, p0, p1, p2, p3);
    double v = 1.0 - u;
    glm::dvec3 position = v * v * v * p0 + 3.0 * v * v * u * p1 + 3.0 * v * u * u * p2 + u * u * u * p3;
    glm::dvec3 heading = 3.0 * v * v * (p1 - p0) + 6.0 * v * u * (p2 - p1) + 3.0 * u * u * (p3 - p2);
    return glm::dot(scale * heading, scale * (q - position));
  };
  double gLo = along(lo), gHi = along(hi);
  double t = bestT;
  // Nearing at lo and receding at hi encloses a nearest point, and each halving keeps those signs
  // at the two ends.
  if (gLo > 0.0 && gHi < 0.0) {
    for (int k = 0; k < kRefineIterations; ++k) {
      double mid = 0.5 * (lo + hi);
      if (along(mid) > 0.0)
        lo = mid;
      else
        hi = mid;
    }
    t = 0.5 * (lo + hi);
  } else if (gHi < 0.0) {
    t = lo;  // moving away all through the window: the nearest point is its start
  } else if (gLo > 0.0) {
    t = hi;  // approaching all through the window: its end
  } else {
    // With no approach at the start and no retreat at the end, no minimum is bracketed, so the
    // nearer end is taken, lo on a tie.
    t = cost(lo) <= cost(hi) ? lo : hi;
  }
  SplineSample s = EvaluateLocal(t);
  s.percent = TToPercent(t);
  return ToWorld(s);
}

}  // namespace Engine
