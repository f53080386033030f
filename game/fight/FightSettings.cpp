/*
 * Turns the fight's JSON text into a FightSettings, starting from the struct's defaults and
 * replacing the fields the document gives. The helpers read the values that need more than a plain
 * number, and DefaultArmAttack supplies the arm controller used when the document has none.
 * Reading runs inside one wrapper, so that bad data surfaces as a TrackAssetError.
 */
#include "game/fight/FightSettings.h"

#include "engine/json/Value.h"
#include "game/track/TrackAssets.h"

namespace {

using Engine::Json::Range;
using Engine::Json::Value;

// A given curve replaces the fallback whole; the two are not merged.
Engine::AnimationCurve CurveOr(const Value& doc, const char* key, const Engine::AnimationCurve& fallback) {
  const std::optional<Value> curve = doc.Optional(key);
  return curve ? Engine::AnimationCurve::Read(*curve) : fallback;
}

glm::vec2 ReadDirection(const Value& value) {
  const std::vector<Value> xy = value.Elements();
  // The size is checked before the elements are indexed.
  if (xy.size() != 2) value.Fail("expected [x, y]");
  const glm::vec2 direction{xy[0].As<float>(), xy[1].As<float>()};
  // Zero length is refused because DefeatImpulse normalises this vector. The length is otherwise
  // kept, so [2, 2] and [1, 1] fling alike.
  if (glm::length(direction) <= 0) value.Fail("must not be [0, 0] (it gives the fling's direction)");
  return direction;
}

}  // namespace

Engine::AnimatorController FightSettings::DefaultArmAttack() {
  // The hit event shares its 0.14 s with the 35 degree key, the end of the slam, so move both
  // together. Between 0.08 and 0.14 s the arm sweeps 105 degrees; at 0.11 s it is halfway, at
  // -17.5.
  const Engine::Json::DataFile data(R"({
    "default": "Idle",
    "clips": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Attack", "length": 0.4,
       "tracks": [{"path": "Shoulder", "property": "rotation.x", "interpolation": "linear",
                   "keys": [{"time": 0, "value": 0}, {"time": 0.08, "value": -70},
                            {"time": 0.14, "value": 35}, {"time": 0.4, "value": 0}]}],
       "events": [{"time": 0.14, "function": "OnAttackLand"}, {"time": 0.4, "function": "OnAttackEnd"}]}],
    "triggers": {"Attack": "Attack"}})",
                                    "the default arm attack");
  return Engine::AnimatorController::Read(data.root());
}

FightSettings ParseFightSettings(const std::string& text, const std::string& file) {
  return Engine::Json::Reading<TrackAssetError>([&] {
    const Engine::Json::DataFile data(text, file);
    const Value doc = data.root();
    // A new field has to be listed here as well as read below.
    doc.Only({"IaAttackCooldown", "IaAttackDamage", "MaxPlayerAttackDamage", "KillForceByProgress",
              "PlayerillForceByProgress", "KillDirection", "impactForce", "standStiffness", "standDamping",
              "armAttack"});
    FightSettings settings;
    // A cooldown of 0 would start an enemy attack every frame.
    settings.IaAttackCooldown = doc.GetOr<float>("IaAttackCooldown", settings.IaAttackCooldown, Range::Above(0));
    settings.IaAttackDamage = doc.GetOr<float>("IaAttackDamage", settings.IaAttackDamage);
    settings.MaxPlayerAttackDamage = CurveOr(doc, "MaxPlayerAttackDamage", settings.MaxPlayerAttackDamage);
    settings.KillForceByProgress = CurveOr(doc, "KillForceByProgress", settings.KillForceByProgress);
    settings.PlayerillForceByProgress = CurveOr(doc, "PlayerillForceByProgress", settings.PlayerillForceByProgress);
    if (const std::optional<Value> direction = doc.Optional("KillDirection"))
      settings.KillDirection = ReadDirection(*direction);
    settings.impactForce = doc.GetOr<float>("impactForce", settings.impactForce);
    // Zero is allowed: with stiffness and damping both 0, MonsterFightBehaviour leaves a pushed
    // fighter alone.
    settings.standStiffness = doc.GetOr<float>("standStiffness", settings.standStiffness, Range::AtLeast(0));
    settings.standDamping = doc.GetOr<float>("standDamping", settings.standDamping, Range::AtLeast(0));
    if (const std::optional<Value> arm = doc.Optional("armAttack")) {
      settings.armAttack = Engine::AnimatorController::Read(*arm);
      const auto& triggers = settings.armAttack.triggerToClip;
      // The trigger may lead to a clip of another name: {"Attack": "Swing"} needs a clip "Swing".
      // With no such trigger, a clip called "Attack" must exist.
      if (!settings.armAttack.FindClip(triggers.count("Attack") ? triggers.at("Attack") : "Attack"))
        arm->Fail("needs a clip reached by the trigger \"Attack\"");
    }
    return settings;
  });
}
