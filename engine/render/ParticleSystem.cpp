#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace stackup {

namespace {

constexpr float kGravity = 9.81f;
// Ages are summed frame by frame in floats: a particle whose age is within this of its
// lifetime has reached it, so a 0.5 s particle stepped at 60 Hz dies on frame 30, not 31.
constexpr float kAgeTolerance = 1e-4f;

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSystem::OnEnable() {
  if (RenderSystem* r = world().Get<RenderSystem>()) r->AddParticles(*this);
  if (seededFor_ != this) {
    // Systems enabled in the same order get the same sources on every run.
    const std::uint64_t place = systemIndex_ == static_cast<std::size_t>(-1) ? 0 : systemIndex_ + 1;
    random_.Seed(seed * 0x9E3779B97F4A7C15ull ^ (place + 1) * 0xBF58476D1CE4E5B9ull);
    seededFor_ = this;
  }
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
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  emissions_.clear();
  unborn_ = 0;
}

Particle ParticleSystem::Born(const Emission& e, float oneMinusCos, float variation) const {
  Particle p;
  // A direction within the cone about +z, even over the cap's area.
  const float cosTheta = 1.0f - random_.Value() * oneMinusCos;
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = random_.Value() * 2.0f * mathf::kPi;
  const Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
  const float speed = e.speed * (1.0f + variation * (2.0f * random_.Value() - 1.0f));
  p.velocity = e.rotation * local * speed;
  p.position = e.origin;
  if (e.radius > 0.0f) p.position += random_.InsideUnitSphere() * e.radius;
  p.size = e.size;
  p.color = e.color;
  p.age = 0.0f;
  p.lifetime = e.lifetime;
  return p;
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  if (const RenderSystem* r = world().Get<RenderSystem>(); r && !r->particlesDrawn()) return;  // nobody would see them
  const std::size_t capacity = static_cast<std::size_t>(std::max(0, maxParticles));
  const std::size_t alive = particles_.size() + unborn_;
  const std::size_t room = capacity > alive ? capacity - alive : 0;
  const std::size_t born = std::min(room, static_cast<std::size_t>(count));
  if (born > 0) {
    const Transform& t = transform();
    emissions_.push_back({static_cast<int>(born), t.rotation(), t.position(), startSpeed, speedVariation, spreadAngle,
                          startRadius, startSize, startLifetime, startColor});
    unborn_ += born;
  }
  const std::size_t lost = static_cast<std::size_t>(count) - born;
  if (lost == 0) return;
  dropped_ += lost;
  if (!toldFull_) {
    toldFull_ = true;
    world().log().Warn("Particles of \"" + gameObject().name() + "\": all " + std::to_string(capacity) +
                       " in use; new ones are dropped");
  }
}

void ParticleSystem::BringForth() const {
  const std::size_t capacity = static_cast<std::size_t>(std::max(0, maxParticles));
  // The store is reserved once (again only if the capacity was raised), never per frame.
  if (particles_.capacity() < capacity) particles_.reserve(capacity);
  for (const Emission& e : emissions_) {
    // What every particle of an emission shares, worked out once.
    const float oneMinusCos = 1.0f - std::cos(std::clamp(e.spread, 0.0f, 180.0f) * mathf::kDeg2Rad);
    const float variation = std::clamp(e.variation, 0.0f, 1.0f);
    for (int i = 0; i < e.count; ++i) particles_.push_back(Born(e, oneMinusCos, variation));
  }
  emissions_.clear();
  unborn_ = 0;
}

void ParticleSystem::Move(float dt) {
  if (unborn_ > 0) BringForth();
  const float fall = kGravity * gravityModifier * dt;
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age + kAgeTolerance >= p.lifetime) {
      p = particles_.back();  // order does not matter: swap the last one in
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= fall;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    const float life = p.age / p.lifetime;
    p.size = startSize + (endSize - startSize) * life;
    p.color = Mix(startColor, endColor, life);
    ++i;
  }
}

void ParticleSystem::Advance(float dt) {
  float left = std::max(0.0f, dt) * std::max(0.0f, simulationSpeed);
  Move(left);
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
