/*
 * Turns the gun table into world objects, in two ways. BuildGuns runs BuildGun at once for each
 * record: it copies the values onto a GunScript, hangs the model parts below it and hands the
 * finished gun to the weapon manager. RegisterGunEffectTemplates only stores factory functions
 * under template names, and an effect object comes into being when its factory is called.
 * BuildEffectPool refers to four of those effects by the same names, so the two lists have to
 * agree. Table order and child names carry meaning here: gun numbers, pool channels and the camera
 * bone lookup depend on them.
 */
#include "game/equipment/GunTemplates.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "content/src/GameLayers.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/equipment/BulletScriptPlayer.h"
#include "game/equipment/CanvasHolder.h"
#include "game/equipment/DestroyIn.h"
#include "game/equipment/FollowRotation.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/GunSoundManager.h"
#include "game/equipment/ImpactScript.h"
#include "game/equipment/WeaponManager.h"
#include "game/player/SoundCamshakeRadius.h"
#include "game/shared/EffectParticles.h"
#include "game/shared/SimplePool.h"

namespace stackup {

namespace {

// Clip names of the gun sounds, by gun sound index (content/audio/clips.json).
const std::vector<std::string> kGunSoundClips = {
    "gun_rifle",    "gun_smg",         "gun_pistol",    "gun_sniper",  "gun_pistol_heavy",
    "gun_marksman", "gun_rifle_heavy", "gun_smg_light", "gun_shotgun",  // 8: the avatars show pellets for it
};
const std::vector<std::string> kImpactClips = {"impact_concrete_1", "impact_concrete_2", "impact_concrete_3"};

constexpr Vec3 kGunRest{0.16f, -0.17f, 0.32f};  // the gun at the hip, in the weapon rig
// Measured from the gun's model, which sits at the gun's own origin, so at the hip the muzzle lies
// at (0.16, -0.13, 0.94) in the rig. ShootRaycast turns the object placed here towards the point
// being shot at.
constexpr Vec3 kMuzzle{0.0f, 0.04f, 0.62f};

// Sets one bit per layer name: a name with index 9 adds 1 << 9, or 512. A name GameLayerIndex
// answers with a negative number is skipped without a message, and an empty list gives 0.
std::uint32_t MaskOf(const std::vector<std::string>& layers) {
  std::uint32_t mask = 0;
  for (const std::string& name : layers)
    if (const int i = GameLayerIndex(name); i >= 0) mask |= 1u << i;
  return mask;
}

// The position is relative to the parent; left out, the child sits at the parent's origin.
GameObject& Child(World& world, GameObject& parent, std::string name, const Vec3& local = {}) {
  GameObject& o = world.CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(local);
  return o;
}

Renderer& ModelPart(GameObject& o, const Vec3& center, const Vec3& size, const Color& color, float gloss = 0) {
  auto material = std::make_shared<Material>(o.name());
  material->SetColor("_Color", color);
  material->SetFloat("_Glossiness", gloss);
  Renderer& r = o.AddComponent<Renderer>(std::move(material));
  r.localBounds = Bounds::FromCenterSize(center, size);
  return r;
}

// Rifle and Smg share the rifle graph by breaking out to the final return. A kind added to the
// enum without a case here would end up there too.
std::string_view GraphOf(GunKind kind) {
  switch (kind) {
    case GunKind::Shotgun: return "GunShotgun";
    case GunKind::Sniper: return "GunSniper";
    case GunKind::SniperNormal: return "GunMarksman";
    case GunKind::Pistol: return "GunPistol";
    case GunKind::Rifle:
    case GunKind::Smg: break;
  }
  return "GunRifle";
}

// Without an AnimatorSystem in the world the controller stays null, but the Animator is still
// added, so the caller has a component to point at.
Animator& AddAnimator(World& world, GameObject& o, std::string_view graph) {
  std::shared_ptr<const AnimatorController> controller;
  if (AnimatorSystem* anims = world.Get<AnimatorSystem>()) controller = anims->Controller(graph);
  return o.AddComponent<Animator>(std::move(controller));
}

// The kind arrives as four flags of which at most one is true. Rifle and Smg leave all four false,
// so these flags cannot tell them apart. A new field in GunValues reaches the gun only once it is
// also copied here.
void CopyValues(const GunValues& v, GunScript& g) {
  g.IsShotgun = v.IsShotgun();
  g.IsSniper = v.IsSniper();
  g.IsSniperNormal = v.IsSniperNormal();
  g.IsPistol = v.IsPistol();
  g.MagazineSize = v.MagazineSize;
  g.magazines = v.magazines;
  g.FireRate = v.FireRate;
  g.ReloadDuration = v.ReloadDuration;
  g.ReloadFullDuration = v.ReloadFullDuration;
  g.ADStime = v.ADStime;
  g.hipfire_error = v.hipfire_error;
  g.move_error = v.move_error;
  g.Recoil_Vertical_Max = v.Recoil_Vertical_Max;
  g.Recoil_Vertical_Buildup = v.Recoil_Vertical_Buildup;
  g.Recoil_Vertical_Refresh_Time = v.Recoil_Vertical_Refresh_Time;
  g.Recoil_Horizontal_Max = v.Recoil_Horizontal_Max;
  g.Recoil_Horizontal_Buildup = v.Recoil_Horizontal_Buildup;
  g.Recoil_Horizontal_Refresh_Time = v.Recoil_Horizontal_Refresh_Time;
  g.Shake = v.Shake;
  g.Frequency = v.Frequency;
  g.Length = v.Length;
  g.PlayShootAnimation = v.PlayShootAnimation;
  g.ADSpos = v.ADSpos;
  g.ADSposACOG = v.ADSposACOG;
  g.ADS_FOV = v.ADS_FOV;
  // Both fields start from the one table value, so they agree until something changes either.
  g.aimIndex = g.aimindexTemp = v.aimIndex;
  g.GunSoundIndex = v.GunSoundIndex;
  g.ReloadSound = v.ReloadSound;
  g.ReloadNoAmmoLeftSound = v.ReloadNoAmmoLeftSound;
  g.soundRange = v.soundRange;
  g.GunDamage = v.GunDamage;
  g.speeddivision = v.speeddivision;
}

// Returns the gun still active; BuildGuns switches it off once it has looked up the camera bone.
// The child names "Model" and "CameraBone" are part of that lookup path.
GameObject& BuildGun(World& world, GameObject& rig, const GunValues& v, const std::map<GunKind, GunModel>& models,
                     std::uint32_t shotMask, Camera& weaponCamera) {
  GameObject& gun = Child(world, rig, v.Gun_Name, kGunRest);
  auto& script = gun.AddComponent<GunScript>();
  CopyValues(v, script);
  script.enemylayer = shotMask;
  script.BloodImpact = std::string(kBloodTemplate);
  script.camWeapon = &weaponCamera;
  gun.AddComponent<SoundCamshakeRadius>();

  GameObject& model = Child(world, gun, "Model");
  script.anim = &AddAnimator(world, model, GraphOf(v.kind));
  script.muzzlePos = &Child(world, model, "Muzzle", kMuzzle);
  // Maps the mount names the table's parts may use to the sight objects. It stays empty for kinds
  // without a sight mount, whose sight pointers on the script are not set here either.
  std::map<std::string, GameObject*, std::less<>> mounts;
  if (v.HasSightMount()) {
    script.ironSights = mounts["IronSights"] = &Child(world, model, "IronSights", {0, 0.08f, 0.1f});
    script.scopeACOG_GO = mounts["ScopeACOG"] = &Child(world, model, "ScopeACOG", {0, 0.09f, 0.05f});
    script.ScopeRDS_GO = mounts["ScopeRDS"] = &Child(world, model, "ScopeRDS", {0, 0.085f, 0.05f});
    script.ScopeHOLO_GO = mounts["ScopeHOLO"] = &Child(world, model, "ScopeHOLO", {0, 0.085f, 0.05f});
  }
  const auto it = models.find(v.kind);
  if (it == models.end() || it->second.empty()) {
    // A kind the table gives no look: a plain dark box where the gun is, so it still shows.
    script.rend2.push_back(&ModelPart(Child(world, model, "Body"), {0.0f, 0.02f, 0.22f}, {0.05f, 0.07f, 0.48f},
                                      v.metalColor, 0.5f));
  }
  // The conditional yields a temporary copy of the part list, which the loop keeps alive while it
  // runs. References to `part` must therefore not be stored beyond it.
  for (const GunModelPart& part : it == models.end() ? GunModel{} : it->second) {
    // A sight's parts hang on its object (shown only with that sight fitted), so their centres
    // are taken from the sight's place.
    const auto mount = part.mount.empty() ? mounts.end() : mounts.find(part.mount);
    if (!part.mount.empty() && mount == mounts.end()) continue;  // this kind has no such sight
    GameObject& parent = mount == mounts.end() ? model : *mount->second;
    // Mounts are moved but not rotated under the model, so a subtraction is enough. A part centred
    // at (0, 0.1, 0.05) on ScopeRDS, itself at (0, 0.085, 0.05), gets the local position (0,
    // 0.015, 0) and still shows where the table put it.
    const Vec3 local = &parent == &model ? part.center : part.center - parent.transform().localPosition();
    GameObject& o = Child(world, parent, part.name, local);
    o.transform().SetLocalRotation(Quat::Euler(part.rotation));
    const Color color = part.paint == GunPaint::Metal ? v.metalColor : part.paint == GunPaint::Furniture ? v.furnitureColor : part.color;
    // The bounds are centred on zero because the object already stands at the part's centre; the
    // rotation above thus turns the part about its own middle.
    Renderer& r = ModelPart(o, {}, part.size, color, part.gloss);
    // Both lists are hidden when the scope view opens; the gun list's first part says whether
    // the gun is shown.
    if (part.hands) script.rend.push_back(&r);
    else script.rend2.push_back(&r);
  }
  Child(world, model, "CameraBone");
  return gun;
}

}  // namespace

// The factories may run long after this call, so they must not hold references to `table` or to
// locals.
void RegisterGunEffectTemplates(World& world, const GunTable& table) {
  Templates& t = world.templates();
  t.Register(std::string(kGunSoundTemplate), [](World& w) -> GameObject& {
    GameObject& o = w.CreateObject("GunSound");
    auto& source = o.AddComponent<AudioSource>();
    // Playing waits for GunSoundManager::OnEnable, which first picks the clip by soundIndex.
    source.playOnAwake = false;
    source.spatialBlend = 1.0f;
    source.maxDistance = 60.0f;
    auto& sound = o.AddComponent<GunSoundManager>();
    sound.AllSounds = kGunSoundClips;
    sound.source = &source;
    return o;
  });
  t.Register(std::string(kMuzzleFlashTemplate), [](World& w) -> GameObject& {
    GameObject& o = w.CreateObject("MuzzleFlash");
    AddMuzzleFlashParticles(o);
    auto& timer = o.AddComponent<DestroyIn>();
    timer.Timer = 0.05f;  // three frames of light
    timer.DeactivateInstead = true;
    return o;
  });
  t.Register(std::string(kImpactTemplate), [](World& w) -> GameObject& {
    GameObject& o = w.CreateObject("Impact");
    // Centre 0.002 and thickness 0.004 make the mark reach from z 0 to 0.004. ShootRaycast points
    // z along the surface normal, so the back lies on the hit point and the rest stands out of the
    // wall.
    ModelPart(o, {0, 0, 0.002f}, {0.05f, 0.05f, 0.004f}, {0.08f, 0.07f, 0.06f, 1});  // the bullet hole
    AddImpactParticles(o);
    auto& source = o.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 1.0f;
    source.maxDistance = 25.0f;
    auto& impact = o.AddComponent<ImpactScript>();
    impact.despawnTimer = 6.0f;
    impact.deactivateInstead = true;
    impact.impactSounds = kImpactClips;
    impact.audioSource = &source;
    return o;
  });
  // Worked out once and captured by value, so each tracer built later uses the same mask without
  // needing the table.
  const std::uint32_t tracerMask = MaskOf(table.tracerLayers);
  t.Register(std::string(kTracerTemplate), [tracerMask](World& w) -> GameObject& {
    GameObject& o = w.CreateObject("BulletTracer");
    o.AddComponent<Renderer>();
    auto& tracer = o.AddComponent<BulletScriptPlayer>();
    tracer.destroyAfter = 0.45f;  // 45 m at the default speed: the main camera sees no further
    tracer.speed = 10.0f;
    tracer.layerCollision = tracerMask;
    return o;
  });
  t.Register(std::string(kBloodTemplate), [](World& w) -> GameObject& {
    GameObject& o = w.CreateObject("BloodImpact");
    AddBloodParticles(o);
    // Just past its mist's 0.6 s, nothing else of it shows; then back to be drawn again.
    auto& end = o.AddComponent<DestroyIn>();
    end.Timer = 0.65f;
    end.DeactivateInstead = true;
    return o;
  });
}

// Guns are appended in table order and nothing is cleared first, so `weapons.Weapons` has to be
// empty on entry for an index in it to equal the stored gun number.
void BuildGuns(World& world, GameObject& camera, GameObject& weaponRig, const GunTable& table, WeaponManager& weapons) {
  GameObject& holder = Child(world, camera, "WeaponCameraHolder");
  auto& follow = holder.AddComponent<FollowRotation>();
  auto& weaponCamera = Child(world, holder, "WeaponCamera").AddComponent<Camera>();
  weaponCamera.depth = 1.0f;  // drawn over the main view, so the gun never clips into walls
  weaponCamera.nearClipPlane = 0.01f;
  weaponCamera.farClipPlane = 5.0f;
  const std::uint32_t shotMask = MaskOf(table.enemylayer);
  weapons.firstSecondary = table.firstSecondary;
  for (const GunValues& v : table.guns) {
    GameObject& gun = BuildGun(world, weaponRig, v, table.models, shotMask, weaponCamera);
    weapons.Weapons.push_back(&gun);
    Transform* bone = gun.transform().Find("Model/CameraBone");
    // A null is pushed when the bone is not found, which keeps FollowCams in step with the guns:
    // entry 3 belongs to the fourth gun either way.
    follow.FollowCams.push_back(bone ? &bone->gameObject() : nullptr);
    gun.SetActive(false);
  }
}

// The `building` guard must stay a named variable: it then lasts until the return, while an
// unnamed one would end at once, before ObjectsList is filled.
GameObject& BuildEffectPool(World& world, GameObject& parent) {
  auto building = world.Construct();  // the list is in place before the pool wakes
  GameObject& o = Child(world, parent, "SimplePool");
  auto& pool = o.AddComponent<SimplePool>();
  // The position in this list is the channel number callers pass: ShootRaycast asks for channel 2
  // and gets the third entry, the impact. Inserting or reordering entries changes what such
  // callers receive. Blood has no channel, as it is drawn by template name through
  // SimplePool::Reuse.
  pool.ObjectsList = {
      {std::string(kGunSoundTemplate), 100},
      {std::string(kMuzzleFlashTemplate), 100},
      {std::string(kImpactTemplate), 100},
      {std::string(kTracerTemplate), 100},
  };
  return o;
}

void BuildGunHud(World& world, GameObject& hud) {
  auto building = world.Construct();  // the dots are known before the holder hides them
  GameObject& mag = Child(world, hud, "MagazinesText", {1760, 80, 0});
  mag.SetTag("canvas_mag");
  auto& text = mag.AddComponent<Text>();
  text.fontSize = 36;
  GameObject& crosshair = Child(world, hud, "Crosshair", {960, 540, 0});
  crosshair.SetTag("canvas_crosshair");
  // The HUD images do not take part in UI hit tests, so they cannot swallow a click meant for
  // something under them.
  crosshair.AddComponent<Image>().raycastTarget = false;
  GameObject& scope = Child(world, hud, "ScopeOverlay", {960, 540, 0});
  scope.SetTag("canvas_scope");
  auto& overlay = scope.AddComponent<Image>();
  overlay.sprite = "scope_overlay";
  // Alpha 0 keeps the overlay invisible from the start, although the object itself is active.
  overlay.color = Color{0, 0, 0, 0};
  overlay.raycastTarget = false;
  GameObject& dots = Child(world, hud, "Reticles", {960, 540, 0});
  auto& holder = dots.AddComponent<CanvasHolder>();
  holder.AcogDot = &Child(world, dots, "AcogDot");
  holder.RDSDot = &Child(world, dots, "RDSDot");
  holder.HoloDot = &Child(world, dots, "HoloDot");
  for (GameObject* dot : {holder.AcogDot.get(), holder.RDSDot.get(), holder.HoloDot.get()})
    dot->AddComponent<Image>().raycastTarget = false;
}

}  // namespace stackup
