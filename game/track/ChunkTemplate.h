#pragma once
// A track chunk template: what the catalogue knows of a chunk without building it, and the prefab
// that builds it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/spline/SplinePoint.h"

/// Kind of content of a chunk, compared for equality only by the no-repeat rule. 0 is "no tag".
enum class ChunkTag : int { None = 0, Door = 2, LotsOfCollectibles = 4 };

struct ChunkTemplate {
  std::string name;
  ChunkTag Tag = ChunkTag::None;
  /// The difficulty under which the catalogue files the template (1 to 5).
  int Difficulty = 1;
  /// Builds the chunk's root (with its SplineChunkBehaviour) under the given parent.
  Engine::Prefab prefab;
};

using ChunkTemplateRef = std::shared_ptr<const ChunkTemplate>;
