/*
 * Sets up the particle systems of the game's effects in code. The flash, impact and blood effects
 * start from OneShot, which fixes burst, cap and lifetime, and then add their own motion, size and
 * colour. The adrenaline effect loops instead and sets its system up directly.
 */
#include "game/shared/EffectParticles.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace stackup {

namespace {

// A one-shot burst: everything leaves at once when the object is switched on.
ParticleSystem& OneShot(GameObject& o, int count, float lifetime) {
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  p.loop = false;
  p.duration = 0.01f;
  // No steady emission, so the burst is the only source of particles, and the cap set below equals
  // the burst so that it fits whole.
  p.emissionRate = 0.0f;
  p.burstCount = count;
  p.maxParticles = count;
  p.startLifetime = lifetime;
  return p;
}

}  // namespace

ParticleSystem& AddMuzzleFlashParticles(GameObject& flash) {
  // At the start speed of 3, a life of 0.05 s carries a particle 0.15 units, which keeps the flash
  // close to the muzzle.
  ParticleSystem& p = OneShot(flash, 10, 0.05f);
  p.blend = ParticleBlend::Additive;
  p.startSpeed = 3.0f;
  p.speedVariation = 0.9f;  // some stay at the muzzle as the core of the flash
  p.spreadAngle = 14.0f;
  p.startSize = 0.13f;
  p.endSize = 0.04f;
  p.startColor = {1.0f, 0.86f, 0.5f, 0.8f};
  p.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
  return p;
}

void AddImpactParticles(GameObject& impact) {
  ParticleSystem& sparks = OneShot(impact, 12, 0.28f);
  sparks.blend = ParticleBlend::Additive;
  sparks.startSpeed = 4.0f;
  sparks.speedVariation = 0.6f;
  sparks.spreadAngle = 55.0f;
  sparks.gravityModifier = 1.0f;
  sparks.startSize = 0.035f;
  sparks.endSize = 0.015f;
  sparks.startColor = {1.0f, 0.9f, 0.6f, 1.0f};
  sparks.endColor = {1.0f, 0.4f, 0.1f, 0.0f};

  // The dust has its own child object because it needs a different lifetime, drag and blend from
  // the sparks. It lasts 0.9 s against their 0.28 s, so the impact object has to stay active that
  // long for the puff to fade out.
  GameObject& dust = impact.world().CreateObject("Dust", &impact.transform());
  ParticleSystem& puff = OneShot(dust, 8, 0.9f);
  puff.startSpeed = 0.7f;
  puff.speedVariation = 0.5f;
  puff.spreadAngle = 70.0f;
  puff.startRadius = 0.03f;
  puff.gravityModifier = 0.05f;
  puff.drag = 2.0f;
  puff.startSize = 0.08f;
  // Grows to over four times its size while its alpha falls to 0, so the puff thins out instead of
  // vanishing.
  puff.endSize = 0.35f;
  puff.startColor = {0.62f, 0.58f, 0.52f, 0.7f};
  puff.endColor = {0.55f, 0.52f, 0.48f, 0.0f};
}

void AddBloodParticles(GameObject& blood) {
  ParticleSystem& p = OneShot(blood, 16, 0.6f);
  p.startSpeed = 1.6f;
  p.speedVariation = 0.6f;
  p.spreadAngle = 40.0f;
  p.startRadius = 0.03f;
  p.gravityModifier = 0.4f;
  p.drag = 1.5f;
  p.startSize = 0.06f;
  p.endSize = 0.24f;
  p.startColor = {0.6f, 0.03f, 0.03f, 0.9f};
  p.endColor = {0.35f, 0.0f, 0.0f, 0.0f};
}

void AddAdrenalineParticles(GameObject& adrenaline) {
  ParticleSystem& p = adrenaline.AddComponent<ParticleSystem>();
  p.duration = 1.0f;
  p.loop = true;
  p.emissionRate = 24.0f;
  // 24 a second living 1.2 s makes about 29 alive at once, just under this cap; raising the rate
  // or the lifetime means raising it too.
  p.maxParticles = 32;
  p.startLifetime = 1.2f;
  p.startSpeed = 0.3f;
  p.spreadAngle = 180.0f;
  p.startRadius = 0.45f;
  p.gravityModifier = -0.08f;  // they rise
  p.startSize = 0.05f;
  p.endSize = 0.02f;
  p.blend = ParticleBlend::Additive;
  p.startColor = {0.45f, 1.0f, 0.55f, 0.9f};
  p.endColor = {0.2f, 0.9f, 0.4f, 0.0f};
}

}  // namespace stackup
