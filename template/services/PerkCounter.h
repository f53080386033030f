#pragma once
// The behaviour both perk variants share; they differ in where the parameters come from and in
// their store key.

#include <string>

#include "template/services/IPerk.h"

namespace ORV::PrototypeTemplate {

/// The six designer parameters of a perk.
struct PerkParameters {
  std::string perkName;
  float baseValue = 0.0f;
  float valuePerLevel = 0.0f;
  int baseCost = 0;
  int costPerLevel = 0;
  int maxLevel = 0;
};

class PerkCounter : public IPerk {
 public:
  PerkLevelEvent& OnPerkLevelChanged() override { return _onPerkLevelChanged; }
  const std::string& PerkName() const override { return _parameters.perkName; }
  float BaseValue() const override { return _parameters.baseValue; }
  float ValuePerLevel() const override { return _parameters.valuePerLevel; }
  int BaseCost() const override { return _parameters.baseCost; }
  int CostPerLevel() const override { return _parameters.costPerLevel; }
  int MaxLevel() const override { return _parameters.maxLevel; }
  int Level() const override { return _level; }
  float Value() const override;
  int Cost() const override;
  void Init(IDataManager* dataManager) override;
  void SetLevel(int level) override;
  void LevelUp() override;
  void Reset() override { SetLevel(0); }
  bool IsMaxLevel() const override { return _level >= _parameters.maxLevel; }

  /// The store key of this variant.
  virtual std::string StoreKey() const = 0;

 protected:
  PerkCounter() = default;
  explicit PerkCounter(PerkParameters parameters) : _parameters(std::move(parameters)) {}
  void SetParameters(PerkParameters parameters) { _parameters = std::move(parameters); }
  /// The name with ASCII letters lower-cased, as the keys use it ("Speed" → "speed"); other bytes
  /// (UTF-8 included) are kept as they are, whatever the locale.
  std::string LowerName() const;

 private:
  Event<int> _onPerkLevelChanged;
  PerkParameters _parameters;
  int _level = 0;
  IDataManager* _dataManager = nullptr;
};

}  // namespace ORV::PrototypeTemplate
