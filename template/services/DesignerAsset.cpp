/*
 * Reads one asset file into a parsed document and lends its root to a callback, with a helper for
 * mandatory names.
 */
#include "template/services/DesignerAsset.h"

#include "engine/files/Files.h"
#include "engine/json/Value.h"

namespace ORV::PrototypeTemplate {

void ReadDesignerAsset(const std::filesystem::path& file, const std::function<void(const Engine::Json::Value&)>& read) {
  const std::string name = file.string();
  const auto text = Engine::Files::ReadAllText(file);
  if (!text) throw Engine::FileError(name + ": no such asset file");
  const Engine::Json::DataFile asset(*text, name);
  read(asset.root());
}

std::string RequiredName(const Engine::Json::Value& asset, std::string_view key) {
  // The field is kept as a Value so that Fail can report a problem against this key.
  const Engine::Json::Value field = asset.Required(key);
  std::string name = field.As<std::string>();
  if (name.empty()) field.Fail("must not be empty");
  return name;
}

}  // namespace ORV::PrototypeTemplate
