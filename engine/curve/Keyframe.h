#pragma once
// One key of a designer curve.

namespace Engine {

/// A point of an AnimationCurve with its slopes (value units per second) on either side. An
/// infinite tangent on either end of a segment makes that segment a step: it holds the left value.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at this key
  float outTangent = 0.0f;  // slope leaving this key
};

}  // namespace Engine
