#pragma once
// A chain of bones from hip to foot bent by inverse kinematics so its end reaches a target: the
// exact two-bone solution for hip–knee–foot, an iterative (forward-and-backward reaching) one for
// longer chains. The hip stays put; a target out of reach stretches the chain straight towards it.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/locomotion/LegStep.h"

namespace Engine {

class LimbSkeleton : public Component {
 public:
  /// The joints from hip (first) to foot (last); each bone runs from one joint to the next.
  std::vector<Ref<GameObject>> bones;
  /// When set, the target is this leg's foot position; otherwise the one given by SetTarget.
  Ref<LegStep> legStep;
  /// World direction the middle joints bend towards (a knee's front). Default (0, 0, 1).
  glm::vec3 bendDirection{0.0f, 0.0f, 1.0f};
  /// Passes of the iterative solver for chains longer than two bones. Default 10.
  int iterations = 10;
  /// Distance (m) at which the iterative solver stops early. Default 0.0001.
  float tolerance = 1e-4f;

  void LateUpdate() override { Solve(); }

  void SetTarget(const glm::vec3& world) { _target = world; }
  /// The point the foot is sent to at the next solve.
  glm::vec3 target() const;
  /// Bends the chain now. Bone lengths are measured from the pose at the first solve. A chain
  /// still standing as the last solve left it, with the same target, is left alone.
  void Solve();
  /// Measures the bone lengths again from the current pose.
  void RecalculateLengths();
  /// Total length of the chain (its reach from the hip).
  float reach() const;
  /// World position of the chain's last joint.
  glm::vec3 endPosition() const;

 private:
  std::vector<Transform*> Joints() const;
  /// Fills _chain with the joints' transforms; false (and empty) when a bone is gone.
  bool GatherChain();
  void SolveTwoBone(std::vector<glm::vec3>& joints, const glm::vec3& goal) const;
  void SolveChain(std::vector<glm::vec3>& joints, const glm::vec3& goal) const;
  static void Pose(const std::vector<Transform*>& chain, const std::vector<glm::vec3>& joints);
  /// Records the local pose of every joint and of every transform above one (_links).
  void RecordLinks();
  /// True when every transform RecordLinks saw is still in place with the same local values, bit
  /// for bit: then every world pose read from the chain is what it was when they were recorded.
  bool LinksUnchanged() const;

  glm::vec3 _target{0.0f};
  std::vector<float> _lengths;
  // Kept between solves so that a frame allocates nothing.
  std::vector<Transform*> _chain;
  std::vector<glm::vec3> _joints;
  // What the last solve left: the joints' world positions read back after posing, and its inputs.
  struct Solved {
    std::vector<glm::vec3> joints;
    glm::vec3 goal{0.0f}, bend{0.0f};
    int iterations = 0;
    float tolerance = 0.0f;
  };
  bool _hasSolved = false;
  Solved _solved;
  // The joints' paths to the root as they stood when a solve last found the joints as posed (empty
  // until then): each joint, then its ancestors up to the root or to an earlier joint, each with
  // its parent.
  struct Link {
    const Transform* at;
    const Transform* parent;
    float local[10];  // position, rotation, scale
    bool last;        // the walk of this joint ends here (at the root or below an earlier joint)
  };
  std::vector<Link> _links;
};

}  // namespace Engine
