/*
 * Maps a growing index onto a list with a repeating tail, and tests the pointer against the
 * interface.
 */
#include "template/input/TemplateUtils.h"

#include <stdexcept>
#include <string>

#include "engine/ui/EventSystem.h"
#include "template/input/InputWrapper.h"

namespace ORV::PrototypeTemplate {

int TemplateUtils::GetModularIndexOfCollection(int index, int startRepeatingIndex, int length) {
  // A negative index also returns here unchanged.
  if (index < length) return index;
  // Without a repeating tail the remainder would divide by zero.
  if (startRepeatingIndex >= length || startRepeatingIndex < 0)
    throw std::invalid_argument("GetModularIndexOfCollection: startRepeatingIndex " +
                                std::to_string(startRepeatingIndex) + " must be at least 0 and below length " +
                                std::to_string(length));
  // For (12, 3, 10) the tail has 7 items: 3 + 9 % 7 = 5.
  return startRepeatingIndex + (index - startRepeatingIndex) % (length - startRepeatingIndex);
}

bool TemplateUtils::IsPointerOverUI() {
  Engine::EventSystem* events = Engine::EventSystem::current();
  // With no current event system the answer is false.
  return events && !events->RaycastAll(InputWrapper::Position()).empty();
}

}  // namespace ORV::PrototypeTemplate
