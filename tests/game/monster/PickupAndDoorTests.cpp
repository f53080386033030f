// Limb pickups and doors: the role or side gives the family, who touched is found from the collider,
// pickups go after one contact and doors stay.

#include <gtest/gtest.h>

#include "../support/MonsterFixture.h"
#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/SphereCollider.h"
#include "game/monster/DoorPickupBehaviour.h"
#include "game/monster/LimbPickup.h"
#include "game/monster/MonsterContact.h"
#include "tests/support/CaseName.h"

namespace GameTests {
namespace {

// Runs pickups and doors against a built monster and reads the result from its limb lists, limb
// progress, haptics and effects. A test makes one object with the fixture's builders, which step
// the simulation so that it has started, then usually hands it the character's collider by calling
// OnTriggerEnter directly; two tests move the character and let physics report the contact
// instead. The monster begins with two grown good legs and no arms, so the first material given
// lands on A0. Destruction and animation are checked only after a further step.
constexpr LimbType Spider = LimbType::Spider, Crab = LimbType::Crab, Slug = LimbType::Slug;

class ContactTest : public MonsterFixture {
 protected:
  // Build comes first because it creates the character that carries the collider. The closing step
  // lets the new component enter the simulation before a test uses it.
  void SetUp() override {
    Build(Spider, {Crab, Slug});
    // The player's collider sits on the root, the monster on its child, as in the game.
    collider = &character->gameObject().AddComponent<Engine::SphereCollider>();
    collider->SetIsTrigger(true);
    sim.Step();
  }
  ChunkMarker Marker(const char* type) {
    ChunkMarker m;
    m.type = type;
    return m;
  }
  // The strength matters for bad roles only, since a good pickup grows by the monster's curve. The
  // returned reference is valid until the step after a contact, so tests that go on past that hold
  // a Ref to the object.
  LimbPickup& MakePickup(LimbPickup::TargetLimb role, float strength = 0.1f) {
    Engine::GameObject& go = sim.scene().CreateGameObject("Pickup");
    ChunkMarker m = Marker("pickup");
    m.targetLimb = static_cast<int>(role);
    m.strength = strength;
    BuildLimbPickup(sim.scene(), go, m, *settings);
    sim.Step();  // starts: the family is resolved
    return *go.GetComponent<LimbPickup>();
  }
  // The strength of 1 fills a free slot exactly: one delivery adds one whole limb to a fully grown
  // list and leaves nothing growing.
  DoorPickupBehaviour& MakeDoor(DoorPickupBehaviour::DoorGoodSide side) {
    Engine::GameObject& go = sim.scene().CreateGameObject("Door");
    go.transform().SetPosition({0, 0, 5});
    ChunkMarker m = Marker("door");
    m.goodSide = static_cast<int>(side);
    m.strength = 1.0f;
    BuildDoor(sim.scene(), go, m, 2.5f, *settings);
    sim.Step();
    return *go.GetComponent<DoorPickupBehaviour>();
  }
  Engine::Collider* collider = nullptr;
};

// Both bad roles must give Crab, the first bad family handed to Build; Slug, the second, is
// reached by neither. Of each skin's objects the first is checked, and it may be active only for
// the resolved family.
TEST_F(ContactTest, RolesResolveToTheLevelsFamiliesAndShowTheirDecoration) {
  struct Case {
    LimbPickup::TargetLimb role;
    LimbType family;
    bool good;
  };
  for (const Case& c : {Case{LimbPickup::TargetLimb::PrimaryGood, Spider, true},
                        Case{LimbPickup::TargetLimb::SecondaryGood, Spider, true},
                        Case{LimbPickup::TargetLimb::PrimaryBad, Crab, false},
                        Case{LimbPickup::TargetLimb::SecondaryBad, Crab, false}}) {
    LimbPickup& pickup = MakePickup(c.role);
    EXPECT_EQ(pickup.LimbType, c.family) << static_cast<int>(c.role);
    EXPECT_EQ(pickup.GoodVisuals->activeSelf(), c.good);
    EXPECT_EQ(pickup.BadVisuals->activeSelf(), !c.good);
    for (const auto& skin : pickup.skins) EXPECT_EQ(skin.LimbObjects.front()->activeSelf(), skin.LimbType == c.family);
  }
}

TEST_F(ContactTest, ABadPickupGivesItsOwnStrengthAndGoesAfterOneContact) {
  LimbPickup& pickup = MakePickup(LimbPickup::TargetLimb::SecondaryBad);
  Engine::GameObject* object = &pickup.gameObject();
  // Taken before the contact, because the pickup reference can't be used once the object is
  // destroyed; the Ref then turns false.
  Engine::Ref<Engine::GameObject> ref(object);
  pickup.OnTriggerEnter(*collider);
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (std::vector<std::string>{"A0"}));
  EXPECT_EQ(arm(0).currentType, Crab);
  EXPECT_NEAR(arm(0).Progress, 0.1f, 1e-6f);
  // Stops the test here if nothing was played, as back() on an empty list is undefined.
  ASSERT_FALSE(Engine::Haptics::Current().played().empty());
  EXPECT_EQ(Engine::Haptics::Current().played().back().preset, Engine::HapticPreset::LightImpact);
  sim.Step();
  EXPECT_FALSE(ref);  // destroyed
}

// The pickup's own 0.1 differs from the curve's 0.45, so the progress of A0 shows which of the two
// was used.
TEST_F(ContactTest, AGoodPickupGivesTheCurvesStrength) {
  CurveGives(0.45f);
  LimbPickup& pickup = MakePickup(LimbPickup::TargetLimb::PrimaryGood, 0.1f);
  pickup.OnTriggerEnter(*collider);
  EXPECT_EQ(arm(0).currentType, Spider);
  EXPECT_NEAR(arm(0).Progress, 0.45f, 1e-6f);
}

// The step after the contact matters: a pickup that had been marked for destruction would be gone
// by then, and the Ref would show it.
TEST_F(ContactTest, AnObjectWithoutAMonsterChangesNothingAndLeavesThePickup) {
  LimbPickup& pickup = MakePickup(LimbPickup::TargetLimb::PrimaryBad);
  Engine::Ref<Engine::GameObject> ref(&pickup.gameObject());
  Engine::GameObject& stone = sim.scene().CreateGameObject("Stone");
  auto& stoneCollider = stone.AddComponent<Engine::SphereCollider>();
  EXPECT_EQ(MonsterOf(stoneCollider), nullptr);
  pickup.OnTriggerEnter(stoneCollider);
  sim.Step();
  EXPECT_TRUE(ref);
  EXPECT_TRUE(monster().currentGrowingLimbs.empty());
}

TEST_F(ContactTest, TheRootsColliderLeadsToTheMonsterOnItsChild) { EXPECT_EQ(MonsterOf(*collider), &monster()); }

// Which half a monster passes: by the door's right direction, the centre line belonging to the right.
struct DoorCase {
  // The half that carries the good family; the other half gives Crab.
  DoorPickupBehaviour::DoorGoodSide side;
  float x;  // the monster's position across the door (door's right is +x)
  LimbType expected;
};
class DoorSideTest : public ContactTest, public ::testing::WithParamInterface<DoorCase> {};

// With the good side left and x at 0 the monster counts as passing right, so it gets Crab; with
// the good side right the same x gives Spider.
TEST_P(DoorSideTest, TheHalfPassedGivesItsFamily) {
  DoorPickupBehaviour& door = MakeDoor(GetParam().side);
  character->transform().SetPosition({GetParam().x, 0, 5});
  // No step runs between the move and this call, so the half has to come from the position just
  // set, not from an earlier physics result.
  door.OnTriggerEnter(*collider);
  ASSERT_EQ(monster().fullyGrowedArms.size(), 1u);  // strength 1, a free slot: one whole limb
  EXPECT_EQ(monster().fullyGrowedArms[0]->currentType, GetParam().expected);
  EXPECT_TRUE(monster().currentGrowingLimbs.empty());
  EXPECT_EQ(Engine::Haptics::Current().played().back().preset, Engine::HapticPreset::MediumImpact);
  const bool good = GetParam().expected == Spider;
  EXPECT_EQ(door.DoorAnimator->controller().triggerToClip.count("Good"), 1u);
  // Exactly one of the two effects plays, once, and it is the one of the half passed.
  EXPECT_EQ((good ? door.GoodFx : door.BadFx)->playCount(), 1);
  EXPECT_EQ((good ? door.BadFx : door.GoodFx)->playCount(), 0);
  // The clip is read after a step, when the animator has taken up the trigger set by the contact.
  sim.Step();
  EXPECT_EQ(door.DoorAnimator->currentClip(), good ? "Good" : "Bad");
}

using Side = DoorPickupBehaviour::DoorGoodSide;
INSTANTIATE_TEST_SUITE_P(Table, DoorSideTest,
                         ::testing::Values(DoorCase{Side::Left, -1.0f, Spider}, DoorCase{Side::Left, 0.0f, Crab},
                                           DoorCase{Side::Left, 1.0f, Crab}, DoorCase{Side::Right, -1.0f, Crab},
                                           DoorCase{Side::Right, 0.0f, Spider}, DoorCase{Side::Right, 1.0f, Spider}),
                         [](const auto& info) {
                           // The sign of x becomes part of the test name. Zero needs its own word,
                           // or the centre cases would share a name with another case, and
                           // parameter names must be unique.
                           const float x = info.param.x;
                           return std::string(info.param.side == Side::Left ? "good_left" : "good_right") +
                                  (x < 0   ? "_passed_left"
                                   : x > 0 ? "_passed_right"
                                           : "_passed_centre");
                         });

TEST_F(ContactTest, ADoorStaysAndDeliversAgainWhilePhysicsReportsTheContacts) {
  DoorPickupBehaviour& door = MakeDoor(Side::Right);
  Engine::Ref<Engine::GameObject> ref(&door.gameObject());
  // Moving out to z -5 ends the contact, so the next pass is a new entry. Five frames inside still
  // deliver only once: the counts below are 1 after the first pass and 2 after the second.
  auto passes = [&] {
    character->transform().SetPosition({1, 0, 5});  // inside the door's trigger, on its good half
    sim.RunFrames(5);
    character->transform().SetPosition({1, 0, -5});
    sim.RunFrames(5);
  };
  passes();
  EXPECT_EQ(monster().fullyGrowedArms.size(), 1u);
  passes();
  EXPECT_TRUE(ref);
  EXPECT_EQ(monster().fullyGrowedArms.size(), 2u);
  for (const auto& a : monster().fullyGrowedArms) EXPECT_EQ(a->currentType, Spider);
}

// Five frames of overlap with a strength of 0.3 must leave A0 at 0.3; a second collection would
// have brought it to 0.6.
TEST_F(ContactTest, APickupTouchedThroughPhysicsIsCollectedOnce) {
  LimbPickup& pickup = MakePickup(LimbPickup::TargetLimb::PrimaryBad, 0.3f);
  Engine::Ref<Engine::GameObject> ref(&pickup.gameObject());
  pickup.transform().SetPosition({0, 0.5f, 3});
  // Runs with the pickup already moved and the character still away, so the contact begins with
  // the character's move.
  sim.Step();
  character->transform().SetPosition({0, 0, 3});
  sim.RunFrames(5);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (std::vector<std::string>{"A0"}));
  EXPECT_NEAR(arm(0).Progress, 0.3f, 1e-6f);
}

// The door stands at x 0, so the sign of a half's world x tells its side. Changing GoodSide moves
// nothing until OnValidate runs again.
TEST_F(ContactTest, PreviewPutsTheHalvesOnTheirSidesAndRefusesAnUnknownSide) {
  DoorPickupBehaviour& door = MakeDoor(Side::Right);
  EXPECT_GT(door.GoodSideObj->transform().position().x, 0.0f);
  EXPECT_LT(door.BadSideObj->transform().position().x, 0.0f);
  door.GoodSide = Side::Left;
  door.OnValidate();
  EXPECT_LT(door.GoodSideObj->transform().position().x, 0.0f);
  door.GoodSide = static_cast<Side>(2);
  EXPECT_THROW(door.OnValidate(), std::out_of_range);
}

// The preview doesn't follow the level's families: the same pickup was resolved to Crab when it
// started, and OnValidate overwrites that with Slug. A role of 4 is refused by both the preview
// and Start.
TEST_F(ContactTest, PickupPreviewTakesTheFamilyNumberedLikeTheRoleAndRefusesOthers) {
  LimbPickup& pickup = MakePickup(LimbPickup::TargetLimb::PrimaryBad);
  pickup.OnValidate();
  EXPECT_EQ(pickup.LimbType, LimbType::Slug);  // role 2 previews family 2
  pickup.targetLimb = static_cast<LimbPickup::TargetLimb>(4);
  EXPECT_THROW(pickup.OnValidate(), std::out_of_range);
  EXPECT_THROW(pickup.Start(), std::out_of_range);
}

TEST_F(ContactTest, APickupLooksAwayFromTheMainCamera) {
  Engine::GameObject& camera = sim.scene().CreateGameObject("MainCamera");
  camera.transform().SetPosition({0, 5, -10});
  // Registered before the pickup is made, so the camera is known from the pickup's first step.
  registry->_mainCamera = &camera;
  LimbPickup& pickup = MakePickup(LimbPickup::TargetLimb::PrimaryGood);
  pickup.transform().SetPosition({2, 0.5f, 4});
  sim.Step();
  // Both vectors have length 1, so a dot product of 1 means the same direction: forward points
  // from the camera through the pickup. The step above lets the pickup turn from its new position.
  const glm::vec3 away = glm::normalize(pickup.transform().position() - camera.transform().position());
  EXPECT_NEAR(glm::dot(pickup.transform().forward(), away), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace GameTests
