/*
 * Sets and looks up colours and floats by property name in two separate maps, so one name can hold
 * both a colour and a float.
 */
#include "engine/render/Material.h"

namespace stackup {

void Material::SetColor(std::string_view property, const Color& c) {
  auto it = colors_.find(property);
  // Looked up by view first, so a std::string is built only for a new property.
  if (it == colors_.end()) colors_.emplace(std::string(property), c);
  else it->second = c;
}

Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetFloat(std::string_view property, float v) {
  auto it = floats_.find(property);
  if (it == floats_.end()) floats_.emplace(std::string(property), v);
  else it->second = v;
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace stackup
