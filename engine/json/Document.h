#pragma once
// The JSON document type, declared only. Headers that pass documents around include this one;
// the .cpp files that read or build documents include engine/json/Reader.h.

#include <nlohmann/json_fwd.hpp>

namespace Engine::Json {

/// A parsed JSON value that keeps member order.
using Document = nlohmann::ordered_json;

}  // namespace Engine::Json
