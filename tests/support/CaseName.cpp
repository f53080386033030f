/*
 * Builds case names in one pass over the text, with a flag recording whether the last character
 * written was a separator.
 */
#include "tests/support/CaseName.h"

#include <cctype>

namespace TestSupport {

std::string CaseName(std::string_view text) {
  std::string name;
  bool separated = false;
  for (const char c : text) {
    // Without the cast, bytes of non-ASCII text could be negative, which isalnum does not allow.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
      separated = false;
    } else if (!separated) {
      name += '_';
      separated = true;
    }
  }
  return name.empty() ? "empty" : name;
}

}  // namespace TestSupport
