/*
 * Turns monster.json into MonsterSettings in two stages. Small readers first convert each object,
 * refusing unknown fields and filling in defaults for optional ones; Read then checks what spans
 * several fields, such as leg slots against starting legs and anchors against both slot layouts.
 * Failures are reported through the JSON value concerned, so the message can point at the field.
 */
#include "game/data/MonsterAssets.h"

#include <stdexcept>

#include "engine/json/Value.h"
#include "game/track/TrackAssets.h"

namespace {

using Engine::Json::Range;
using Engine::Json::Value;

Engine::PrimitiveType ReadShape(const Value& value) {
  static constexpr Engine::PrimitiveType kShapes[] = {Engine::PrimitiveType::Box, Engine::PrimitiveType::Sphere,
                                                      Engine::PrimitiveType::Capsule, Engine::PrimitiveType::Cylinder};
  // OneOf gives the position of the matched name, which indexes kShapes, so the names and the
  // array must keep the same order: "Capsule" is position 2 in both.
  return kShapes[value.OneOf({"Box", "Sphere", "Capsule", "Cylinder"}, "shape")];
}

LimbTip ReadTip(const Value& value) {
  static constexpr LimbTip kTips[] = {LimbTip::None, LimbTip::Ball, LimbTip::Claw, LimbTip::Stinger,
                                      LimbTip::Leaf, LimbTip::Blob, LimbTip::Blade};
  // Same pairing by position as in ReadShape: a new tip needs its name and its value at the same
  // place in both lists.
  return kTips[value.OneOf({"None", "Ball", "Claw", "Stinger", "Leaf", "Blob", "Blade"}, "tip")];
}

SlotLayout ParseLayout(const Value& obj) {
  obj.Only({"legs", "arms", "scale"});
  SlotLayout layout;
  // The first two leg slots are the walking pair.
  layout.legs = obj.Get<int>("legs", Range::Between(2, 8));
  layout.arms = obj.Get<int>("arms", Range::Between(1, 8));
  layout.scale = obj.GetOr<float>("scale", 1.0f, Range::Above(0));
  return layout;
}

std::vector<glm::vec3> Anchors(const Value& list) {
  std::vector<glm::vec3> out;
  for (const Value& anchor : list.Elements()) out.push_back(anchor.As<glm::vec3>());
  return out;
}

FamilyLook ParseFamily(LimbType family, const Value& obj) {
  obj.Only({"colour", "accent", "limb", "body"});
  FamilyLook look;
  look.family = family;
  look.colour = Engine::Color(obj.Get<glm::vec4>("colour"));
  look.accent = Engine::Color(obj.Get<glm::vec4>("accent"));

  const Value limb = obj.Required("limb");
  limb.Only({"segment", "thickness", "flatness", "joints", "tip", "tipSize"});
  look.limb.segment = ReadShape(limb.Required("segment"));
  look.limb.thickness = limb.GetOr<float>("thickness", 0.08f, Range::Above(0));
  look.limb.flatness = limb.GetOr<float>("flatness", 1.0f, Range::Above(0));
  look.limb.joints = limb.GetOr<bool>("joints", false);
  // Without a "tip" the limb keeps LimbLook's default, LimbTip::None.
  if (const std::optional<Value> tip = limb.Optional("tip")) look.limb.tip = ReadTip(*tip);
  look.limb.tipSize = limb.GetOr<float>("tipSize", 0.1f, Range::Above(0));

  const Value body = obj.Required("body");
  body.Only({"shape", "scale", "legAnchors", "armAnchors"});
  look.body.shape = ReadShape(body.Required("shape"));
  look.body.scale = body.GetOr<glm::vec3>("scale", glm::vec3(1.0f));
  look.body.legAnchors = Anchors(body.Required("legAnchors"));
  look.body.armAnchors = Anchors(body.Required("armAnchors"));
  return look;
}

LookMaterial ParseMarking(const Value& obj) {
  obj.Only({"name", "mainColor", "lit"});
  LookMaterial look;
  look.name = obj.Get<std::string>("name");
  look.mainColor = Engine::Color(obj.Get<glm::vec4>("mainColor"));
  look.lit = obj.GetOr<bool>("lit", true);
  return look;
}

MonsterSettings Read(const Value& doc, const std::vector<LimbType>& limbsInGame) {
  doc.Only({"startingLegs", "GrowSpeed", "BaseHeight", "DamageVisualTime", "GoodPickupStrenghtByProgress", "player",
            "enemy", "families", "doorReaction", "bodyMarkings"});
  MonsterSettings settings;
  settings.startingLegs = doc.GetOr<int>("startingLegs", 2, Range::AtLeast(0));
  settings.GrowSpeed = doc.GetOr<float>("GrowSpeed", 5.0f, Range::Above(0));
  settings.BaseHeight = doc.GetOr<float>("BaseHeight", 0.5f);
  settings.DamageVisualTime = doc.GetOr<float>("DamageVisualTime", 0.2f, Range::Above(0));
  const Value strength = doc.Required("GoodPickupStrenghtByProgress");
  settings.GoodPickupStrenghtByProgress = Engine::AnimationCurve::Read(strength);
  // Samples the gauge well outside 0 to 1 as well, from -1 to 2 in 25 steps. The step of 0.125 is
  // exact in binary, so p does not drift and the last sample really is 2. Zero is refused along
  // with negative values.
  for (float p = -1.0f; p <= 2.0f; p += 0.125f)
    if (settings.GoodPickupStrenghtByProgress.Evaluate(p) <= 0)
      strength.Fail("must give a positive strength (it is not at gauge " + std::to_string(p) + ")");
  settings.player = ParseLayout(doc.Required("player"));
  settings.enemy = ParseLayout(doc.Required("enemy"));
  // Can only be checked once the player's layout is read. ParseLayout demands at least 2 leg
  // slots, so the default of 2 starting legs always fits; 5 starting legs with 4 slots fails.
  if (settings.startingLegs > settings.player.legs)
    doc.FailAt("startingLegs", "is more than the player's " + std::to_string(settings.player.legs) + " leg slots");

  const Value reaction = doc.Required("doorReaction");
  settings.doorReaction = Engine::AnimatorController::Read(reaction);
  // Only the triggers are required by name here, because the doors start their reactions through
  // them.
  for (const char* trigger : {"Good", "Bad"})
    if (!settings.doorReaction.triggerToClip.count(trigger))
      reaction.FailAt("triggers", std::string("needs the trigger \"") + trigger + "\"");
  for (const Value& marking : doc.Required("bodyMarkings").Elements(1))
    settings.bodyMarkings.push_back(ParseMarking(marking));
  // Every family listed is parsed in full, so a mistake in one that is not in play still fails the
  // load. Presence and anchor counts are demanded further down, for the families in play only.
  for (const auto& [name, look] : doc.Required("families").Members()) {
    auto family = LimbTypeFromName(name);
    if (!family) look.Fail("unknown family");
    settings.families[*family] = ParseFamily(*family, look);
  }
  const Value families = doc.Required("families");
  // One body look serves both the player and the enemy, and slot i sits on anchor i, so each list
  // must cover the larger layout. With 4 player legs and 6 enemy legs, every family in play needs
  // 6 leg anchors; extra ones are accepted.
  const int needLegs = std::max(settings.player.legs, settings.enemy.legs);
  const int needArms = std::max(settings.player.arms, settings.enemy.arms);
  for (LimbType family : limbsInGame) {
    const std::string name(LimbTypeName(family));
    auto it = settings.families.find(family);
    if (it == settings.families.end())
      families.FailAt(name, "missing: the family is in play, so its skins and body are needed");
    // Goes back to the JSON value, since the parsed look no longer knows its place in the file for
    // the error message.
    const Value body = families.Required(name).Required("body");
    if (static_cast<int>(it->second.body.legAnchors.size()) < needLegs)
      body.FailAt("legAnchors", "needs " + std::to_string(needLegs) + " anchors (one per leg slot)");
    if (static_cast<int>(it->second.body.armAnchors.size()) < needArms)
      body.FailAt("armAnchors", "needs " + std::to_string(needArms) + " anchors (one per arm slot)");
  }
  return settings;
}

}  // namespace

const FamilyLook& MonsterSettings::Look(LimbType family) const {
  auto it = families.find(family);
  // Reached for a family that was neither listed in the file nor in play when it was parsed; the
  // parser guarantees a look for those in play.
  if (it == families.end())
    throw std::out_of_range("monster.json has no look for family " + std::string(LimbTypeName(family)));
  return it->second;
}

MonsterSettings ParseMonsterSettings(const std::string& text, const std::string& file,
                                     const std::vector<LimbType>& limbsInGame) {
  return Engine::Json::Reading<TrackAssetError>([&] {
    const Engine::Json::DataFile data(text, file);
    return Read(data.root(), limbsInGame);
  });
}
