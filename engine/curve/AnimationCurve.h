#pragma once
// Designer curves: keyframes joined by cubic Hermite segments.

#include <string_view>
#include <vector>

#include "engine/curve/Keyframe.h"
#include "engine/json/Document.h"

namespace Engine {

/// A curve of keyframes kept sorted by time. Between two keys it follows the cubic Hermite
/// segment given by the left key's out-tangent and the right key's in-tangent; outside the keys it
/// holds the first or the last value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; they are sorted by time (keys with equal times keep their given order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1), flat outside.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// The value v from t0 to t1 (and beyond, as every curve is clamped).
  static AnimationCurve Constant(float t0, float t1, float v);

  /// Reads `{"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":1}, ...]}` or the bare array.
  /// time and value are required; tangents default to 0 and may be the text "Infinity" or
  /// "-Infinity" for a step; any other field is refused. Raises Json::FieldError
  /// "file: path: what" (`speed.json: keys[0].time: missing`).
  static AnimationCurve Read(const Json::Value& value);
  /// Read() on a whole document; `context` (a file name) starts the messages.
  static AnimationCurve FromJson(const Json::Document& json, std::string_view context);

  /// The curve's value at time t. No key: 0. One key: its value everywhere.
  float Evaluate(float t) const;

  /// Inserts a key at its place by time; returns its index.
  int AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return _keys; }
  int length() const { return static_cast<int>(_keys.size()); }

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace Engine
