/*
 * Turns the state of a game world into one GL frame. Draw first sorts the world's objects into a
 * short-lived Scan, then feeds the long-still boxes to a batch and bakes the other opaque shapes
 * into one mesh, fills the shadow maps from those two, and finally paints the cameras in turn. The
 * order matters: the shadow step picks the sun that the light setup reads later, and both drawing
 * steps reuse the meshes built before them. Text is not drawn here but left in a list of labels
 * with pixel positions.
 */
#include "apps/stackup/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "apps/stackup/window/GlApi.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace stackup::gl {

namespace {

// Both limits must match the array sizes and loops in the lit fragment shader: uDirDir and
// uDirColor hold 2 entries, the uLocal arrays 8.
constexpr int kMaxDirectional = 2;
constexpr int kMaxLocal = 8;
// A box that has stood still this many frames joins the batch (a map's boxes join together
// half a second after it loads; bullets and doors never do).
constexpr int kFramesToBatch = 30;

// Batched and per-frame meshes arrive with their vertices already in world space, so they are
// drawn with identity matrices. Only shapes drawn one by one need a real uModel and uNormal.
const char* kLitVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec4 aColor;
in vec4 aFace;
in float aGloss;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uNormal;
uniform vec4 uTint;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vFace;
out float vGloss;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uNormal) * aNormal;
  vColor = aColor * uTint;
  vFace = aFace;
  vGloss = aGloss;
  gl_Position = uViewProj * world;
}
)";

// Lamps fade with the square of a linear falloff: at distance 5 from a lamp of range 10 the
// falloff is 0.5, so a quarter of its colour arrives. A uLocalCos below -1.5 switches the cone
// off, and a negative uFogMode switches fog off. Linear fog from 10 to 50 leaves a point at
// distance 20 with (50 - 20) / 40 = 0.75 of its own colour. Unlit shapes skip the lights but still
// go through the filmic curve and the fog.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vFace;
in float vGloss;
out vec4 fragColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uPattern;
uniform int uDirCount;
uniform vec3 uDirDir[2];
uniform vec3 uDirColor[2];
uniform int uLocalCount;
uniform vec3 uLocalPos[8];
uniform vec3 uLocalColor[8];
uniform float uLocalRange[8];
uniform vec3 uLocalDir[8];
uniform float uLocalCos[8];
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec3 uEye;
uniform int uShadowOn;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
uniform highp sampler2DShadow uShadowMap;

// A cheap hash of a cell (no sine: a software rasteriser pays for every transcendental).
float Hash2(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash2(i), Hash2(i + vec2(1.0, 0.0)), f.x), mix(Hash2(i + vec2(0.0, 1.0)), Hash2(i + vec2(1.0, 1.0)), f.x), f.y);
}

// How much of the sun reaches this point: four filtered depth comparisons around it (each
// blends a 2 x 2 block, so together they cover 3 x 3 texels with soft steps).
float SunVisible(vec3 n) {
  if (uShadowOn == 0) return 1.0;
  // Pushed out along the normal by about a texel, so a lit face does not shadow itself.
  vec4 p = uShadowMatrix * vec4(vWorld + n * 0.05, 1.0);
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - 0.0005;
  float d = 0.75 * uShadowTexel;
  float sum = texture(uShadowMap, vec3(p.xy + vec2(-d, -d), z)) + texture(uShadowMap, vec3(p.xy + vec2(d, -d), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-d, d), z)) + texture(uShadowMap, vec3(p.xy + vec2(d, d), z));
  // Shadows fade out towards the edge of the light's square instead of stopping in a line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  return mix(1.0, sum * 0.25, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
}

void main() {
  vec3 albedo = vColor.rgb;
  vec3 c = albedo;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    if (uPattern == 1) {
      if (n.y > 0.7) {
        // Floors: metre tiles, each a shade apart, with thin grout lines.
        vec2 g = vWorld.xz;
        vec2 f = abs(fract(g + 0.5) - 0.5);
        float d = min(f.x, f.y);
        float line = 1.0 - smoothstep(0.0, max(0.012, fwidth(d) * 1.5), d);
        albedo *= (0.95 + 0.07 * Hash2(floor(g))) * (1.0 - 0.16 * line);
      } else if (abs(n.y) < 0.3) {
        // Walls: a faint blotchy plaster.
        vec2 w = vec2(vWorld.x + vWorld.z, vWorld.y);
        albedo *= 0.95 + 0.08 * Noise(w * 1.7);
      }
    }
    // A dark rim along every box edge, never thinner than a pixel and a half, so a box stands
    // out from the one behind it even where both are lit alike.
    if (vFace.z > 0.0) {
      vec2 e = min(vFace.xy, vFace.zw - vFace.xy);
      float d = min(e.x, e.y);
      float width = max(min(0.02, 0.12 * min(vFace.z, vFace.w)), fwidth(d) * 1.5);
      albedo *= 1.0 - 0.3 * (1.0 - smoothstep(0.0, width, d));
    }
    // Sky-lit from above, ground-lit from below: floors, walls and ceilings read apart.
    vec3 light = uAmbient * mix(vec3(0.6, 0.58, 0.56), vec3(1.0, 1.02, 1.08), 0.5 + 0.5 * n.y);
    vec3 shine = vec3(0.0);
    float power = mix(8.0, 96.0, vGloss);
    for (int i = 0; i < uDirCount; ++i) {
      vec3 l = -uDirDir[i];
      float facing = max(dot(n, l), 0.0);
      // Faces turned from the sun get none of it anyway: no need to look up the map.
      float visible = i == 0 && facing > 0.0 ? SunVisible(n) : 1.0;
      light += uDirColor[i] * facing * visible;
      if (vGloss > 0.0) shine += uDirColor[i] * pow(max(dot(n, normalize(l + toEye)), 0.0), power) * visible * step(0.0, dot(n, l));
    }
    for (int i = 0; i < uLocalCount; ++i) {
      vec3 d = uLocalPos[i] - vWorld;
      float dist = length(d);
      vec3 l = d / max(dist, 0.0001);
      float falloff = clamp(1.0 - dist / uLocalRange[i], 0.0, 1.0);
      float cone = 1.0;
      if (uLocalCos[i] > -1.5) cone = smoothstep(uLocalCos[i], min(uLocalCos[i] + 0.08, 1.0), dot(-l, uLocalDir[i]));
      // A little wrap so walls facing away from a lamp in the same room are not black.
      vec3 reach = uLocalColor[i] * falloff * falloff * cone;
      light += reach * (0.15 + 0.85 * max(dot(n, l), 0.0));
      if (vGloss > 0.0) shine += reach * pow(max(dot(n, normalize(l + toEye)), 0.0), power) * step(0.0, dot(n, l));
    }
    c = albedo * light + shine * vGloss * 0.6;
  }
  // Filmic curve: several lamps on one wall roll off instead of clipping to white.
  c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
  if (uFogMode >= 0) {
    float dist = length(vWorld - uEye);
    float f = 1.0;
    if (uFogMode == 0) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
    else if (uFogMode == 1) f = exp(-uFogParams.x * dist);
    else f = exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
    c = mix(uFogColor, c, f);
  }
  fragColor = vec4(c, vColor.a);
}
)";

// A full-screen triangle whose rays fade from the horizon colour up to the zenith colour.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root makes the colour climb fast near the horizon: a ray with dir.y 0.25 is already
// half way to the zenith colour. Below the horizon the ground colour is complete at dir.y -0.25.
const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
void main() {
  vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(dir.y)) : mix(uHorizon, uGround, min(-dir.y * 4.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// Normals need the inverse scale to stay perpendicular to a stretched face. The result is not unit
// length; the fragment shader normalises it.
Mat4 NormalMatrix(const Quat& rotation, const Vec3& scale) {
  // A flattened axis gets 0 instead of a division by zero, as with a capsule whose straight part
  // has no length.
  auto inv = [](float s) { return std::fabs(s) > 1e-6f ? 1.0f / s : 0.0f; };
  return Mat4::Rotation(rotation) * Mat4::Scaling({inv(scale.x), inv(scale.y), inv(scale.z)});
}

// The normal matrix of a rotation-and-scale model (figure parts): each axis through its inverse scale.
Mat4 ScaledNormal(const Mat4& model) {
  // Works from the matrix alone, for shapes that come without a separate rotation and scale. A
  // column is its axis times the scale s, so dividing it by its squared length leaves the axis
  // over s: (2, 0, 0) has squared length 4 and becomes (0.5, 0, 0).
  Mat4 normal = model;
  for (int col = 0; col < 3; ++col) {
    const float l2 = model.at(0, col) * model.at(0, col) + model.at(1, col) * model.at(1, col) + model.at(2, col) * model.at(2, col);
    for (int row = 0; row < 3; ++row) normal.at(row, col) = l2 > 0 ? model.at(row, col) / l2 : 0;
    // A normal is a direction, so the model's translation must not carry over.
    normal.at(col, 3) = 0;
  }
  return normal;
}

// Layers whose colliders nothing bumps into (markers found by queries, like patrol nodes).
std::uint32_t QueryOnlyLayers(const PhysicsWorld* physics) {
  // Without a physics world the mask stays empty, so no layer is hidden.
  std::uint32_t mask = 0;
  if (!physics) return mask;
  for (int a = 0; a < 32; ++a) {
    // A layer lands in the mask only if it ignores all 32 layers, itself included. One pair that
    // can collide ends the inner loop early and keeps the layer visible.
    bool any = false;
    for (int b = 0; b < 32 && !any; ++b) any = !physics->GetIgnoreLayerCollision(a, b);
    if (!any) mask |= 1u << a;
  }
  return mask;
}

Vec3 Rgb(const Color& c, float intensity = 1.0f) { return {c.r * intensity, c.g * intensity, c.b * intensity}; }

// Characters and props without a mesh of their own get a colour from their physics layer, so
// one kind of thing reads as one colour.
Color LayerColor(int layer) {
  static constexpr Color kPalette[] = {{0.75f, 0.7f, 0.62f, 1}, {0.8f, 0.3f, 0.25f, 1}, {0.3f, 0.55f, 0.85f, 1},
                                       {0.85f, 0.7f, 0.25f, 1}, {0.4f, 0.7f, 0.4f, 1},  {0.65f, 0.45f, 0.75f, 1},
                                       {0.9f, 0.55f, 0.3f, 1},  {0.5f, 0.75f, 0.75f, 1}};
  // The conversion to unsigned before the remainder keeps the index inside the eight colours even
  // for a negative layer; layer 9 shares the colour of layer 1.
  return kPalette[static_cast<std::size_t>(layer) % std::size(kPalette)];
}

}  // namespace

// What one frame has to draw, sorted by how it is drawn. It holds plain pointers into the world
// and into the renderer's own meshes, so it must not outlive the Draw call that fills it.
struct SceneRenderer::Scan {
  // The mesh pointer is one of the renderer's unit box, sphere or cylinder. BuildMoving compares
  // that address to find the matching vertex data.
  struct Shape {
    const GpuMesh* mesh;
    Mat4 model, normal;
    Color color;
    float gloss = 0;
  };
  // Opaque boxes that have stood still long enough, handed to the batch as a complete list each
  // frame.
  std::vector<BatchBox> still;
  // Opaque shapes are baked into one mesh, while see-through ones are drawn singly in scan order,
  // without sorting by distance.
  std::vector<Shape> opaque, seeThrough;
  // What the main camera carries (the gun and the hands under it): drawn by a camera that
  // hangs under the main one, over the view and after a depth clear, so it never sinks into
  // a wall; every other camera leaves it out.
  std::vector<Shape> viewModel;
  std::vector<const Light*> lights;
  std::vector<const LineRenderer*> lines;
  std::vector<const ParticleSystem*> particles;
  std::vector<const TextMesh*> texts;
};

SceneRenderer::SceneRenderer() = default;

// Deletes through GL, so the context must still be current when the renderer goes away.
SceneRenderer::~SceneRenderer() {
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

// Needs a current GL context. Stops at the first step that fails and returns false; the renderer
// must not draw after that.
bool SceneRenderer::Init(std::string& error) {
  if (!lit_.Build(kLitVertex, kLitFragment, error)) return false;
  if (!sky_.Build(kSkyVertex, kSkyFragment, error)) return false;
  if (!shadow_.Init(error)) return false;
  box_.Upload(UnitBox());
  sphere_.Upload(UnitSphere());
  cylinder_.Upload(UnitCylinder());
  // The sky triangle makes its corners from gl_VertexID and has no vertex data, but a core GL
  // context still wants a vertex array bound to draw.
  glGenVertexArrays(1, &skyVao_);
  if (!particles_.Init(error)) return false;
  return passes_.Init(error);
}

// Walks the world once and fills the Scan. An object with a usable renderer is drawn as a box, one
// without is drawn from its colliders, and lights, lines, particles and texts are only collected
// for later steps.
void SceneRenderer::ScanWorld(World& world, Scan& scan) {
  // Counted up before the loop, so a lastSeen of 0 can stand for a renderer not met before.
  ++frame_;
  const RenderSystem* render = world.Get<RenderSystem>();
  const Camera* eye = render ? render->mainCamera() : nullptr;
  // Must run before the loop, which asks the figures for each object whether they already draw it.
  figures_.Scan(world, eye ? &eye->transform() : nullptr);
  const std::uint32_t queryOnly = QueryOnlyLayers(world.Get<PhysicsWorld>());
  for (const auto& owned : world.objects()) {
    GameObject* o = owned.get();
    if (!o || o->destroyRequested() || !o->activeInHierarchy()) continue;
    const Transform& t = o->transform();
    bool hasRenderer = false;
    for (const auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      Component* comp = c.get();
      if (auto* r = dynamic_cast<Renderer*>(comp)) {
        // A figure's body meshes are stood in for by the figure.
        if (figures_.Draws(*o)) continue;
        // Set before the shadows-only test below, so an object skipped there is not drawn from its
        // collider instead.
        hasRenderer = true;
        const Material* m = r->sharedMaterial().get();
        const Color color = m ? m->color() : Color{0.8f, 0.8f, 0.8f, 1};
        // Clamped because the shader turns gloss into the exponent and strength of the highlight.
        const float gloss = m && m->HasFloat("_Glossiness") ? std::clamp(m->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.0f;
        if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        const Vec3 scale = t.lossyScale();
        // Stretches the unit box to the renderer's local bounds, then applies the object's pose,
        // so a mesh shows as its bounding box. Read from right to left: size, offset of the
        // centre, then scale, rotation and position.
        const Mat4 model = Mat4::Pose(t.position(), t.rotation(), scale) *
                           Mat4::Translation(r->localBounds.center) * Mat4::Scaling(r->localBounds.size());
        Track& track = tracks_[r];
        // A fresh track has no earlier version to compare with, hence the lastSeen test. Once set,
        // the moving flag is not cleared again while the renderer keeps being seen, so a door that
        // has stopped does not go back into the batch and force another rebuild.
        if (track.lastSeen != 0 && track.version != t.version()) track.moving = true;
        track.version = t.version();
        track.lastSeen = frame_;
        if (!track.moving) ++track.stillFrames;
        // Reaching the frame count is not enough. See-through boxes need blending, things under a
        // Rigidbody may start to move at any moment, and things under the main camera belong to
        // the view model.
        const bool still = !track.moving && track.stillFrames >= kFramesToBatch && color.a >= 1.0f &&
                           !o->GetComponentInParent<Rigidbody>() && !(eye && t.IsChildOf(eye->transform()));
        if (still) {
          scan.still.push_back({r, t.version(), model, color, gloss});
        } else {
          // The normal matrix must undo the same total scale the model applies: object scale times
          // bounds size, axis by axis.
          Scan::Shape s{&box_, model, NormalMatrix(t.rotation(), Scale(scale, r->localBounds.size())), color, gloss};
          // Only opaque things under the camera count as carried. A see-through one goes to the
          // blended list and is drawn with the world.
          const bool carried = eye && color.a >= 1.0f && t.IsChildOf(eye->transform());
          (carried ? scan.viewModel : color.a < 1.0f ? scan.seeThrough : scan.opaque).push_back(s);
        }
      } else if (auto* l = dynamic_cast<Light*>(comp)) {
        scan.lights.push_back(l);
      } else if (auto* line = dynamic_cast<LineRenderer*>(comp)) {
        scan.lines.push_back(line);
      } else if (auto* p = dynamic_cast<ParticleSystem*>(comp)) {
        if (p->particleCount() > 0) scan.particles.push_back(p);
      } else if (auto* text = dynamic_cast<TextMesh*>(comp)) {
        if (!text->text.empty()) scan.texts.push_back(text);
      }
    }
    // The body the view looks out of is not drawn over the view.
    if (hasRenderer || figures_.Draws(*o) || (eye && eye->transform().IsChildOf(t))) continue;
    // Markers only queries find are not things to see.
    if (o->layer() >= 0 && o->layer() < 32 && (queryOnly >> o->layer()) & 1u) continue;
    // Bodies without a mesh: characters (capsules), balls and loose boxes, drawn as they collide.
    for (const auto& c : o->components()) {
      // Triggers are skipped because nothing collides with them, so they have no solid body to
      // show.
      auto* collider = dynamic_cast<Collider*>(c.get());
      if (!collider || !collider->isActiveAndEnabled() || collider->isTrigger()) continue;
      const ColliderGeometry g = collider->geometry();
      const Vec3 s = t.lossyScale();
      const Color color = LayerColor(o->layer());
      const Quat q = t.rotation();
      const Vec3 center = t.TransformPoint(g.center);
      if (g.kind == ColliderKind::Box) {
        const Vec3 size = Scale(s, g.size);
        scan.opaque.push_back({&box_, Mat4::Pose(center, q, size), NormalMatrix(q, size), color});
      } else if (g.kind == ColliderKind::Sphere) {
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
        // (1, 2, 1) gives a diameter of 2.
        const float d = 2 * g.radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        scan.opaque.push_back({&sphere_, Mat4::Pose(center, q, {d, d, d}), NormalMatrix(q, {d, d, d}), color});
      } else if (g.kind == ColliderKind::Capsule) {
        // The unit cylinder stands along Y, so a capsule lying along X or Z gets an extra quarter
        // turn first.
        const Quat axis = g.direction == 0   ? q * Quat::Euler(0, 0, 90)
                          : g.direction == 2 ? q * Quat::Euler(90, 0, 0)
                                             : q;
        const Vec3 up = axis * Vec3::Up();
        const float r = g.radius * std::max(std::fabs(s.x), std::fabs(s.z));
        // The height includes both round ends, so it can't be less than two radii. With height 2,
        // radius 0.5 and scale 1 the straight part is 1 long and the end spheres sit 0.5 above and
        // below the centre. At the minimum height the straight part is 0 and both spheres
        // coincide.
        const float h = std::max(g.height * std::fabs(s.y), 2 * r);
        const float body = h - 2 * r;
        scan.opaque.push_back(
            {&cylinder_, Mat4::Pose(center, axis, {2 * r, body, 2 * r}), NormalMatrix(axis, {2 * r, body, 2 * r}), color});
        // Full spheres serve as the ends; their inner halves are hidden inside the cylinder.
        for (float end : {-1.0f, 1.0f}) {
          const Vec3 p = center + up * (end * body * 0.5f);
          scan.opaque.push_back({&sphere_, Mat4::Pose(p, axis, {2 * r, 2 * r, 2 * r}), NormalMatrix(axis, {2 * r, 2 * r, 2 * r}),
                                 color});
        }
      }
    }
  }
  // Figure parts go into the opaque list too, so they share the single draw call and cast shadows.
  for (const FigureShape& part : figures_.shapes())
    scan.opaque.push_back({part.sphere ? &sphere_ : &box_, part.model, ScaledNormal(part.model), part.color});
  // Forget renderers that are gone.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    // This also drops renderers that were skipped this frame, such as disabled ones. When they
    // come back they start a new count with the moving flag forgotten. Without the clean-up the
    // map would keep pointers to destroyed renderers as keys.
    if (it->second.lastSeen != frame_) it = tracks_.erase(it);
    else ++it;
  }
}

// Fills the lighting, fog and shadow uniforms for one eye position. The lit program must already
// be in use, since glUniform writes to the current program, and DrawShadows must have run this
// frame to settle sun_.
void SceneRenderer::SetLights(World& world, const Scan& scan, const Vec3& eye) {
  const RenderSystem* render = world.Get<RenderSystem>();
  const Color ambient = render ? render->renderSettings().ambientLight : Color{0.2f, 0.2f, 0.2f, 1};
  const Vec3 a = Rgb(ambient);
  glUniform3f(lit_.Uniform("uAmbient"), a.x, a.y, a.z);
  std::vector<const Light*> local, directional;
  // The sun whose shadows are in the map goes first: the shader shadows light 0 only.
  if (sun_) directional.push_back(sun_);
  for (const Light* l : scan.lights) {
    // The sun is already at the front of the list and must not be added twice. Lamps without a
    // range are dropped because the shader divides by it.
    if (l->type == LightType::Directional && l != sun_) directional.push_back(l);
    else if (l->type != LightType::Directional && l->range > 0) local.push_back(l);
  }
  int dirCount = 0;
  for (const Light* l : directional) {
    {
      // Directional lights beyond the second are ignored.
      if (dirCount == kMaxDirectional) continue;
      const Vec3 d = l->transform().forward();
      const Vec3 c = Rgb(l->color, l->intensity);
      const std::string i = std::to_string(dirCount++);
      glUniform3f(lit_.Uniform(("uDirDir[" + i + "]").c_str()), d.x, d.y, d.z);
      glUniform3f(lit_.Uniform(("uDirColor[" + i + "]").c_str()), c.x, c.y, c.z);
    }
  }
  glUniform1i(lit_.Uniform("uDirCount"), dirCount);
  // The lamps nearest to the eye (by how far it is outside their reach) light the view.
  auto outside = [&](const Light* l) { return (l->transform().position() - eye).Magnitude() - l->range; };
  // Sorting by distance minus range favours lamps that can reach the eye: one 12 away with range
  // 10 lies 2 outside its reach and beats one 5 away with range 2, which lies 3 outside.
  std::sort(local.begin(), local.end(), [&](const Light* x, const Light* y) { return outside(x) < outside(y); });
  const int count = std::min<int>(static_cast<int>(local.size()), kMaxLocal);
  for (int n = 0; n < count; ++n) {
    const Light* l = local[static_cast<std::size_t>(n)];
    const Vec3 p = l->transform().position(), d = l->transform().forward(), c = Rgb(l->color, l->intensity);
    const std::string i = "[" + std::to_string(n) + "]";
    glUniform3f(lit_.Uniform(("uLocalPos" + i).c_str()), p.x, p.y, p.z);
    glUniform3f(lit_.Uniform(("uLocalColor" + i).c_str()), c.x, c.y, c.z);
    glUniform1f(lit_.Uniform(("uLocalRange" + i).c_str()), l->range);
    glUniform3f(lit_.Uniform(("uLocalDir" + i).c_str()), d.x, d.y, d.z);
    // The shader compares cosines, so a 60 degree spot sends cos(30) = 0.866. For other lamps -2
    // lies below any real cosine and tells the shader there is no cone.
    glUniform1f(lit_.Uniform(("uLocalCos" + i).c_str()),
                l->type == LightType::Spot ? std::cos(l->spotAngle * 0.5f * 3.14159265f / 180.0f) : -2.0f);
  }
  glUniform1i(lit_.Uniform("uLocalCount"), count);

  const RenderSettings* s = render ? &render->renderSettings() : nullptr;
  // The enum value goes to the shader as a number, so its order must stay linear 0, exponential 1,
  // squared exponential after that.
  glUniform1i(lit_.Uniform("uFogMode"), s && s->fog ? static_cast<int>(s->fogMode) : -1);
  if (s) {
    // The colour and parameters are sent even with fog off; the shader does not read them while
    // the mode is -1.
    glUniform3f(lit_.Uniform("uFogColor"), s->fogColor.r, s->fogColor.g, s->fogColor.b);
    // The order is fixed by the shader: x is density, y the start and z the end distance.
    glUniform3f(lit_.Uniform("uFogParams"), s->fogDensity, s->fogStartDistance, s->fogEndDistance);
  }
  glUniform3f(lit_.Uniform("uEye"), eye.x, eye.y, eye.z);
  // With no sun this frame the matrix sent below may be an old one, and this switch keeps the
  // shader from using it.
  glUniform1i(lit_.Uniform("uShadowOn"), sun_ ? 1 : 0);
  glUniform1i(lit_.Uniform("uShadowMap"), ShadowPass::kUnit);
  glUniform1f(lit_.Uniform("uShadowTexel"), 1.0f / static_cast<float>(ShadowPass::kSize));
  glUniformMatrix4fv(lit_.Uniform("uShadowMatrix"), 1, GL_FALSE, shadow_.textureMatrix().data());
  shadow_.BindTexture();
}

// Bakes model, normal, colour and gloss of each shape into world-space vertices, so many shapes
// cost one draw. See-through shapes are left out because they are blended separately.
void SceneRenderer::BuildMoving(const Scan& scan) {
  auto build = [&](const std::vector<Scan::Shape>& shapes, GpuMesh& mesh) {
    MeshData data;
    for (const Scan::Shape& shape : shapes) {
      // Appending needs the vertices on the CPU side, so the GPU mesh's address is mapped back to
      // its source data; anything that is not the sphere or cylinder counts as the box.
      const MeshData& unit = shape.mesh == &sphere_ ? sphereData_ : shape.mesh == &cylinder_ ? cylinderData_ : boxData_;
      AppendShape(data, unit, shape.model, shape.normal, shape.color, shape.gloss);
    }
    mesh.Upload(data);
  };
  // An empty list leaves the mesh with an earlier frame's contents. That is why the drawing code
  // checks the same list for being empty before it draws the mesh.
  if (!scan.opaque.empty()) build(scan.opaque, moving_);
  if (!scan.viewModel.empty()) build(scan.viewModel, viewModel_);
  stats_.movingShapes = scan.opaque.size() + scan.viewModel.size();
}

// Picks the sun and renders what casts shadows. It needs the batch and the per-frame meshes of
// this frame, so it comes after both are up to date and before any camera is drawn.
void SceneRenderer::DrawShadows(World& world, const Scan& scan) {
  // Cleared first so that an early return leaves no light pointer from the last frame, which might
  // be gone by now.
  sun_ = nullptr;
  const RenderSystem* render = world.Get<RenderSystem>();
  const Camera* eye = render ? render->mainCamera() : nullptr;
  if (!render || !render->shadowsEnabled() || !eye) return;
  for (const Light* l : scan.lights)
    if (l->type == LightType::Directional && l->shadows && l->intensity > 0) {
      // The first directional light that casts shadows and is not dark wins, in scan order; others
      // still shine but cast none.
      sun_ = l;
      break;
    }
  if (!sun_) return;
  // The square is pushed ahead of the eye: what it looks at matters more than what is behind.
  const Transform& t = eye->transform();
  // The height is dropped so that looking up or down does not shift the square. Looking straight
  // down leaves nothing to normalise, and the square then stays centred on the eye.
  Vec3 ahead = t.forward();
  ahead.y = 0;
  const Vec3 focus = t.position() + (ahead.SqrMagnitude() > 1e-6f ? ahead.Normalized() * (ShadowPass::kHalfWidth * 0.5f) : Vec3{});
  shadow_.Aim(sun_->transform().forward(), focus);
  // Still boxes have a shadow map of their own, redrawn only when it is stale. The batch version
  // passed in changes with each rebuild, so a box joining or leaving the batch can be noticed
  // here.
  if (shadow_.StillMapStale(batchVersion_)) {
    shadow_.BeginStill(batchVersion_);
    if (!batch_.empty()) {
      batch_.Draw();
      ++stats_.shadowDraws;
    }
    shadow_.End();
    ++stats_.shadowMapRedraws;
  }
  // Moving things are drawn into the shadow map each frame, whether or not the still part was
  // refreshed.
  shadow_.Begin();
  if (!scan.opaque.empty()) {
    moving_.Draw();
    ++stats_.shadowDraws;
  }
  // The gun in the hands shades the floor in front of the player as any object would.
  if (!scan.viewModel.empty()) {
    viewModel_.Draw();
    ++stats_.shadowDraws;
  }
  shadow_.End();
  stats_.shadowPasses = 1;
  // Added once at the end, because shadowDraws already counts both the still and the moving draws.
  stats_.drawCalls += stats_.shadowDraws;
}

// Draws one shape on its own with the lit program, which must be in use. It leaves its matrices
// and tint set, so DrawCamera puts identity and white back before it draws baked meshes.
void SceneRenderer::DrawShape(const GpuMesh& mesh, const Mat4& model, const Mat4& normal, const Color& color) {
  glUniformMatrix4fv(lit_.Uniform("uModel"), 1, GL_FALSE, model.data());
  glUniformMatrix4fv(lit_.Uniform("uNormal"), 1, GL_FALSE, normal.data());
  glUniform4f(lit_.Uniform("uTint"), color.r, color.g, color.b, color.a);
  mesh.Draw();
  ++stats_.drawCalls;
  ++stats_.dynamicDraws;
}

// Paints the background for one camera. Only the rotation part of the view matrix is used, so the
// sky stays put as the camera moves.
void SceneRenderer::DrawSky(World& world, const Mat4& view, float fov, float aspect) {
  const RenderSystem* render = world.Get<RenderSystem>();
  const Material* sky = render ? render->renderSettings().skybox.get() : nullptr;
  Color zenith{0.35f, 0.5f, 0.75f, 1}, horizon{0.7f, 0.75f, 0.8f, 1};
  if (sky) {
    // The built-in colours stay for whatever the material lacks; _Color is used for the horizon
    // only when _Color2 is missing.
    if (sky->HasColor("_Color1")) zenith = sky->GetColor("_Color1");
    if (sky->HasColor("_Color2")) horizon = sky->GetColor("_Color2");
    else if (sky->HasColor("_Color")) horizon = sky->GetColor("_Color");
  }
  // With fog on, far geometry fades to the fog colour, so the horizon takes the same colour to
  // avoid a visible seam.
  if (render && render->renderSettings().fog) horizon = render->renderSettings().fogColor;
  // The field of view is vertical and in degrees. At 60 degrees ty is tan(30) = 0.577, and a 16:9
  // view makes tx about 1.026.
  const float ty = std::tan(fov * 0.5f * 3.14159265f / 180.0f), tx = ty * aspect;
  // Rows of the view matrix are the camera's axes in world space.
  const Vec3 right{view.at(0, 0), view.at(0, 1), view.at(0, 2)}, up{view.at(1, 0), view.at(1, 1), view.at(1, 2)},
      fwd{view.at(2, 0), view.at(2, 1), view.at(2, 2)};
  sky_.Use();
  // Scaling the axes here lets the shader build a ray from the plain -1 to 1 screen position.
  glUniform3f(sky_.Uniform("uRight"), right.x * tx, right.y * tx, right.z * tx);
  glUniform3f(sky_.Uniform("uUp"), up.x * ty, up.y * ty, up.z * ty);
  glUniform3f(sky_.Uniform("uForward"), fwd.x, fwd.y, fwd.z);
  glUniform3f(sky_.Uniform("uZenith"), zenith.r, zenith.g, zenith.b);
  glUniform3f(sky_.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
  glUniform3f(sky_.Uniform("uGround"), horizon.r * 0.45f, horizon.g * 0.45f, horizon.b * 0.45f);
  // The sky goes first, behind everything: no depth test, no depth written, and its one
  // triangle is wound for GL's default, not the world's, so no culling either.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // The state has to be put back: the world drawn next relies on depth testing and culling, and a
  // later depth clear does nothing while depth writes are off.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  ++stats_.drawCalls;
}

// Draws the world, the carried things or both for one camera, depending on the part. Opaque meshes
// go first so that lines, see-through shapes and particles are tested against their depth.
void SceneRenderer::DrawCamera(World& world, const Scan& scan, const Mat4& viewProj, const Vec3& eye, CameraPart part) {
  lit_.Use();
  glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
  glUniform1i(lit_.Uniform("uUnlit"), 0);
  SetLights(world, scan, eye);
  const Mat4 identity;
  // The baked meshes are already in world space with their colours in the vertices, so identity
  // matrices and a white tint leave them as they are. They are set for each camera because
  // see-through shapes change them.
  glUniformMatrix4fv(lit_.Uniform("uModel"), 1, GL_FALSE, identity.data());
  glUniformMatrix4fv(lit_.Uniform("uNormal"), 1, GL_FALSE, identity.data());
  glUniform4f(lit_.Uniform("uTint"), 1, 1, 1, 1);
  if (part != CameraPart::World && !scan.viewModel.empty()) {
    viewModel_.Draw();
    ++stats_.drawCalls;
  }
  // A camera that only shows carried things stops here, or lines and particles would be painted a
  // second time over the view.
  if (part == CameraPart::ViewModel) return;
  if (!batch_.empty()) {
    // Only the map's own surfaces get tiles and plaster; things that move keep plain faces.
    glUniform1i(lit_.Uniform("uPattern"), 1);
    batch_.Draw();
    glUniform1i(lit_.Uniform("uPattern"), 0);
    ++stats_.drawCalls;
  }
  // Everything opaque that moves (or is new) is one mesh built for this frame: characters,
  // props and doors cost one draw call together.
  if (!scan.opaque.empty()) {
    moving_.Draw();
    ++stats_.drawCalls;
  }

  // Ribbons facing the eye for lines, unlit.
  MeshData stream;
  // Rebuilt for each camera, because the ribbons turn towards that camera's eye.
  for (const LineRenderer* line : scan.lines) {
    const auto& points = line->positions();
    const std::size_t n = points.size();
    if (n < 2) continue;
    // The remainder wraps the index after the last point back to the first, which closes a loop.
    auto world_ = [&](std::size_t i) {
      return line->useWorldSpace ? points[i % n] : line->transform().TransformPoint(points[i % n]);
    };
    // Four points give three segments, or four when the line is a loop.
    const std::size_t segments = line->loop ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const Vec3 a = world_(i), b = world_(i + 1);
      const float ta = static_cast<float>(i) / static_cast<float>(segments), tb = static_cast<float>(i + 1) / static_cast<float>(segments);
      // The cross product is at right angles to both the segment and the view ray, which turns the
      // ribbon's flat side to the eye.
      const Vec3 side = Cross(b - a, eye - a).Normalized();
      auto colorAt = [&](float t) {
        const Color &s = line->startColor, &e = line->endColor;
        return Color{s.r + (e.r - s.r) * t, s.g + (e.g - s.g) * t, s.b + (e.b - s.b) * t, s.a + (e.a - s.a) * t};
      };
      // Indices count from the start of the shared stream, so each segment's four corners are
      // offset by the vertices already there.
      const auto base = static_cast<std::uint32_t>(stream.vertices.size());
      stream.vertices.push_back({a - side * (line->WidthAt(ta) * 0.5f), {0, 1, 0}, colorAt(ta)});
      stream.vertices.push_back({a + side * (line->WidthAt(ta) * 0.5f), {0, 1, 0}, colorAt(ta)});
      stream.vertices.push_back({b + side * (line->WidthAt(tb) * 0.5f), {0, 1, 0}, colorAt(tb)});
      stream.vertices.push_back({b - side * (line->WidthAt(tb) * 0.5f), {0, 1, 0}, colorAt(tb)});
      // Both windings, so the ribbon shows from either side.
      for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) stream.indices.push_back(base + k);
    }
  }
  if (!stream.indices.empty()) {
    stream_.Upload(stream);
    // The ribbons carry a dummy upward normal, so lighting them would give false shades.
    glUniform1i(lit_.Uniform("uUnlit"), 1);
    glUniformMatrix4fv(lit_.Uniform("uModel"), 1, GL_FALSE, identity.data());
    glUniform4f(lit_.Uniform("uTint"), 1, 1, 1, 1);
    glEnable(GL_BLEND);
    stream_.Draw();
    ++stats_.drawCalls;
    glUniform1i(lit_.Uniform("uUnlit"), 0);
  }
  if (!scan.seeThrough.empty()) {
    glEnable(GL_BLEND);
    // Depth writes are off so that one pane does not hide another drawn after it. Depth testing
    // stays on, so walls in front still cover them.
    glDepthMask(GL_FALSE);
    for (const Scan::Shape& s : scan.seeThrough) DrawShape(*s.mesh, s.model, s.normal, s.color);
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_BLEND);
  stats_.drawCalls += particles_.Draw(scan.particles, viewProj, eye);
}

// Runs a whole frame. The counters reset here are per frame, while batchRebuilds and
// shadowMapRedraws keep adding up over the renderer's life.
void SceneRenderer::Draw(World& world, int width, int height) {
  stats_.drawCalls = 0;
  stats_.dynamicDraws = 0;
  stats_.movingShapes = 0;
  stats_.shadowPasses = 0;
  stats_.shadowDraws = 0;
  labels_.clear();
  Scan scan;
  ScanWorld(world, scan);
  // A rebuild raises the version, which is how the shadow step learns that its map of still boxes
  // may be out of date.
  if (batch_.Update(scan.still)) {
    ++stats_.batchRebuilds;
    ++batchVersion_;
  }
  stats_.batchedBoxes = batch_.boxCount();
  BuildMoving(scan);
  DrawShadows(world, scan);

  passes_.Begin(world, width, height);
  glViewport(0, 0, width, height);
  // The scissor test also limits glClear, so it must be off for the clear to cover the whole
  // frame.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.08f, 0.08f, 0.1f, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // The world's meshes wind their front faces clockwise, the opposite of GL's default; without
  // this, culling would remove the faces towards the eye.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  const RenderSystem* render = world.Get<RenderSystem>();
  const std::vector<Camera*> cameras = render ? render->allCameras() : std::vector<Camera*>{};
  stats_.cameras = static_cast<int>(cameras.size());
  const Camera* main = render ? render->mainCamera() : nullptr;
  // A camera under the main one draws what the main camera carries; without one, the main
  // camera draws it itself.
  auto carries = [&](const Camera* cam) { return main && cam != main && cam->transform().IsChildOf(main->transform()); };
  const bool viewModelCamera = std::any_of(cameras.begin(), cameras.end(), carries);
  for (const Camera* cam : cameras) {
    // The camera's rect is in fractions of the window: x 0.5 in a window 1280 wide starts at pixel
    // 640.
    const int vx = static_cast<int>(std::lround(cam->rect.x * static_cast<float>(width)));
    const int vy = static_cast<int>(std::lround(cam->rect.y * static_cast<float>(height)));
    const int vw = static_cast<int>(std::lround(cam->rect.width * static_cast<float>(width)));
    const int vh = static_cast<int>(std::lround(cam->rect.height * static_cast<float>(height)));
    // A camera whose rect rounds to nothing is skipped, which also keeps the aspect from dividing
    // by zero.
    if (vw <= 0 || vh <= 0) continue;
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // Clears depth inside this camera's rect only. A later camera thus draws over what earlier
    // ones painted there, and their colours remain where it draws nothing.
    glClear(GL_DEPTH_BUFFER_BIT);
    const Transform& t = cam->transform();
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const Mat4 view = Mat4::View(t.position(), t.rotation());
    const Mat4 viewProj = Mat4::Perspective(cam->fieldOfView, aspect, cam->nearClipPlane, cam->farClipPlane) * view;
    // No sky for a carried-things camera, because it would cover the view already painted.
    if (carries(cam)) {
      DrawCamera(world, scan, viewProj, t.position(), CameraPart::ViewModel);
      continue;
    }
    DrawSky(world, view, cam->fieldOfView, aspect);
    // Cameras other than the main one get the world without the gun and hands.
    DrawCamera(world, scan, viewProj, t.position(),
               cam == main && !viewModelCamera ? CameraPart::Everything : CameraPart::World);
    if (cam != main) continue;
    PhysicsWorld* physics = world.Get<PhysicsWorld>();
    for (const TextMesh* text : scan.texts) {
      float w = 0;
      const Vec3 at = text->transform().position();
      const Vec3 ndc = viewProj.Project(at, w);
      // Drops labels at or behind the near plane, whose projection makes no sense. The margin up
      // to 1.2 keeps a label whose anchor is just off screen, since part of its text may still
      // show.
      if (w <= cam->nearClipPlane || std::fabs(ndc.x) > 1.2f || std::fabs(ndc.y) > 1.2f) continue;
      // Labels are painted over the scene, so a wall between them and the eye hides them; the
      // line runs from the label to the eye, so the viewer's own body is met last.
      if (physics) {
        const Vec3 toEye = (t.position() - at).Normalized();
        // Starts a little way from the label, so that a surface right at its position is less
        // likely to count as the thing hiding it.
        const auto hit = physics->Linecast(at + toEye * 0.1f, t.position(), kDefaultRaycastLayers);
        // A hit on the camera's own object or one of its parents is the viewer's body and does not
        // hide the label.
        if (hit && hit->collider && !t.IsChildOf(hit->collider->transform())) continue;
      }
      // A font size of 28 with character size 1 gives 0.24; a font size of 0 falls back to a
      // factor of 1.
      const float metres = 0.12f * text->characterSize * (text->fontSize > 0 ? static_cast<float>(text->fontSize) / 14.0f : 1.0f);
      // Perspective size on screen: 0.24 at depth 4 with a 60 degree view, 720 pixels high, is
      // 0.24 / (4 * 0.577) * 360, about 37 pixels.
      const float pixels = metres / (w * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f)) * static_cast<float>(vh) * 0.5f;
      // GL counts rows from the bottom and labels from the top, so y is flipped: in a full 720
      // pixel view ndc.y 1 lands at 0 and -1 at 720. The size is clamped so far labels stay
      // readable and near ones do not fill the view.
      labels_.push_back({{static_cast<float>(vx) + (ndc.x + 1) * 0.5f * static_cast<float>(vw),
                          static_cast<float>(height - vy) - (ndc.y + 1) * 0.5f * static_cast<float>(vh)},
                         text->text, text->color, std::clamp(pixels, 8.0f, 64.0f)});
    }
  }
  glDisable(GL_SCISSOR_TEST);
  // The time passed on comes from the frame count at a nominal 60 frames per second, not from a
  // clock, so the same frame number gives the same value.
  passes_.End(static_cast<float>(frame_) / 60.0f);
  stats_.imagePasses = passes_.passesRun();
  stats_.drawCalls += passes_.passesRun();
  // The cameras left the viewport at their own rects, so the full window is set again for whatever
  // is drawn next.
  glViewport(0, 0, width, height);
}

}  // namespace stackup::gl
