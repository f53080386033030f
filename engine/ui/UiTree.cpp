#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {

void Walk(GameObject& object, Canvas* root, UiGroupState group, std::vector<UiGraphicEntry>& out) {
  if (!object.activeInHierarchy() || object.IsDestroying()) return;
  if (auto* nested = object.GetComponent<Canvas>(); nested && nested != root && !nested->enabled()) return;
  for (auto* g : object.GetComponents<CanvasGroup>())
    if (g->enabled()) group = g->Apply(group);
  for (auto* graphic : object.GetComponents<Graphic>())
    if (graphic->enabled()) out.push_back({graphic, root, group});
  // Copy: nothing should change the tree during a walk, but a destroyed child must not break it.
  std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) Walk(child->gameObject(), root, group, out);
}

}  // namespace

std::vector<UiGraphicEntry> CollectUiGraphics(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>())
    if (c->isRootCanvas() && c->isActiveAndEnabled()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiGraphicEntry> out;
  for (Canvas* root : roots) {
    // Groups above the root canvas's object still apply to it.
    UiGroupState above;
    if (Transform* parent = root->transform().parent()) above = CanvasGroup::StateOf(parent->gameObject());
    Walk(root->gameObject(), root, above, out);
  }
  return out;
}

}  // namespace Engine
