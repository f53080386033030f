#pragma once
// Easing curves: pure functions from a time fraction in [0, 1] to a value fraction, 0 at 0 and 1 at 1.
// The classic polynomial, sine, back, bounce and elastic shapes, each with in, out and in-out forms.

#include <string_view>

namespace Engine {

enum class Ease {
  Unset,  // "use the tween facility's default" (see Tweens::SetDefaultEase); evaluates as OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// How far back shapes swing past their ends; 1.70158 gives a 10 % overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// The eased fraction for time fraction `t` (clamped to [0, 1]). `overshoot` shapes the back curves
/// only (typical 1.70158; 0 gives a cubic without swing).
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

/// The ease's name as written here ("OutBack"), for logs and designer data.
std::string_view EaseName(Ease ease);
/// The ease named `name` ("OutQuad"); false when there is none.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace Engine
