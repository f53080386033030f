#pragma once
// Sprite pictures in GL textures, loaded from their PNG files on first use and kept by file. A
// file that cannot be read is remembered as missing (logged once) and drawn as a plain rectangle.

#include <epoxy/gl.h>

#include <map>
#include <string>

namespace Engine {

class SpriteTextures {
 public:
  SpriteTextures() = default;
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  /// The texture of the PNG `file` (rows bottom-up, so v = 0 is the picture's bottom edge); 0 when
  /// the file cannot be read.
  GLuint Get(const std::string& file);
  size_t loadedCount() const { return _textures.size(); }

 private:
  std::map<std::string, GLuint> _textures;
};

}  // namespace Engine
