/*
 * Keeps a list of the objects inside a trigger and an occupied flag derived from it. Trigger
 * callbacks feed the tag filter, which lists an object through AddObject; leaving, or failing a
 * validation, takes it out through RemoveAt. Those two change Object and count together, and the
 * rest of the code relies on count matching the list's size. FixedUpdate then rewrites Obstruction
 * from count at each physics step.
 */
#include "game/shared/DetectObstruction.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/shared/DeathState.h"
#include "game/shared/PlayerMarker.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& DetectObstruction::Methods() const {
  static const MethodTable table{
      Method<&DetectObstruction::UpdateObjects>("UpdateObjects"),
      Method<&DetectObstruction::NoObstruction>("NoObstruction"),
  };
  return table;
}

// Object, count, PV and the Detect flags are not copied and start at their defaults. initialised_
// is false again too, so the copy's first OnEnable derives the flags from its own tag.
DetectObstruction::DetectObstruction(const DetectObstruction& other)
    : Behaviour(other),
      ObjectTagName(other.ObjectTagName),
      ObjectTagNames(other.ObjectTagNames),
      CheckPV(other.CheckPV),
      detectObjectsUpdate(other.detectObjectsUpdate),
      detectObjectsUpdateSlow(other.detectObjectsUpdateSlow) {}

void DetectObstruction::OnEnable() {
  if (!initialised_) {
    initialised_ = true;
    // Volumes whose objects change tag, die or vanish without leaving must notice at once.
    const bool playerWallProbe = ObjectTagName == "Wall" && gameObject().GetComponentInParent<PlayerMarker>();
    if (playerWallProbe || ObjectTagName == "Player" || ObjectTagName == "enemy" || ObjectTagName == "LampTrap" ||
        ObjectTagName == "Minicam")
      detectObjectsUpdate = true;
    // Derived once: a later change of ObjectTagName alters the entry filter but not these
    // validation modes.
    DetectEnemy = ObjectTagName == "enemy";
    DetectPlayer = ObjectTagName == "Player";
    DetectDownedPlayer = ObjectTagName == "DownedPlayer";
  }
  // Pending calls end with each disable, so the slow purge is scheduled at every enable.
  if (detectObjectsUpdateSlow) InvokeRepeating("UpdateObjects", 1.0f, 1.0f);
}

void DetectObstruction::AddObject(GameObject& g) {
  const bool listed = std::any_of(Object.begin(), Object.end(), [&](const Ref<GameObject>& o) { return o == &g; });
  if (listed) return;
  Object.emplace_back(&g);
  count += 1;
  Obstruction = true;
}

void DetectObstruction::RemoveObject(GameObject& g) {
  for (std::size_t i = 0; i < Object.size(); ++i) {
    if (Object[i] == &g) {
      RemoveAt(i);
      return;
    }
  }
}

// The flag falls in the same call that removes the last entry, so readers need not wait for the
// next physics step.
void DetectObstruction::RemoveAt(std::size_t i) {
  count -= 1;
  if (count < 1) Obstruction = false;
  Object.erase(Object.begin() + static_cast<std::ptrdiff_t>(i));
}

void DetectObstruction::UpdateObjects() {
  if (count < 1) {
    Obstruction = false;
    return;
  }
  Obstruction = true;
  // Runs backwards because RemoveAt shifts later entries down. Dropping entry 1 of 3 moves entry 2
  // into its place, already checked, and the loop goes on to 0.
  for (std::size_t i = Object.size(); i-- > 0;) {
    const GameObject* g = Object[i].get();
    if (!g || g->destroyRequested()) RemoveAt(i);
  }
}

void DetectObstruction::NoObstruction() { Obstruction = false; }

// Stricter than UpdateObjects: an object that is merely switched off goes too, and then, depending
// on the mode, one that changed its tag or died.
bool DetectObstruction::Invalid(std::size_t i) const {
  const GameObject* g = Object[i].get();
  if (!g || g->destroyRequested() || !g->activeInHierarchy()) return true;
  if (DetectPlayer && !g->CompareTag("Player")) return true;
  if (DetectEnemy) {
    // Only hostiles carry one; an object without it is not dead.
    const DeathState* health = g->GetComponent<DeathState>();
    if (health && health->Dead) return true;
  }
  if (DetectDownedPlayer && !g->CompareTag("DownedPlayer")) return true;
  return false;
}

void DetectObstruction::FixedUpdate() {
  if (count < 1) {
    Obstruction = false;
    return;
  }
  Obstruction = true;
  if (!detectObjectsUpdate) return;
  for (std::size_t i = Object.size(); i-- > 0;)
    if (Invalid(i)) RemoveAt(i);
}

void DetectObstruction::ColliderEntered(GameObject& g) {
  if (!ObjectTagName.empty() && ObjectTagNames.empty() && g.CompareTag(ObjectTagName)) AddObject(g);
  if (!ObjectTagNames.empty()) {
    if (g.CompareTag(ObjectTagName)) AddObject(g);
    for (const std::string& tag : ObjectTagNames) {
      if (g.CompareTag(tag)) {
        AddObject(g);
        break;
      }
    }
  }
  // Without a main tag the filter is open, whatever ObjectTagNames holds. AddObject ignores
  // duplicates, so passing more than one of these tests still lists g once.
  if (ObjectTagName.empty()) AddObject(g);
  // Outside the tag filter: a refused object still sets PV, and one without a view leaves the
  // previous PV in place.
  if (CheckPV) {
    if (net::NetworkView* view = g.GetComponent<net::NetworkView>()) PV = view;
  }
}

void DetectObstruction::ColliderLeft(GameObject& g) { RemoveObject(g); }

void DetectObstruction::OnTriggerEnter(Collider& other) {
  if (other.isTrigger()) return;
  ColliderEntered(other.gameObject());
}

void DetectObstruction::OnTriggerExit(Collider& other) { ColliderLeft(other.gameObject()); }

}  // namespace stackup
