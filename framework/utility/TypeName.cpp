/*
 * Makes readable names from run-time type information; the bare form is cut from the dotted one.
 */
#include "framework/utility/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Tallwick::Utility {

std::string DottedTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the pointer must release it with
  // std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  // When demangling fails, the raw name is used instead.
  const std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string dotted;
  dotted.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "::") == 0) {
      dotted += '.';
      // Skips the second colon, so A::B becomes A.B.
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

std::string BareTypeName(const std::type_info& type) {
  const std::string dotted = DottedTypeName(type);
  const std::size_t dot = dotted.rfind('.');
  return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

}  // namespace Tallwick::Utility
