/*
 * Turns designer JSON into immutable shared materials kept by name. LoadFile reads and parses the
 * text and passes the document to Load, which has ParseMaterials validate all of it before
 * anything is stored through Add. Failures in reading, parsing or checking fields are rethrown as
 * MaterialError, so callers have one type to catch for bad data.
 */
#include "engine/render/MaterialLibrary.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/files/Files.h"
#include "engine/json/Reader.h"

namespace Engine {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw MaterialError(message); }

Color ReadColor(const Json::Document& value, const std::string& where) {
  if (value.is_string()) {
    std::optional<Color> parsed = ParseHtmlColor(value.get_ref<const std::string&>());
    // Only the '#' forms: colour names are the UI's shorthand, not designer data.
    if (!parsed || value.get_ref<const std::string&>().front() != '#')
      Fail(where + ": expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + value.dump());
    return *parsed;
  }
  if (!value.is_array() || (value.size() != 3 && value.size() != 4))
    Fail(where + ": expected \"#RRGGBB[AA]\" or an array of 3 or 4 numbers from 0 to 1, got " + value.dump());
  // With three numbers the loop never reaches index 3, so the alpha of the starting white remains.
  Color color = Colors::White;
  for (std::size_t i = 0; i < value.size(); ++i) {
    float c = Json::As<float>(value[i], where + "[" + std::to_string(i) + "]");
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(c >= 0.0f && c <= 1.0f)) Fail(where + "[" + std::to_string(i) + "]: expected 0 to 1, got " + value[i].dump());
    color[static_cast<int>(i)] = c;
  }
  return color;
}

}  // namespace

std::vector<Material> ParseMaterials(const nlohmann::ordered_json& json, std::string_view context) {
  std::vector<Material> out;
  try {
    Json::OnlyFields(json, {"materials"}, context);
    const Json::Document& list = Json::Member(json, "materials", context);
    if (!list.is_array()) Fail(Json::FieldWhere(context, "materials") + ": expected an array, got " + list.dump());
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = std::string(context) + ": materials[" + std::to_string(i) + "]";
      const Json::Document& entry = list[i];
      Json::OnlyFields(entry, {"name", "color", "lit"}, where);
      Material material;
      material.name = Json::Field<std::string>(entry, "name", where);
      if (material.name.empty()) Fail(Json::FieldWhere(where, "name") + ": empty");
      // This set catches repeats within the document only; clashes with materials already stored
      // are checked in Load.
      if (!seen.insert(material.name).second)
        Fail(Json::FieldWhere(where, "name") + ": \"" + material.name + "\" is used twice");
      material.color = ReadColor(Json::Member(entry, "color", where), Json::FieldWhere(where, "color"));
      material.lit = Json::FieldOr<bool>(entry, "lit", true, where);
      out.push_back(std::move(material));
    }
  } catch (const Json::FieldError& e) {
    // Converts the JSON reader's own error type; a MaterialError raised by Fail inside the block
    // is not a FieldError and passes through unchanged.
    throw MaterialError(e.what());
  }
  return out;
}

const std::shared_ptr<const Material>& MaterialLibrary::Add(Material material) {
  if (material.name.empty()) Fail("a material in the library needs a name");
  if (_materials.count(material.name)) Fail("a material named \"" + material.name + "\" is already loaded");
  // The key is copied first because the material is moved from in the same call that takes the
  // key. The returned reference points into the map, whose entries stay in place when others are
  // added.
  std::string name = material.name;
  return _materials.emplace(std::move(name), std::make_shared<const Material>(std::move(material))).first->second;
}

std::shared_ptr<const Material> MaterialLibrary::Find(std::string_view name) const {
  auto it = _materials.find(name);
  return it == _materials.end() ? nullptr : it->second;
}

const std::shared_ptr<const Material>& MaterialLibrary::Get(std::string_view name) const {
  auto it = _materials.find(name);
  if (it == _materials.end()) Fail("no material named \"" + std::string(name) + "\"");
  return it->second;
}

std::vector<std::string> MaterialLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, material] : _materials) out.push_back(name);
  return out;
}

void MaterialLibrary::Load(const nlohmann::ordered_json& json, std::string_view context) {
  std::vector<Material> parsed = ParseMaterials(json, context);
  // Checks every name before the first Add, so a clash on the third material leaves the first two
  // out as well.
  for (std::size_t i = 0; i < parsed.size(); ++i)
    if (_materials.count(parsed[i].name))
      Fail(std::string(context) + ": materials[" + std::to_string(i) + "]: field \"name\": \"" + parsed[i].name +
           "\" is already loaded");
  for (Material& material : parsed) Add(std::move(material));
}

void MaterialLibrary::LoadFile(const std::filesystem::path& path) {
  const std::string context = path.string();
  std::optional<std::string> text;
  try {
    // A read that throws and a file that yields no text are reported apart: the first keeps the
    // underlying message, the second says the file was not found.
    text = Files::ReadAllText(path);
  } catch (const std::exception& e) {
    Fail(context + ": " + e.what());
  }
  if (!text) Fail(context + ": file not found");
  Json::Document doc;
  try {
    // The path goes to the parser as its context, so the message is passed on without a second
    // prefix.
    doc = Json::Parse(*text, context);
  } catch (const Json::ParseError& e) {
    Fail(e.what());
  }
  Load(doc, context);
}

}  // namespace Engine
