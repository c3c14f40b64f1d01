/*
 * Plays one player's avatar on each peer and keeps the copies in step. The owner's copy takes its
 * state from the local Player and sends it as named calls through the NetworkView; the receivers
 * of those names turn them into animation, sound, layers and flags. Update shows shots from
 * IsShoot, IsAim and fireRate, LateUpdate draws the rope line, and MarkerFrame places the ping
 * marker. Timed steps such as StopKick, LayerBack and FinishReload end what a call began. The
 * weapon indices have to arrive before a weapon switch, since the switch looks them up.
 */
#include "game/player/PlayerGFX.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/GunSoundManager.h"
#include "game/frontend/PrefKeys.h"
#include "game/player/AvatarShot.h"
#include "game/player/KickForce.h"
#include "game/player/Player.h"
#include "game/player/PlayerHolder.h"
#include "game/player/SoundCamshakeRadius.h"
#include "game/shared/SimplePool.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

using net::RpcTarget;

const MethodTable& PlayerGFX::Methods() const {
  // These names link the senders to the receivers: RPC, ToAll and Invoke pass them as strings, so
  // an entry must match its callers letter for letter, ThrowAnimationGFXRP included.
  static const MethodTable table{
      Remote<&PlayerGFX::WeaponSetupRPC>("WeaponSetupRPC"),
      Remote<&PlayerGFX::WeaponSwitchRPC>("WeaponSwitchRPC"),
      Remote<&PlayerGFX::WeaponSwitchAnimRPC>("WeaponSwitchAnimRPC"),
      Remote<&PlayerGFX::KickAnimRPC>("KickAnimRPC"),
      Remote<&PlayerGFX::DoorBangSoundRPC>("DoorBangSoundRPC"),
      Remote<&PlayerGFX::VaultRPC>("VaultRPC"),
      Remote<&PlayerGFX::PlaceRPC>("PlaceRPC"),
      Remote<&PlayerGFX::DetonateRPC>("DetonateRPC"),
      Remote<&PlayerGFX::ReloadRPC>("ReloadRPC"),
      Remote<&PlayerGFX::ThrowAnimationGFXRP>("ThrowAnimationGFXRP"),
      Remote<&PlayerGFX::KnifeAnimationGFXRP>("KnifeAnimationGFXRP"),
      Remote<&PlayerGFX::ShootGrappleRPC>("ShootGrappleRPC"),
      Remote<&PlayerGFX::HookStartRPC>("HookStartRPC"),
      Remote<&PlayerGFX::HookEndRPC>("HookEndRPC"),
      Remote<&PlayerGFX::OpenShieldRPC>("OpenShieldRPC"),
      Remote<&PlayerGFX::RiotShieldOpenRPC>("RiotShieldOpenRPC"),
      Remote<&PlayerGFX::RiotShieldCloseRPC>("RiotShieldCloseRPC"),
      Remote<&PlayerGFX::PhoneOpenRPC>("PhoneOpenRPC"),
      Remote<&PlayerGFX::PhoneCloseRPC>("PhoneCloseRPC"),
      Remote<&PlayerGFX::DownedRPC>("DownedRPC"),
      Remote<&PlayerGFX::ReviveRPC>("ReviveRPC"),
      Remote<&PlayerGFX::GetReviveRPC>("GetReviveRPC"),
      Remote<&PlayerGFX::OpenNotificationUIRPC>("OpenNotificationUIRPC"),
      Remote<&PlayerGFX::IsShootTrue>("IsShootTrue"),
      Remote<&PlayerGFX::IsShootFalse>("IsShootFalse"),
      Remote<&PlayerGFX::IsAimTrue>("IsAimTrue"),
      Remote<&PlayerGFX::IsAimFalse>("IsAimFalse"),
      Method<&PlayerGFX::SetName>("SetName"),
      Method<&PlayerGFX::KickSound>("KickSound"),
      Method<&PlayerGFX::ForceKick>("ForceKick"),
      Method<&PlayerGFX::StopKick>("StopKick"),
      Method<&PlayerGFX::LayerBack>("LayerBack"),
      Method<&PlayerGFX::FinishReload>("FinishReload"),
      Method<&PlayerGFX::CloseNotification>("CloseNotification"),
  };
  return table;
}

namespace {

void SetShown(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void SetRenderers(GameObject* o, bool enabled) {
  if (!o) return;
  for (Renderer* r : o->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(enabled);
}

GameObject* GiveFromPool(World& world, int channel) { return SimplePool::GiveObj(world, channel); }

}  // namespace

// Falls back to a lookup, so it also works on a copy whose Start has not filled pv yet.
net::NetworkView* PlayerGFX::View() const {
  if (net::NetworkView* v = pv.get()) return v;
  return gameObject().GetComponent<net::NetworkView>();
}

// With no NetworkView the copy counts as the owner's, so the avatar is still driven by the local
// player.
bool PlayerGFX::IsMine() const {
  const net::NetworkView* v = View();
  return !v || v->isMine();
}

// --- creation and frame ------------------------------------------------------------------------

void PlayerGFX::Start() {
  m = MissionRef::Find(world());
  // `onPrimary` starts true with the object, not here: a late joiner's copy has already had
  // the buffered weapon calls replayed by the time it starts.
  if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
  PrefStore* prefs = world().Get<PrefStore>();
  net::NetworkClient* net = world().Get<net::NetworkClient>();
  if (IsMine() && net && prefs) net->SetPlayerName(Read(*prefs, pref::Name));
  Invoke("SetName", 1.0f);

  if (IsMine()) {
    if (prefs) {
      primary = Read(*prefs, pref::CurrentGun);
      secondary = Read(*prefs, pref::CurrentSecondaryGun);
    }
    // Sent after the two indices are read, because the call carries them to the other peers.
    WeaponSwitchSetup();
    SetShown(nametag.get(), false);
    // The live controller is the scene's local player: it drives this body from now on.
    Player* p = player.get();
    if (!p && m) p = m->LocalPlayer();
    if (!p) p = world().FindObjectOfType<Player>();
    player = p;
    if (p) {
      // The links go both ways: Player moves GFX and sets GFXAnim parameters each frame, while
      // OwnerFrame reads the gun flags back from the player.
      p->playerGFX = this;
      p->GFX = &gameObject();
      p->GFXAnim = GFXAnim;
      if (!Controller) Controller = &p->gameObject();
      // The player usually starts before its avatar arrives from the room: its rope anchor and
      // hook move to the holder now (the player's own start does it when the avatar came first).
      if (PlayerHolder* holder = playerHolder.get()) {
        if (GameObject* anchor = p->springObject.get()) anchor->transform().SetParent(&holder->transform());
        if (GameObject* hook = p->HookPrefab.get()) hook->transform().SetParent(&holder->transform());
      }
    }
    SetShown(Controller.get(), true);
    // The player carries its own capsule, so the avatar's is switched off to keep two from
    // standing in one place.
    if (CapsuleCollider* c = cc.get()) c->SetEnabled(false);
    SetRenderers(OtherGFX.get(), false);
    SetRenderers(OtherSkinnedGFX.get(), false);
    if (GameObject* mesh = GFXMesh.get())
      for (Renderer* r : mesh->GetComponentsInChildren<Renderer>(true)) r->shadowCastingMode = ShadowCastingMode::Off;
    // Scale zero shrinks the chest and what hangs from it to a point, out of the way of the
    // first-person camera.
    if (GameObject* chest = Chest.get()) chest->transform().SetLocalScale(Vec3{});
  } else {
    SetShown(nametag.get(), true);
    // The first-person part is the owner's alone; other peers keep only the body.
    if (GameObject* c = Controller.get(); c && c != &gameObject()) c->SetActive(false);
    SetShown(GFXMesh.get(), true);
    if (CapsuleCollider* c = cc.get()) c->SetEnabled(true);
  }
  if (LineRenderer* line = lineRend.get()) line->SetEnabled(false);
  SetShown(ReviveCollider.get(), false);
  if (RectTransform* marker = NotificationUI.get()) {
    // The marker is screen furniture: it lives on the mission HUD, in screen pixels.
    if (Transform* canvas = m ? m->HudCanvas() : nullptr) marker->transform().SetParent(canvas, false);
    marker->gameObject().SetActive(false);
  }
  if (Text* word = NotificationUIText.get()) word->gameObject().SetActive(false);
  // Kept if already set: a replayed WeaponSwitchRPC may have chosen the pistol's muzzle before
  // this runs.
  if (!currentMuzzle) currentMuzzle = MuzzlePos;
  if (Animator* a = GFXAnim.get()) inipos_GFX = a->transform().localPosition();
}

// A marker still parented under the avatar is left alone here, since it is destroyed with its
// parent.
void PlayerGFX::OnDestroy() {
  // The marker went over to the HUD; it goes with its avatar.
  if (RectTransform* marker = NotificationUI.get())
    if (!marker->transform().IsChildOf(transform())) world().Destroy(marker->gameObject());
}

void PlayerGFX::Update() {
  Animator* anim = GFXAnim.get();
  SetShown(Adrenaline_Revive.get(), anim && anim->GetBool("Reviving"));
  if (IsMine()) OwnerFrame();
  // Cleared before the shot test below, so no shot is shown until the mission has started.
  if (!m || !m->MissionStarted()) IsShoot = false;
  fire_timer -= world().time().deltaTime();
  // The timer runs below zero while idle, so the first shot comes at once. With fireRate 0.09 and
  // frames of 0.02 s it then reads 0.07, 0.05, 0.03, 0.01, -0.01, so the next shot falls on the
  // fifth frame; the overshoot is dropped.
  if (fire_timer < 0.0f && IsShoot && !Downed && !Reloading) {
    fire_timer = fireRate;
    Shoot();
  }
  MarkerFrame();
}

void PlayerGFX::OwnerFrame() {
  Player* p = player.get();
  Animator* anim = GFXAnim.get();
  if (anim && p) anim->SetBool("Reviving", p->Reviving);
  // Before the start the shooting flag is held down below, so it is not sent either.
  const bool running = m && m->MissionStarted();
  if (const GunScript* gun = p ? p->currentGunScript.get() : nullptr) {
    // Only changes are sent. IsShoot doubles as the last state announced, so after ReloadRPC
    // clears it a gun still firing is announced again.
    if (running && IsShoot != gun->IsShooting) {
      IsShoot = gun->IsShooting;
      if (net::NetworkView* v = View()) v->RPC(IsShoot ? "IsShootTrue" : "IsShootFalse", RpcTarget::ToAll);
    }
    if (IsAim != gun->Aiming) {
      IsAim = gun->Aiming;
      if (net::NetworkView* v = View()) v->RPC(IsAim ? "IsAimTrue" : "IsAimFalse", RpcTarget::ToAll);
    }
  }
  // The kick offset takes 1/6 s each way: at 60 frames a second the step is 0.1, so lerp_kick
  // reaches 1 after ten frames and, once StopKick clears Kicking, falls back to 0 in ten more.
  const float step = 6.0f * world().time().deltaTime();
  lerp_kick = std::clamp(lerp_kick + (Kicking ? step : -step), 0.0f, 1.0f);
  if (anim) anim->transform().SetLocalPosition(inipos_GFX + (kickPos_GFX - inipos_GFX) * lerp_kick);
}

void PlayerGFX::MarkerFrame() {
  RectTransform* marker = NotificationUI.get();
  Text* word = NotificationUIText.get();
  // Hidden first, so each early return below leaves the marker and its word off.
  if (marker) marker->gameObject().SetActive(false);
  if (word) word->gameObject().SetActive(false);
  if (!HasPing || !marker) return;
  const Camera* cam = nullptr;
  if (const Player* local = localPlayer.get()) cam = local->cam.get();
  if (!cam)
    if (GameObject* tagged = world().FindWithTag("MainCamera")) cam = tagged->GetComponent<Camera>();
  if (!cam) return;
  const Vec3 s = cam->WorldToScreenPoint(currentPingPos);
  // A point behind the camera can still project onto the screen, so the side is tested separately.
  // With the camera at the origin facing +z, a ping at (3, 0, -5) gives -5 and is not in front.
  const bool inFront = Dot(cam->transform().forward(), currentPingPos - cam->transform().position()) > 0.0f;
  const Vec2 screen{static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())};
  const MarkerPlacement place = PlaceMarker(s, inFront, marker->sizeDelta(), screen);
  if (!place.shown) return;
  marker->gameObject().SetActive(true);
  marker->SetAnchoredPosition({place.position.x, place.position.y});
  markerPosition = place.position;
  if (word) word->gameObject().SetActive(true);
}

// Sets the ends after the frame's movement, so the near end keeps up with startpos, or with the
// avatar itself when startpos is missing. Nothing is done unless HookStartRPC has enabled the
// line.
void PlayerGFX::LateUpdate() {
  LineRenderer* line = lineRend.get();
  if (!line || !line->enabled()) return;
  line->SetPositionCount(2);
  line->SetPosition(0, startpos ? startpos->transform().position() : transform().position());
  line->SetPosition(1, endpos);
}

// The owner's copy counts the shot and plays the animation but takes nothing from the pool; the
// muzzle object, the sound and the shot visuals appear on the other peers' copies.
void PlayerGFX::Shoot() {
  ++shotsShown;
  if (!IsMine()) {
    GameObject* muzzle = currentMuzzle.get();
    const Vec3 at = muzzle ? muzzle->transform().position() : transform().position();
    const Quat turn = muzzle ? muzzle->transform().rotation() : transform().rotation();
    // Each object is moved before it is activated, so what starts on activation starts at the
    // muzzle. This is also why soundIndex is set before the sound is placed. A null from the pool
    // is skipped.
    auto place = [&](GameObject* o, const Quat& rotation) {
      if (!o) return;
      o->transform().SetPositionAndRotation(at, rotation);
      o->SetActive(true);
    };
    place(GiveFromPool(world(), 1), turn);
    GameObject* sound = GiveFromPool(world(), 0);
    if (GunSoundManager* emitter = sound ? sound->GetComponent<GunSoundManager>() : nullptr)
      emitter->soundIndex = gunSoundIndex;
    place(sound, turn);
    lastShotVisuals = SimulatedShotRotations(gunSoundIndex, IsAim, turn, world().random());
    for (const Quat& q : lastShotVisuals) place(GiveFromPool(world(), 3), q);
  }
  if (Animator* a = GFXAnim.get()) a->Play("Shoot", 1, 0.01f);
}

// --- senders -------------------------------------------------------------------------------------

void PlayerGFX::WeaponSwitchSetup() {
  // Buffered so that a peer who joins later gets the indices too; the owner has already set its
  // own.
  if (net::NetworkView* v = View()) v->RPC("WeaponSetupRPC", RpcTarget::ToOthersBuffered, {Arg(primary), Arg(secondary)});
}

// Goes to the others only, so WeaponSwitchRPC does not run on the owner's copy from here.
void PlayerGFX::WeaponSwitch(bool primaryInHand, float gunFireRate, int gunSound) {
  if (net::NetworkView* v = View())
    v->RPC("WeaponSwitchRPC", RpcTarget::ToOthersBuffered, {Arg(primaryInHand), Arg(gunFireRate), Arg(gunSound)});
}

void PlayerGFX::WeaponSwitchAnim() {
  if (net::NetworkView* v = View()) v->RPC("WeaponSwitchAnimRPC", RpcTarget::ToOthers);
}

void PlayerGFX::KickAnim() {
  // Cleared before the call goes out, because ForceKick uses it to allow one door bang for each
  // kick.
  kickSoundPlayed = false;
  Kicking = true;
  ToAll("KickAnimRPC");
  UpperLayers(0.0f);
  // The kick's schedule: the sound at 1/6 s and the force at 0.25 s come from KickAnimRPC, the
  // offset starts back at 0.5 s and the upper layers return at 1 s.
  Invoke("StopKick", 0.5f);
  Invoke("LayerBack", 1.0f);
}

void PlayerGFX::ToAll(std::string_view call) {
  // Without a view nothing is sent and nothing plays locally either, since the sender relies on
  // the call reaching its own copy too.
  if (net::NetworkView* v = View()) v->RPC(call, RpcTarget::ToAll);
}

void PlayerGFX::DoorBangSound() { ToAll("DoorBangSoundRPC"); }

void PlayerGFX::Vault() { ToAll("VaultRPC"); }
void PlayerGFX::Place() { ToAll("PlaceRPC"); }
void PlayerGFX::Detonate() { ToAll("DetonateRPC"); }
void PlayerGFX::Reload() { ToAll("ReloadRPC"); }
void PlayerGFX::ThrowAnimationGFX() { ToAll("ThrowAnimationGFXRP"); }
void PlayerGFX::KnifeAnimationGFX() { ToAll("KnifeAnimationGFXRP"); }
void PlayerGFX::ShootGrapple() { ToAll("ShootGrappleRPC"); }
void PlayerGFX::OpenShield() { ToAll("OpenShieldRPC"); }
void PlayerGFX::RiotShieldOpen() { ToAll("RiotShieldOpenRPC"); }
void PlayerGFX::RiotShieldClose() { ToAll("RiotShieldCloseRPC"); }
void PlayerGFX::GFXON() { ToAll("PhoneOpenRPC"); }
void PlayerGFX::GFXOFF() { ToAll("PhoneCloseRPC"); }
void PlayerGFX::DownedGFX() { ToAll("DownedRPC"); }
void PlayerGFX::ReviveGFX() { ToAll("ReviveRPC"); }

// The owner is left out because Player draws its own hook line.
void PlayerGFX::HookStart(Vec3 point) {
  if (net::NetworkView* v = View()) v->RPC("HookStartRPC", RpcTarget::ToOthers, {Arg(point)});
}

void PlayerGFX::HookEnd() {
  if (net::NetworkView* v = View()) v->RPC("HookEndRPC", RpcTarget::ToOthers);
}

// Can be called on any peer's copy: the request goes only to the owner, whose Player holds the
// health.
void PlayerGFX::GetRevived() {
  net::NetworkView* v = View();
  if (!v) return;
  // Outside a room the owner is this peer.
  if (v->ownerActor() == 0) GetReviveRPC();
  else v->RPC("GetReviveRPC", v->ownerActor());
}

void PlayerGFX::OpenNotificationUI(Vec3 point, std::uint8_t index) {
  if (net::NetworkView* v = View()) v->RPC("OpenNotificationUIRPC", RpcTarget::ToAll, {Arg(point), Arg(index)});
}

// --- receivers -----------------------------------------------------------------------------------

void PlayerGFX::Play1(std::string_view state) {
  if (Animator* a = GFXAnim.get()) a->Play(state, 1, 0.01f);
}

void PlayerGFX::UpperLayers(float weight) {
  Animator* a = GFXAnim.get();
  if (!a) return;
  // The count check lets a controller with fewer than three layers pass.
  for (int layer : {1, 2})
    if (layer < a->layerCount()) a->SetLayerWeight(layer, weight);
}

void PlayerGFX::WeaponSetupRPC(int primaryGun, int secondaryGun) {
  primary = primaryGun;
  secondary = secondaryGun;
}

void PlayerGFX::WeaponSwitchRPC(bool primaryInHand, float gunFireRate, int gunSound) {
  // The listed models are hidden first, so at most one is shown afterwards. With primaryInHand
  // true and primary 3, CurrentWeapon[3] is shown; an index of -1 or past the end leaves the hands
  // empty.
  for (const Ref<GameObject>& w : CurrentWeapon) SetShown(w.get(), false);
  onPrimary = primaryInHand;
  const int shown = onPrimary ? primary : secondary;
  currentMuzzle = onPrimary ? MuzzlePos : MuzzlePosPistol;
  if (Animator* a = GFXAnim.get()) {
    // The controller is swapped before switchWeapon is played, so the state plays on the new one.
    // If none is assigned, the present one stays.
    if (const auto& controller = onPrimary ? animRifle : animPistol) a->SetRuntimeAnimatorController(controller);
  }
  if (shown >= 0 && shown < static_cast<int>(CurrentWeapon.size())) SetShown(CurrentWeapon[static_cast<std::size_t>(shown)].get(), true);
  Play1("switchWeapon");
  fireRate = gunFireRate;
  gunSoundIndex = gunSound;
}

void PlayerGFX::WeaponSwitchAnimRPC() {
  if (Animator* a = GFXAnim.get()) a->CrossFadeInFixedTime("switchWeapon", 0.2f, 1);
}

void PlayerGFX::KickAnimRPC() {
  Invoke("KickSound", 1.0f / 6.0f);
  Invoke("ForceKick", 0.25f);
  if (Animator* a = GFXAnim.get()) a->CrossFadeInFixedTime("Kick", 0.2f, 0);
}

void PlayerGFX::DoorBangSoundRPC() {
  if (AudioSource* s = source.get()) s->PlayOneShot(doorBangSound, 1.0f);
}

void PlayerGFX::VaultRPC() {
  if (Animator* a = GFXAnim.get()) {
    a->Play("vault", 0, 0.01f);
    if (a->layerCount() > 1) a->SetLayerWeight(1, 0.0f);
  }
  Invoke("LayerBack", 1.0f);
}

void PlayerGFX::PlaceRPC() { Play1("Place"); }
void PlayerGFX::DetonateRPC() { Play1("Detonate"); }

void PlayerGFX::ReloadRPC() {
  // Clearing IsShoot stops the fire now, and Reloading keeps it stopped until FinishReload a
  // second later, even if IsShootTrue arrives meanwhile.
  IsShoot = false;
  Reloading = true;
  Play1("Reload");
  Invoke("FinishReload", 1.0f);
}

void PlayerGFX::ThrowAnimationGFXRP() {
  if (Animator* a = GFXAnim.get()) a->Play("Throw", 1);
}

void PlayerGFX::KnifeAnimationGFXRP() { Play1("Knife"); }
void PlayerGFX::ShootGrappleRPC() { Play1("ShootGrapple"); }

void PlayerGFX::HookStartRPC(Vec3 point) {
  if (LineRenderer* line = lineRend.get()) line->SetEnabled(true);
  endpos = point;
}

void PlayerGFX::HookEndRPC() {
  if (LineRenderer* line = lineRend.get()) line->SetEnabled(false);
}

void PlayerGFX::OpenShieldRPC() { Play1("OpenShield"); }

void PlayerGFX::RiotShieldOpenRPC() { SetShown(RiotShieldCollider.get(), true); }

void PlayerGFX::RiotShieldCloseRPC() {
  SetShown(RiotShieldCollider.get(), false);
  Play1("CloseShield");
}

void PlayerGFX::PhoneOpenRPC() { Play1("PhoneOpen"); }
void PlayerGFX::PhoneCloseRPC() { Play1("PhoneClosed"); }

void PlayerGFX::SetLayerRecursive(GameObject& o, int layer) {
  o.SetLayer(layer);
  for (Transform* c : o.transform().children()) SetLayerRecursive(c->gameObject(), layer);
}

void PlayerGFX::DownedRPC() {
  IsShoot = false;
  if (Animator* a = GFXAnim.get()) {
    a->Play("Downed", 0, 0.01f);
    a->Play("Downed", 1, 0.01f);
  }
  UpperLayers(0.0f);
  if (GameObject* body = PlayerCollider.get()) SetLayerRecursive(*body, 28);
  // Left off on the owner's copy, so a downed player does not meet its own revive collider.
  if (!IsMine()) SetShown(ReviveCollider.get(), true);
  Downed = true;
}

void PlayerGFX::ReviveRPC() {
  if (Animator* a = GFXAnim.get()) {
    a->CrossFadeInFixedTime("Idle", 0.3f, 1);
    a->CrossFadeInFixedTime("Movement", 0.3f, 0);
  }
  UpperLayers(1.0f);
  if (GameObject* body = PlayerCollider.get()) SetLayerRecursive(*body, 27);
  Downed = false;
  SetShown(ReviveCollider.get(), false);
}

// A request that arrives when the player is already up does nothing.
void PlayerGFX::GetReviveRPC() {
  // Only the owner's copy has a live controller; a copy elsewhere has nothing to revive.
  if (Player* p = player.get(); p && p->Downed) p->Revive();
}

void PlayerGFX::OpenNotificationUIRPC(Vec3 point, std::uint8_t index) {
  // The earlier timer is dropped so that a new ping gets its full 3 s: with pings at 0 and 2 s the
  // marker closes at 5 s, not at 3.
  CancelInvoke("CloseNotification");
  Invoke("CloseNotification", 3.0f);
  HasPing = true;
  // Looked up here so that MarkerFrame can use this peer's own camera, whichever avatar the ping
  // belongs to.
  localPlayer = world().FindObjectOfType<Player>();
  currentPingPos = point;
  if (Text* word = NotificationUIText.get()) word->text = MarkerWord(index, word->text.c_str());
}

void PlayerGFX::IsShootTrue() { IsShoot = true; }
void PlayerGFX::IsShootFalse() { IsShoot = false; }
void PlayerGFX::IsAimTrue() { IsAim = true; }
void PlayerGFX::IsAimFalse() { IsAim = false; }

// --- timed steps -----------------------------------------------------------------------------------

void PlayerGFX::SetName() {
  TextMesh* label = Name.get();
  if (!label) return;
  const net::NetworkView* v = View();
  const net::NetPlayer* owner = v ? v->owner() : nullptr;
  // No view, no owner or an empty name all end as Guest.
  label->text = owner && !owner->name.empty() ? owner->name : "Guest";
}

void PlayerGFX::KickSound() {
  if (AudioSource* s = source.get()) s->PlayOneShot(wooshKick, 0.7f);
}

void PlayerGFX::ForceKick() {
  // The effect itself (KickForce.h): bodies fly, loose props wake first, shut doors open.
  KickForceInput in;
  in.position = transform().position();
  in.forward = transform().forward();
  // Loose props are kicked too, though the opaque mask leaves them out for the ground estimate.
  const int props = world().layers().NameToLayer("Props");
  // A negative index means there is no Props layer and must not be shifted; an index of 5 would
  // add the value 32. Without a mission the mask already covers every layer.
  in.layerMask = (m ? m->OpaqueMask() : kAllLayers) | (props >= 0 ? 1u << props : 0u);
  in.owner = IsMine();
  if (Player* p = player.get()) in.alert = p->soundCamshake.get();
  // The flag is set after the test, so further bodies hit by the same kick stay silent until
  // KickAnim clears it.
  in.firstBody = [this] {
    // The owner's copy speaks for everyone, so one kick bangs once on every peer.
    if (IsMine() && !kickSoundPlayed) DoorBangSound();
    kickSoundPlayed = true;
  };
  ApplyKickForce(world(), in);
}

void PlayerGFX::StopKick() { Kicking = false; }

void PlayerGFX::LayerBack() { UpperLayers(1.0f); }

void PlayerGFX::FinishReload() { Reloading = false; }

void PlayerGFX::CloseNotification() { HasPing = false; }

}  // namespace stackup
