#pragma once
// The render side of a map scene: lights, surface colours and the scene's sky and fog.
#include <map>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/FogMode.h"
#include "engine/render/LightType.h"

namespace stackup {

class GameObject;
class Material;
class World;

struct MapLightLook {
  LightType type = LightType::Point;
  Color color;
  float intensity = 1;
  float range = 10;
  float spotAngle = 60;
  bool shadows = false;
};

struct MapSkyLook {
  Color ambient;
  std::string skyMaterial;
  std::map<std::string, Color> skyColors;
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  float fogDensity = 0.01f;
  float fogStart = 10;
  float fogEnd = 60;
};

// Materials of one map scene by name, shared by every renderer that names them.
class MapMaterials {
 public:
  // The material named `name` (made on first use, with `color` as its "_Color" and `gloss`
  // as its "_Glossiness").
  std::shared_ptr<Material> Get(const std::string& name, const Color& color, float gloss = 0);

 private:
  std::map<std::string, std::shared_ptr<Material>> byName_;
};

// A light of that look on `object`.
void AddMapLight(GameObject& object, const MapLightLook& look);
// A box renderer of full `size` with `material` on `object`.
void AddMapRenderer(GameObject& object, const Vec3& size, std::shared_ptr<Material> material);
// The scene's own sky, ambient light and fog; nothing without a render system.
void ApplyMapSky(World& world, const MapSkyLook& look);

}  // namespace stackup
