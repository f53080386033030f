#pragma once
// One leg or arm position of a monster: always of one family, showing that family's skin, with a
// growth progress from 0 to 1 that sets its size. Material of its own family adds to the progress;
// material of another family first eats it, and only the overshoot grows the new family.

#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "game/core/LimbType.h"

class MonsterApearenceBehaviour;

class LimbAppearenceBehaviour : public Engine::Component {
 public:
  /// One family and the scene objects that give that family's look, shown or hidden together.
  struct LimbSkin {
    ::LimbType LimbType = ::LimbType::Scorpio;
    std::vector<Engine::Ref<Engine::GameObject>> LimbObjects;
    /// Shows or hides every object of the skin.
    void SetActive(bool isActive) const;
  };

  /// The monster whose lists this slot keeps.
  Engine::Ref<MonsterApearenceBehaviour> owner;
  /// 0 = nothing, 1 = complete; the slot is complete exactly when this equals 1.
  float Progress = 0.0f;
  /// Rate of the size smoothing per second. Default 5 (about 8 % of the gap per frame at 60 fps).
  float GrowSpeed = 5.0f;
  LimbType currentType = LimbType::Scorpio;
  /// Played when the slot completes / when material changes it without completing it (optional).
  Engine::Ref<Engine::ParticleEffect> _OnLimbComplete;
  Engine::Ref<Engine::ParticleEffect> _OnLimbGrow;
  /// One entry per family the slot can take.
  std::vector<LimbSkin> LimbSkins;
  /// Family → objects, built from LimbSkins on first use (read through _limbSkinsSorted).
  std::map<LimbType, std::vector<Engine::Ref<Engine::GameObject>>> LimbSkinsSorted;

  /// Adds `progress` of family `limbType`; returns the strength left over after completing (0 or
  /// more), or -1 when the slot did not complete.
  float AddProgress(LimbType limbType, float progress);
  /// Shows or hides the slot; with `isCompleted` it becomes complete at once.
  virtual void SetActive(bool isActive, bool isCompleted);
  /// Switches family and skin; nothing when `limbType` is already the slot's family.
  void ChangeLimbType(LimbType limbType);
  /// Takes a random bad family of the level and re-applies the whole skin.
  void RandomLimbType();
  /// Whether the slot's own object is set active (not through its parents).
  bool activeSelf() const { return gameObject().activeSelf(); }
  const std::map<LimbType, std::vector<Engine::Ref<Engine::GameObject>>>& _limbSkinsSorted();

  void DebugScorpio() { ChangeLimbType(LimbType::Scorpio); }
  void DebugPlant() { ChangeLimbType(LimbType::Plant); }
  void DebugSlug() { ChangeLimbType(LimbType::Slug); }
  void DebugCrab() { ChangeLimbType(LimbType::Crab); }
  void DebugLaminoferox() { ChangeLimbType(LimbType::Laminoferox); }
  void DebugSpider() { ChangeLimbType(LimbType::Spider); }

  void Update() override;

 protected:
  virtual void OnLimbComplete();
  virtual void OnDisableLimb();

 private:
  void SortSkins();
  void RefreshProgressVisual(bool instant);
  void ApplySkin();
  void SetActiveLimb(bool ActiveSelf, LimbType limbType);

  // The inputs under which the last refresh left the scale unchanged.
  struct Rest {
    bool valid = false;
    glm::vec3 scale{0.0f};
    float progress = 0.0f;
    float factor = 0.0f;
  };
  Rest _rest;
};
