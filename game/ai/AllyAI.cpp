/*
 * Keeps health and one shared down flag: a flash or health falling to 0 sets it, and Revive clears
 * it.
 */
#include "game/ai/AllyAI.h"

#include "engine/core/GameObject.h"

namespace stackup {

void AllyAI::Teleport(Vec3 point) { transform().SetPosition(point); }

void AllyAI::Revive() { IsDownedOrFlashed = false; }

void AllyAI::GetFlashed(float time) { IsDownedOrFlashed = true; }

void AllyAI::TakeDamage(int damage, Vec3 from) {
  AllyHealth -= damage;
  if (AllyHealth <= 0) IsDownedOrFlashed = true;
}

}  // namespace stackup
