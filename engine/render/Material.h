#pragma once
// Surface settings of a renderer: colours and floats by shader property name ("_Color",
// "_Color2", ...). Shared by every renderer that uses it unless a renderer asks for its own
// instance (Renderer::material).
#include <map>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace stackup {

class Material {
 public:
  Material() = default;
  explicit Material(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Set a colour property (created if the material has none of that name).
  void SetColor(std::string_view property, const Color& c);
  // The colour property; clear black (0, 0, 0, 0) when it is not set.
  Color GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }
  // Set a float property (created if absent).
  void SetFloat(std::string_view property, float v);
  // The float property; 0 when it is not set.
  float GetFloat(std::string_view property) const;
  bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

  // The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

 private:
  std::string name_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace stackup
