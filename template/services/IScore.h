#pragma once
// A score with a best-ever score that follows it upwards, mirrored into a store.

#include <string>

#include "template/core/EventSource.h"
#include "template/services/IDataManager.h"

namespace ORV::PrototypeTemplate {

/// Notification with the new value.
using ScoreEvent = EventSource<int>;

class IScore {
 public:
  virtual ~IScore() = default;

  virtual ScoreEvent& OnScoreChanged() = 0;
  virtual ScoreEvent& OnHighscoreChanged() = 0;
  virtual const std::string& ScoreName() const = 0;
  virtual int Score() const = 0;
  virtual int Highscore() const = 0;
  /// Loads score and high score from `dataManager` (0 when absent), without notifying; null keeps
  /// the score in memory. The store must outlive the score.
  virtual void Init(IDataManager* dataManager) = 0;
  /// Sets the score, writes its entry, notifies, and raises the high score when beaten.
  virtual void SetScore(int score) = 0;
  virtual void IncreaseScore(int scoreGain) = 0;
  /// SetScore(0); the high score stays.
  virtual void ResetScore() = 0;
  /// Score 0, then high score 0.
  virtual void Reset() = 0;
};

}  // namespace ORV::PrototypeTemplate
