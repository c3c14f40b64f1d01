/*
 * Builds hostiles, their bullets, ragdoll, camera and decoy as object trees in code, and registers
 * a builder for each under a resource path. A builder opens a Construct scope, creates the
 * objects, adds the components and then wires the references between them. The live body and the
 * ragdoll are both made from kBones, so a bone has the same index in either. Numbers come from one
 * shared HostileKindTable, which the registered hostile and ragdoll builders keep alive.
 */
#include "game/ai/HostileTemplates.h"

#include <string>

#include "content/src/HostileTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/ai/BulletScript.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyAIMelee.h"
#include "game/ai/EnemyCam.h"
#include "game/ai/EnemyDecoy.h"
#include "game/ai/EnemyFootstepAlert.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/EnemyLinecast.h"
#include "game/ai/EnemyRagdoll.h"
#include "game/ai/HitBoxPose.h"
#include "game/ai/HostileKinds.h"
#include "game/shared/EffectParticles.h"
#include "game/shared/SoundManager.h"
#include "net/anim/NetworkAnimatorSync.h"
#include "net/client/NetworkTransformSync.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

// Bones of the live body and of the ragdoll, in one order: name, local position, box size.
struct Bone {
  const char* name;
  Vec3 position;
  Vec3 size;
};
// The order matters: code below uses 0 as the hips, 1 as the chest and 2 as the head for joints,
// masks and guns. A new bone can go at the end without shifting these; in the ragdoll it would be
// joined to the hips.
constexpr Bone kBones[] = {
    {"Hips", {0, 0.95f, 0}, {0.36f, 0.3f, 0.24f}},
    {"Chest", {0, 1.35f, 0}, {0.42f, 0.5f, 0.26f}},
    {"HeadBone", {0, 1.7f, 0}, {0.24f, 0.26f, 0.26f}},
    {"LegL", {-0.11f, 0.45f, 0}, {0.16f, 0.8f, 0.16f}},
    {"LegR", {0.11f, 0.45f, 0}, {0.16f, 0.8f, 0.16f}},
};
constexpr int kBoneCount = static_cast<int>(sizeof(kBones) / sizeof(kBones[0]));
// Shared by the live head and the ragdoll's, so that Mask1 on one has its match on the other.
constexpr int kMaskCount = 3;
// Indexed by kind, for the live body's groups and for the ragdoll's Guns alike.
constexpr const char* kKindGroupNames[kHostileKindCount] = {"Shotgun", "SMGGun", "Knife", "ShieldAndPistol"};
// Indexed by kind for the gun's first clip, and copied in this order into the AI's sounds, where a
// set-up's shotClip of 1 means "hostile_smg".
constexpr const char* kSounds[] = {"hostile_shotgun", "hostile_smg", "hostile_melee_swing", "hostile_pistol"};

int LayerOf(World& w, const char* name) { return w.layers().NameToLayer(name); }
std::uint32_t MaskOf(World& w, std::initializer_list<const char*> names) {
  std::uint32_t m = 0;
  // A name without a layer gives a negative number and is skipped, as a shift by it would be
  // undefined. Layers 3 and 5 give 8 + 32 = 40.
  for (const char* n : names)
    if (const int l = LayerOf(w, n); l >= 0) m |= 1u << l;
  return m;
}

GameObject& Child(World& w, GameObject& parent, const char* name, const Vec3& local = {}) {
  GameObject& o = w.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(local);
  return o;
}

// A box object whose world pose and scale are the query box (view and cover boxes).
GameObject& QueryBox(World& w, GameObject& parent, const char* name, const LocalBox& box) {
  // The centre becomes the local position and the size the local scale: a centre at z 5 with a
  // depth of 10 covers z 0 to 10 in the parent's frame.
  GameObject& o = Child(w, parent, name, box.center);
  o.transform().SetLocalScale(box.size);
  return o;
}

Animator& AddAnimator(World& w, GameObject& o, const char* graph) {
  // Without an AnimatorSystem the controller stays null, but the Animator is still added, so the
  // components that refer to it have an object to point at.
  std::shared_ptr<const AnimatorController> c;
  if (const AnimatorSystem* s = w.Get<AnimatorSystem>()) c = s->Controller(graph);
  return o.AddComponent<Animator>(c);
}

GameObject& BuildBullet(World& w, const char* name, int damage, float speed, float life, bool ally) {
  // Held until the function returns, so the scope covers the field values set below as well as the
  // creation.
  auto scope = w.Construct();
  GameObject& o = w.CreateObject(name);
  o.AddComponent<net::NetworkView>();
  BulletScript& b = o.AddComponent<BulletScript>();
  b.damage = damage;
  b.speed = speed;
  b.destroyAfter = life;
  b.AllyBullet = ally;
  // Hostile bullets pass through hostiles; everything solid and every standing body stops them.
  b.layerCollision = MaskOf(w, {"Wall", "Floor", "Glass", "Door", "Props", "PlayerBody", "Player"});
  return o;
}

// Makes five jointed bodies from kBones, then hangs the masks on the head and the guns and shield
// on the chest. These extras all start inactive.
GameObject& BuildRagdoll(World& w, const HostileKindTable& table) {
  auto scope = w.Construct();
  GameObject& root = w.CreateObject("EnemyRagdoll");
  EnemyRagdoll& rag = root.AddComponent<EnemyRagdoll>();
  rag.freezeAfter = table.ragdollFreeze;
  rag.removeAfter = table.ragdollRemove;
  const int layer = LayerOf(w, "Ragdoll");
  Rigidbody* hips = nullptr;
  for (int i = 0; i < kBoneCount; ++i) {
    const Bone& b = kBones[i];
    GameObject& bone = Child(w, root, b.name, b.position);
    if (layer >= 0) bone.SetLayer(layer);
    Rigidbody& body = bone.AddComponent<Rigidbody>();
    // The hips are the heaviest part: 15 + 4 x 8 gives 47 in all.
    body.SetMass(i == 0 ? 15.0f : 8.0f);
    BoxCollider& box = bone.AddComponent<BoxCollider>(Vec3{}, b.size);
    // The three lists grow together, so index i is one bone in each. The joint list has no entry
    // for the hips and is one shorter: cj[0] belongs to the chest.
    rag.RagdollColliders.push_back(&bone);
    rag.rbs.push_back(&body);
    rag.colliders.push_back(&box);
    if (i == 0) {
      hips = &body;
    } else {
      CharacterJoint& j = bone.AddComponent<CharacterJoint>();
      // The head hangs on the chest, while the chest and both legs hang on the hips. This needs
      // the hips first in kBones and the chest before the head, or the body to connect to would
      // not exist yet.
      j.SetConnectedBody(i == 2 ? rag.rbs[1].get() : hips);
      rag.cj.push_back(&j);
    }
  }
  GameObject& chest = *rag.RagdollColliders[1].get();
  for (int m = 0; m < kMaskCount; ++m) {
    GameObject& mask = Child(w, *rag.RagdollColliders[2].get(), ("Mask" + std::to_string(m)).c_str());
    mask.SetActive(false);
    rag.Masks.push_back(&mask);
  }
  for (const char* g : kKindGroupNames) {
    GameObject& gun = Child(w, chest, g, {0.2f, 0, 0.3f});
    gun.SetActive(false);
    rag.Guns.push_back(&gun);
  }
  // Kept apart from Guns, which holds exactly one entry for each kind.
  GameObject& shield = Child(w, chest, "Shield", {0, 0, 0.4f});
  shield.SetActive(false);
  rag.Shield = &shield;
  return root;
}

}  // namespace

// Puts together one hostile of the given kind, which must be 0 to 3 because it indexes the
// templates and the sounds directly. The networked root carries movement and behaviour; child
// objects carry the footsteps, the hit boxes and the query boxes. Only template numbers are copied
// here: the kind's set-up is not applied, but goes to the AI with the table.
GameObject& BuildHostile(World& w, std::shared_ptr<const HostileKindTable> table, int kind) {
  const HostileTemplateValues& v = table->templates[static_cast<std::size_t>(kind)];
  auto scope = w.Construct();
  GameObject& root = w.CreateObject(v.name);
  root.SetTag("enemy");
  if (const int l = LayerOf(w, "EnemyMainCol"); l >= 0) root.SetLayer(l);

  // Networked root: the host drives pose and animator parameters, the others follow.
  net::NetworkView& view = root.AddComponent<net::NetworkView>();
  root.AddComponent<net::NetworkTransformSync>();
  // Every kind begins with this graph; the animator of its own kind is named in its set-up row.
  Animator& anim = AddAnimator(w, root, "EnemySMG");
  root.AddComponent<net::NetworkAnimatorSync>();
  Rigidbody& body = root.AddComponent<Rigidbody>();
  // Kinematic, so physics forces do not push the body while the agent or the network moves it.
  body.SetIsKinematic(true);
  // With its centre at 0.9 and a height of 1.8 the capsule spans 0 to 1.8, which puts the root's
  // origin at the feet.
  CapsuleCollider& capsule = root.AddComponent<CapsuleCollider>(Vec3{0, 0.9f, 0}, 0.3f, 1.8f);
  NavMeshAgent& agent = root.AddComponent<NavMeshAgent>();
  agent.speed = v.walkspeed;
  agent.acceleration = 12.0f;
  agent.angularSpeed = 360.0f;
  agent.radius = 0.3f;
  agent.updateRotation = false;  // the behaviour turns the body itself
  AudioSource& gun = root.AddComponent<AudioSource>();
  gun.playOnAwake = false;
  gun.spatialBlend = 1.0f;
  gun.maxDistance = 60.0f;
  gun.clip = kSounds[kind];

  EnemyAI& ai = root.AddComponent<EnemyAI>();
  ai.kinds = table;
  ai.pv = &view;
  ai.anim = &anim;
  ai.agent = &agent;
  ai.gunSound = &gun;
  ai.GFXRotation = &root;
  ai.sounds.assign(std::begin(kSounds), std::end(kSounds));
  // For a kind from 0 to 3 exactly one of these four flags is true.
  ai.IsShotgun = kind == 0;
  ai.IsSMG = kind == 1;
  ai.IsMelee = kind == 2;
  ai.IsShielder = kind == 3;
  ai.walkspeed = v.walkspeed;
  ai.rotate_speed = v.rotate_speed;
  ai.ShootDistance = v.ShootDistance;
  ai.AccuracyError = v.AccuracyError;
  ai.Min_AccuracyError = v.Min_AccuracyError;
  ai.Error_DecreaseRate = v.Error_DecreaseRate;
  ai.fire_rate = v.fire_rate;
  ai.time_between_shots = v.time_between_shots;
  ai.ReloadTime = v.ReloadTime;
  ai.shots = v.shots;
  ai.MagSize = v.MagSize;
  ai.Can_Run = v.Can_Run;
  ai.CanChase = v.CanChase;
  ai.CanTakeCover = v.CanTakeCover;
  ai.CanTakeCoverLeft = v.CanTakeCoverLeft;
  ai.CanTakeCoverRight = v.CanTakeCoverRight;
  if (kind == 2) root.AddComponent<EnemyAIMelee>();
  root.AddComponent<EnemyLinecast>();

  // Footsteps, heard by the players and by the hostiles close by.
  GameObject& feet = Child(w, root, "Footsteps");
  AudioSource& steps = feet.AddComponent<AudioSource>();
  steps.playOnAwake = false;
  steps.spatialBlend = 1.0f;
  steps.maxDistance = 20.0f;
  // Added before the sound player, which takes it as the steps' area effect.
  EnemyFootstepAlert& stepNoise = feet.AddComponent<EnemyFootstepAlert>();
  stepNoise.owner = &ai;
  SoundManager& footstep = feet.AddComponent<SoundManager>();
  footstep.aud = &steps;
  footstep.clips = {"step_hostile_1", "step_hostile_2", "step_hostile_3"};
  footstep.soundRange = v.stepRange;
  footstep.soundcam = &stepNoise;
  ai.footstep = &footstep;

  // The live body: its health and hit boxes, in the ragdoll's bone order.
  // Its own view: remote calls reach the components of the view's object.
  GameObject& bodyObject = Child(w, root, "Body");
  net::NetworkView& bodyView = bodyObject.AddComponent<net::NetworkView>();
  EnemyHealth& hp = bodyObject.AddComponent<EnemyHealth>();
  hp.Health = v.Health;
  hp.anim = &anim;
  hp.enemyAI = &ai;
  hp.cc = &capsule;
  // Health calls go through the body's own view, while the AI above uses the root's.
  hp.pv = &bodyView;
  hp.RagdollPrefab = std::string(kEnemyRagdollTemplate);
  ai.hp = &hp;
  const int hitLayer = LayerOf(w, "EnemyCollider");
  for (const Bone& b : kBones) {
    GameObject& bone = Child(w, bodyObject, b.name, b.position);
    // If the project has no such layer, the bones stay on the layer they were created with.
    if (hitLayer >= 0) bone.SetLayer(hitLayer);
    // Made a string_view so that the text is compared; == on two plain char pointers would compare
    // addresses. Only the head gets a tag of its own.
    bone.SetTag(std::string_view(b.name) == "HeadBone" ? "EnemyHeadCollider" : "EnemyCollider");
    bone.AddComponent<BoxCollider>(Vec3{}, b.size);
    hp.ragdollCollider.push_back(&bone);
  }
  // The boxes follow the stance the figure is drawn in.
  HitBoxPose& pose = bodyObject.AddComponent<HitBoxPose>();
  pose.anim = &anim;
  pose.capsule = &capsule;
  // Has to come after the loop, since the list is copied and must already hold all five bones.
  pose.bones = hp.ragdollCollider;
  // The masks are children of the head's box, so they go along when HitBoxPose moves it.
  GameObject& headBone = *hp.ragdollCollider[2].get();
  for (int m = 0; m < kMaskCount; ++m) {
    GameObject& mask = Child(w, headBone, ("Mask" + std::to_string(m)).c_str());
    mask.SetActive(false);
    ai.Masks.push_back(&mask);
  }
  GameObject& chest = *hp.ragdollCollider[1].get();
  ai.chest = &chest;
  // Points at the AI's four lists in kind order, so that groups[k] and kKindGroupNames[k] speak of
  // the same kind.
  std::vector<Ref<GameObject>>* groups[kHostileKindCount] = {&ai.ShotgunObjects, &ai.SMGObjects, &ai.MeleeObjects,
                                                            &ai.ShielderObjects};
  // All four groups are built whatever the kind is, so that the set-up can choose among them.
  for (int k = 0; k < kHostileKindCount; ++k) groups[k]->push_back(&Child(w, chest, kKindGroupNames[k], {0.2f, 0, 0.3f}));
  if (kind == 3) {
    // front() is the "ShieldAndPistol" object pushed just above. The shield's x of -0.2 cancels
    // that object's 0.2, which centres it on the chest, 0.3 + 0.15 = 0.45 ahead.
    GameObject& shield = Child(w, *ai.ShielderObjects.front().get(), "RiotShield", {-0.2f, 0.1f, 0.15f});
    shield.SetTag("EnemyShield");
    // The shield shares the layer of the hit boxes, and its tag tells it apart from them.
    if (hitLayer >= 0) shield.SetLayer(hitLayer);
    shield.AddComponent<BoxCollider>(Vec3{}, Vec3{0.55f, 0.9f, 0.05f});
    ai.ShielderObjects.push_back(&shield);
  }

  // Head and Muzzle hang on the root, not on the bones, so a change of the hit boxes' stance does
  // not move them.
  ai.head = &Child(w, root, "Head", {0, 1.65f, 0.1f});
  ai.muzzle = &Child(w, root, "Muzzle", {0.2f, 1.4f, 0.5f});
  AddMuzzleFlashParticles(*ai.muzzle).playOnAwake = false;  // each shot plays it (ShootAnimRPC)

  // Eyes: a near box round the hostile and a long one ahead of it.
  GameObject& eyes = Child(w, root, "Eyes");
  DetectObsParent& detect = eyes.AddComponent<DetectObsParent>();
  // Eyes sits at the root's origin, so the view boxes are measured from the hostile's feet, just
  // like the cover boxes placed directly on the root.
  detect.box1 = &QueryBox(w, eyes, "ViewNear", v.viewNear);
  detect.box2 = &QueryBox(w, eyes, "ViewFar", v.viewFar);
  detect.playerLayer = MaskOf(w, {"PlayerBody", "Player"});
  detect.enemyAI = &ai;
  ai.detectPlayer = &detect;
  ai.detectCoverForward = &QueryBox(w, root, "CoverForward", v.coverForward);
  ai.detectCoverLeft = &QueryBox(w, root, "CoverLeft", v.coverLeft);
  ai.detectCoverRight = &QueryBox(w, root, "CoverRight", v.coverRight);
  return root;
}

// Stores builders only; no object is made here. The table must not be null, as its names and
// bullet values are read at once.
void RegisterHostileTemplates(World& world, std::shared_ptr<const HostileKindTable> table) {
  for (int k = 0; k < kHostileKindCount; ++k) {
    const std::string path = std::string(kHostileResourcePrefix) + table->templates[static_cast<std::size_t>(k)].name;
    // Both captures are copies: the loop's k is gone by the time a builder runs, and the copied
    // pointer keeps the table alive.
    world.templates().Register(path, [table, k](World& w) -> GameObject& { return BuildHostile(w, table, k); });
  }
  // The bullet builders capture these small copies and so do not need the table.
  const BulletValues bullet = table->bullet;
  const BulletValues strike = table->meleeStrike;
  world.templates().Register(std::string(kEnemyBulletTemplate), [bullet](World& w) -> GameObject& {
    return BuildBullet(w, "EnemyBullet", bullet.damage, bullet.speed, bullet.life, false);
  });
  world.templates().Register(std::string(kMeleeStrikeTemplate), [strike](World& w) -> GameObject& {
    return BuildBullet(w, "meleePrefab", strike.damage, strike.speed, strike.life, false);
  });
  world.templates().Register(std::string(kAllyBulletTemplate), [bullet](World& w) -> GameObject& {
    // An ally bullet flies with the hostile bullet's speed and life but carries a damage of 0.
    return BuildBullet(w, "bulletPrefabAlly", 0, bullet.speed, bullet.life, true);
  });
  world.templates().Register(std::string(kEnemyRagdollTemplate),
                             [table](World& w) -> GameObject& { return BuildRagdoll(w, *table); });
  world.templates().Register(std::string(kEnemyCamTemplate), [](World& w) -> GameObject& {
    auto scope = w.Construct();
    GameObject& root = w.CreateObject("EnemyCam");
    root.AddComponent<net::NetworkView>();
    // The view is on the root, while the collider, the tag and the script are on this child, which
    // reaches the root through ParentObject.
    GameObject& cam = Child(w, root, "Camera");
    cam.SetTag("EnemyCam");
    cam.AddComponent<BoxCollider>(Vec3{}, Vec3{0.2f, 0.2f, 0.35f});
    EnemyCam& c = cam.AddComponent<EnemyCam>();
    c.ParentObject = &root;
    GameObject& light = Child(w, cam, "Light", {0, 0.1f, 0.15f});
    light.SetActive(false);
    c.LightEffect = &light;
    return root;
  });
  world.templates().Register(std::string(kEnemyDecoyTemplate), [](World& w) -> GameObject& {
    auto scope = w.Construct();
    GameObject& root = w.CreateObject("EnemyDecoy");
    GameObject& board = Child(w, root, "Board");
    // Centred at 0.9 with a height of 1.8, the board stands on the decoy's origin and reaches up
    // as far as a hostile's capsule.
    board.AddComponent<BoxCollider>(Vec3{0, 0.9f, 0}, Vec3{0.5f, 1.8f, 0.05f});
    board.AddComponent<EnemyDecoy>();
    return root;
  });
}

}  // namespace stackup
