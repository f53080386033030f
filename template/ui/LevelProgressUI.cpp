/*
 * Mirrors a level into two number labels and a bar. Init fills everything once, then two
 * subscriptions keep it current: progression animates the bar, while a level change rewrites the
 * labels and makes the bar jump.
 */
#include "template/ui/LevelProgressUI.h"

#include <string>

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void LevelProgressUI::Init(ILevel* level) {
  _level = Precondition::CheckNotNull(level);
  SetTexts();
  _progressionChanged = _level->OnProgressionChanged().Subscribe([this](float p) { UpdateProgression(p); });
  _levelChanged = _level->OnLevelChanged().Subscribe([this](int l) { LevelChanged(l); });
}

void LevelProgressUI::SetTexts() {
  if (!_level) return;
  // Level counts from 0: at Level() 4 the labels read "5" and "6".
  if (_currentLevelText) _currentLevelText->SetDisplay(std::to_string(_level->Level() + 1));
  if (_nextLevelText) _nextLevelText->SetDisplay(std::to_string(_level->Level() + 2));
  if (_progressBar) _progressBar->SetProgessionRaw(_level->Progression());
}

void LevelProgressUI::LevelChanged(int /*level*/) { SetTexts(); }

void LevelProgressUI::UpdateProgression(float progression) {
  if (_progressBar) _progressBar->SetProgression(progression);
}

}  // namespace ORV::PrototypeTemplate
