#pragma once
/// A native side for the tests of the native bridge and what reads it (the privacy check, the
/// reporting and the age question): the SIM country is the test's, and every call is recorded.
/// Header only: the modules that use it link the native bridge themselves.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/native/JavaClass.h"

namespace wftest {

/// The game's native class, answering every string call with `simCode`.
class ScriptedNativeClass : public JavaClass {
 public:
  std::optional<std::string> simCode;  // = none  // the SIM card's country (none: no SIM)
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;  // every call, in order

  std::string ClassName() const override { return "com.ornbay.TWNative.TWNative"; }
  std::optional<std::string> CallStaticString(std::string_view method, const std::vector<std::string>& args) override {
    calls.emplace_back(std::string(method), args);
    return simCode;
  }
  void CallStaticVoid(std::string_view method, const std::vector<std::string>& args) override {
    calls.emplace_back(std::string(method), args);
  }
};

}  // namespace wftest
