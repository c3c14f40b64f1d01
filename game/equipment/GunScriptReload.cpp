// Reloading of GunScript: magazine guns swap the whole magazine (one round stays in the
// chamber when rounds were left), shotguns and the bolt-action rifle load round by round.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"

namespace stackup {

namespace {

// Three missing rounds take about 1.5 s, then kCloseTime passes before Reloading clears.
constexpr float kRoundInsertTime = 0.5f;
constexpr float kCloseTime = 1.0f;

}  // namespace

// Rounds and magazines change only when a timer fires, so a magazine reload dropped here costs
// nothing. Both sounds are stopped because either kind may be under way.
void GunScript::CancelReload() {
  CancelInvoke("Reload");
  CancelInvoke("ReloadFull");
  Reloading = false;
  StopSound(ReloadSound);
  StopSound(ReloadNoAmmoLeftSound);
}

void GunScript::CancelReloadAnimation() {
  CancelReload();
  if (Animator* an = anim.get()) an->CrossFadeInFixedTime("idle", 0.2f, 0);
}

void GunScript::ReloadInput() {
  // For the round-by-round kinds, magazines counts single rounds. IsSniperNormal takes the
  // magazine path.
  if (IsShotgun || IsSniper)
    RoundByRoundReload();
  else
    MagazineReloadInput();
}

void GunScript::MagazineReloadInput() {
  const Input* in = world().Get<Input>();
  if (!in) return;
  // Trigger runs earlier in the frame, so the click that fires the last round also starts the
  // reload. If that round goes while the button is held, a new click or R is needed.
  const bool asked = in->GetKeyDown(KeyCode::R) || (in->GetButtonDown(Button::Fire1) && currentammo == 0.0f);
  if (!asked || Reloading || magazines <= 0 || (player && player->noGunAction)) return;
  Aiming = false;
  Reloading = true;
  Animator* an = anim.get();
  // Rounds in the old magazine are lost: with 12 of 30 left the gun ends at 31, from empty at 30.
  if (currentammo > 0.0f) {
    CancelInvoke("Reload");
    Invoke("Reload", ReloadDuration);
    if (an) an->CrossFade("reload", 0.1f, 0);
    PlaySound(ReloadSound);
  } else {
    CancelInvoke("ReloadFull");
    Invoke("ReloadFull", ReloadFullDuration);
    if (an) an->CrossFade("reloadfull", 0.1f, 0);
    PlaySound(ReloadNoAmmoLeftSound);
  }
  if (player)
    if (PlayerGFX* avatar = player->playerGFX.get()) avatar->Reload();
}

void GunScript::Reload() {
  Reloading = false;
  magazines -= 1;
  currentammo = MagazineSize + 1.0f;  // the round in the chamber stays
}

void GunScript::ReloadFull() {
  Reloading = false;
  magazines -= 1;
  currentammo = MagazineSize;
}

void GunScript::RoundByRoundReload() {
  const Input* in = world().Get<Input>();
  Animator* an = anim.get();
  // Begin.
  if (in && in->GetKeyDown(KeyCode::R) && !Reloading && magazines > 0 && currentammo < MagazineSize) {
    reloadBullet = false;
    Aiming = false;
    Reloading = true;
    if (Player* p = player.get()) p->lean_left = p->lean_right = false;
    if (an) an->CrossFade("reloadfull", 0.1f, 0);
    // The cross-fade above already starts the animation for the first round; only later rounds
    // restart it.
    reload_first = false;
  }
  // Insert one round; the next waits until this one is in.
  if (currentammo < MagazineSize && Reloading && magazines > 0 && !reloadBullet) {
    // This block is reached each frame, so the flag keeps a single insert timer pending until
    // ShotgunReload clears it.
    reloadBullet = true;
    if (reload_first && an) an->Play("reloadfull", 0, 0.0f);
    reload_first = true;
    PlaySound(ReloadNoAmmoLeftSound);
    Invoke("ShotgunReload", kRoundInsertTime);
  }
  // Finish: full, or out of spare rounds.
  if (Reloading && (currentammo >= MagazineSize || magazines < 1) && !AnimatorIn({"reload"})) {
    // The state check keeps this from starting over each frame, so "reload" has to last at least
    // kCloseTime.
    PlaySound(ReloadSound);
    Play("reload");
    Invoke("ShotgunReloadFinish", kCloseTime);
  }
}

void GunScript::ShotgunReload() {
  reloadBullet = false;
  magazines -= 1;
  currentammo += 1.0f;
}

void GunScript::ShotgunReloadFinish() { Reloading = false; }

}  // namespace stackup
