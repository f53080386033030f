/*
 * Assembles monsters, limb pickups and doors from plain primitives and the designer's family
 * looks. BuildMonster makes one body per family and a fixed set of leg and arm slots, each slot
 * holding a skin per family on one shared chain of joints. A change of family can therefore be a
 * matter of switching objects on and off instead of building new ones. Segment and Tip draw the
 * family shapes, and pickups and doors reuse Tip so that their signs match the limbs. Bodies,
 * slots and family skins are left hidden here, ready for the behaviours that receive them.
 */
#include "game/scene/MonsterBuilder.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/locomotion/LegStep.h"
#include "engine/locomotion/LimbSkeleton.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MaterialRandomizer.h"
#include "engine/render/MeshRenderer.h"
#include "game/monster/DoorPickupBehaviour.h"
#include "game/monster/LimbPickup.h"
#include "game/monster/MonsterLooks.h"
#include "game/scene/Visuals.h"

namespace {

// The markings' looks as named materials of the runtime's library (added on first use); their names.
std::vector<std::string> MarkingMaterials(const std::vector<LookMaterial>& looks) {
  // Materials are shared by name through the current runtime. When two looks have the same name
  // the first one added stays, and the second one's colour and lighting are not used.
  auto& library = Engine::Runtime::Current().Service<Engine::MaterialLibrary>();
  std::vector<std::string> names;
  for (const LookMaterial& look : looks) {
    if (!library.Find(look.name)) library.Add(Engine::Material{look.name, look.mainColor, look.lit});
    names.push_back(look.name);
  }
  return names;
}

using Engine::GameObject;
using Engine::PrimitiveType;
using Skin = LimbAppearenceBehaviour::LimbSkin;

// The rotation that turns +y onto `dir`.
glm::quat FromUp(const glm::vec3& dir) {
  // The direction needs a length above zero, since it is normalised. For (1, 0, 0) the dot product
  // is 0, which gives a quarter turn about -z and takes +y to +x.
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 d = glm::normalize(dir);
  const float c = glm::dot(up, d);
  // Near +y or -y the cross product shrinks to nothing and gives no usable axis, so both cases are
  // answered directly: no turn for +y, a half turn about x for -y.
  if (c > 0.9999f) return glm::quat(1, 0, 0, 0);
  if (c < -0.9999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
  return glm::angleAxis(std::acos(c), glm::normalize(glm::cross(up, d)));
}

// Position, rotation and scale are all local to the parent, so a piece hung on a limb slot shrinks
// and grows with that slot. The default rotation is the identity; glm takes w first.
GameObject& Piece(Engine::Scene& scene, Engine::Transform& parent, PrimitiveType type, const char* name,
                  const Engine::Color& colour, glm::vec3 position, glm::vec3 scale,
                  glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  GameObject& go = Engine::CreatePrimitive(scene, type, name, colour, &parent);
  go.transform().SetLocalPosition(position);
  go.transform().SetLocalRotation(rotation);
  go.transform().SetLocalScale(scale);
  return go;
}

// A limb segment from `a` to `b` (local to `parent`) in the family's shape.
GameObject& Segment(Engine::Scene& scene, Engine::Transform& parent, const FamilyLook& look, glm::vec3 a, glm::vec3 b) {
  // The two ends must differ, because the direction between them is normalised in FromUp. The
  // piece is centred halfway between them with its own y axis along the bone.
  const glm::vec3 d = b - a;
  const float length = glm::length(d);
  const LimbLook& limb = look.limb;
  glm::vec3 scale;
  switch (limb.segment) {
    case PrimitiveType::Cylinder:
    case PrimitiveType::Capsule:
      // Cylinders and capsules are treated as two units tall at scale 1 and the other shapes as
      // one unit. A bone 0.6 long thus gets a y scale of 0.3 here and 0.6 in the default case.
      scale = {limb.thickness, length * 0.5f, limb.thickness * limb.flatness};
      break;
    default:
      scale = {limb.thickness, length, limb.thickness * limb.flatness};
      break;
  }
  return Piece(scene, parent, limb.segment, "Segment", look.colour, (a + b) * 0.5f, scale, FromUp(d));
}

// The family's tip at `at`, pointing along `dir` (local to `parent`).
void Tip(Engine::Scene& scene, Engine::Transform& parent, const FamilyLook& look, glm::vec3 at, glm::vec3 dir,
         std::vector<Engine::Ref<GameObject>>& into) {
  const float s = look.limb.tipSize;
  const glm::quat along = FromUp(dir);
  const glm::vec3 n = glm::normalize(dir);
  // Each piece made is also appended to the caller's list, so the caller can switch or rescale the
  // tip later. LimbTip::None leaves the list as it was.
  auto add = [&](GameObject& go) { into.emplace_back(&go); };
  switch (look.limb.tip) {
    case LimbTip::None:
      break;
    case LimbTip::Ball:
      add(Piece(scene, parent, PrimitiveType::Sphere, "Tip", look.accent, at, glm::vec3(s)));
      break;
    case LimbTip::Blob:
      add(Piece(scene, parent, PrimitiveType::Sphere, "Tip", look.accent, at, {s, s * 0.8f, s}));
      break;
    case LimbTip::Claw: {
      // The pincers spread along an axis square to both the limb and z. For a limb pointing along
      // z the cross product is zero, and the tiny y part keeps the normalisation defined, giving
      // +y. For a limb pointing up the spread is practically along x.
      const glm::vec3 side = glm::normalize(glm::cross(n, glm::vec3(0, 0, 1)) + glm::vec3(0, 0.001f, 0));
      for (float k : {-1.0f, 1.0f})
        add(Piece(scene, parent, PrimitiveType::Box, "Pincer", look.colour,
                  at + n * (s * 0.5f) + side * (k * s * 0.22f), {s * 0.3f, s, s * 0.45f},
                  FromUp(n + side * (k * 0.35f))));
      break;
    }
    case LimbTip::Stinger:
      // The stinger is bent upwards from the limb's direction. The sum cannot be zero, because n
      // has length 1 and the added part only 0.8; a limb pointing straight down still gives a
      // downward stinger.
      add(Piece(scene, parent, PrimitiveType::Capsule, "Stinger", look.accent, at + n * (s * 0.4f),
                {s * 0.25f, s * 0.5f, s * 0.25f}, FromUp(n + glm::vec3(0, 0.8f, 0))));
      break;
    case LimbTip::Leaf:
      add(Piece(scene, parent, PrimitiveType::Sphere, "Leaf", look.accent, at + n * (s * 0.4f),
                {s * 0.6f, s, s * 0.12f}, along));
      break;
    case LimbTip::Blade:
      // The blade is 1.4 s long and centred 0.6 s out, so it runs from 0.1 s behind the joint to
      // 1.3 s beyond it and leaves no gap at the limb's end.
      add(Piece(scene, parent, PrimitiveType::Box, "Blade", look.accent, at + n * (s * 0.6f),
                {s * 0.3f, s * 1.4f, s * 0.05f}, along));
      break;
  }
}

// A family's look on a chain of joints: one segment per bone (a child of the bone's first joint),
// a ball at each inner joint when the family has them, the tip on the last joint.
Skin ChainSkin(Engine::Scene& scene, const FamilyLook& look, const std::vector<GameObject*>& joints) {
  // At least one joint is needed, since the last one carries the tip. Three joints give two
  // segments, at most one ball (on the middle joint) and the tip.
  Skin skin;
  skin.LimbType = look.family;
  for (size_t i = 0; i + 1 < joints.size(); ++i) {
    // The next joint is a child of this one, so its local position is already the bone's vector in
    // this joint's space.
    const glm::vec3 to = joints[i + 1]->transform().localPosition();
    skin.LimbObjects.emplace_back(&Segment(scene, joints[i]->transform(), look, glm::vec3(0), to));
    if (look.limb.joints && i > 0)
      skin.LimbObjects.emplace_back(&Piece(scene, joints[i]->transform(), PrimitiveType::Sphere, "Joint", look.accent,
                                           glm::vec3(0), glm::vec3(look.limb.thickness * 1.6f)));
    if (look.limb.tip == LimbTip::Leaf && i == 0)  // a leaf along the vine as well
      skin.LimbObjects.emplace_back(
          &Piece(scene, joints[i]->transform(), PrimitiveType::Sphere, "Leaf", look.accent, to * 0.5f,
                 {look.limb.tipSize * 0.4f, look.limb.tipSize * 0.7f, look.limb.tipSize * 0.1f},
                 FromUp(glm::vec3(0, 1, 0.3f))));
  }
  // The last joint has no bone after it, so its own offset from its parent serves as the direction
  // of the tip. That offset is in the parent's space, but it holds in the joint's space too
  // because Joints sets positions and no rotations.
  const glm::vec3 last = joints.back()->transform().localPosition();
  Tip(scene, joints.back()->transform(), look, glm::vec3(0), last, skin.LimbObjects);
  return skin;
}

// Makes a chain in which each joint is the child of the one before, so every entry of `local` is
// an offset from the previous joint and not from the slot. `names` must have at least as many
// entries as `local`, as it is read by the same index.
std::vector<GameObject*> Joints(Engine::Scene& scene, Engine::Transform& slot, const std::vector<glm::vec3>& local,
                                const char* const* names) {
  std::vector<GameObject*> joints;
  Engine::Transform* parent = &slot;
  for (size_t i = 0; i < local.size(); ++i) {
    GameObject& j = scene.CreateGameObject(names[i], parent);
    j.transform().SetLocalPosition(local[i]);
    joints.push_back(&j);
    parent = &j.transform();
  }
  return joints;
}

// The common last step for legs and arms: hands over the skins and puts the slot in its ungrown
// state. It is a template because it sets the same members on both slot types. The skins are moved
// into the slot, so from then on they must be read from there and not from the parameter.
template <typename Slot>
void FinishSlot(Slot& slot, MonsterApearenceBehaviour& monster, const MonsterSettings& settings,
                std::vector<Skin> skins, LimbType first) {
  slot.owner = &monster;
  slot.GrowSpeed = settings.GrowSpeed;
  slot.LimbSkins = std::move(skins);
  slot.currentType = first;
  // Only the skin of the initial family is shown (the player's slots never refresh the whole skin).
  for (const Skin& skin : slot.LimbSkins) skin.SetActive(skin.LimbType == first);
  // Progress, size and active state have to agree: nothing grown, scale zero, switched off.
  slot.Progress = 0.0f;
  slot.transform().SetLocalScale(glm::vec3(0.0f));
  slot.gameObject().SetActive(false);
}

// Builds one leg slot with its joints, the resting place of its foot, the stepping and skeleton
// components, and a skin for each family. `side` is -1 or 1 and mirrors the x offsets. `families`
// must not be empty, since the first one is the skin shown at the start.
LegAppearenceBehaviour& BuildLeg(Engine::Scene& scene, Engine::Transform& root, int index, float side,
                                 MonsterApearenceBehaviour& monster, const MonsterSettings& settings,
                                 const std::vector<LimbType>& families) {
  GameObject& go = scene.CreateGameObject("Leg" + std::to_string(index), &root);
  auto& leg = go.AddComponent<LegAppearenceBehaviour>();
  static const char* const kNames[] = {"Hip", "Knee", "Foot"};
  // Added up for side 1, the knee is at (0.26, 0.14) and the foot at (0.44, -0.44) from the slot.
  // The rest point below is placed at (0.44, -0.45), almost exactly where the foot is, so changing
  // one calls for changing the other.
  const std::vector<GameObject*> joints =
      Joints(scene, go.transform(), {{0, 0, 0}, {side * 0.26f, 0.14f, 0}, {side * 0.18f, -0.58f, 0}}, kNames);
  GameObject& rest = scene.CreateGameObject("FootRest", &go.transform());
  rest.transform().SetLocalPosition({side * 0.44f, -0.45f, 0});
  auto& step = rest.AddComponent<Engine::LegStep>();
  step.stepDistance = 0.35f;
  step.stepHeight = 0.18f;
  step.stepDuration = 0.16f;
  // Legs 0, 1, 2 and 3 get groups 0, 1, 1 and 0, and the pattern repeats every four legs.
  step.gaitGroup = index % 2 == (index / 2) % 2 ? 0 : 1;  // diagonal pairs lift together
  step.SetEnabled(false);
  auto& skeleton = go.AddComponent<Engine::LimbSkeleton>();
  for (GameObject* j : joints) skeleton.bones.emplace_back(j);
  skeleton.legStep = &step;
  skeleton.bendDirection = {0, 1, 0};
  // Measured now, at full size: a leg that completes while its size is still catching up with its
  // progress would otherwise keep short bones for good.
  skeleton.RecalculateLengths();
  skeleton.SetEnabled(false);
  leg._legStep = &step;
  leg._limbSkeleton = &skeleton;
  std::vector<Skin> skins;
  for (LimbType family : families) skins.push_back(ChainSkin(scene, settings.Look(family), joints));
  // Comes last because it scales the slot to zero and switches it off; the bones have to be
  // measured before that.
  FinishSlot(leg, monster, settings, std::move(skins), families.front());
  return leg;
}

// Arms have the same joints and skins as legs but no stepping or skeleton component. For side 1
// the hand ends up at (0.3, 0.14, 0.42) from the slot, reaching forward, as +z is the side the
// eyes are on.
ArmAppearenceBehaviour& BuildArm(Engine::Scene& scene, Engine::Transform& root, int index, float side,
                                 MonsterApearenceBehaviour& monster, const MonsterSettings& settings,
                                 const std::vector<LimbType>& families) {
  GameObject& go = scene.CreateGameObject("Arm" + std::to_string(index), &root);
  auto& arm = go.AddComponent<ArmAppearenceBehaviour>();
  static const char* const kNames[] = {"Shoulder", "Elbow", "Hand"};
  const std::vector<GameObject*> joints =
      Joints(scene, go.transform(), {{0, 0, 0}, {side * 0.24f, 0.08f, 0.12f}, {side * 0.06f, 0.06f, 0.3f}}, kNames);
  std::vector<Skin> skins;
  for (LimbType family : families) skins.push_back(ChainSkin(scene, settings.Look(family), joints));
  FinishSlot(arm, monster, settings, std::move(skins), families.front());
  return arm;
}

// Builds one family's body with its face, its marking and the anchors for the limbs. The anchors
// are children of the body, so each family can carry the same slots at different places.
BodyBehaviour& BuildBody(Engine::Scene& scene, Engine::Transform& holder, BodyManager& manager, const FamilyLook& look,
                         const MonsterSettings& settings, const SlotLayout& layout) {
  GameObject& go = scene.CreateGameObject("Body_" + std::string(LimbTypeName(look.family)), &holder);
  auto& body = go.AddComponent<BodyBehaviour>();
  body.BodyManager = &manager;
  body.bodyType = look.family;
  body.DamageVisualTime = settings.DamageVisualTime;
  GameObject& shape =
      Piece(scene, go.transform(), look.body.shape, "BodyShape", look.colour, {0, 0, 0},
            look.body.shape == PrimitiveType::Capsule ? look.body.scale * glm::vec3(1, 1, 0.5f) : look.body.scale,
            look.body.shape == PrimitiveType::Capsule ? FromUp({0, 0, 1}) : glm::quat(1, 0, 0, 0));
  // The body is given the renderer of its main shape alone; the eyes and the marking stay outside
  // whatever it does with that renderer.
  body.Renderer = shape.GetComponent<Engine::MeshRenderer>();
  // The eyes sit at 45% of the depth from the centre, 0.45 for a depth of 1, and the pupils 0.07
  // further out so that the white does not swallow them.
  const float front = look.body.scale.z * 0.45f;
  for (float x : {-0.12f, 0.12f}) {
    Piece(scene, go.transform(), PrimitiveType::Sphere, "Eye", Engine::Colors::White,
          {x, look.body.scale.y * 0.25f, front}, glm::vec3(0.16f));
    Piece(scene, go.transform(), PrimitiveType::Sphere, "Pupil", Engine::Colors::Black,
          {x, look.body.scale.y * 0.25f, front + 0.07f}, glm::vec3(0.07f));
  }
  // A marking on the back in a look drawn from the designer's list when the body is created.
  GameObject& marking = Piece(scene, go.transform(), PrimitiveType::Sphere, "Marking", Engine::Colors::White,
                              {0, look.body.scale.y * 0.42f, -look.body.scale.z * 0.1f},
                              {look.body.scale.x * 0.35f, 0.06f, look.body.scale.z * 0.3f});
  auto& randomizer = marking.AddComponent<Engine::MaterialRandomizer>();
  // The list and the renderer must both be set before Randomize is called below.
  randomizer.Materials = MarkingMaterials(settings.bodyMarkings);
  randomizer.Renderer = marking.GetComponent<Engine::MeshRenderer>();
  randomizer.Randomize();  // at creation, so hidden bodies wear their marking too
  // Makes the first `count` anchors of a list. The list is read without a size check, so every
  // family's look needs at least as many leg and arm anchors as the layout has slots.
  auto anchors = [&](const std::vector<glm::vec3>& where, int count, const char* name, auto& into) {
    for (int i = 0; i < count; ++i) {
      GameObject& a = scene.CreateGameObject(name + std::to_string(i), &go.transform());
      a.transform().SetLocalPosition(where[static_cast<size_t>(i)]);
      into.emplace_back(&a);
    }
  };
  anchors(look.body.legAnchors, layout.legs, "LegAnchor", body.LegsPositions);
  anchors(look.body.armAnchors, layout.arms, "ArmAnchor", body.ArmsPositions);
  return body;
}

// An anchor on the centre line (x of 0) counts as the positive side, so a slot is always mirrored
// by -1 or 1 and never flattened by 0.
float SideOf(const std::vector<glm::vec3>& anchors, int i) {
  return anchors[static_cast<size_t>(i)].x < 0 ? -1.0f : 1.0f;
}

}  // namespace

// Puts a whole monster on `root`: components, bodies, limb slots and placer, in an order that lets
// each part point at those made before it. `families` must hold at least one entry, and the index
// of a slot is also the index of its anchor in each body.
MonsterParts BuildMonster(Engine::Scene& scene, GameObject& root, const MonsterSettings& settings,
                          const SlotLayout& layout, const std::vector<LimbType>& families) {
  MonsterParts parts;
  // Set before any leg is built, so the bones are measured under the monster's own scale.
  root.transform().SetLocalScale(glm::vec3(layout.scale));
  auto& monster = root.AddComponent<MonsterApearenceBehaviour>();
  monster.startingLegs = settings.startingLegs;
  monster.GoodPickupStrenghtByProgress = settings.GoodPickupStrenghtByProgress;
  auto& stepper = root.AddComponent<Engine::LegStepper>();
  monster.LocomotionStepper = &stepper;
  parts.monster = &monster;
  parts.stepper = &stepper;

  // The bodies hang on this holder while the limb slots hang on the root. Switching a body off
  // therefore leaves the limbs alone.
  GameObject& holder = scene.CreateGameObject("BodyHolder", &root.transform());
  holder.transform().SetLocalPosition({0, settings.BaseHeight, 0});  // where the placer keeps it on level ground
  auto& bodies = root.AddComponent<BodyManager>();
  bodies.MonsterApearenceBehaviour = &monster;
  // The slots are built once and serve all the bodies, so one family has to decide which side each
  // slot is mirrored to. The other families' anchors should lie on the same sides, or a limb would
  // bend across the body.
  const FamilyLook& shapeLook = settings.Look(families.front());  // the sides of the slots follow the anchors
  for (LimbType family : families)
    bodies.Bodys.emplace_back(&BuildBody(scene, holder.transform(), bodies, settings.Look(family), settings, layout));
  for (const auto& body : bodies.Bodys) body->gameObject().SetActive(false);
  parts.body = &bodies;

  for (int i = 0; i < layout.legs; ++i)
    monster.LegAppearenceBehaviours.emplace_back(
        &BuildLeg(scene, root.transform(), i, SideOf(shapeLook.body.legAnchors, i), monster, settings, families));
  for (int i = 0; i < layout.arms; ++i)
    monster.ArmsAppearenceBehaviours.emplace_back(
        &BuildArm(scene, root.transform(), i, SideOf(shapeLook.body.armAnchors, i), monster, settings, families));

  auto& placer = root.AddComponent<BodyPlacer>();
  placer.MonsterApearenceBehaviour = &monster;
  // The placer is given the holder and not the root, so the target it works on contains the bodies
  // but not the limb slots.
  placer.followTarget = &holder;
  placer.BaseHeight = settings.BaseHeight;
  parts.placer = &placer;
  return parts;
}

// Turns `at` into a limb pickup: the trigger sits on `at` itself and the visuals on a token below
// it.
void BuildLimbPickup(Engine::Scene& scene, GameObject& at, const ChunkMarker& item, const MonsterSettings& settings) {
  auto& pickup = at.AddComponent<LimbPickup>();
  // The marker's value is cast unchecked, so its numbering must stay in step with
  // LimbPickup::TargetLimb. The same holds for the good side in BuildDoor.
  pickup.targetLimb = static_cast<LimbPickup::TargetLimb>(item.targetLimb);
  pickup.Strength = item.strength;
  auto& trigger = at.AddComponent<Engine::SphereCollider>();
  trigger.SetRadius(0.45f);
  trigger.SetIsTrigger(true);
  GameObject& token = scene.CreateGameObject("Token", &at.transform());
  token.AddComponent<Floater>();
  // A skin is made for each family in the settings, not just for those in play. Ball and tip share
  // one parent, and that parent is the entry's only object, so a single switch shows or hides both
  // and the list filled by Tip is not needed afterwards.
  for (const auto& [family, look] : settings.families) {
    GameObject& skin = scene.CreateGameObject("Skin_" + std::string(LimbTypeName(family)), &token.transform());
    Piece(scene, skin.transform(), PrimitiveType::Sphere, "Ball", look.colour, {0, 0, 0}, glm::vec3(0.5f));
    std::vector<Engine::Ref<GameObject>> tip;
    Tip(scene, skin.transform(), look, {0, 0.22f, 0}, {0, 1, 0}, tip);
    Skin entry;
    entry.LimbType = family;
    entry.LimbObjects.emplace_back(&skin);
    skin.SetActive(false);
    pickup.skins.push_back(std::move(entry));
  }
  // Decorations sit behind the token as the camera sees it (the pickup looks away from the camera).
  const glm::quat facing = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
  GameObject& good = scene.CreateGameObject("GoodVisuals", &token.transform());
  Piece(scene, good.transform(), PrimitiveType::Cylinder, "Halo", {0.35f, 0.95f, 0.35f, 0.8f}, {0, 0, 0.2f},
        {0.85f, 0.02f, 0.85f}, facing);
  Piece(scene, good.transform(), PrimitiveType::Box, "PlusH", {1, 1, 1, 1}, {0, 0.45f, 0}, {0.22f, 0.06f, 0.06f});
  Piece(scene, good.transform(), PrimitiveType::Box, "PlusV", {1, 1, 1, 1}, {0, 0.45f, 0}, {0.06f, 0.22f, 0.06f});
  GameObject& bad = scene.CreateGameObject("BadVisuals", &token.transform());
  Piece(scene, bad.transform(), PrimitiveType::Cylinder, "Halo", {0.95f, 0.2f, 0.2f, 0.8f}, {0, 0, 0.2f},
        {0.85f, 0.02f, 0.85f}, facing);
  Piece(scene, bad.transform(), PrimitiveType::Box, "Minus", {1, 1, 1, 1}, {0, 0.45f, 0}, {0.22f, 0.06f, 0.06f});
  pickup.GoodVisuals = &good;
  pickup.BadVisuals = &bad;
}

// Builds a door across the whole road with a good and a bad half, each with its own family skins,
// sign and burst of particles.
void BuildDoor(Engine::Scene& scene, GameObject& at, const ChunkMarker& item, float roadHalfWidth,
               const MonsterSettings& settings) {
  auto& door = at.AddComponent<DoorPickupBehaviour>();
  door.GoodSide = static_cast<DoorPickupBehaviour::DoorGoodSide>(item.goodSide);
  door.Strength = item.strength;
  auto& trigger = at.AddComponent<Engine::BoxCollider>();
  trigger.SetCenter({0, 1.2f, 0});
  // Centred at a height of 1.2 and 2.4 tall, the trigger starts at ground level. It spans the full
  // road width, so both halves share this one trigger.
  trigger.SetSize({roadHalfWidth * 2, 2.4f, 0.4f});
  trigger.SetIsTrigger(true);
  // This is the distance from the road's middle to the centre of a half, which is also half of
  // that half's width. With a roadHalfWidth of 3 the centres are at -1.5 and 1.5, and each panel
  // is 2.8 wide, leaving 0.1 at either edge for the posts, which reach 0.08 from their centres.
  const float half = roadHalfWidth * 0.5f;
  GameObject& left = scene.CreateGameObject("LeftPos", &at.transform());
  left.transform().SetLocalPosition({-half, 0, 0});
  GameObject& right = scene.CreateGameObject("RightPos", &at.transform());
  right.transform().SetLocalPosition({half, 0, 0});
  door.LeftPos = &left;
  door.RightPos = &right;
  for (float x : {-roadHalfWidth, 0.0f, roadHalfWidth})
    Piece(scene, at.transform(), PrimitiveType::Box, "Post", {0.3f, 0.3f, 0.34f, 1}, {x, 1.3f, 0},
          {0.16f, 2.6f, 0.16f});
  Piece(scene, at.transform(), PrimitiveType::Box, "Lintel", {0.3f, 0.3f, 0.34f, 1}, {0, 2.6f, 0},
        {roadHalfWidth * 2 + 0.16f, 0.16f, 0.16f});

  // Both halves are built at the door's own origin, without a side; the final OnValidate call
  // places them. The lambda also stores the half's particle effect in the matching field of the
  // door.
  auto halfObject = [&](bool good) -> GameObject& {
    GameObject& h = scene.CreateGameObject(good ? "GoodHalf" : "BadHalf", &at.transform());
    auto& look = h.AddComponent<RoleSkin>();
    look.good = good;
    for (const auto& [family, fam] : settings.families) {
      GameObject& skin = scene.CreateGameObject("Skin_" + std::string(LimbTypeName(family)), &h.transform());
      Piece(scene, skin.transform(), PrimitiveType::Box, "Panel", fam.colour * glm::vec4(1, 1, 1, 0.65f), {0, 1.2f, 0},
            {half * 2 - 0.2f, 2.3f, 0.08f});
      std::vector<Engine::Ref<GameObject>> tip;
      Tip(scene, skin.transform(), fam, {0, 1.5f, -0.1f}, {0, 1, 0}, tip);
      // Enlarges the tip pieces to be readable from afar. Only their scale changes, so the two
      // pincers of a claw keep their original spacing.
      for (auto& t : tip) t->transform().SetLocalScale(t->transform().localScale() * 3.0f);
      Piece(scene, skin.transform(), PrimitiveType::Sphere, "Emblem", fam.accent, {0, 1.2f, -0.1f}, glm::vec3(0.45f));
      Skin entry;
      entry.LimbType = family;
      entry.LimbObjects.emplace_back(&skin);
      skin.SetActive(false);
      look.skins.push_back(std::move(entry));
    }
    // A sign on top of the half: a plus on the good one, a minus on the bad one.
    Piece(scene, h.transform(), PrimitiveType::Box, "SignH",
          good ? Engine::Color(0.3f, 0.95f, 0.3f, 1) : Engine::Color(0.95f, 0.25f, 0.2f, 1), {0, 2.95f, 0},
          {0.5f, 0.14f, 0.1f});
    if (good)
      Piece(scene, h.transform(), PrimitiveType::Box, "SignV", {0.3f, 0.95f, 0.3f, 1}, {0, 2.95f, 0},
            {0.14f, 0.5f, 0.1f});
    auto& fx = h.AddComponent<Engine::ParticleEffect>();
    fx.colour = good ? glm::vec4(0.4f, 1, 0.4f, 1) : glm::vec4(1, 0.3f, 0.25f, 1);
    fx.burstCount = 24;
    fx.duration = 0.2f;
    fx.startSpeed = 3.0f;
    (good ? door.GoodFx : door.BadFx) = &fx;
    return h;
  };
  door.GoodSideObj = &halfObject(true);
  door.BadSideObj = &halfObject(false);
  auto& animator = at.AddComponent<Engine::Animator>(settings.doorReaction);
  door.DoorAnimator = &animator;
  auto& reaction = at.AddComponent<DoorReaction>();
  reaction.door = &door;
  // Must stay after the positions and both halves have been assigned, since it works from them.
  door.OnValidate();  // the halves take their sides, as the designer's preview places them
}
