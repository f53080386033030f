/*
 * Gives the pool's messages a readable type name, falling back to the raw type_info name when
 * demangling fails.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "template/services/PoolImpl.h"

namespace ORV::PrototypeTemplate {

std::string PoolTypeName(const std::type_info& component) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(component.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : component.name();
  // Drops the qualifiers: "ORV::PrototypeTemplate::Target" becomes "Target".
  const auto cut = name.rfind("::");
  if (cut != std::string::npos) name = name.substr(cut + 2);
  return "PoolImpl<" + name + ">";
}

}  // namespace ORV::PrototypeTemplate
