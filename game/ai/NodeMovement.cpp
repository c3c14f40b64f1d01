/*
 * Builds the patrol graph by casting a sphere from a node towards each neighbour found on the node
 * layer and keeping those it reaches. The build runs at most once per node, and links are
 * appended, so entries already in the list survive.
 */
#include "game/ai/NodeMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

namespace stackup {

const MethodTable& NodeMovement::Methods() const {
  static const MethodTable table{Method<&NodeMovement::Finish>("Finish")};
  return table;
}

void NodeMovement::Awake() {
  // The marker is for placing nodes by eye, never for players.
  if (Renderer* marker = gameObject().GetComponentInChildren<Renderer>(true)) marker->SetEnabled(false);
}

void NodeMovement::Start() { BuildLinks(); }

void NodeMovement::BuildLinks() {
  if (linked_ || HasPath) return;
  // Set before the early returns below, so a call made without physics or the node layer still
  // uses up the one build.
  linked_ = true;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  const int nodeLayer = world().layers().NameToLayer("NodeMovement");
  if (!physics || nodeLayer < 0) return;
  const Vec3 here = transform().position();
  for (Collider* c : physics->OverlapSphere(here, kLinkRadius, 1u << nodeLayer)) {
    NodeMovement* other = c->gameObject().GetComponentInParent<NodeMovement>();
    if (!other || other == this) continue;
    if (std::any_of(excludeNodes.begin(), excludeNodes.end(), [&](const Ref<NodeMovement>& n) { return n.get() == other; }))
      continue;
    const Vec3 to = other->transform().position() - here;
    const float distance = to.Magnitude();
    if (distance < 1e-4f) continue;
    // The cast takes `to` directly and does not depend on this turn; the node ends up facing the
    // last neighbour tried, linked or not.
    transform().SetForward(to);
    if (!physics->SphereCast(here, kLinkSphere, to, distance, layer)) nodesCanGoTo.push_back(other);
  }
}

void NodeMovement::Finish() { gameObject().SetActive(false); }

}  // namespace stackup
