#pragma once
// Draws a World from its components, the same way for every object: Renderers as boxes of
// their mesh bounds with their material colour (still ones batched), capsule, sphere and box
// colliders that have no Renderer as plain shapes (characters and ragdolls as posed figures,
// see FigureRenderer; markers on layers that collide with nothing not at all), LineRenderers
// as ribbons, particles as sprites facing the eye (see ParticleRenderer); lit by the enabled
// Lights, under the scene's ambient light, sky and fog, through every enabled Camera (its field
// of view, planes and viewport rectangle, in depth order). What the main camera carries (the
// gun and hands) is drawn by the camera that hangs under it, over the view; the sun's shadows
// come from a shadow map when the quality level has shadows. 3D texts come back as screen
// labels for the HUD painter.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "apps/stackup/window/FigureRenderer.h"
#include "apps/stackup/window/GlMath.h"
#include "apps/stackup/window/GlProgram.h"
#include "apps/stackup/window/ImagePasses.h"
#include "apps/stackup/window/ParticleRenderer.h"
#include "apps/stackup/window/PrimitiveMeshes.h"
#include "apps/stackup/window/ShadowPass.h"
#include "apps/stackup/window/StaticBatch.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace stackup {

class World;
class Renderer;
class Light;

namespace gl {

struct RenderStats {
  int drawCalls = 0;          // scene draw calls of the last frame (the HUD's are not counted)
  std::size_t batchedBoxes = 0;
  int dynamicDraws = 0;       // draws outside the batches (see-through things, one each)
  std::size_t movingShapes = 0;  // opaque shapes outside the map batch, merged into one draw
  int batchRebuilds = 0;      // since the renderer started
  int cameras = 0;
  int imagePasses = 0;        // post-process passes run
  int shadowPasses = 0;       // shadow maps drawn (0 where the quality level has no shadows or no sun casts)
  int shadowDraws = 0;        // draw calls of the shadow map (also counted in drawCalls)
  int shadowMapRedraws = 0;   // since the renderer started: the map batch drawn into the kept shadow map
};

// A 3D text placed on the screen: pixels from the window's top-left.
struct ScreenLabel {
  Vec2 position;
  std::string text;
  Color color;
  float pixelHeight = 13;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  // Build the shaders and meshes (needs the GL context current); false with the reason.
  bool Init(std::string& error);
  // Draw `world` into the whole `width` x `height` drawable.
  void Draw(World& world, int width, int height);
  const RenderStats& stats() const { return stats_; }
  const std::vector<ScreenLabel>& labels() const { return labels_; }

 private:
  struct Scan;
  struct Track {
    std::uint32_t version = 0;
    std::uint64_t lastSeen = 0;
    int stillFrames = 0;
    bool moving = false;
  };
  void ScanWorld(World& world, Scan& scan);
  // What one camera draws: the world, what the main camera carries (the gun), or both.
  enum class CameraPart { World, ViewModel, Everything };
  void DrawCamera(World& world, const Scan& scan, const Mat4& viewProj, const Vec3& eye, CameraPart part);
  void DrawSky(World& world, const Mat4& view, float fov, float aspect);
  void SetLights(World& world, const Scan& scan, const Vec3& eye);
  // The moving shapes of this frame in one mesh (drawn by every camera and the shadow map).
  void BuildMoving(const Scan& scan);
  // The sun's shadow map for this frame, when the quality level draws shadows.
  void DrawShadows(World& world, const Scan& scan);
  void DrawShape(const GpuMesh& mesh, const Mat4& model, const Mat4& normal, const Color& color);

  GlProgram lit_, sky_;
  ShadowPass shadow_;
  const Light* sun_ = nullptr;  // the directional light whose shadows are in the map this frame
  GpuMesh box_, sphere_, cylinder_, stream_, moving_, viewModel_;
  MeshData boxData_ = UnitBox(), sphereData_ = UnitSphere(), cylinderData_ = UnitCylinder();
  unsigned skyVao_ = 0;
  StaticBatch batch_;
  FigureRenderer figures_;
  ImagePasses passes_;
  ParticleRenderer particles_;
  std::unordered_map<const Renderer*, Track> tracks_;
  std::uint64_t frame_ = 0;
  std::uint64_t batchVersion_ = 0;  // counts the batch's rebuilds: the kept shadow map follows it
  RenderStats stats_;
  std::vector<ScreenLabel> labels_;
};

}  // namespace gl
}  // namespace stackup
