#include "template/services/PerkCounter.h"

#include <stdexcept>

#include "template/services/StoredInt.h"

namespace ORV::PrototypeTemplate {

float PerkCounter::Value() const {
  return _parameters.baseValue + _parameters.valuePerLevel * static_cast<float>(_level);
}

int PerkCounter::Cost() const {
  return Saturate(static_cast<std::int64_t>(_parameters.baseCost) +
                  static_cast<std::int64_t>(_parameters.costPerLevel) * _level);
}

void PerkCounter::Init(IDataManager* dataManager) {
  _dataManager = dataManager;
  // A stored value that is no usable integer counts as absent.
  SetLevel(ReadStoredInt32(_dataManager, StoreKey()).value_or(0));
}

void PerkCounter::SetLevel(int level) {
  if (level < 0) throw std::runtime_error("Cannot set a negative level for the perk " + PerkName());
  _level = level > _parameters.maxLevel ? _parameters.maxLevel : level;
  _onPerkLevelChanged.Raise(_level);
  if (_dataManager) _dataManager->SetData(StoreKey(), _level);
}

void PerkCounter::LevelUp() { SetLevel(Saturate(static_cast<std::int64_t>(_level) + 1)); }

std::string PerkCounter::LowerName() const {
  // ASCII letters only, never through the C locale: every other byte (UTF-8 included) stays as it
  // is, so a name gives the same key on every device.
  std::string lower = PerkName();
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace ORV::PrototypeTemplate
