/*
 * Draws a chunk difficulty by weight from the level's own pool.
 */
#include "game/track/Level.h"

#include <stdexcept>

#include "engine/random/Random.h"

int Level::GetRandomDifficulty() const {
  if (RandomPoolDifficulties.empty()) return -1;
  int total = 0;
  for (const auto& entry : RandomPoolDifficulties) total += entry.Weight;
  float r = Engine::Random::value() * static_cast<float>(total);
  for (const auto& entry : RandomPoolDifficulties) {
    // With weights 1 and 3, r = 2.5 becomes 1.5, then -1.5, so the second entry is chosen.
    r -= static_cast<float>(entry.Weight);
    if (r <= 0) return entry.Difficulty;
  }
  throw std::runtime_error("Something wen wrong on the weighted random");
}
