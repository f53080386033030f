#pragma once
// What a recorded run starts from and ends in besides its input: the save file, and the final
// state as one hash.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class LevelReport;
struct GameSceneParts;

/// The state a run ends in, as one hash: the save file, the banked and level coins, the multiplier,
/// the frame count, where the player and the enemy stand and the levels won and lost. Reals are
/// rounded to a thousandth, so the hash speaks of where things are, not of a float's last bits.
std::uint64_t GameStateHash(const GameSceneParts& parts, const LevelReport& report, const std::string& saveText);

/// The save file's text in the current runtime's data folder; absent when there is none.
std::optional<std::string> ReadSaveFile();
/// Writes `text` (the save file a replay is about to replace) beside the save file, under the next
/// free "<save>.before-replay[.N]" name, and returns that path; raises FileError.
std::filesystem::path KeepSaveFileAside(const std::string& text);
/// Puts `text` in place of the save file in the current runtime's data folder (absent: removes it).
void PutSaveFile(const std::optional<std::string>& text);
