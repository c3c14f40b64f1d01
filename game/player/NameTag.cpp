/*
 * Keeps a label turned toward the main camera, which FindCamera looks up by name through a
 * one-second timer.
 */
#include "game/player/NameTag.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"

namespace stackup {

const MethodTable& NameTag::Methods() const {
  static const MethodTable table{Method<&NameTag::FindCamera>("FindCamera")};
  return table;
}

void NameTag::Start() { Invoke("FindCamera", 1.0f); }

void NameTag::FindCamera() { player = world().FindWithTag("MainCamera"); }

void NameTag::Update() {
  GameObject* target = player.get();
  if (!target) return;
  const Vec3 to = target->transform().position() - transform().position();
  // A target closer than 0.0001 units gives no usable direction, so the label keeps its rotation.
  if (to.SqrMagnitude() < 1e-8f) return;
  transform().SetRotation(Quat::LookRotation(to));
}

}  // namespace stackup
