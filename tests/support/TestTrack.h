#pragma once
// The designer text of a small test track, shared by the track and game tests.

#include <string>
#include <string_view>

namespace TestSupport {

/// A chunk library's JSON: a 10-unit start chunk along +Z with its start position at z = 1, the
/// two quarter turns (left to (-8, 0, 8), right to (8, 0, 8)), then `end` as the end chunk's object
/// and `straights` as the array of straight chunks.
std::string TrackChunks(std::string_view end, std::string_view straights);

}  // namespace TestSupport
