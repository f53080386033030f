#pragma once
// Designer-edited assets of the framework's services: one JSON object per file under assets/.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/json/Document.h"

namespace ORV::PrototypeTemplate {

/// The asset file's JSON object. A missing or unreadable file, text that is not JSON and a
/// top-level value that is not an object raise Engine::Json::FieldError / ParseError / FileError
/// whose message names the file.
Engine::Json::Document LoadDesignerAsset(const std::filesystem::path& file);

/// The required, non-empty text field `key`: `speed.perk.json: field "perkName": …`.
std::string RequiredName(const Engine::Json::Document& asset, std::string_view key, std::string_view context);

}  // namespace ORV::PrototypeTemplate
