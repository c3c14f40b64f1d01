#pragma once
#include "engine/render/LightType.h"
// A light source; switching the component off puts the light out.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace stackup {


class Light : public Behaviour<Light> {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;      // metres (point and spot lights)
  float spotAngle = 30.0f;  // degrees (spot lights)
  bool shadows = false;
};

}  // namespace stackup
