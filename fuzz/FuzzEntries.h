#pragma once
// One entry point per loader of outside data, fed arbitrary bytes. The libFuzzer targets (fuzz/,
// ORV_BUILD_FUZZ) and the regression test (tests/fuzz) call the same functions. Each returns 0
// when the loader either accepted the input or refused it with its own clean error; anything else
// (a crash, a sanitizer report, an exception of another kind) escapes and is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct NamedEntry {
  std::string_view name;  // also the folder of its regression inputs: fuzz/regressions/<name>/
  Entry entry;
};

/// Engine::Json::Parse, then a dump of what it read.
int JsonReader(const std::uint8_t* data, std::size_t size);
/// A save store's file: the store loads it, reads every key as each kind, saves it back.
int SaveStore(const std::uint8_t* data, std::size_t size);
/// The installation-id file: the provider reads it (or sets it aside) and makes an id.
int InstallationId(const std::uint8_t* data, std::size_t size);
/// The deployment settings file.
int DeploymentSettings(const std::uint8_t* data, std::size_t size);
/// Designer data: game.json, monster.json, chunks.json, levels.json (against the shipped chunks),
/// an animator controller and a material library.
int GameSettings(const std::uint8_t* data, std::size_t size);
int MonsterSettings(const std::uint8_t* data, std::size_t size);
int ChunkLibrary(const std::uint8_t* data, std::size_t size);
int LevelCatalogue(const std::uint8_t* data, std::size_t size);
int AnimatorController(const std::uint8_t* data, std::size_t size);
int MaterialLibrary(const std::uint8_t* data, std::size_t size);
/// A sound file: the WAV decoder.
int SoundClip(const std::uint8_t* data, std::size_t size);

/// Every entry, by name.
const std::vector<NamedEntry>& Entries();

}  // namespace Fuzz
