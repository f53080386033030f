/*
 * Builds keyframe curves and samples them with cubic Hermite interpolation. The constructor sorts
 * the keys by time and AddKey inserts at the sorted place, which lets Evaluate find its segment by
 * binary search. Linear, Constant and Read all finish through that constructor, and FromJson wraps
 * a document for Read.
 */
#include "engine/curve/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/json/Value.h"

namespace Engine {

namespace {

// Strict comparison, so keys with equal times count as equivalent. The stable sort then keeps
// their order, and AddKey places a new key after them.
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// A tangent: a number, or the text "Infinity" / "-Infinity" for a step.
float ReadTangent(const Json::Value& key, const char* name) {
  const std::optional<Json::Value> tangent = key.Optional(name);
  if (!tangent) return 0.0f;
  if (tangent->IsText()) {
    const std::size_t sign = tangent->OneOf({"Infinity", "-Infinity"}, "tangent");
    return sign == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  // A huge slope read as double becomes an infinite float: the same step the designer meant.
  return static_cast<float>(tangent->As<double>());
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  std::stable_sort(_keys.begin(), _keys.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below, so the curve becomes a single key holding the end
  // value.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0.0f, 0.0f}});
  // With both tangents equal to this slope the cubic reduces to the line: from (0, 2) to (4, 10)
  // the slope is 2, and t = 1 gives 4.
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v, 0.0f, 0.0f}});
  return AnimationCurve({Keyframe{t0, v, 0.0f, 0.0f}, Keyframe{t1, v, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Read(const Json::Value& value) {
  const Json::Value list = value.IsObject() ? value.Only({"keys"}).Required("keys") : value;
  if (!list.IsArray()) list.Fail("expected an object with \"keys\" or an array of keys");
  std::vector<Keyframe> keys;
  for (const Json::Value& key : list.Elements()) {
    key.Only({"time", "value", "inTangent", "outTangent"});
    Keyframe frame;
    frame.time = key.Get<float>("time");
    frame.value = key.Get<float>("value");
    frame.inTangent = ReadTangent(key, "inTangent");
    frame.outTangent = ReadTangent(key, "outTangent");
    keys.push_back(frame);
  }
  return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::FromJson(const Json::Document& json, std::string_view context) {
  return Read(Json::Value(json, std::string(context)));
}

float AnimationCurve::Evaluate(float t) const {
  if (_keys.empty()) return 0.0f;
  const Keyframe& first = _keys.front();
  const Keyframe& last = _keys.back();
  // NaN would fail both range checks and make the search return end(), so it is answered here.
  if (std::isnan(t) || t <= first.time) return first.value;
  if (t >= last.time) return last.value;

  // First key strictly after t; the one before it starts the segment (so dt > 0).
  auto right =
      std::upper_bound(_keys.begin(), _keys.end(), t, [](float time, const Keyframe& key) { return time < key.time; });
  // The range checks leave first.time < t < last.time, so the found key is neither begin() nor
  // end() and both neighbours exist.
  const Keyframe& k0 = *(right - 1);
  const Keyframe& k1 = *right;
  // Either infinity would turn the sum below into an infinity or NaN. Its sign makes no
  // difference.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  float dt = k1.time - k0.time;
  float s = (t - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // Adding time 1 to keys at 0, 1, 1, 2 returns index 3; the key at 2 moves to index 4.
  auto at = std::upper_bound(_keys.begin(), _keys.end(), key, EarlierKey);
  auto index = at - _keys.begin();
  _keys.insert(at, key);
  return static_cast<int>(index);
}

}  // namespace Engine
