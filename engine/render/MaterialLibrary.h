#pragma once
// The runtime's named materials (Runtime::Service<MaterialLibrary>()), filled from designer JSON.

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Document.h"
#include "engine/render/Material.h"

namespace Engine {

/// Bad designer data or an unknown name; what() names the file and the field or the name.
class MaterialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MaterialLibrary {
 public:
  /// Adds `material` under its name; raises MaterialError for an empty or already used name.
  const std::shared_ptr<const Material>& Add(Material material);
  /// The material named `name`, or null.
  std::shared_ptr<const Material> Find(std::string_view name) const;
  /// The material named `name`; raises MaterialError ("no material named \"Moss\"").
  const std::shared_ptr<const Material>& Get(std::string_view name) const;
  /// Every name, sorted.
  std::vector<std::string> names() const;
  std::size_t size() const { return _materials.size(); }

  /// Adds every material of a designer document:
  ///   {"materials": [{"name": "SpiderShell", "color": "#33405AFF" or [r, g, b, a?], "lit": true}]}
  /// Colours are "#RRGGBB[AA]" or 3–4 numbers from 0 to 1; "lit" defaults to true. Unknown fields,
  /// a missing name or colour and a name used twice (here or already in the library) raise
  /// MaterialError naming `context` and the field; nothing is added then.
  void Load(const Json::Document& json, std::string_view context);
  /// Load() on a JSON file; the context is the file's path.
  void LoadFile(const std::filesystem::path& path);

 private:
  std::map<std::string, std::shared_ptr<const Material>, std::less<>> _materials;
};

/// The materials of a designer document as Load() reads them, without adding them anywhere.
std::vector<Material> ParseMaterials(const Json::Document& json, std::string_view context);

}  // namespace Engine
