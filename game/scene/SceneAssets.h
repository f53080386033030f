#pragma once
// The designer data a game scene is built of: what the loaders read, with every chunk dressed by the
// scene's builders (the road, its floor, pickups and doors, then the coins and walls).

#include <filesystem>
#include <memory>

#include "game/data/GameAssets.h"

/// The chunk decorator that builds the road, floor, pickups and doors from `monsters`, then the coins,
/// the multiplier walls and the block walls.
ChunkDecorator MakeChunkDecorator(std::shared_ptr<const MonsterSettings> monsters);

/// Every piece of designer data in `folder`, its chunks dressed by MakeChunkDecorator; raises
/// TrackAssetError naming the file and the field on bad data.
GameAssets LoadSceneAssets(const std::filesystem::path& folder);
