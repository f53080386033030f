#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::BaseKit::Utils {

void Precondition::Raise(std::string_view message) { throw ArgumentNullException(std::string(message)); }

}  // namespace ORV::Kit::BaseKit::Utils
