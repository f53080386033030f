/*
 * Tracks a score and its best value, storing each under its own key. Setting the score can raise
 * the high score but not lower it.
 */
#include "template/services/ScoreImpl.h"

#include "kit/base/utils/Precondition.h"
#include "template/services/StoredInt.h"

namespace ORV::PrototypeTemplate {

const std::string& ScoreImpl::ScoreName() const {
  static const std::string none;
  return _scoreName ? *_scoreName : none;
}

void ScoreImpl::Init(IDataManager* dataManager) {
  Kit::BaseKit::Utils::Precondition::CheckNotNull(_scoreName);
  _dataManager = dataManager;
  _score = ReadStoredInt32(_dataManager, ScoreKey()).value_or(0);
  _highscore = ReadStoredInt32(_dataManager, HighscoreKey()).value_or(0);
}

void ScoreImpl::SetScore(int score) {
  _score = score;
  // Unlike the currency, the score writes its entry before listeners hear of it.
  if (_dataManager) _dataManager->SetData(ScoreKey(), _score);
  _onScoreChanged.Raise(_score);
  // Strictly greater, so equalling the record stays silent: with a high score of 10, 10 changes
  // nothing and 12 raises it.
  if (_highscore < _score) SetHighscore(_score);
}

void ScoreImpl::SetHighscore(int highscore) {
  _highscore = highscore;
  if (_dataManager) _dataManager->SetData(HighscoreKey(), _highscore);
  _onHighscoreChanged.Raise(_highscore);
}

// Summed in 64 bits, so 2147483647 plus 1 stays at 2147483647.
void ScoreImpl::IncreaseScore(int scoreGain) { SetScore(Saturate(static_cast<std::int64_t>(_score) + scoreGain)); }

void ScoreImpl::Reset() {
  SetScore(0);
  // Set directly, because SetScore(0) leaves a positive high score standing.
  SetHighscore(0);
}

}  // namespace ORV::PrototypeTemplate
