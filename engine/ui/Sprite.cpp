/*
 * Keeps sprites by name and fills the library from a folder's sprites.json. Each listed picture
 * has only its PNG header read, to learn its size and check its border; no pixels are decoded
 * here. Loading gathers everything in a local list first, so a bad entry leaves the library as it
 * was.
 */
#include "engine/ui/Sprite.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/json/Value.h"

namespace Engine {
namespace {

// PNG stores integers with the highest byte first: 00 00 01 00 is 256. Shifting byte by byte gives
// the same result whatever the machine's own byte order.
std::uint32_t BigEndian(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

}  // namespace

std::optional<glm::ivec2> ReadPngSize(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<glm::ivec2> {
    // The error text is optional; callers that pass null learn of a failure from the empty result
    // alone.
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  // Signature (8 bytes), then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A file shorter than 24 bytes fails on the count, before its missing bytes could be taken for a
  // size.
  if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
      !std::equal(kSignature, kSignature + 8, head.data()) ||
      std::string_view(reinterpret_cast<const char*>(head.data() + 12), 4) != "IHDR")
    return fail("not a PNG file");
  const std::uint32_t w = BigEndian(head.data() + 16), h = BigEndian(head.data() + 20);
  // Sides from 1 to 16384 are accepted, which also keeps the casts to int below within range.
  if (w == 0 || h == 0 || w > 16384 || h > 16384)
    return fail("a PNG of " + std::to_string(w) + " × " + std::to_string(h) + " pixels");
  return glm::ivec2(static_cast<int>(w), static_cast<int>(h));
}

SpriteLibrary* SpriteLibrary::current() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindService<SpriteLibrary>() : nullptr;
}

bool SpriteLibrary::LoadFolder(const std::filesystem::path& folder, std::string& error) {
  const std::filesystem::path listFile = folder / "sprites.json";
  const std::string context = listFile.string();
  std::ifstream in(listFile, std::ios::binary);
  if (!in) {
    error = context + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Sprite> loaded;
  // Parse errors and field errors both end up as text in the caller's error, so neither of these
  // types leaves the function.
  try {
    const Json::DataFile data(text.str(), context);
    const Json::Value doc = data.root();
    doc.Only({"sprites"});
    for (const Json::Value& entry : doc.Required("sprites").Elements()) {
      entry.Only({"name", "file", "border"});
      Sprite sprite;
      sprite.name = entry.Get<std::string>("name");
      if (sprite.name.empty()) entry.FailAt("name", "must not be empty");
      // Names are compared only within this list. One already in the library is no error; its
      // sprite is replaced at the end.
      for (const Sprite& other : loaded)
        if (other.name == sprite.name) entry.FailAt("name", "\"" + sprite.name + "\" is listed twice");
      sprite.file = folder / entry.Get<std::string>("file");
      std::string why;
      auto size = ReadPngSize(sprite.file, &why);
      // The size is dereferenced just below, so this relies on FailAt throwing rather than
      // returning.
      if (!size) entry.FailAt("file", why);
      sprite.width = size->x;
      sprite.height = size->y;
      if (const std::optional<Json::Value> border = entry.Optional("border")) {
        const glm::vec4 b = sprite.border = border->As<glm::vec4>();
        if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0) border->Fail("must not be negative");
        // The border is ordered left, bottom, right, top. Opposite sides may meet but not overlap:
        // on a picture 64 wide, 32 + 32 passes and 40 + 30 fails.
        if (b.x + b.z > static_cast<float>(sprite.width))
          border->Fail("left + right (" + std::to_string(int(b.x + b.z)) + ") is wider than the picture (" +
                       std::to_string(sprite.width) + ")");
        if (b.y + b.w > static_cast<float>(sprite.height))
          border->Fail("bottom + top (" + std::to_string(int(b.y + b.w)) + ") is taller than the picture (" +
                       std::to_string(sprite.height) + ")");
      }
      loaded.push_back(std::move(sprite));
    }
  } catch (const Json::ParseError& e) {
    error = e.what();
    return false;
  } catch (const Json::FieldError& e) {
    error = e.what();
    return false;
  }
  // Reached only when the whole list has passed its checks.
  for (Sprite& sprite : loaded) Add(std::move(sprite));
  return true;
}

void SpriteLibrary::Add(Sprite sprite) {
  std::string name = sprite.name;
  _sprites[name] = std::move(sprite);
}

// Answers null for an unknown name.
const Sprite* SpriteLibrary::Find(std::string_view name) const {
  auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, sprite] : _sprites) out.push_back(name);
  return out;
}

}  // namespace Engine
