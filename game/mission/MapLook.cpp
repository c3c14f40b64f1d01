/*
 * Builds the render side of a map scene: named materials shared through a cache, lights, box
 * renderers, and the world's sky, ambient light and fog. The cache belongs to its MapMaterials
 * object, while the sky replaces the world-wide render settings.
 */
#include "game/mission/MapLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace stackup {

// The name alone is the key, so a later call with another colour or gloss gets the first material
// back unchanged.
std::shared_ptr<Material> MapMaterials::Get(const std::string& name, const Color& color, float gloss) {
  auto it = byName_.find(name);
  if (it != byName_.end()) return it->second;
  auto material = std::make_shared<Material>(name);
  material->SetColor(color);
  material->SetFloat("_Glossiness", gloss);
  byName_.emplace(name, material);
  return material;
}

void AddMapLight(GameObject& object, const MapLightLook& look) {
  Light& light = object.AddComponent<Light>();
  light.type = look.type;
  light.color = look.color;
  light.intensity = look.intensity;
  light.range = look.range;
  light.spotAngle = look.spotAngle;
  light.shadows = look.shadows;
}

void AddMapRenderer(GameObject& object, const Vec3& size, std::shared_ptr<Material> material) {
  Renderer& r = object.AddComponent<Renderer>(std::move(material));
  // The bounds are centred on the object's own origin, so a size of 2 by 4 by 6 reaches 1, 2 and 3
  // units to either side.
  r.localBounds = Bounds::FromCenterSize({}, size);
}

void ApplyMapSky(World& world, const MapSkyLook& look) {
  RenderSystem* render = world.Get<RenderSystem>();
  if (!render) return;
  RenderSettings& s = render->renderSettings();
  s.ambientLight = look.ambient;
  auto sky = std::make_shared<Material>(look.skyMaterial);
  for (const auto& [property, color] : look.skyColors) sky->SetColor(property, color);
  s.skybox = std::move(sky);
  s.fog = look.fog;
  s.fogMode = look.fogMode;
  s.fogDensity = look.fogDensity;
  s.fogStartDistance = look.fogStart;
  s.fogEndDistance = look.fogEnd;
}

}  // namespace stackup
