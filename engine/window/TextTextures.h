#pragma once
// Text drawn by SDL_ttf into GL textures, cached by string, pixel size and colour. Entries not used
// for a while are dropped once the cache grows large.

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/text/Color.h"

typedef struct _TTF_Font TTF_Font;

namespace Engine {

struct TextTexture {
  GLuint texture = 0;
  int width = 0;
  int height = 0;
};

class TextTextures {
 public:
  /// `fontPath` is a TrueType file (DejaVu Sans on Debian).
  explicit TextTextures(std::string fontPath);
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  /// The texture of `text` at `pixelSize` in `color`; an empty texture when the font is missing.
  const TextTexture& Get(const std::string& text, int pixelSize, const Color& color);
  /// Distance between baselines at `pixelSize` (the size itself when the font is missing).
  int LineSkip(int pixelSize);
  /// Marks the start of a frame; entries unused for many frames go when the cache is large.
  void NextFrame();
  size_t cachedCount() const { return _entries.size(); }

 private:
  TTF_Font* Font(int pixelSize);
  using Key = std::tuple<std::string, int, std::uint32_t>;
  struct Entry {
    TextTexture texture;
    std::uint64_t lastUsed = 0;
  };
  std::string _fontPath;
  bool _fontMissing = false;
  std::map<int, TTF_Font*> _fonts;
  std::map<Key, Entry> _entries;
  std::uint64_t _frame = 0;
  TextTexture _empty;
};

}  // namespace Engine
