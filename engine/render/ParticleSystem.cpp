#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace stackup {

void ParticleSystem::OnEnable() {
  if (RenderSystem* r = world().Get<RenderSystem>()) r->AddParticles(*this);
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  StopSelf(true);
  if (RenderSystem* r = world().Get<RenderSystem>()) r->RemoveParticles(*this);
}

void ParticleSystem::Play() {
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>()) p->PlaySelf();
}

void ParticleSystem::Stop(bool clear) {
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) p->StopSelf(clear);
}

void ParticleSystem::PlaySelf() {
  if (emitting_) return;
  emitting_ = true;
  time_ = 0.0f;
  toEmit_ = 0.0f;
  Emit(burstCount);
}

void ParticleSystem::StopSelf(bool clear) {
  emitting_ = false;
  time_ = 0.0f;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  const int room = std::max(0, maxParticles - particleCount());
  particles_.insert(particles_.end(), static_cast<std::size_t>(std::clamp(count, 0, room)), startLifetime);
}

void ParticleSystem::Advance(float dt) {
  float left = std::max(0.0f, dt) * std::max(0.0f, simulationSpeed);
  for (float& p : particles_) p -= left;
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](float p) { return p <= 0.0f; }),
                   particles_.end());
  // Emission, cycle by cycle, so a long step still restarts a looping cycle with its burst.
  while (emitting_ && left > 0.0f) {
    const float step = std::min(left, std::max(0.0f, duration - time_));
    toEmit_ += step * std::max(0.0f, emissionRate);
    const int born = static_cast<int>(std::floor(toEmit_));
    toEmit_ -= static_cast<float>(born);
    Emit(born);
    time_ += step;
    left -= step;
    if (time_ < duration) break;
    if (!loop) {
      emitting_ = false;
      break;
    }
    time_ = 0.0f;
    Emit(burstCount);
    if (duration <= 0.0f) break;
  }
}

}  // namespace stackup
