/*
 * Counts levels in memory; after Init, each level change goes through SetLevel, which also writes
 * the store and restarts the progression.
 */
#include "template/services/LevelImpl.h"

#include "kit/base/utils/Precondition.h"
#include "template/services/StoredInt.h"

namespace ORV::PrototypeTemplate {

const std::string& LevelImpl::LevelName() const {
  static const std::string none;
  return _levelName ? *_levelName : none;
}

void LevelImpl::Init(IDataManager* dataManager) {
  Kit::BaseKit::Utils::Precondition::CheckNotNull(_levelName);
  _dataManager = dataManager;
  _level = ReadStoredInt32(_dataManager, StoreKey()).value_or(0);
}

void LevelImpl::SetLevel(int level) {
  _level = level;
  _onLevelChanged.Raise(level);
  // Written from the field after listeners run: if one sets another level meanwhile, the outer
  // call stores that newer level too.
  if (_dataManager) _dataManager->SetData(StoreKey(), _level);
  SetProgression(0.0f);
}

void LevelImpl::LevelUp() { SetLevel(Saturate(static_cast<std::int64_t>(_level) + 1)); }

void LevelImpl::SetProgression(float progression) {
  _progression = progression;
  _onProgressionChanged.Raise(progression);
}

}  // namespace ORV::PrototypeTemplate
