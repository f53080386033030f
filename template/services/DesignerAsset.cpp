#include "template/services/DesignerAsset.h"

#include "engine/files/Files.h"
#include "engine/json/Reader.h"

namespace ORV::PrototypeTemplate {

Engine::Json::Document LoadDesignerAsset(const std::filesystem::path& file) {
  const std::string context = file.string();
  const auto text = Engine::Files::ReadAllText(file);
  if (!text) throw Engine::FileError(context + ": no such asset file");
  Engine::Json::Document asset = Engine::Json::Parse(*text, context);
  if (!asset.is_object()) {
    throw Engine::Json::FieldError(context + ": expected an object, got " + std::string(Engine::Json::KindName(asset)));
  }
  return asset;
}

std::string RequiredName(const Engine::Json::Document& asset, std::string_view key, std::string_view context) {
  std::string name = Engine::Json::Field<std::string>(asset, key, context);
  if (name.empty()) throw Engine::Json::FieldError(Engine::Json::FieldWhere(context, key) + ": must not be empty");
  return name;
}

}  // namespace ORV::PrototypeTemplate
