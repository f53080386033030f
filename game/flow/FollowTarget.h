#pragma once
// Makes its node copy another node's position and rotation, while running, in the editor or both.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class FollowTarget : public Engine::Component {
 public:
  enum class EditModeBehaviour { OnlyInPlayMode = 0, OnlyInEditMode = 1, Both = 2 };

  EditModeBehaviour WhenIsItActive = EditModeBehaviour::OnlyInPlayMode;
  Engine::Ref<Engine::GameObject> TargetToFollow;
  bool FollowPosition = true;
  bool FollowRotation = true;
  /// When copying the position, keep this node's own height.
  bool freezeY = false;

  /// Copies once.
  void Follow();
  void Update() override;
  void OnValidate() override { Update(); }
};
