/*
 * Turns a picture file into a GL texture on the first request and answers later requests from a
 * map keyed by path, so a file changed on disk is not picked up again. Uploading and destruction
 * both need the GL context to be current.
 */
#include "engine/window/SpriteTextures.h"

#include "engine/log/Log.h"
#include "engine/window/PixelImage.h"

namespace Engine {

SpriteTextures::~SpriteTextures() {
  for (auto& [file, texture] : _textures)
    if (texture) glDeleteTextures(1, &texture);
}

GLuint SpriteTextures::Get(const std::string& file) {
  auto it = _textures.find(file);
  if (it != _textures.end()) return it->second;
  std::string error;
  std::optional<PixelImage> image = ReadPng(file, &error);
  GLuint texture = 0;
  if (!image) {
    Log::Warning("sprite picture not drawn: " + error);
  } else {
    image->FlipRows();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Unpack settings belong to the whole context and TextTextures changes them too, so they are
    // set here for tightly packed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // A failed load is stored as 0, so the next lookup finds it and skips the disk.
  _textures.emplace(file, texture);
  return texture;
}

}  // namespace Engine
