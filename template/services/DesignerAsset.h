#pragma once
// Designer-edited assets of the framework's services: one JSON object per file under assets/,
// read through the strict reader (engine/json/Value.h), so a misspelt or mistyped field is refused
// with the file and the field path rather than read as a default.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/json/Document.h"

namespace ORV::PrototypeTemplate {

/// Reads the asset file `file` and hands its root to `read`. A missing or unreadable file raises
/// Engine::FileError; text that is not JSON, a member given twice and everything `read` refuses
/// raise Engine::Json::ParseError / FieldError; every message starts with the file's name.
void ReadDesignerAsset(const std::filesystem::path& file, const std::function<void(const Engine::Json::Value&)>& read);

/// The required, non-empty text field `key`: "speed.perk.json: perkName: must not be empty".
std::string RequiredName(const Engine::Json::Value& asset, std::string_view key);

}  // namespace ORV::PrototypeTemplate
