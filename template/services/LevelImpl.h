#pragma once
// The framework's level counter.

#include <optional>
#include <string>

#include "template/core/NullableText.h"
#include "template/services/ILevel.h"

namespace ORV::PrototypeTemplate {

class LevelImpl : public ILevel {
 public:
  /// `levelName` ("demo_level") names the store key; a null name is refused at Init.
  explicit LevelImpl(NullableText levelName) : _levelName(levelName.optional()) {}

  LevelEvent& OnLevelChanged() override { return _onLevelChanged; }
  ProgressionEvent& OnProgressionChanged() override { return _onProgressionChanged; }
  /// The name; empty while it is null.
  const std::string& LevelName() const override;
  int Level() const override { return _level; }
  float Progression() const override { return _progression; }
  /// Fails with "Object is null" when the name is null.
  void Init(IDataManager* dataManager) override;
  void SetLevel(int level) override;
  void LevelUp() override;
  void SetProgression(float progression) override;
  void ResetCurrentLevel() override { SetProgression(0.0f); }
  void Reset() override { SetLevel(0); }

  /// "Level_" + name + "_level".
  std::string StoreKey() const { return "Level_" + LevelName() + "_level"; }

 private:
  Event<int> _onLevelChanged;
  Event<float> _onProgressionChanged;
  std::optional<std::string> _levelName;
  int _level = 0;
  float _progression = 0.0f;
  IDataManager* _dataManager = nullptr;
};

}  // namespace ORV::PrototypeTemplate
