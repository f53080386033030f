/*
 * Maps a tween's progress to eased progress, with one formula per curve, and converts curves to
 * and from their names through one table. Elastic and bounce spell out only the out curve and
 * derive the others from it: the in curve is 1 - out(1 - t), and the in-out curve joins both at
 * double speed and half height.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float OutBounce(float t) {
  // n is d squared, so the first arc reaches 1 exactly at t = 1 / d. Each later arc is the same
  // parabola centred on its span and lifted to touch 1 at both ends: the second runs from 1 / d to
  // 2 / d, dips to 0.75 in the middle, and has 0.5 * 0.5 + 0.75 = 1 at its edges.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic with unit amplitude and a period of `period` of the tween (0.3; 0.45 for in-out).
float OutElastic(float t, float period) {
  if (t <= 0.0f) return 0.0f;
  // The formula does not land on 1 by itself: with a period of 0.3 it would end near 1.0005.
  if (t >= 1.0f) return 1.0f;
  // The quarter-period shift makes the sine -1 at t = 0, which cancels the + 1 so that the curve
  // starts from 0.
  const float s = period / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

float InElastic(float t, float period) { return 1.0f - OutElastic(1.0f - t, period); }

constexpr std::array<std::pair<Ease, std::string_view>, 26> kNames{{
    {Ease::Unset, "Unset"},
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

// The input is clamped but the result is not: back and elastic curves can leave 0..1. Only the
// back curves use the overshoot.
float EaseValue(Ease ease, float t, float overshoot) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    // An unset ease behaves as OutQuad, so half the time gives 0.75 of the way.
    case Ease::Unset:
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      const float u = 1.0f - t;
      return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InExpo:
      // The power is still about 0.001 at t = 0, so the start is pinned to 0.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f || t >= 1.0f) return t;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InBack:
      // The curve dips below 0 first: with s = 1.7 and t = 0.5 it gives 0.25 * (1.35 - 1.7) =
      // -0.0875. With s = 0 it is a plain cubic.
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      const float k = s * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * u * u * ((k + 1.0f) * u - k);
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
    }
    case Ease::InElastic:
      return InElastic(t, 0.3f);
    case Ease::OutElastic:
      return OutElastic(t, 0.3f);
    case Ease::InOutElastic:
      // The halves meet at t = 0.5, where OutElastic(0) is 0 and the result is 0.5.
      return t < 0.5f ? 0.5f * InElastic(2.0f * t, 0.45f) : 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f, 0.45f);
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f + 0.5f * OutBounce(2.0f * t - 1.0f);
  }
  // A value that matches no case moves linearly.
  return t;
}

std::string_view EaseName(Ease ease) {
  for (auto& [e, name] : kNames)
    if (e == ease) return name;
  return "Unset";
}

// The match is exact and case-sensitive. On failure `out` keeps its value, so a caller can preset
// a default.
bool ParseEase(std::string_view name, Ease& out) {
  for (auto& [e, n] : kNames)
    if (n == name) {
      out = e;
      return true;
    }
  return false;
}

}  // namespace Engine
