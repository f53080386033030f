#include "engine/render/Material.h"

namespace Engine {

const std::shared_ptr<const Material>& Material::Default() {
  // Immutable, so one instance can be shared by every runtime.
  static const std::shared_ptr<const Material> white = std::make_shared<const Material>();
  return white;
}

std::shared_ptr<const Material> Material::Plain(const Color& color, bool lit) {
  return std::make_shared<const Material>(Material{{}, color, lit});
}

}  // namespace Engine
