#pragma once
// Every player's networked avatar, on every peer. On the owner it links to the live local
// Player and hides the third-person body; on the other peers it shows the body, the name
// label and the collider, and plays back the owner's actions from the remote calls below.
// Position, rotation and the animator parameters travel by state synchronisation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/player/PlayerMission.h"

namespace stackup {

class Animator;
class AnimatorController;
class AudioSource;
class CapsuleCollider;
class GameObject;
class LineRenderer;
class Player;
class PlayerHolder;
class RectTransform;
class Text;
class TextMesh;
namespace net {
class NetworkView;
}

class PlayerGFX : public Behaviour<PlayerGFX> {
 public:
  const MethodTable& Methods() const override;
  // Creation: which half is active, the weapon set-up for the others, the name later.
  void Start() override;
  void Update() override;
  // The rope line follows its two ends.
  void LateUpdate() override;
  void OnDestroy() override;

  // --- senders, called on the owner's copy; each sends one remote call -----------------
  void WeaponSwitchSetup();
  void WeaponSwitch(bool primaryInHand, float gunFireRate, int gunSound);
  void WeaponSwitchAnim();
  void KickAnim();
  void DoorBangSound();
  void Vault();
  void Place();
  void Detonate();
  void Reload();
  void ThrowAnimationGFX();
  void KnifeAnimationGFX();
  void ShootGrapple();
  void HookStart(Vec3 point);
  void HookEnd();
  void OpenShield();
  void RiotShieldOpen();
  void RiotShieldClose();
  void GFXON();
  void GFXOFF();
  void DownedGFX();
  void ReviveGFX();
  // Called on another player's avatar: its owner's Player runs Revive.
  void GetRevived();
  void OpenNotificationUI(Vec3 point, std::uint8_t index);

  // --- receivers ------------------------------------------------------------------------
  void WeaponSetupRPC(int primaryGun, int secondaryGun);
  void WeaponSwitchRPC(bool primaryInHand, float gunFireRate, int gunSound);
  void WeaponSwitchAnimRPC();
  void KickAnimRPC();
  void DoorBangSoundRPC();
  void VaultRPC();
  void PlaceRPC();
  void DetonateRPC();
  void ReloadRPC();
  void ThrowAnimationGFXRP();
  void KnifeAnimationGFXRP();
  void ShootGrappleRPC();
  void HookStartRPC(Vec3 point);
  void HookEndRPC();
  void OpenShieldRPC();
  void RiotShieldOpenRPC();
  void RiotShieldCloseRPC();
  void PhoneOpenRPC();
  void PhoneCloseRPC();
  void DownedRPC();
  void ReviveRPC();
  void GetReviveRPC();
  void OpenNotificationUIRPC(Vec3 point, std::uint8_t index);
  void IsShootTrue();
  void IsShootFalse();
  void IsAimTrue();
  void IsAimFalse();

  // --- timed steps (by name) ------------------------------------------------------------
  void SetName();
  void KickSound();
  // The kick's push: loose bodies in front fly away; the first one bangs like a door.
  void ForceKick();
  void StopKick();
  void LayerBack();
  void FinishReload();
  void CloseNotification();

  // One simulated shot: effects from the pools on the other peers, "Shoot" everywhere.
  void Shoot();
  // Whether this peer owns the avatar.
  bool IsMine() const;

  // --- references (template, or found at creation) --------------------------------------
  Ref<PlayerHolder> playerHolder;
  Ref<Player> player;  // live only on the owner
  Ref<Animator> GFXAnim;
  std::shared_ptr<const AnimatorController> animRifle, animPistol;
  Ref<GameObject> GFXMesh, OtherSkinnedGFX, OtherGFX, Chest;
  Ref<CapsuleCollider> cc;
  MissionRef m;  // the mission controller, found at creation
  Ref<GameObject> MuzzlePos, MuzzlePosPistol, currentMuzzle;
  Vec3 inipos_GFX;
  Vec3 kickPos_GFX{0.0f, 0.0f, -0.3f};
  Ref<GameObject> Controller;
  Ref<GameObject> PlayerCollider;
  Ref<GameObject> nametag;
  Ref<TextMesh> Name;
  std::vector<Ref<GameObject>> CurrentWeapon;
  Ref<net::NetworkView> pv;
  Ref<GameObject> ReviveCollider;
  Ref<LineRenderer> lineRend;
  Ref<GameObject> startpos;
  Vec3 endpos;
  Ref<RectTransform> NotificationUI;
  Ref<Text> NotificationUIText;
  Ref<GameObject> RiotShieldCollider;
  Ref<GameObject> Adrenaline_Revive;
  Ref<AudioSource> source;
  std::string doorBangSound = "door_bang";
  std::string wooshKick = "kick_woosh";

  // --- mirrored state -------------------------------------------------------------------
  bool IsShoot = false;
  bool IsAim = false;
  bool Reloading = false;
  bool Downed = false;
  float fireRate = 0.1f;
  float fire_timer = 0.0f;
  int gunSoundIndex = 0;
  Vec3 currentPingPos;
  bool HasPing = false;
  Vec3 markerPosition;  // where the marker was last shown: screen pixels and depth
  Ref<Player> localPlayer;
  int primary = 0;
  int secondary = 0;
  bool onPrimary = true;
  bool kickSoundPlayed = false;
  float lerp_kick = 0.0f;
  bool Kicking = false;
  // Simulated shots taken so far on this peer (what the effects were spawned for).
  int shotsShown = 0;
  // The projectile visuals of the last simulated shot (other peers only).
  std::vector<Quat> lastShotVisuals;

 private:
  net::NetworkView* View() const;
  void ToAll(std::string_view call);
  void Play1(std::string_view state);
  void UpperLayers(float weight);
  void OwnerFrame();
  void MarkerFrame();
  void SetLayerRecursive(GameObject& o, int layer);
};

}  // namespace stackup
