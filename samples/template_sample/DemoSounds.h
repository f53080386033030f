#pragma once
// The sample level's sounds: a right cube's tap, a wrong cube, the win and the loss. They play only
// once LoadDemoSounds has loaded them into the runtime's audio (the program does, in a window).

#include <filesystem>

namespace ORV::PrototypeTemplate::Demo {

enum class DemoSound { Tap, WrongCube, Win, Lose };

/// Plays `sound`; nothing when the sample's sounds were not loaded into the current runtime.
void PlayDemoSound(DemoSound sound);
/// Loads the sample's sounds from `folder` (sample_tap.wav…); a bad file raises Engine::AudioError.
void LoadDemoSounds(const std::filesystem::path& folder);
/// The source tree's assets/sounds.
std::filesystem::path DemoSoundsFolder();

}  // namespace ORV::PrototypeTemplate::Demo
