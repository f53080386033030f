#pragma once
// The framework's score counter.

#include <optional>
#include <string>

#include "template/core/NullableText.h"
#include "template/services/IScore.h"

namespace ORV::PrototypeTemplate {

class ScoreImpl : public IScore {
 public:
  /// `scoreName` ("run") names the store keys; a null name is refused at Init.
  explicit ScoreImpl(NullableText scoreName) : _scoreName(scoreName.optional()) {}

  ScoreEvent& OnScoreChanged() override { return _onScoreChanged; }
  ScoreEvent& OnHighscoreChanged() override { return _onHighscoreChanged; }
  /// The name; empty while it is null.
  const std::string& ScoreName() const override;
  int Score() const override { return _score; }
  int Highscore() const override { return _highscore; }
  /// Fails with "Object is null" when the name is null.
  void Init(IDataManager* dataManager) override;
  void SetScore(int score) override;
  void IncreaseScore(int scoreGain) override;
  void ResetScore() override { SetScore(0); }
  void Reset() override;

  /// "Score_" + name + "_score".
  std::string ScoreKey() const { return "Score_" + ScoreName() + "_score"; }
  /// "_Score_" + name + "_highscore".
  std::string HighscoreKey() const { return "_Score_" + ScoreName() + "_highscore"; }

 private:
  void SetHighscore(int highscore);

  Event<int> _onScoreChanged;
  Event<int> _onHighscoreChanged;
  std::optional<std::string> _scoreName;
  int _score = 0;
  int _highscore = 0;
  IDataManager* _dataManager = nullptr;
};

}  // namespace ORV::PrototypeTemplate
