/*
 * Makes a shared material from a colour and a name, leaving the other settings at their defaults.
 */
#include "engine/render/Material.h"

namespace eng {

std::shared_ptr<Material> Material::Create(Color color, std::string name) {
  auto material = std::make_shared<Material>();
  material->color = color;
  material->name = std::move(name);
  return material;
}

}  // namespace eng
