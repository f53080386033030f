#include "engine/locomotion/LimbSkeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Transform.h"

namespace Engine {
namespace {

// The shortest rotation taking direction `from` to direction `to`.
glm::quat FromTo(const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 a = glm::normalize(from), b = glm::normalize(to);
  float c = glm::dot(a, b);
  if (c > 0.999999f) return glm::quat(1, 0, 0, 0);
  if (c < -0.999999f) {
    glm::vec3 axis = glm::cross(a, glm::vec3(1, 0, 0));
    if (glm::length(axis) < 1e-4f) axis = glm::cross(a, glm::vec3(0, 1, 0));
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  glm::vec3 axis = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + c, axis.x, axis.y, axis.z));
}

// `hint` made square to `axis`; some square direction when the two are parallel.
glm::vec3 Square(const glm::vec3& hint, const glm::vec3& axis) {
  glm::vec3 v = hint - glm::dot(hint, axis) * axis;
  if (glm::length(v) > 1e-5f) return glm::normalize(v);
  glm::vec3 other = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(other - glm::dot(other, axis) * axis);
}

glm::vec3 Direction(const glm::vec3& v, const glm::vec3& fallback) {
  float len = glm::length(v);
  if (len > 1e-9f) return v / len;
  float f = glm::length(fallback);
  return f > 1e-9f ? fallback / f : glm::vec3(0, -1, 0);
}

}  // namespace

std::vector<Transform*> LimbSkeleton::Joints() const {
  std::vector<Transform*> out;
  for (const Ref<GameObject>& bone : bones) {
    if (!bone) return {};  // a broken chain is not solved
    out.push_back(&bone->transform());
  }
  return out;
}

bool LimbSkeleton::GatherChain() {
  const size_t n = bones.size();
  if (_chain.size() != n) _chain.resize(n);
  for (size_t i = 0; i < n; ++i) {
    GameObject* object = bones[i].Get();
    if (!object) {
      _chain.clear();  // a broken chain is not solved
      return false;
    }
    _chain[i] = &object->transform();
  }
  return true;
}

glm::vec3 LimbSkeleton::target() const { return legStep ? legStep->footPosition() : _target; }

void LimbSkeleton::RecalculateLengths() {
  _hasSolved = false;
  std::vector<Transform*> chain = Joints();
  _lengths.clear();
  for (size_t i = 0; i + 1 < chain.size(); ++i)
    _lengths.push_back(glm::distance(chain[i]->position(), chain[i + 1]->position()));
}

float LimbSkeleton::reach() const {
  float sum = 0.0f;
  for (float l : _lengths) sum += l;
  return sum;
}

glm::vec3 LimbSkeleton::endPosition() const {
  std::vector<Transform*> chain = Joints();
  return chain.empty() ? glm::vec3(0.0f) : chain.back()->position();
}

void LimbSkeleton::Solve() {
  if (!GatherChain() || _chain.size() < 2) return;
  if (_lengths.size() != _chain.size() - 1) RecalculateLengths();
  glm::vec3 goal = target();
  const size_t n = _chain.size();
  // A chain nothing moved since it was posed, sent to the same point, would only be posed again
  // (a standing monster's legs). When no local value on the way to the root changed, the world
  // poses are known to be as posed without reading them (a parent written with its own values
  // drops the kept ones); otherwise the joints are read and compared.
  bool same = _hasSolved && goal == _solved.goal && bendDirection == _solved.bend && iterations == _solved.iterations &&
              tolerance == _solved.tolerance && _solved.joints.size() == n;
  if (same && LinksUnchanged()) return;
  _joints.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // The two-bone solution starts from the hip alone; the others are read when posing.
    if (!same && n == 3 && i > 0) break;
    _joints[i] = _chain[i]->position();
    same = same && _joints[i] == _solved.joints[i];
  }
  if (same) {
    RecordLinks();  // whatever changed left the joints where they were
    return;
  }
  if (n == 3)
    SolveTwoBone(_joints, goal);
  else
    SolveChain(_joints, goal);
  Pose(_chain, _joints);
  _solved.joints.resize(n);
  for (size_t i = 0; i < n; ++i) _solved.joints[i] = _chain[i]->position();
  // Recorded once the chain is found standing as posed: a moving chain never needs them.
  _links.clear();
  _solved.goal = goal;
  _solved.bend = bendDirection;
  _solved.iterations = iterations;
  _solved.tolerance = tolerance;
  _hasSolved = true;
}

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float) && sizeof(glm::quat) == 4 * sizeof(float));

// The local values a world pose is folded from, as raw floats (so that only equal bits compare equal).
void ReadLocal(const Transform& t, float (&out)[10]) {
  std::memcpy(out, &t.localPosition(), 3 * sizeof(float));
  std::memcpy(out + 3, &t.localRotation(), 4 * sizeof(float));
  std::memcpy(out + 7, &t.localScale(), 3 * sizeof(float));
}

bool SameLocal(const Transform& t, const float (&local)[10]) {
  return std::memcmp(&t.localPosition(), local, 3 * sizeof(float)) == 0 &&
         std::memcmp(&t.localRotation(), local + 3, 4 * sizeof(float)) == 0 &&
         std::memcmp(&t.localScale(), local + 7, 3 * sizeof(float)) == 0;
}

// Whether `t` is one of the first `count` joints (whose own paths were already walked).
bool IsEarlierJoint(const Transform* t, const std::vector<Transform*>& chain, size_t count) {
  for (size_t j = 0; j < count; ++j)
    if (chain[j] == t) return true;
  return false;
}

}  // namespace

void LimbSkeleton::RecordLinks() {
  _links.clear();
  for (size_t i = 0; i < _chain.size(); ++i)
    for (const Transform* t = _chain[i]; t; t = t->parent()) {
      Link& link = _links.emplace_back();
      link.at = t;
      link.parent = t->parent();
      ReadLocal(*t, link.local);
      link.last = !link.parent || IsEarlierJoint(link.parent, _chain, i);
      if (link.last) break;
    }
}

bool LimbSkeleton::LinksUnchanged() const {
  // Walked as RecordLinks walked, through the live hierarchy only: a recorded transform that is
  // gone is never read, and one in its place counts by its values alone (all a world pose reads).
  // Each joint's walk starts where its recorded one did, so the earlier joints are the recorded
  // ones and a walk ends where its recorded one ended.
  const size_t count = _links.size();
  size_t k = 0;
  for (const Transform* joint : _chain)
    for (const Transform* t = joint;;) {
      if (k == count) return false;
      const Link& link = _links[k++];
      // The parent too: a walk that stops at an earlier joint would not see being hung under another.
      const Transform* parent = t->parent();
      if (link.at != t || link.parent != parent || !SameLocal(*t, link.local)) return false;
      if (link.last) break;
      t = parent;
    }
  return k == count;
}

void LimbSkeleton::SolveTwoBone(std::vector<glm::vec3>& joints, const glm::vec3& goal) const {
  float a = _lengths[0], b = _lengths[1];
  glm::vec3 hip = joints[0];
  glm::vec3 toGoal = goal - hip;
  float distance = glm::length(toGoal);
  glm::vec3 axis = distance > 1e-6f ? toGoal / distance : Square(glm::vec3(0, -1, 0), bendDirection);
  // Reachable distances lie between |a - b| and a + b; outside, the chain folds or stretches fully.
  float d = std::clamp(distance, std::fabs(a - b) + 1e-5f, a + b);
  float cosHip = a > 0.0f ? std::clamp((a * a + d * d - b * b) / (2.0f * a * d), -1.0f, 1.0f) : 1.0f;
  float sinHip = std::sqrt(std::max(0.0f, 1.0f - cosHip * cosHip));
  glm::vec3 bend = Square(bendDirection, axis);
  joints[1] = hip + a * (cosHip * axis + sinHip * bend);
  joints[2] = hip + d * axis;
}

void LimbSkeleton::SolveChain(std::vector<glm::vec3>& joints, const glm::vec3& goal) const {
  size_t n = joints.size();
  glm::vec3 hip = joints[0];
  float total = reach();
  if (glm::distance(hip, goal) >= total) {
    glm::vec3 axis = Direction(goal - hip, glm::vec3(0, -1, 0));
    for (size_t i = 1; i < n; ++i) joints[i] = joints[i - 1] + axis * _lengths[i - 1];
    return;
  }
  // Start slightly bent towards the bend direction so a straight chain folds the right way.
  for (size_t i = 1; i + 1 < n; ++i) joints[i] += bendDirection * (0.01f * total);
  for (int pass = 0; pass < std::max(1, iterations); ++pass) {
    joints[n - 1] = goal;
    for (size_t i = n - 1; i-- > 0;)
      joints[i] = joints[i + 1] + Direction(joints[i] - joints[i + 1], bendDirection) * _lengths[i];
    joints[0] = hip;
    for (size_t i = 1; i < n; ++i)
      joints[i] = joints[i - 1] + Direction(joints[i] - joints[i - 1], bendDirection) * _lengths[i - 1];
    if (glm::distance(joints[n - 1], goal) <= tolerance) break;
  }
}

void LimbSkeleton::Pose(const std::vector<Transform*>& chain, const std::vector<glm::vec3>& joints) {
  // Root first: turning a bone carries its children, then the child is set exactly where it belongs
  // (which also serves chains whose joints are not parented to each other).
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    glm::vec3 current = chain[i + 1]->position() - chain[i]->position();
    glm::vec3 wanted = joints[i + 1] - joints[i];
    if (glm::length(current) > 1e-6f && glm::length(wanted) > 1e-6f)
      chain[i]->SetRotation(FromTo(current, wanted) * chain[i]->rotation());
    chain[i + 1]->SetPosition(joints[i + 1]);
  }
}

}  // namespace Engine
