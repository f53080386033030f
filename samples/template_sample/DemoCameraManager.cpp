/*
 * Zooming is a switch on one linked object's active flag; without a live link both calls do
 * nothing and Zoomed is false.
 */
#include "samples/template_sample/DemoCameraManager.h"

namespace ORV::PrototypeTemplate::Demo {

void DemoCameraManager::ZoomIn() {
  if (_zoomCamera) _zoomCamera->SetActive(true);
}

void DemoCameraManager::ZoomOut() {
  if (_zoomCamera) _zoomCamera->SetActive(false);
}

bool DemoCameraManager::Zoomed() const { return _zoomCamera && _zoomCamera->activeSelf(); }

}  // namespace ORV::PrototypeTemplate::Demo
