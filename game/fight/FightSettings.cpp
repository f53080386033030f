#include "game/fight/FightSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/json/Reader.h"
#include "game/track/AssetFields.h"
#include "game/track/TrackAssets.h"

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
  throw TrackAssetError(file + ": field \"" + field + "\": " + what);
}

Engine::AnimationCurve CurveOr(const Engine::Json::Document& doc, const char* key, const Engine::AnimationCurve& fallback,
                               const std::string& file) {
  if (!doc.contains(key)) return fallback;
  return Engine::AnimationCurve::FromJson(doc[key], file + ": field \"" + key + "\"");
}

}  // namespace

Engine::AnimatorController FightSettings::DefaultArmAttack() {
  return Engine::AnimatorController::FromJson(nlohmann::ordered_json::parse(R"({
    "default": "Idle",
    "clips": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Attack", "length": 0.4,
       "tracks": [{"path": "Shoulder", "property": "rotation.x", "interpolation": "linear",
                   "keys": [{"time": 0, "value": 0}, {"time": 0.08, "value": -70},
                            {"time": 0.14, "value": 35}, {"time": 0.4, "value": 0}]}],
       "events": [{"time": 0.14, "function": "OnAttackLand"}, {"time": 0.4, "function": "OnAttackEnd"}]}],
    "triggers": {"Attack": "Attack"}})"),
                                              "the default arm attack");
}

FightSettings ParseFightSettings(const std::string& text, const std::string& file) {
  FightSettings settings;
  try {
    const auto doc = Engine::Json::Parse(text, file);
    RejectUnknownFields(doc, {"IaAttackCooldown", "IaAttackDamage", "MaxPlayerAttackDamage", "KillForceByProgress",
                              "PlayerillForceByProgress", "KillDirection", "impactForce", "standStiffness", "standDamping", "armAttack"},
                        file, "");
    settings.IaAttackCooldown = Engine::Json::FieldOr<float>(doc, "IaAttackCooldown", settings.IaAttackCooldown, file);
    // A cooldown of 0 would start an enemy attack every frame; NaN would never start one.
    if (!(settings.IaAttackCooldown > 0)) Fail(file, "IaAttackCooldown", "must be a positive number of seconds");
    settings.IaAttackDamage = Engine::Json::FieldOr<float>(doc, "IaAttackDamage", settings.IaAttackDamage, file);
    if (!std::isfinite(settings.IaAttackDamage)) Fail(file, "IaAttackDamage", "must be a finite number");
    settings.MaxPlayerAttackDamage = CurveOr(doc, "MaxPlayerAttackDamage", settings.MaxPlayerAttackDamage, file);
    settings.KillForceByProgress = CurveOr(doc, "KillForceByProgress", settings.KillForceByProgress, file);
    settings.PlayerillForceByProgress = CurveOr(doc, "PlayerillForceByProgress", settings.PlayerillForceByProgress, file);
    if (doc.contains("KillDirection")) {
      const auto& k = doc["KillDirection"];
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
        Fail(file, "KillDirection", "expected [x, y]");
      settings.KillDirection = {k[0].get<float>(), k[1].get<float>()};
      if (glm::length(settings.KillDirection) <= 0) Fail(file, "KillDirection", "must not be [0, 0] (it gives the fling's direction)");
    }
    settings.impactForce = Engine::Json::FieldOr<float>(doc, "impactForce", settings.impactForce, file);
    if (!std::isfinite(settings.impactForce)) Fail(file, "impactForce", "must be a finite number");
    for (auto [key, value] : {std::pair{"standStiffness", &settings.standStiffness}, std::pair{"standDamping", &settings.standDamping}}) {
      *value = Engine::Json::FieldOr<float>(doc, key, *value, file);
      if (!std::isfinite(*value) || *value < 0) Fail(file, key, "must be a number >= 0");
    }
    if (doc.contains("armAttack")) {
      settings.armAttack = Engine::AnimatorController::FromJson(doc["armAttack"], file + ": field \"armAttack\"");
      if (!settings.armAttack.FindClip(settings.armAttack.triggerToClip.count("Attack") ? settings.armAttack.triggerToClip.at("Attack")
                                                                                      : "Attack"))
        Fail(file, "armAttack", "needs a clip reached by the trigger \"Attack\"");
    }
  } catch (const TrackAssetError&) {
    throw;
  } catch (const std::exception& e) {
    throw TrackAssetError(e.what());
  }
  return settings;
}
