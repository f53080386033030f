#pragma once
// Object layers as cameras see them. Every object has a layer (GameObject::layer, 0..31, shared
// with the physics queries); a camera's culling mask says which layers it draws, so an overlay
// camera (a tutorial hand, say) draws only its layer over the world, and the world camera leaves
// that layer out.

#include <cstdint>

namespace Engine {

class GameObject;

namespace CameraLayers {

inline constexpr int Default = 0;
/// The layer for things drawn by interface cameras (a tutorial hand over the game).
inline constexpr int UI = 5;
inline constexpr std::uint32_t Everything = 0xFFFFFFFFu;

/// The mask with only `layer` set; 0 for a layer outside 0..31.
constexpr std::uint32_t Mask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
/// Every layer but `layer`.
constexpr std::uint32_t AllBut(int layer) { return Everything & ~Mask(layer); }

/// Puts `object` and everything below it on `layer`.
void SetLayerRecursively(GameObject& object, int layer);

}  // namespace CameraLayers
}  // namespace Engine
