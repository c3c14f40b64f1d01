#pragma once
#include "engine/render/FogMode.h"
// Scene-wide look: fog, ambient light and the sky material.
#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace stackup {


struct RenderSettings {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;        // exponential modes
  float fogStartDistance = 0.0f;   // linear mode
  float fogEndDistance = 300.0f;   // linear mode
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  std::shared_ptr<Material> skybox;  // the sky material, may be null
};

}  // namespace stackup
