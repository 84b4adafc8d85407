#pragma once
/// The name of a class, namespace-qualified and written with dots ("Tallwick.Utility.InputManager"),
/// or bare ("InputManager").

#include <string>
#include <typeinfo>

namespace Tallwick::Utility {

/// Demangles a type name and writes its namespaces with "." instead of "::".
std::string DottedTypeName(const std::type_info& type);
/// The dotted name after its last "." (the class name without its namespaces).
std::string BareTypeName(const std::type_info& type);

}  // namespace Tallwick::Utility
