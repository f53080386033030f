#pragma once
// Timings and the panel animations shared by the template's animated windows. Every animation is
// tagged with its window, so a window can stop all of its own before starting new ones.

#include <functional>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace ORV::PrototypeTemplate::WindowAnimations {

inline constexpr float kOpenSeconds = 0.35f;
inline constexpr float kCloseSeconds = 0.2f;
/// Where the end panels wait above the screen.
inline constexpr float kEndPanelHiddenY = 700.0f;
/// Where the currency counter and the level bar are put by Init, and where closing moves them.
inline constexpr float kSlideHiddenAfterInit = 350.0f;
inline constexpr float kSlideHiddenAfterClose = 300.0f;

/// The anchored coordinate a panel slides along.
enum class Axis { X, Y };

/// Stops every animation tagged with `window`, without their completions.
void StopAll(const void* window);
/// Slides the anchored X or Y of `rect` to `to`, ease-out quad, tagged with `window`; `done` runs
/// when it arrives.
void Slide(const void* window, Engine::RectTransform& rect, Axis axis, float to, float seconds,
           std::function<void()> done);
/// Drops an end panel in (Y → 0 in 0.35 s) while its button pops (scale → 1, out-back 1.70158);
/// `done` runs when the button arrives.
void DropIn(const void* window, Engine::RectTransform* panel, Engine::Transform* button, std::function<void()> done);
/// Lifts the panel out (Y → 700 in 0.2 s) while the button shrinks to 0; `done` when the button
/// arrives.
void LiftOut(const void* window, Engine::RectTransform* panel, Engine::Transform* button, std::function<void()> done);

}  // namespace ORV::PrototypeTemplate::WindowAnimations
