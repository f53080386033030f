/*
 * Update filters by play or edit mode and then hands over to Follow, which copies the target's
 * pose; with no target the node stays where it is.
 */
#include "game/flow/FollowTarget.h"

#include "engine/core/Application.h"

void FollowTarget::Follow() {
  Engine::GameObject* target = TargetToFollow.Get();
  if (!target) return;
  if (FollowPosition) {
    glm::vec3 p = target->transform().position();
    // Only x and z then follow the target.
    if (freezeY) p.y = transform().position().y;
    transform().SetPosition(p);
  }
  if (FollowRotation) transform().SetRotation(target->transform().rotation());
}

void FollowTarget::Update() {
  const bool running = Engine::Application::isPlaying();
  if (running && WhenIsItActive == EditModeBehaviour::OnlyInEditMode) return;
  if (!running && WhenIsItActive == EditModeBehaviour::OnlyInPlayMode) return;
  Follow();
}
