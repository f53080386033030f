/*
 * Keeps two lists of pointers it does not own; adding erases any earlier entry first, so a camera
 * is listed once and moves to the end, and removing an absent one changes nothing.
 */
#include "engine/camera/CameraRegistry.h"

#include <algorithm>

namespace Engine {
namespace {

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void CameraRegistry::Add(Camera& camera) {
  Erase(_cameras, &camera);
  _cameras.push_back(&camera);
}

void CameraRegistry::Remove(Camera& camera) { Erase(_cameras, &camera); }

std::uint64_t CameraRegistry::Add(VirtualCamera& camera) {
  Erase(_virtualCameras, &camera);
  _virtualCameras.push_back(&camera);
  return ++_activations;
}

void CameraRegistry::Remove(VirtualCamera& camera) { Erase(_virtualCameras, &camera); }

}  // namespace Engine
