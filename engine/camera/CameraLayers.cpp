/*
 * Puts an object and its whole subtree on one layer, parent first, by recursing through the
 * transform's children.
 */
#include "engine/camera/CameraLayers.h"

#include "engine/core/GameObject.h"

namespace Engine::CameraLayers {

void SetLayerRecursively(GameObject& object, int layer) {
  object.SetLayer(layer);
  for (Transform* child : object.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace Engine::CameraLayers
