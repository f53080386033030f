/*
 * Builds curves from keys, fixed shapes or JSON and evaluates them by cubic Hermite interpolation.
 * Everything rests on the keys being sorted by time: the constructor sorts them, AddKey inserts in
 * place, and Evaluate relies on that order for its binary search. The JSON readers reject bad
 * input with an error naming the context and the field.
 */
#include "engine/curve/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

[[noreturn]] void Fail(std::string_view context, const std::string& field, const std::string& what) {
  throw std::runtime_error(std::string(context) + ": " + field + ": " + what);
}

float ReadFinite(const nlohmann::ordered_json& key, const char* name, const std::string& where,
                 std::string_view context) {
  auto it = key.find(name);
  if (it == key.end()) Fail(context, where + "." + name, "missing");
  if (!it->is_number()) Fail(context, where + "." + name, "expected a number, got " + it->dump());
  double value = it->get<double>();
  // A finite double can still be too large for a float, such as 1e39, so both limits are checked
  // before narrowing.
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) {
    Fail(context, where + "." + name, "out of range: " + it->dump());
  }
  return static_cast<float>(value);
}

float ReadTangent(const nlohmann::ordered_json& key, const char* name, const std::string& where,
                  std::string_view context) {
  auto it = key.find(name);
  // A missing tangent means a flat slope, unlike time and value, which are required.
  if (it == key.end()) return 0.0f;
  if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    // JSON numbers have no infinity, so a step is written as a string.
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    Fail(context, where + "." + name, "expected a number, \"Infinity\" or \"-Infinity\", got " + it->dump());
  }
  if (!it->is_number()) Fail(context, where + "." + name, "expected a number, got " + it->dump());
  // A huge slope read as double becomes an infinite float: the same step the designer meant.
  return static_cast<float>(it->get<double>());
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order, which decides the value on each side of
  // a jump.
  std::stable_sort(_keys.begin(), _keys.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero in the slope, so a single key with the end value stands for
  // the curve.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0.0f, 0.0f}});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v, 0.0f, 0.0f}});
  return AnimationCurve({Keyframe{t0, v, 0.0f, 0.0f}, Keyframe{t1, v, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::ordered_json& json, std::string_view context) {
  const nlohmann::ordered_json* list = &json;
  // Makes error paths match the input's form: "keys[2].time" for an object, "[2].time" for a bare
  // array.
  std::string prefix = json.is_object() ? "keys" : "";
  if (json.is_object()) {
    auto it = json.find("keys");
    if (it == json.end()) Fail(context, "keys", "missing");
    list = &*it;
  } else if (!json.is_array()) {
    Fail(context, "keys", "expected an object with \"keys\" or an array of keys, got " + json.dump());
  }
  if (!list->is_array()) Fail(context, "keys", "expected an array, got " + list->dump());

  std::vector<Keyframe> keys;
  keys.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& key = (*list)[i];
    std::string where = prefix + "[" + std::to_string(i) + "]";
    if (!key.is_object()) Fail(context, where, "expected an object, got " + key.dump());
    Keyframe frame;
    frame.time = ReadFinite(key, "time", where, context);
    frame.value = ReadFinite(key, "value", where, context);
    frame.inTangent = ReadTangent(key, "inTangent", where, context);
    frame.outTangent = ReadTangent(key, "outTangent", where, context);
    keys.push_back(frame);
  }
  return AnimationCurve(std::move(keys));
}

float AnimationCurve::Evaluate(float t) const {
  if (_keys.empty()) return 0.0f;
  const Keyframe& first = _keys.front();
  const Keyframe& last = _keys.back();
  // NaN has to leave here: it compares false with every key, so the search below would return the
  // end iterator, which is then dereferenced.
  if (std::isnan(t) || t <= first.time) return first.value;
  if (t >= last.time) return last.value;

  // First key strictly after t; the one before it starts the segment (so dt > 0).
  auto right = std::upper_bound(_keys.begin(), _keys.end(), t,
                                [](float time, const Keyframe& key) { return time < key.time; });
  const Keyframe& k0 = *(right - 1);
  const Keyframe& k1 = *right;
  // An infinite tangent on either side of the segment holds the left value until the next key; in
  // the formula below it could produce NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  float dt = k1.time - k0.time;
  // Tangents are slopes per unit of time, so they are scaled by dt to fit s, which runs from 0 to
  // 1. With flat keys (2, 0) and (4, 10), t = 2.5 gives s = 0.25 and h01 = 0.15625, hence 1.5625.
  float s = (t - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // A key whose time is already present goes after its equals: adding time 1 to keys at 0, 1, 1, 2
  // returns index 3.
  auto at = std::upper_bound(_keys.begin(), _keys.end(), key, EarlierKey);
  // Taken before the insertion, which may reallocate and invalidate the iterator.
  auto index = at - _keys.begin();
  _keys.insert(at, key);
  return static_cast<int>(index);
}

}  // namespace Engine
