/*
 * Combines nested groups into one state, folding from the outermost down to the object: alphas
 * multiply, and a flag stays true only if each applied group has it true.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

UiGroupState CanvasGroup::Apply(const UiGroupState& above) const {
  // Starting from the default state drops what was folded so far: with 0.5 above and an own alpha
  // of 0.8, the result is 0.8 instead of 0.4.
  UiGroupState base = ignoreParentGroups ? UiGroupState{} : above;
  base.alpha *= std::clamp(alpha, 0.0f, 1.0f);
  base.interactable = base.interactable && interactable;
  base.blocksRaycasts = base.blocksRaycasts && blocksRaycasts;
  return base;
}

UiGroupState CanvasGroup::StateOf(const GameObject& object) {
  // Gather from the object upwards, then fold from the top down so ignoreParentGroups cuts correctly.
  std::vector<const CanvasGroup*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
      if (g->enabled()) chain.push_back(g);
  UiGroupState state;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = (*it)->Apply(state);
  return state;
}

}  // namespace Engine
