/*
 * Turns a std::type_info into a bare class name for TObject::ClassName.
 */
#include "platform/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, freed here with std::free; on failure the raw
  // type.name() is used.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop template arguments, then the namespace qualification.
  if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
  // Cutting template arguments first keeps a "::" inside them from matching:
  // "platform::TList<std::string>" becomes "platform::TList", then "TList".
  if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

}  // namespace platform
