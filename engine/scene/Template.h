#pragma once
/// Object templates: a named recipe with a default transform from which fresh object trees are
/// instantiated.

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Object;

/// A template of an object tree. `build` fills the freshly made root (components, children);
/// the world runs it inside a batch so that hooks see the finished tree.
struct Template {
  std::string name;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale = Vec3::One();
  bool active = true;
  std::function<void(Object& root)> build;

  /// True when the template can make instances.
  bool Valid() const { return static_cast<bool>(build) || !name.empty(); }
};

}  // namespace eng
