#pragma once
// A monster's torso, one variant per family: shows the variant of one family, hides the others,
// and flashes the shown one when the monster is hit.

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/LimbType.h"
#include "game/monster/BodyBehaviour.h"

class MonsterApearenceBehaviour;

class BodyManager : public Engine::Component {
 public:
  /// The monster whose slots are mounted on the shown body (may be empty).
  Engine::Ref<::MonsterApearenceBehaviour> MonsterApearenceBehaviour;
  /// Every body variant.
  std::vector<Engine::Ref<BodyBehaviour>> Bodys;
  /// Family → body, built from Bodys on first use; the first body of a family wins.
  std::map<LimbType, Engine::Ref<BodyBehaviour>> BodysSorted;

  /// Shows the body of that family (raises std::out_of_range when there is none) and mounts the limbs.
  void SetBody(LimbType limbType);
  /// Flashes every shown body.
  void TakeDamage();
  const std::map<LimbType, Engine::Ref<BodyBehaviour>>& _bodysSorted();

  void DebugScorpio() { SetBody(LimbType::Scorpio); }
  void DebugPlant() { SetBody(LimbType::Plant); }
  void DebugSlug() { SetBody(LimbType::Slug); }
  void DebugCrab() { SetBody(LimbType::Crab); }
  void DebugSpider() { SetBody(LimbType::Spider); }
  void DebugLaminoferox() { SetBody(LimbType::Laminoferox); }

 private:
  void SortBodys();
};
