#pragma once
// The runtime's enabled cameras and virtual cameras, kept by the components themselves (OnEnable /
// OnDisable), so that finding the main camera or the live virtual camera never walks the scene.

#include <cstdint>
#include <vector>

namespace Engine {

class Camera;
class Runtime;
class VirtualCamera;

class CameraRegistry {
 public:
  explicit CameraRegistry(Runtime&) {}

  /// Enabled cameras in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return _cameras; }
  /// Enabled virtual cameras in the order they were enabled.
  const std::vector<VirtualCamera*>& virtualCameras() const { return _virtualCameras; }

  void Add(Camera& camera);
  void Remove(Camera& camera);
  /// Adds the virtual camera and returns its activation stamp (later activations have larger ones).
  std::uint64_t Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);

 private:
  std::vector<Camera*> _cameras;
  std::vector<VirtualCamera*> _virtualCameras;
  std::uint64_t _activations = 0;
};

}  // namespace Engine
