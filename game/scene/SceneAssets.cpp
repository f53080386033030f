/*
 * Dresses chunks through a decorator that the loader builds from a factory.
 */
#include "game/scene/SceneAssets.h"

#include "game/scene/FinishBuilder.h"
#include "game/scene/Visuals.h"

ChunkDecorator MakeChunkDecorator(std::shared_ptr<const MonsterSettings> monsters) {
  // Capturing the shared pointer by value keeps the settings alive as long as the decorator; it
  // must not be null.
  return [monsters](Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data) {
    DecorateChunk(scene, root, data, *monsters);
    BuildFinishItems(scene, root, data);
  };
}

GameAssets LoadSceneAssets(const std::filesystem::path& folder) { return GameAssets::Load(folder, MakeChunkDecorator); }
