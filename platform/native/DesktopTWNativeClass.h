#pragma once
/// The native bridge's class on a desktop build, where there is no phone: the SIM country comes
/// from a setting and the alert dialog is a log line.

#include "platform/native/JavaClass.h"

/// Stands in for "com.ornbay.TWNative.TWNative". "GetSimIsoCountryCode" returns the setting
/// WALLFALL_SIM_COUNTRY, read afresh on each call: unset means a device without a SIM (null),
/// and a value that is not two ASCII letters is refused with a warning and reads as null too.
/// "AlertView" writes the title and the message as one information line.
class DesktopTWNativeClass : public JavaClass {
 public:
  /// The fully qualified name of the class it stands in for.
  static constexpr const char* kClassName = "com.ornbay.TWNative.TWNative";

  /// "com.ornbay.TWNative.TWNative".
  std::string ClassName() const override { return kClassName; }
  /// "GetSimIsoCountryCode" only; any other method logs an error and returns none.
  std::optional<std::string> CallStaticString(std::string_view method, const std::vector<std::string>& args) override;
  /// "AlertView" only; any other method, or a wrong argument count, logs an error.
  void CallStaticVoid(std::string_view method, const std::vector<std::string>& args) override;
};
