#pragma once
/// The namespace-qualified name of a class, written with dots ("Tallwick.Utility.InputManager").

#include <string>
#include <typeinfo>

namespace Tallwick::Utility {

/// Demangles a type name and writes its namespaces with "." instead of "::".
std::string DottedTypeName(const std::type_info& type);

}  // namespace Tallwick::Utility
