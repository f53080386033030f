/*
 * Loads a JSON table of country names and looks names up by code. Load and Find pass codes through
 * the same upper-casing, so case does not matter between them. A file that cannot be used yields
 * an empty table, which leaves NameOrUnitedStates with its built-in text.
 */
#include "engine/device/CountryNames.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"

namespace Engine {

namespace {

constexpr const char* kUnitedStates = "United States";

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string Upper(std::string_view code) {
  std::string out(code);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::filesystem::path CountryNames::DefaultPath(const std::filesystem::path& root) {
  return root / "usr/share/iso-codes/json/iso_3166-1.json";
}

CountryNames CountryNames::Load(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Log::Warning("Country names: cannot open " + path.string() + "; every country reads as \"" + kUnitedStates + "\"");
    return CountryNames();
  }
  std::ostringstream text;
  text << file.rdbuf();
  // With exceptions off, bad JSON gives a discarded value, which is tested below.
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  auto list = json.is_object() ? json.find("3166-1") : json.end();
  if (json.is_discarded() || list == json.end() || !list->is_array()) {
    Log::Warning("Country names: " + path.string() +
                 " is not an iso-codes table (expected an object with a \"3166-1\" array); every country "
                 "reads as \"" +
                 kUnitedStates + "\"");
    return CountryNames();
  }
  std::map<std::string, std::string> names;
  for (const auto& entry : *list) {
    // A malformed entry is skipped alone; the rest of the table still loads.
    if (!entry.is_object()) continue;
    auto code = entry.find("alpha_2");
    auto name = entry.find("name");
    if (code == entry.end() || name == entry.end() || !code->is_string() || !name->is_string()) continue;
    // emplace keeps the first name when a code appears twice.
    names.emplace(Upper(code->get<std::string>()), name->get<std::string>());
  }
  return CountryNames(std::move(names));
}

std::optional<std::string> CountryNames::Find(std::string_view code) const {
  // Matches upper-case keys only. Load stores them so, while a map given to the constructor is
  // used as it is.
  auto it = _names.find(Upper(code));
  if (it == _names.end()) return std::nullopt;
  return it->second;
}

std::string CountryNames::NameOrUnitedStates(std::string_view code) const {
  if (!code.empty()) {
    if (auto name = Find(code)) return *name;
  }
  return Find("US").value_or(kUnitedStates);
}

}  // namespace Engine
