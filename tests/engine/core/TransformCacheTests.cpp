// World poses are kept between reads; these tests change a hierarchy in every way it can change
// and check that no read serves a pose from before the change.

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/testing/Simulation.h"
#include "tests/support/CaseName.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using TestSupport::Near;

// The world pose worked out from the local values alone, folded up the parents level by level
// (the order the transform documents, so the results must match to the bit).
struct HandPose {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
  glm::mat4 matrix;
};

HandPose ByHand(const Transform& t) {
  const auto local = [](const Transform& a) {
    return glm::translate(glm::mat4(1.0f), a.localPosition()) * glm::mat4_cast(a.localRotation()) *
           glm::scale(glm::mat4(1.0f), a.localScale());
  };
  HandPose pose{t.localPosition(), t.localRotation(), t.localScale(), glm::mat4(1.0f)};
  for (const Transform* a = t.parent(); a; a = a->parent()) {
    pose.position = a->localPosition() + a->localRotation() * (a->localScale() * pose.position);
    pose.rotation = a->localRotation() * pose.rotation;
    pose.scale = a->localScale() * pose.scale;
  }
  std::vector<const Transform*> chain;
  for (const Transform* a = &t; a; a = a->parent()) chain.push_back(a);
  pose.matrix = local(*chain.back());
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) pose.matrix = pose.matrix * local(**it);
  return pose;
}

// root → parent → child → grandchild, and a sibling of the child; every level moved, turned and
// scaled so that no value can pass for another.
struct Hierarchy {
  explicit Hierarchy(Scene& scene)
      : root(scene.CreateGameObject("root").transform()),
        parent(scene.CreateGameObject("parent", &root).transform()),
        child(scene.CreateGameObject("child", &parent).transform()),
        grandchild(scene.CreateGameObject("grandchild", &child).transform()),
        sibling(scene.CreateGameObject("sibling", &parent).transform()),
        other(scene.CreateGameObject("other").transform()) {
    root.SetLocalPosition({1, 2, 3});
    root.SetLocalEulerAngles({10, 20, 30});
    root.SetLocalScale({1.5f, 1.5f, 1.5f});
    parent.SetLocalPosition({0.5f, -1, 2});
    parent.SetLocalEulerAngles({0, 45, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 1, 0.25f});
    child.SetLocalEulerAngles({30, 0, 15});
    grandchild.SetLocalPosition({0.3f, 0.2f, -0.1f});
    grandchild.SetLocalScale({0.5f, 0.5f, 0.5f});
    sibling.SetLocalPosition({-1, 0, 0});
    other.SetLocalPosition({-4, 0, 7});
    other.SetLocalEulerAngles({0, -60, 5});
    other.SetLocalScale({0.75f, 0.75f, 0.75f});
  }
  std::vector<Transform*> all() { return {&root, &parent, &child, &grandchild, &sibling, &other}; }

  Transform& root;
  Transform& parent;
  Transform& child;
  Transform& grandchild;
  Transform& sibling;
  Transform& other;
};

// Every world value of `t`, each read twice (the second read is the kept one), against the hand pose.
void ExpectPoseIsCurrent(const Transform& t, const std::string& where) {
  const HandPose hand = ByHand(t);
  const std::string name = where + ", " + t.gameObject().name();
  for (int read = 0; read < 2; ++read) {
    EXPECT_EQ(t.position(), hand.position) << name;
    EXPECT_EQ(t.rotation(), hand.rotation) << name;
    EXPECT_EQ(t.lossyScale(), hand.scale) << name;
    EXPECT_EQ(t.localToWorldMatrix(), hand.matrix) << name;
  }
  // The same pose reached another way: the matrix applied to the origin and to the forward axis.
  EXPECT_TRUE(Near(t.position(), glm::vec3(hand.matrix[3]), 1e-3f)) << name;
  EXPECT_TRUE(Near(t.forward(), hand.rotation * glm::vec3(0, 0, 1))) << name;
  EXPECT_TRUE(Near(t.TransformPoint({0, 0, 0}), t.position(), 1e-3f)) << name;
}

struct ChangeCase {
  std::string name;
  std::function<void(Hierarchy&)> change;
  // The transform the change must alter, in world or (where the world pose is kept) in local
  // values, so that the case cannot pass by doing nothing.
  std::function<Transform&(Hierarchy&)> moved;
};

class TransformCacheTest : public ::testing::TestWithParam<ChangeCase> {
 protected:
  Testing::Simulation sim;
};

TEST_P(TransformCacheTest, NoReadServesAPoseFromBeforeAChange) {
  Hierarchy h(sim.scene());
  for (Transform* t : h.all()) ExpectPoseIsCurrent(*t, "before");
  const Transform& moved = GetParam().moved(h);
  const glm::vec3 positionBefore = moved.position();
  const glm::quat rotationBefore = moved.rotation();
  const glm::vec3 scaleBefore = moved.lossyScale();
  const glm::vec3 localBefore = moved.localPosition();

  GetParam().change(h);

  for (Transform* t : h.all()) ExpectPoseIsCurrent(*t, "after");
  EXPECT_TRUE(moved.position() != positionBefore || moved.rotation() != rotationBefore ||
              moved.lossyScale() != scaleBefore || moved.localPosition() != localBefore)
      << "the change left " << moved.gameObject().name() << " where it was";
  // And again after a second change on top of the kept values.
  h.root.SetLocalPosition(h.root.localPosition() + glm::vec3(0.125f, 0, 0));
  for (Transform* t : h.all()) ExpectPoseIsCurrent(*t, "after the root moved on");
}

Transform& Grandchild(Hierarchy& h) { return h.grandchild; }

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformCacheTest,
    ::testing::Values(
        ChangeCase{"own local position",
                   [](Hierarchy& h) {
                     h.child.SetLocalPosition({2, 0, 1});
                   },
                   Grandchild},
        ChangeCase{"own local rotation",
                   [](Hierarchy& h) { h.child.SetLocalRotation(glm::quat(glm::vec3(0.3f, 0.1f, 0))); }, Grandchild},
        ChangeCase{"own local scale",
                   [](Hierarchy& h) {
                     h.child.SetLocalScale({3, 1, 2});
                   },
                   Grandchild},
        ChangeCase{"own local euler angles",
                   [](Hierarchy& h) {
                     h.child.SetLocalEulerAngles({0, 90, 0});
                   },
                   Grandchild},
        ChangeCase{"own world position",
                   [](Hierarchy& h) {
                     h.grandchild.SetPosition({5, 5, 5});
                   },
                   Grandchild},
        ChangeCase{"own world rotation", [](Hierarchy& h) { h.grandchild.SetRotation(glm::quat(glm::vec3(0, 1, 0))); },
                   Grandchild},
        ChangeCase{"own rotate",
                   [](Hierarchy& h) {
                     h.grandchild.Rotate({0, 0, 40});
                   },
                   Grandchild},
        ChangeCase{"own world position and rotation",
                   [](Hierarchy& h) {
                     h.child.SetPositionAndRotation({2, -1, 4}, glm::quat(glm::vec3(0.2f, -0.7f, 0.4f)));
                   },
                   Grandchild},
        ChangeCase{"root world position and rotation",
                   [](Hierarchy& h) {
                     h.root.SetPositionAndRotation({-3, 0, 1}, glm::quat(glm::vec3(0, 0.9f, 0)));
                   },
                   Grandchild},
        ChangeCase{"own look at",
                   [](Hierarchy& h) {
                     h.grandchild.LookAt({10, -3, 2});
                   },
                   Grandchild},
        ChangeCase{"own rotate around",
                   [](Hierarchy& h) {
                     h.grandchild.RotateAround({0, 0, 0}, {0, 1, 0}, 70);
                   },
                   Grandchild},
        ChangeCase{"parent world rotation",
                   [](Hierarchy& h) { h.parent.SetRotation(glm::quat(glm::vec3(0.5f, 0, 0))); }, Grandchild},
        ChangeCase{"parent world position",
                   [](Hierarchy& h) {
                     h.parent.SetPosition({-2, 3, 1});
                   },
                   Grandchild},
        ChangeCase{"grandparent local position",
                   [](Hierarchy& h) {
                     h.parent.SetLocalPosition({4, 4, 0});
                   },
                   Grandchild},
        ChangeCase{"root local rotation",
                   [](Hierarchy& h) {
                     h.root.SetLocalEulerAngles({0, 0, 80});
                   },
                   Grandchild},
        ChangeCase{"root local scale",
                   [](Hierarchy& h) {
                     h.root.SetLocalScale({1, 4, 1});
                   },
                   Grandchild},
        ChangeCase{"re-parent keeping world pose", [](Hierarchy& h) { h.child.SetParent(&h.other, true); },
                   [](Hierarchy& h) -> Transform& { return h.child; }},
        ChangeCase{"re-parent keeping local pose", [](Hierarchy& h) { h.child.SetParent(&h.other, false); },
                   Grandchild},
        ChangeCase{"re-parent to the root keeping world pose", [](Hierarchy& h) { h.child.SetParent(&h.root, true); },
                   [](Hierarchy& h) -> Transform& { return h.child; }},
        ChangeCase{"made a root keeping world pose", [](Hierarchy& h) { h.child.SetParent(nullptr, true); },
                   [](Hierarchy& h) -> Transform& { return h.child; }},
        ChangeCase{"made a root keeping local pose", [](Hierarchy& h) { h.child.SetParent(nullptr, false); },
                   Grandchild},
        ChangeCase{"re-parented subtree's new parent moves",
                   [](Hierarchy& h) {
                     h.child.SetParent(&h.other, false);
                     (void)h.grandchild.position();
                     h.other.SetLocalPosition({9, 9, 9});
                   },
                   Grandchild},
        ChangeCase{"old parent moves after the subtree left",
                   [](Hierarchy& h) {
                     h.child.SetParent(&h.other, false);
                     (void)h.grandchild.position();
                     h.parent.SetLocalPosition({-9, 0, 0});
                     h.other.Rotate({0, 10, 0});
                   },
                   Grandchild}),
    TestSupport::ByName{});

TEST(TransformCache, ReadingOnlyALeafStillLetsARootChangeReachIt) {
  // Nothing between the root and the leaf was ever read: the leaf's kept pose must still go.
  Testing::Simulation sim;
  Hierarchy h(sim.scene());
  ExpectPoseIsCurrent(h.grandchild, "leaf read");
  h.root.SetLocalPosition({0, 10, 0});
  ExpectPoseIsCurrent(h.grandchild, "root moved");
  h.parent.SetLocalScale({1, 1, 3});
  ExpectPoseIsCurrent(h.grandchild, "middle scaled");
  h.root.Rotate({0, 90, 0});
  h.root.Rotate({0, 90, 0});  // twice before any read: the first drop must not hide the second
  ExpectPoseIsCurrent(h.grandchild, "root turned twice");
}

TEST(TransformCache, DestroyingAParentLeavesTheRestCurrent) {
  Testing::Simulation sim;
  Hierarchy h(sim.scene());
  for (Transform* t : h.all()) ExpectPoseIsCurrent(*t, "before");
  // The grandchild leaves its parent before the parent (and the sibling's parent) is destroyed.
  h.grandchild.SetParent(&h.root, true);
  ExpectPoseIsCurrent(h.grandchild, "moved out");
  GameObject& doomed = h.parent.gameObject();
  sim.scene().Destroy(doomed);
  sim.Step();
  ASSERT_EQ(h.root.childCount(), 1u);
  ExpectPoseIsCurrent(h.grandchild, "parent destroyed");
  h.root.SetLocalEulerAngles({0, 15, 0});
  ExpectPoseIsCurrent(h.root, "root turned after the destroy");
  ExpectPoseIsCurrent(h.grandchild, "root turned after the destroy");
  // A new child under the surviving root starts from the root's current pose.
  Transform& fresh = sim.scene().CreateGameObject("fresh", &h.grandchild).transform();
  fresh.SetLocalPosition({0, 0, 1});
  ExpectPoseIsCurrent(fresh, "new child");
  h.root.SetLocalPosition({3, 3, 3});
  ExpectPoseIsCurrent(fresh, "new child after the root moved");
}

TEST(TransformCache, AKeptPoseIsTheOneAFreshTransformComputes) {
  // Two identical chains: one read at every step, one read only at the end. Their answers must be
  // the same to the bit (the cache changes when work is done, never the result).
  Testing::Simulation sim;
  Hierarchy read(sim.scene());
  Hierarchy unread(sim.scene());
  const std::vector<std::function<void(Hierarchy&)>> steps = {
      [](Hierarchy& h) {
        h.root.Rotate({0, 7, 0});
      },
      [](Hierarchy& h) {
        h.child.SetPosition({1, 1, 1});
      },
      [](Hierarchy& h) { h.parent.SetRotation(glm::quat(glm::vec3(0.2f, 0.4f, 0.1f))); },
      [](Hierarchy& h) { h.grandchild.SetPosition(h.grandchild.position() + glm::vec3(0, 0.5f, 0)); },
      [](Hierarchy& h) { h.child.SetParent(&h.other, true); },
      [](Hierarchy& h) {
        h.other.SetLocalScale({2, 1, 1});
      },
  };
  for (const auto& step : steps) {
    step(read);
    for (Transform* t : read.all()) (void)t->localToWorldMatrix(), (void)t->position(), (void)t->rotation();
    step(unread);
  }
  const std::vector<Transform*> a = read.all(), b = unread.all();
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->localPosition(), b[i]->localPosition()) << a[i]->gameObject().name();
    EXPECT_EQ(a[i]->localRotation(), b[i]->localRotation()) << a[i]->gameObject().name();
    EXPECT_EQ(a[i]->position(), b[i]->position()) << a[i]->gameObject().name();
    EXPECT_EQ(a[i]->rotation(), b[i]->rotation()) << a[i]->gameObject().name();
    EXPECT_EQ(a[i]->localToWorldMatrix(), b[i]->localToWorldMatrix()) << a[i]->gameObject().name();
  }
}

TEST(TransformCache, SettingPositionAndRotationTogetherIsSettingOneThenTheOther) {
  // Both at once must leave the very locals (and hence world values) of the two calls in a row,
  // at every depth, whether the parents' poses were kept or not.
  Testing::Simulation sim;
  Hierarchy together(sim.scene());
  Hierarchy apart(sim.scene());
  const glm::vec3 position{0.7f, -2.3f, 5.1f};
  const glm::quat rotation{0.8f, 0.1f, -0.3f, 0.5f};  // not normalized: both must normalize it
  const std::vector<Transform*> a = together.all(), b = apart.all();
  for (size_t i = 0; i < a.size(); ++i) {
    for (bool keptBefore : {false, true}) {
      if (keptBefore)
        for (Transform* t : together.all()) (void)t->position(), (void)t->rotation();
      a[i]->SetPositionAndRotation(position, rotation);
      b[i]->SetPosition(position);
      b[i]->SetRotation(rotation);
      const std::string name = a[i]->gameObject().name() + (keptBefore ? ", kept before" : ", fresh");
      for (size_t j = 0; j < a.size(); ++j) {
        EXPECT_EQ(a[j]->localPosition(), b[j]->localPosition()) << name << ": " << a[j]->gameObject().name();
        EXPECT_EQ(a[j]->localRotation(), b[j]->localRotation()) << name << ": " << a[j]->gameObject().name();
        ExpectPoseIsCurrent(*a[j], name);
      }
    }
  }
}

}  // namespace
}  // namespace Engine::Tests
