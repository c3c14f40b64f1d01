#include "game/player/AvatarTemplate.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/DontDestroyPlayer.h"
#include "game/player/NameTag.h"
#include "game/player/PlayerGFX.h"
#include "game/player/PlayerHolder.h"
#include "game/shared/EffectParticles.h"
#include "net/anim/NetworkAnimatorSync.h"
#include "net/client/NetworkTransformSync.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

constexpr int kStandingLayer = 27;  // "PlayerBody"
constexpr int kDownedLayer = 28;    // "DownedBody"

GameObject& Child(World& world, GameObject& parent, std::string name, const Vec3& localPosition = {}) {
  GameObject& o = world.CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(localPosition);
  return o;
}

// A collider that moves with the avatar and is never pushed by anything.
void Kinematic(GameObject& o) {
  auto& body = o.AddComponent<Rigidbody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
}

}  // namespace

GameObject& BuildPlayerAvatar(World& world, const PlayerValues& v, const AvatarValues& a) {
  auto scope = world.Construct();
  GameObject& root = world.CreateObject("PlayerAvatar");
  auto& view = root.AddComponent<net::NetworkView>();
  root.AddComponent<net::NetworkTransformSync>();
  root.AddComponent<DontDestroyPlayer>();
  auto& gfx = root.AddComponent<PlayerGFX>();
  auto& source = root.AddComponent<AudioSource>();
  source.playOnAwake = false;
  source.spatialBlend = 1.0f;
  source.maxDistance = a.soundDistance;
  gfx.doorBangSound = a.doorBangSound;
  gfx.wooshKick = a.wooshKick;
  gfx.kickPos_GFX = a.kickPosition;
  gfx.pv = &view;
  gfx.source = &source;

  // The animated body; its parameters travel with the view's snapshots.
  GameObject& body = Child(world, root, "GFX");
  AnimatorSystem* anims = world.Get<AnimatorSystem>();
  if (anims) {
    gfx.animRifle = anims->Controller("PlayerAvatar");
    gfx.animPistol = anims->Controller("PlayerAvatarPistol");
  }
  auto& animator = body.AddComponent<Animator>(gfx.animRifle);
  gfx.GFXAnim = &animator;
  root.AddComponent<net::NetworkAnimatorSync>().animator = &animator;
  GameObject& mesh = Child(world, body, "Mesh");
  mesh.AddComponent<Renderer>().localBounds = Bounds::FromCenterSize({}, {2 * v.radius, v.height, 2 * v.radius});
  mesh.SetActive(false);  // shown on the other peers at creation
  gfx.GFXMesh = &mesh;
  GameObject& chest = Child(world, mesh, "Chest", {0, 0.45f, 0});
  chest.AddComponent<Renderer>();
  gfx.Chest = &chest;
  GameObject& other = Child(world, body, "OtherGFX");
  other.AddComponent<Renderer>();
  gfx.OtherGFX = &other;
  GameObject& skinned = Child(world, body, "OtherSkinnedGFX");
  skinned.AddComponent<Renderer>();
  gfx.OtherSkinnedGFX = &skinned;

  // Weapon models by gun index and the two muzzles.
  GameObject& hands = Child(world, body, "Weapons", a.weapons);
  for (int i = 0; i < a.weaponModels; ++i) {
    GameObject& model = Child(world, hands, "Weapon" + std::to_string(i));
    model.AddComponent<Renderer>();
    model.SetActive(false);
    gfx.CurrentWeapon.push_back(&model);
  }
  gfx.MuzzlePos = &Child(world, hands, "MuzzlePos", a.muzzle);
  gfx.MuzzlePosPistol = &Child(world, hands, "MuzzlePosPistol", a.muzzlePistol);

  // Hit collider: standing on 27, downed on 28; live only on the other peers.
  GameObject& hit = Child(world, root, "PlayerCollider");
  hit.SetTag("Player");
  hit.SetLayer(kStandingLayer);
  gfx.cc = &hit.AddComponent<CapsuleCollider>(Vec3{}, v.radius, v.height);
  Kinematic(hit);
  gfx.PlayerCollider = &hit;

  // What a team-mate's revive probe finds while this player is down.
  GameObject& revive = Child(world, root, "ReviveCollider", a.reviveVolume.center);
  revive.SetTag("DownedPlayer");
  revive.SetLayer(kDownedLayer);
  revive.AddComponent<BoxCollider>(Vec3{}, a.reviveVolume.size);
  Kinematic(revive);
  // Built switched off: live for even its first frame it would slip into a team-mate's revive
  // probe at the spawn, and switching it off raises no exit.
  revive.SetActive(false);
  gfx.ReviveCollider = &revive;

  GameObject& shield = Child(world, root, "RiotShieldCollider", a.riotShield.center);
  shield.SetTag("RiotShield");
  shield.SetLayer(kStandingLayer);
  shield.AddComponent<BoxCollider>(Vec3{}, a.riotShield.size);
  Kinematic(shield);
  shield.SetActive(false);
  gfx.RiotShieldCollider = &shield;

  GameObject& adrenaline = Child(world, root, "Adrenaline_Revive");
  AddAdrenalineParticles(adrenaline);
  adrenaline.SetActive(false);
  gfx.Adrenaline_Revive = &adrenaline;

  // The rope from the hand to the wall point, for the other peers.
  GameObject& rope = Child(world, root, "Rope");
  gfx.lineRend = &rope.AddComponent<LineRenderer>();
  gfx.startpos = &Child(world, hands, "RopeStart");
  GameObject& holder = Child(world, root, "PlayerHolder");
  gfx.playerHolder = &holder.AddComponent<PlayerHolder>();

  GameObject& tag = Child(world, root, "NameTag", {0, v.height / 2 + a.nameTagHeight, 0});
  gfx.Name = &tag.AddComponent<TextMesh>();
  gfx.Name->text = "Guest";
  tag.AddComponent<NameTag>();
  gfx.nametag = &tag;

  // The order marker and its word, placed in screen pixels.
  GameObject& marker = Child(world, root, "NotificationUI");
  auto& rect = marker.AddComponent<RectTransform>();
  rect.SetSizeDelta(a.markerSize);
  gfx.NotificationUI = &rect;
  GameObject& word = Child(world, marker, "NotificationUIText");
  gfx.NotificationUIText = &word.AddComponent<Text>();
  gfx.NotificationUIText->text = "Move";
  return root;
}

void RegisterAvatarTemplate(World& world, const PlayerValues& player, const AvatarValues& avatar) {
  world.templates().Register(std::string(kAvatarTemplate), [player, avatar](World& w) -> GameObject& {
    return BuildPlayerAvatar(w, player, avatar);
  });
}

}  // namespace stackup
