#include "engine/spline/SplineSample.h"

namespace Engine {

glm::quat SplineSample::rotation() const {
  glm::mat3 basis(right, up, forward);  // columns: local x, y, z
  return glm::normalize(glm::quat_cast(basis));
}

}  // namespace Engine
