// Health, damage, flashes, the slow, downing and reviving of Player.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AllyAI.h"
#include "game/equipment/Drone.h"
#include "game/equipment/MiniCam.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkView.h"

namespace stackup {

// Health drops before the drone is left, so a blow that empties it skips the hand animations
// there. With 30 health, 50 damage passes through -20 and ends at 0. DownedCheck does the actual
// downing.
void Player::TakeDamage(int damage) {
  if (CameraShaker* shaker = camshake_damage.get()) shaker->ShakeOnce(3.0f, 15.0f, 0.0f, 1.0f);
  if (Animator* hud = canvasAnims.get()) hud->Play("RedVignette", 2, 0.01f);
  health -= damage;
  if (Rigidbody* body = rb.get()) body->SetVelocity(Vec3{});
  ForceGetOutDrone();
  if (health < 0) health = 0;
}

// With health left, the gun is holstered while the tablet closes; at zero that is skipped. The
// avatar gets GFXOFF either way.
void Player::ForceGetOutDrone() {
  if (IsDroning) {
    if (Drone* d = Currentdrone.get()) d->isactive = false;
    IsDroning = false;
    if (health > 0) {
      HolsterWeapon(0.5f);
      if (Animator* a = GadgetsAnim.get()) a->Play("CloseTablet", 0, 0.01f);
    }
    if (PlayerGFX* avatar = playerGFX.get()) avatar->GFXOFF();
  }
  if (IsUsingMinicam) {
    if (MiniCam* m = CurrentMinicam.get()) m->isactive = false;
    IsUsingMinicam = false;
    if (health > 0) {
      HolsterWeapon(0.5f);
      if (Animator* a = GadgetsAnim.get()) AnimationPlay(0.5f, *a, "CloseTablet");
    }
    if (PlayerGFX* avatar = playerGFX.get()) avatar->GFXOFF();
  }
}

void Player::DieOutOfBounds() {
  // Empties any health up to 500; the move back to the last stored ground position keeps the body
  // from falling on.
  TakeDamage(500);
  transform().SetPosition(lastGroundedPos);
  if (Rigidbody* body = rb.get()) body->SetVelocity(Vec3{});
}

void Player::GetFlashed(float time) {
  // Only a true Obstruction lets the flash through; without a probe nothing happens.
  if (!flash_detect || !flash_detect->Obstruction) return;
  GetFlashedUnconditionally(time);
}

void Player::GetFlashedUnconditionally(float time) {
  if (Animator* hud = canvasAnims.get()) {
    hud->Play("Flashed", 0, 0.01f);
    hud->SetBool("Flashed", true);
  }
  // A second flash adds its own end; the earlier end clears the effect.
  Invoke("StopFlash", time);
}

void Player::StopFlash() {
  if (Animator* hud = canvasAnims.get()) hud->SetBool("Flashed", false);
}

// Overlapping slows each queue an end and the earliest one wins: Slow(5), then Slow(2) a second
// later, ends at second 3.
void Player::Slow(int seconds) {
  Slowed = true;
  Invoke("StopSlow", static_cast<float>(seconds));
}

void Player::StopSlow() { Slowed = false; }

// Downed must be cleared before UnHolster, which returns early while it is set and would leave the
// gun hidden.
void Player::Revive() {
  health = 30;
  Downed = false;
  UnHolster();
  IsAction = false;
  if (GameObject* rig = Gadgets.get()) rig->SetActive(false);
  if (Animator* hud = canvasAnims.get()) hud->CrossFadeInFixedTime("DeathVignetteIdle", 0.5f, 3);
  if (Animator* lean = LeanCamera.get()) lean->CrossFadeInFixedTime("Lean", 0.5f, 0);
  gameObject().SetTag("Player");
  // Going down cancelled every timer, these included.
  InvokeRepeating("KnifeCheck", 1.0f, 0.5f);
  InvokeRepeating("SurrenderEnemyCheck", 1.0f, 0.5f);
  if (PlayerGFX* avatar = playerGFX.get()) avatar->ReviveGFX();
}

void Player::DownedRPC() {
  // May arrive more than once for one fall; the controller's check does not mind.
  if (PlayerMission* m = manager.get()) m->GotDowned();
}

// The Downed flag lets this run once per fall, until Revive resets it along with health.
void Player::DownedCheck() {
  if (health >= 1 || Downed) return;
  Downed = true;
  // Comes before the holster call, so that any delayed step its plan schedules is not cancelled
  // too.
  CancelInvoke();
  HolsterInfinitely_NoGadget();
  IsAction = true;
  if (GameObject* rig = Gadgets.get()) rig->SetActive(false);
  // The timer that would have ended a flash was just cancelled, so it is ended directly.
  StopFlash();
  if (Animator* hud = canvasAnims.get()) hud->Play("DeathVignette", 3, 0.01f);
  if (Animator* lean = LeanCamera.get()) lean->Play("Die", 0);
  if (PlayerGFX* avatar = playerGFX.get()) avatar->DownedGFX();
  if (net::NetworkView* view = pv.get()) view->RPC("DownedRPC", net::RpcTarget::ToAll);
}

// Advances the revive by one frame. The timer must pass 2 seconds with a target in the probe
// throughout; at 0.02 s a frame that is about 100 frames.
void Player::ReviveUpdate() {
  DetectObstruction* probe = detectRevive.get();
  const bool target = probe && probe->Obstruction;
  if (target && !IsAction && Revives >= 1 && !Reviving) {
    HolsterNoTimer_Instant();
    Reviving = true;
    if (Animator* a = GadgetsAnim.get()) a->Play("Revive", 0, 0.01f);
    IsAction = true;
    // An UnHolster pending from an earlier action would bring the gun back mid-revive. The new one
    // fires at 3 seconds, about one second after the count completes.
    CancelInvoke("UnHolster");
    Invoke("UnHolster", 3.0f);
  }
  if (Reviving) {
    reviveTimer += world().time().deltaTime();
    if (!target) {
      // Walked away or the team-mate is gone: hands free again, the count kept.
      Reviving = false;
      reviveTimer = 0.0f;
      UnHolster();
    }
  }
  if (reviveTimer > 2.0f && target && Reviving) {
    Reviving = false;
    reviveTimer = 0.0f;
    Revives -= 1;
    // One count brings back everyone in the volume.
    const auto inside = probe->Object;
    for (const auto& ref : inside) {
      GameObject* o = ref.get();
      if (!o) continue;
      if (PlayerGFX* avatar = o->GetComponentInParent<PlayerGFX>()) avatar->GetRevived();
      if (AllyAI* ally = o->GetComponentInParent<AllyAI>()) ally->Revive();
    }
  }
}

}  // namespace stackup
