/*
 * Reads the monster settings from JSON text and accepts only a complete and consistent set.
 * ParseMonsterSettings walks the top-level fields, passes slot layouts and family looks to the
 * helpers, and makes its cross-checks once the values they compare are known. The helpers carry
 * the file name and field path along, so that an error can name the spot. Failures leave as
 * TrackAssetError, whether raised by Fail or converted from another standard exception at the end.
 */
#include "game/scene/MonsterAssets.h"

#include <stdexcept>

#include "engine/json/Reader.h"
#include "game/track/AssetFields.h"
#include "game/track/TrackAssets.h"

namespace {

using Engine::Json::Document;

// Being noreturn, it lets the name lookups end in a call to it without a return value. The text
// reads like: monster.json: field "player.legs": must be 2 to 8.
[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
  throw TrackAssetError(file + ": field \"" + field + "\": " + what);
}

// The match is exact, so "box" in lower case is refused rather than guessed at.
Engine::PrimitiveType ShapeFromName(const std::string& name, const std::string& file, const std::string& field) {
  if (name == "Box") return Engine::PrimitiveType::Box;
  if (name == "Sphere") return Engine::PrimitiveType::Sphere;
  if (name == "Capsule") return Engine::PrimitiveType::Capsule;
  if (name == "Cylinder") return Engine::PrimitiveType::Cylinder;
  Fail(file, field, "unknown shape \"" + name + "\" (Box, Sphere, Capsule or Cylinder)");
}

LimbTip TipFromName(const std::string& name, const std::string& file, const std::string& field) {
  static const std::pair<const char*, LimbTip> kTips[] = {{"None", LimbTip::None},       {"Ball", LimbTip::Ball},
                                                          {"Claw", LimbTip::Claw},       {"Stinger", LimbTip::Stinger},
                                                          {"Leaf", LimbTip::Leaf},       {"Blob", LimbTip::Blob},
                                                          {"Blade", LimbTip::Blade}};
  // Scans the table in order; a name that is not in it falls through to the error below, whose
  // list of names must be kept in step with the table.
  for (const auto& [n, tip] : kTips)
    if (name == n) return tip;
  Fail(file, field, "unknown tip \"" + name + "\" (None, Ball, Claw, Stinger, Leaf, Blob or Blade)");
}

float Positive(const Document& obj, const char* key, float fallback, const std::string& file, const std::string& path) {
  const float v = Engine::Json::FieldOr<float>(obj, key, fallback, file + ": field \"" + path + "\"");
  // Written as a negation so that NaN fails as well: NaN > 0 is false, while a test for v <= 0
  // would let it through. The fallback goes through the same check.
  if (!(v > 0)) Fail(file, path + "." + key, "must be positive");
  return v;
}

// The key serves both to find the object and as the path in messages, so "enemy" with 9 arms is
// reported at "enemy.arms".
SlotLayout ParseLayout(const Document& doc, const char* key, const std::string& file) {
  const Document& obj = Engine::Json::Member(doc, key, file);
  RejectUnknownFields(obj, {"legs", "arms", "scale"}, file, key);
  const std::string where = file + ": field \"" + key + "\"";
  SlotLayout layout;
  layout.legs = Engine::Json::Field<int>(obj, "legs", where);
  layout.arms = Engine::Json::Field<int>(obj, "arms", where);
  layout.scale = Positive(obj, "scale", 1.0f, file, key);
  if (layout.legs < 2 || layout.legs > 8) Fail(file, std::string(key) + ".legs", "must be 2 to 8 (the first two slots are the walking pair)");
  if (layout.arms < 1 || layout.arms > 8) Fail(file, std::string(key) + ".arms", "must be 1 to 8");
  return layout;
}

// Checks only that there is an array of positions, and an empty one passes. How many are needed
// depends on both layouts and on the families in play, so ParseMonsterSettings checks the count.
std::vector<glm::vec3> Anchors(const Document& body, const char* key, const std::string& file, const std::string& path) {
  const Document& arr = Engine::Json::Member(body, key, file + ": field \"" + path + "\"");
  if (!arr.is_array()) Fail(file, path + "." + key, "expected an array of positions");
  std::vector<glm::vec3> out;
  for (size_t i = 0; i < arr.size(); ++i)
    out.push_back(Engine::Json::As<glm::vec3>(arr[i], file + ": field \"" + path + "." + key + "[" + std::to_string(i) + "]\""));
  return out;
}

// Fields read through Field and Member have no default here; those read through FieldOr or
// Positive fall back to the value given. The path grows with the nesting, for example to
// "families.X.limb.tip" for a family X.
FamilyLook ParseFamily(LimbType family, const Document& obj, const std::string& file, const std::string& path) {
  RejectUnknownFields(obj, {"colour", "accent", "limb", "body"}, file, path);
  const std::string where = file + ": field \"" + path + "\"";
  FamilyLook look;
  look.family = family;
  look.colour = Engine::Color(Engine::Json::Field<glm::vec4>(obj, "colour", where));
  look.accent = Engine::Color(Engine::Json::Field<glm::vec4>(obj, "accent", where));

  const std::string limbPath = path + ".limb";
  const Document& limb = Engine::Json::Member(obj, "limb", where);
  RejectUnknownFields(limb, {"segment", "thickness", "flatness", "joints", "tip", "tipSize"}, file, limbPath);
  const std::string limbWhere = file + ": field \"" + limbPath + "\"";
  look.limb.segment = ShapeFromName(Engine::Json::Field<std::string>(limb, "segment", limbWhere), file, limbPath + ".segment");
  look.limb.thickness = Positive(limb, "thickness", 0.08f, file, limbPath);
  look.limb.flatness = Positive(limb, "flatness", 1.0f, file, limbPath);
  look.limb.joints = Engine::Json::FieldOr<bool>(limb, "joints", false, limbWhere);
  // The default "None" goes through the same lookup as a written name, so leaving the field out
  // equals writing "None".
  look.limb.tip = TipFromName(Engine::Json::FieldOr<std::string>(limb, "tip", "None", limbWhere), file, limbPath + ".tip");
  look.limb.tipSize = Positive(limb, "tipSize", 0.1f, file, limbPath);

  const std::string bodyPath = path + ".body";
  const Document& body = Engine::Json::Member(obj, "body", where);
  RejectUnknownFields(body, {"shape", "scale", "legAnchors", "armAnchors"}, file, bodyPath);
  const std::string bodyWhere = file + ": field \"" + bodyPath + "\"";
  look.body.shape = ShapeFromName(Engine::Json::Field<std::string>(body, "shape", bodyWhere), file, bodyPath + ".shape");
  look.body.scale = Engine::Json::FieldOr<glm::vec3>(body, "scale", glm::vec3(1.0f), bodyWhere);
  look.body.legAnchors = Anchors(body, "legAnchors", file, bodyPath);
  look.body.armAnchors = Anchors(body, "armAnchors", file, bodyPath);
  return look;
}

}  // namespace

// Throws instead of adding an empty look, which would hide a mistake. Only the families passed to
// the parser as in play are sure to be found; others are present if the file describes them.
const FamilyLook& MonsterSettings::Look(LimbType family) const {
  auto it = families.find(family);
  if (it == families.end())
    throw std::out_of_range("monster.json has no look for family " + std::string(LimbTypeName(family)));
  return it->second;
}

// The list of limbs in play decides which families must be there with enough anchors. The file
// name is used for messages; the content comes from the text.
MonsterSettings ParseMonsterSettings(const std::string& text, const std::string& file,
                                     const std::vector<LimbType>& limbsInGame) {
  MonsterSettings settings;
  try {
    const Document doc = Engine::Json::Parse(text, file);
    RejectUnknownFields(doc, {"startingLegs", "GrowSpeed", "BaseHeight", "DamageVisualTime", "GoodPickupStrenghtByProgress",
                              "player", "enemy", "families", "doorReaction", "bodyMarkings"}, file, "");
    settings.startingLegs = Engine::Json::FieldOr<int>(doc, "startingLegs", 2, file);
    // Zero is allowed. The upper limit has to wait until the player's layout has been read further
    // down.
    if (settings.startingLegs < 0) Fail(file, "startingLegs", "must not be negative");
    settings.GrowSpeed = Positive(doc, "GrowSpeed", 5.0f, file, "");
    settings.BaseHeight = Engine::Json::FieldOr<float>(doc, "BaseHeight", 0.5f, file);
    settings.DamageVisualTime = Positive(doc, "DamageVisualTime", 0.2f, file, "");
    settings.GoodPickupStrenghtByProgress = Engine::AnimationCurve::FromJson(
        Engine::Json::Member(doc, "GoodPickupStrenghtByProgress", file), file + ": field \"GoodPickupStrenghtByProgress\"");
    // Samples the curve at 25 points from -1 to 2, well beyond a gauge of 0 to 1. The step of
    // 0.125 is exact in binary, so the loop meets 0, 1 and 2 without drift. A dip between two
    // samples is not noticed.
    for (float p = -1.0f; p <= 2.0f; p += 0.125f)
      if (settings.GoodPickupStrenghtByProgress.Evaluate(p) <= 0)
        Fail(file, "GoodPickupStrenghtByProgress", "must give a positive strength (it is not at gauge " + std::to_string(p) + ")");
    settings.player = ParseLayout(doc, "player", file);
    settings.enemy = ParseLayout(doc, "enemy", file);
    // With 4 player leg slots, 4 starting legs pass and 5 are refused.
    if (settings.startingLegs > settings.player.legs)
      Fail(file, "startingLegs", "is more than the player's " + std::to_string(settings.player.legs) + " leg slots");

    settings.doorReaction = Engine::AnimatorController::FromJson(Engine::Json::Member(doc, "doorReaction", file),
                                                                 file + ": field \"doorReaction\"");
    // Checking the trigger names at load turns a missing door reaction into a load error instead
    // of a surprise during play.
    for (const char* trigger : {"Good", "Bad"})
      if (!settings.doorReaction.triggerToClip.count(trigger))
        Fail(file, "doorReaction.triggers", std::string("needs the trigger \"") + trigger + "\"");
    const Document& markings = Engine::Json::Member(doc, "bodyMarkings", file);
    // At least one marking is required, so code that picks from the list can rely on it not being
    // empty.
    if (!markings.is_array() || markings.empty()) Fail(file, "bodyMarkings", "expected a non-empty array of looks");
    for (size_t i = 0; i < markings.size(); ++i) {
      const std::string path = "bodyMarkings[" + std::to_string(i) + "]";
      RejectUnknownFields(markings[i], {"name", "mainColor", "lit"}, file, path);
      const std::string where = file + ": field \"" + path + "\"";
      LookMaterial look;
      look.name = Engine::Json::Field<std::string>(markings[i], "name", where);
      look.mainColor = Engine::Color(Engine::Json::Field<glm::vec4>(markings[i], "mainColor", where));
      look.lit = Engine::Json::FieldOr<bool>(markings[i], "lit", true, where);
      settings.bodyMarkings.push_back(std::move(look));
    }
    const Document& families = Engine::Json::Member(doc, "families", file);
    if (!families.is_object()) Fail(file, "families", "expected an object of family name to look");
    // Every family in the file is parsed in full, even one that is not in play, so a mistake there
    // also stops the load.
    for (const auto& [name, obj] : families.items()) {
      auto family = LimbTypeFromName(name);
      if (!family) Fail(file, "families." + name, "unknown family");
      settings.families[*family] = ParseFamily(*family, obj, file, "families." + name);
    }
    // Player and enemy share the same family bodies, so the larger layout counts: 6 and 4 leg
    // slots require 6 anchors. Spare anchors are accepted.
    const int needLegs = std::max(settings.player.legs, settings.enemy.legs);
    const int needArms = std::max(settings.player.arms, settings.enemy.arms);
    for (LimbType family : limbsInGame) {
      const std::string path = "families." + std::string(LimbTypeName(family));
      // Checked after all families are read, so their order in the file does not matter. The
      // lookup must succeed before the anchor counts are read through the iterator.
      auto it = settings.families.find(family);
      if (it == settings.families.end()) Fail(file, path, "missing: the family is in play, so its skins and body are needed");
      if (static_cast<int>(it->second.body.legAnchors.size()) < needLegs)
        Fail(file, path + ".body.legAnchors", "needs " + std::to_string(needLegs) + " anchors (one per leg slot)");
      if (static_cast<int>(it->second.body.armAnchors.size()) < needArms)
        Fail(file, path + ".body.armAnchors", "needs " + std::to_string(needArms) + " anchors (one per arm slot)");
    }
  } catch (const TrackAssetError&) {
    // Passes on unchanged the errors that already name file and field. This handler must stand
    // before the general one.
    throw;
  } catch (const std::exception& e) {
    // Converts the other standard exceptions, such as those from reading JSON, so that callers
    // need to catch just one type. The message is kept.
    throw TrackAssetError(e.what());
  }
  // Reached only when every check has passed, so a caller never receives half-filled settings.
  return settings;
}
