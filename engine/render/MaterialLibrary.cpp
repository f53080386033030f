/*
 * Reads designer JSON into Material values and keeps them by name as shared, constant instances.
 * LoadFile fetches the text and passes the parsed document to Load, which parses every entry and
 * checks every name before it adds the first. A bad document therefore leaves the library as it
 * was.
 */
#include "engine/render/MaterialLibrary.h"

#include <set>

#include "engine/files/Files.h"
#include "engine/json/Value.h"

namespace Engine {
namespace {

// Always throws, so callers such as Get can use their iterator after the check without another
// branch.
[[noreturn]] void Fail(const std::string& message) { throw MaterialError(message); }

Color ReadColor(const Json::Value& value) {
  if (value.IsText()) {
    const std::string text = value.As<std::string>();
    // The parse result is tested before text.front(), so the first character is read only from
    // text that parsed as a colour.
    std::optional<Color> parsed = ParseHtmlColor(text);
    // Only the '#' forms: colour names are the UI's shorthand, not designer data.
    if (!parsed || text.front() != '#')
      value.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + Json::Printable(text) + "\"");
    return *parsed;
  }
  if (!value.IsArray() || (value.raw().size() != 3 && value.raw().size() != 4))
    value.Fail("expected \"#RRGGBB[AA]\" or an array of 3 or 4 numbers from 0 to 1, got " + value.raw().dump());
  // An array of three numbers sets components 0 to 2 and leaves alpha as it is in white.
  Color color = Colors::White;
  int i = 0;
  // The size check above keeps `i` within the four components.
  for (const Json::Value& component : value.Elements()) color[i++] = component.As<float>(Json::Range::Between(0, 1));
  return color;
}

std::vector<Material> Read(const Json::Value& json) {
  std::vector<Material> out;
  std::set<std::string, std::less<>> seen;
  // Unknown fields are rejected, so a misspelt optional field such as "lit" raises an error
  // instead of silently taking its default.
  json.Only({"materials"});
  for (const Json::Value& entry : json.Required("materials").Elements()) {
    entry.Only({"name", "color", "lit"});
    Material material;
    material.name = entry.Get<std::string>("name");
    if (material.name.empty()) entry.FailAt("name", "must not be empty");
    // insert reports false for a name already seen in this document; clashes with the library
    // itself are found in Load.
    if (!seen.insert(material.name).second) entry.FailAt("name", "\"" + material.name + "\" is used twice");
    material.color = ReadColor(entry.Required("color"));
    material.lit = entry.GetOr<bool>("lit", true);
    out.push_back(std::move(material));
  }
  return out;
}

}  // namespace

std::vector<Material> ParseMaterials(const Json::Document& json, std::string_view context) {
  return Json::Reading<MaterialError>([&] { return Read(Json::Value(json, std::string(context))); });
}

const std::shared_ptr<const Material>& MaterialLibrary::Add(Material material) {
  if (material.name.empty()) Fail("a material in the library needs a name");
  if (_materials.count(material.name)) Fail("a material named \"" + material.name + "\" is already loaded");
  // Copied first, because the order in which emplace's arguments are evaluated is unspecified and
  // the move could empty material.name before it is read.
  std::string name = material.name;
  // Map entries do not move when others are added, so the returned reference stays valid as the
  // library grows.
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

void MaterialLibrary::Load(const Json::Document& json, std::string_view context) {
  // Parsing has already ruled out empty and repeated names, and the loop below rules out loaded
  // ones, so no Add at the end can fail over a name.
  std::vector<Material> parsed = ParseMaterials(json, context);
  for (std::size_t i = 0; i < parsed.size(); ++i)
    if (_materials.count(parsed[i].name))
      Fail(std::string(context) + ": materials[" + std::to_string(i) + "].name: \"" + parsed[i].name +
           "\" is already loaded");
  for (Material& material : parsed) Add(std::move(material));
}

void MaterialLibrary::LoadFile(const std::filesystem::path& path) {
  const std::string context = path.string();
  std::optional<std::string> text;
  try {
    text = Files::ReadAllText(path);
  } catch (const std::exception& e) {
    // Read errors are raised again as MaterialError with the path in front, so callers handle one
    // exception type.
    Fail(context + ": " + e.what());
  }
  if (!text) Fail(context + ": file not found");
  // Parsing the text happens inside Reading as well, so malformed JSON is reported the same way as
  // a bad field.
  Json::Reading<MaterialError>([&] {
    const Json::DataFile data(*text, context);
    Load(data.root().raw(), context);
  });
}

}  // namespace Engine
