#pragma once
/// Arrays of plain records to and from JSON through the records' own serializers.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Tallwick::Utility {

/// Reads and writes JSON arrays of records. A record type T is serialized by nlohmann's
/// `to_json`/`from_json` for T (for instance NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE): the array is
/// wrapped in an object with the one key "array", since the serializer reads and writes objects.
class JsonUtilityHelper {
 public:
  /// The object an array travels in.
  template <class T>
  struct Wrapper {
    std::vector<T> array;
  };

  /// The records of the JSON array text `json`. Text that is not an array of T gives an empty
  /// array and an error log line saying why.
  template <class T>
  static std::vector<T> FromJson(std::string_view json) {
    const std::string wrapped = "{ \"array\": " + std::string(json) + "}";
    try {
      return nlohmann::json::parse(wrapped).at("array").get<std::vector<T>>();
    } catch (const nlohmann::json::exception& e) {
      eng::Log::Error(std::string("JsonUtilityHelper.FromJson: not an array of records: ") + e.what());
      return {};
    }
  }

  /// The compact JSON of `array` wrapped in its object: {"array":[...]}. (Not the input form of
  /// FromJson, which takes the bare array.)
  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    nlohmann::json wrapper = nlohmann::json::object();
    wrapper["array"] = array;
    return wrapper.dump();
  }
};

}  // namespace Tallwick::Utility
