/*
 * Renders strings with SDL_ttf and keeps each result as a GL texture, so a string drawn again
 * costs only a map lookup. Get stamps the entry it finds or makes with the current frame number;
 * NextFrame advances that number and evicts by it. The GL context must be current for both, and
 * still be when the object is destroyed.
 */
#include "engine/window/TextTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/Log.h"
#include "engine/window/SdlLibrary.h"

namespace Engine {
namespace {

constexpr size_t kMaxEntries = 512;
constexpr std::uint64_t kStaleFrames = 120;

// Clamping comes first, so that a value such as 1.5 cannot spill into the next channel. (1, 0.5,
// 0, 1) packs to 0xFF8000FF: 0.5 * 255 is 127.5, which rounds to 128.
std::uint32_t PackColor(const Color& c) {
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return channel(c.r) << 24 | channel(c.g) << 16 | channel(c.b) << 8 | channel(c.a);
}

}  // namespace

TextTextures::TextTextures(std::string fontPath) : _fontPath(std::move(fontPath)) {}

TextTextures::~TextTextures() {
  for (auto& [key, entry] : _entries) glDeleteTextures(1, &entry.texture.texture);
  for (auto& [size, font] : _fonts) Sdl().TTF_CloseFont(font);
}

TTF_Font* TextTextures::Font(int pixelSize) {
  if (_fontMissing) return nullptr;
  auto it = _fonts.find(pixelSize);
  if (it != _fonts.end()) return it->second;
  TTF_Font* font = Sdl().TTF_OpenFont(_fontPath.c_str(), pixelSize);
  if (!font) {
    Log::Warning("Cannot open the font " + _fontPath + " (" + Sdl().GetError() + "): text is not drawn");
    // One failed size turns text off for all sizes, so the warning is not repeated every frame.
    _fontMissing = true;
    return nullptr;
  }
  _fonts.emplace(pixelSize, font);
  return font;
}

int TextTextures::LineSkip(int pixelSize) {
  TTF_Font* font = Font(pixelSize);
  return font ? Sdl().TTF_FontLineSkip(font) : pixelSize;
}

const TextTexture& TextTextures::Get(const std::string& text, int pixelSize, const Color& color) {
  Key key{text, pixelSize, PackColor(color)};
  auto it = _entries.find(key);
  if (it != _entries.end()) {
    it->second.lastUsed = _frame;
    return it->second.texture;
  }
  TTF_Font* font = Font(pixelSize);
  if (!font || text.empty()) return _empty;
  const std::uint32_t packed = std::get<2>(key);
  SDL_Color sdlColor{static_cast<Uint8>(packed >> 24), static_cast<Uint8>(packed >> 16),
                     static_cast<Uint8>(packed >> 8), static_cast<Uint8>(packed)};
  SDL_Surface* rendered = Sdl().TTF_RenderUTF8_Blended(font, text.c_str(), sdlColor);
  if (!rendered) return _empty;
  // Byte order R, G, B, A in memory, whatever the machine's endianness: what GL_RGBA reads.
  SDL_Surface* rgba = Sdl().ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  Sdl().FreeSurface(rendered);
  if (!rgba) return _empty;
  Entry entry;
  entry.texture.width = rgba->w;
  entry.texture.height = rgba->h;
  entry.lastUsed = _frame;
  glGenTextures(1, &entry.texture.texture);
  glBindTexture(GL_TEXTURE_2D, entry.texture.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // SDL may pad its rows, and GL counts the row length in pixels of 4 bytes: a pitch of 416 gives
  // 104, even for a picture 101 wide. It goes back to 0 below because later uploads share this
  // state.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Sdl().FreeSurface(rgba);
  // Map nodes do not move, so the reference holds until NextFrame erases the entry.
  return _entries.emplace(std::move(key), entry).first->second.texture;
}

void TextTextures::NextFrame() {
  ++_frame;
  if (_entries.size() <= kMaxEntries) return;
  for (auto it = _entries.begin(); it != _entries.end();) {
    // An entry last used in frame 100 can go from frame 221 on, when the difference reaches 121.
    if (_frame - it->second.lastUsed > kStaleFrames) {
      glDeleteTextures(1, &it->second.texture.texture);
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Engine
