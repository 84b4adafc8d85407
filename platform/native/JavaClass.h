#pragma once
/// A handle to a class of the application's native side, through which its static methods
/// are called by name with string arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One class of the native side. Main thread only.
class JavaClass {
 public:
  virtual ~JavaClass() = default;

  /// The class's fully qualified name.
  virtual std::string ClassName() const = 0;
  /// Calls a static method that returns a string; none for a null result or a missing method.
  virtual std::optional<std::string> CallStaticString(std::string_view method, const std::vector<std::string>& args) = 0;
  /// Calls a static method that returns nothing.
  virtual void CallStaticVoid(std::string_view method, const std::vector<std::string>& args) = 0;
};
