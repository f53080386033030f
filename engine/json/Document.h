#pragma once
// The JSON document type, declared only. Headers that pass documents around include this one;
// the .cpp files that read or build documents include engine/json/Reader.h (or Value.h, to read
// designer data).

#include <nlohmann/json_fwd.hpp>

namespace Engine::Json {

/// A parsed JSON value that keeps member order.
using Document = nlohmann::ordered_json;

/// One value of a designer file with its field path: the strict reader (engine/json/Value.h).
class Value;

}  // namespace Engine::Json
