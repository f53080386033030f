#pragma once
// Uniform choice of one element of a list.

#include <span>
#include <stdexcept>
#include <vector>

#include "engine/random/Random.h"

namespace Engine {

/// One element of `items`, each equally likely, drawn from Engine::Random. Raises
/// std::invalid_argument when the list is empty.
template <typename T>
const T& RandomElement(std::span<const T> items) {
  if (items.empty()) throw std::invalid_argument("RandomElement: cannot pick an element of an empty list");
  return items[static_cast<std::size_t>(Random::Range(0, static_cast<int>(items.size())))];
}

template <typename T>
const T& RandomElement(const std::vector<T>& items) {
  return RandomElement(std::span<const T>(items.data(), items.size()));
}

}  // namespace Engine
