/*
 * Checks each frame for the start of a touch and hands it to the cube under the pointer; the
 * interface check is left to DemoCube::OnMouseDown.
 */
#include "samples/template_sample/DemoCubePointer.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "samples/template_sample/DemoCube.h"
#include "template/input/InputWrapper.h"

namespace ORV::PrototypeTemplate::Demo {

DemoCube* DemoCubePointer::CubeAt(glm::vec2 screenPoint) {
  Engine::Camera* camera = Engine::Camera::main();
  if (!camera) return nullptr;
  const Engine::Ray ray = camera->ScreenPointToRay(screenPoint);
  Engine::RaycastHit hit;
  // Just the nearest hit counts, so another collider standing in front of a cube absorbs the
  // press.
  if (!Engine::Physics::Raycast(ray.origin, ray.direction, Engine::Physics::Infinity, &hit) || !hit.collider)
    return nullptr;
  return hit.collider->gameObject().GetComponent<DemoCube>();
}

void DemoCubePointer::Update() {
  if (!InputWrapper::TouchStart()) return;
  if (DemoCube* cube = CubeAt(InputWrapper::Position())) cube->OnMouseDown();
}

}  // namespace ORV::PrototypeTemplate::Demo
