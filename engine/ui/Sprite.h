#pragma once
// Pictures for UI images, by name. A sprite is a PNG file with its size and its nine-slice border;
// the runtime's SpriteLibrary knows them, the window renderer draws their pixels. Sprites come from
// a folder's "sprites.json":
//
//   {"sprites": [{"name": "panel", "file": "panel.png", "border": [24, 24, 24, 24]}]}
//
// "border" (left, bottom, right, top, in the picture's pixels; optional, default none) marks the
// edges a sliced image keeps at their size while the middle stretches.

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Runtime;

struct Sprite {
  std::string name;
  /// The PNG file (absolute, or relative to the working folder).
  std::filesystem::path file;
  /// Size in pixels, read from the file's header.
  int width = 0;
  int height = 0;
  /// Nine-slice border in pixels: left, bottom, right, top.
  glm::vec4 border{0.0f};

  bool sliced() const { return border != glm::vec4(0.0f); }
};

/// Width and height from a PNG file's header; nothing (and `error` set) when it is not a PNG.
std::optional<glm::ivec2> ReadPngSize(const std::filesystem::path& file, std::string* error = nullptr);

class SpriteLibrary {
 public:
  explicit SpriteLibrary(Runtime&) {}
  SpriteLibrary() = default;

  /// The current runtime's library, or nullptr when no sprite was ever added.
  static SpriteLibrary* current();

  /// Adds the sprites listed in `folder`/sprites.json. On bad data nothing is added and `error`
  /// names the file, the sprite and the field ("ui/sprites.json: sprite "coin": field "border":
  /// left + right (40) is wider than the picture (32)").
  bool LoadFolder(const std::filesystem::path& folder, std::string& error);
  /// Adds (or replaces) one sprite.
  void Add(Sprite sprite);
  /// The sprite named `name`, or nullptr.
  const Sprite* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

  /// True the first time it is asked about `name` (the draw list warns once per missing sprite).
  bool FirstMiss(const std::string& name) const { return _missed.insert(name).second; }

 private:
  std::map<std::string, Sprite, std::less<>> _sprites;
  mutable std::set<std::string> _missed;
};

}  // namespace Engine
