#pragma once
// Tweens of a transform. Each is tagged with the Transform's address (Tweens::Kill(&transform)) and
// linked to its game object, so destroying the object stops its tweens silently.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"

namespace Engine {
class Transform;
}

namespace Engine::Tweens {

/// Moves to the world point `to` in `seconds`.
Tween& Move(Transform& transform, const glm::vec3& to, float seconds);
/// Moves to the point `to` in the parent's space.
Tween& LocalMove(Transform& transform, const glm::vec3& to, float seconds);
/// Scales the local scale uniformly to (`to`, `to`, `to`).
Tween& Scale(Transform& transform, float to, float seconds);
/// Scales the local scale to `to`.
Tween& Scale(Transform& transform, const glm::vec3& to, float seconds);
/// Turns to the world rotation `to` along the shortest arc.
Tween& Rotate(Transform& transform, const glm::quat& to, float seconds);
/// Turns to the local rotation `to`.
Tween& LocalRotate(Transform& transform, const glm::quat& to, float seconds);
/// Moves to the world point `to` in `seconds` while hopping `jumps` times (default 1) up along world y,
/// each hop peaking `power` above the straight line. The ease shapes the whole flight; the hops are
/// parabolas over equal parts of the eased progress.
Tween& Jump(Transform& transform, const glm::vec3& to, float power, int jumps, float seconds);

}  // namespace Engine::Tweens
