#pragma once
// Groups a UI subtree: fades it (alpha), makes it inert (interactable) or lets the pointer pass
// through it (blocksRaycasts). Groups nest; a disabled group has no effect at all.

#include "engine/core/Component.h"

namespace Engine {

class GameObject;

/// The combined effect of the enabled groups on and above an object.
struct UiGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class CanvasGroup : public Component {
 public:
  /// Multiplies the alpha of everything below; 0..1.
  float alpha = 1.0f;
  /// False: buttons and fields below ignore clicks and typing (they still catch the pointer).
  bool interactable = true;
  /// False: the pointer goes through everything below, to whatever lies underneath.
  bool blocksRaycasts = true;
  /// True: groups above this one are not applied below it.
  bool ignoreParentGroups = false;

  /// Folds this group into the state inherited from above.
  UiGroupState Apply(const UiGroupState& above) const;
  /// The state that the enabled groups on `object` and its ancestors give it.
  static UiGroupState StateOf(const GameObject& object);
};

}  // namespace Engine
