#pragma once
// The detection volume: a trigger that keeps the objects inside it, filtered by tag. Used by
// the start zone, the player's ground, stair, vault, rope, close-range and revive probes,
// pick-ups, traps and map events; readers use `Obstruction` and `Object`.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
namespace net {
class NetworkView;
}

class DetectObstruction : public Behaviour<DetectObstruction> {
 public:
  DetectObstruction() = default;
  // A copy (template instance) keeps the settings and starts empty.
  DetectObstruction(const DetectObstruction& other);

  // --- settings (template values) ----------------------------------------------------------
  // Tag of the objects to collect; empty collects every non-trigger collider's object.
  std::string ObjectTagName;
  // Further accepted tags.
  std::vector<std::string> ObjectTagNames;
  // Keep the network view of the last collider that entered in `PV`.
  bool CheckPV = false;
  // Validate the list every physics step (forced on for players, hostiles, lamp traps,
  // mini-cams and a player's wall probes).
  bool detectObjectsUpdate = false;
  // Purge destroyed entries every second.
  bool detectObjectsUpdateSlow = false;

  // --- state ----------------------------------------------------------------------------------
  // At least one object is inside.
  bool Obstruction = false;
  // The objects inside, in order of entry; a destroyed one reads as null until a validation
  // step drops it.
  std::vector<Ref<GameObject>> Object;
  float count = 0;
  Ref<net::NetworkView> PV;
  // Derived from ObjectTagName when first enabled.
  bool DetectEnemy = false;
  bool DetectPlayer = false;
  bool DetectDownedPlayer = false;

  // --- operations -----------------------------------------------------------------------------
  // List g once; the volume is occupied.
  void AddObject(GameObject& g);
  // Drop g if listed; the volume empties when nothing is left.
  void RemoveObject(GameObject& g);
  // Occupied flag from the count; destroyed entries dropped.
  void UpdateObjects();
  // Clear the occupied flag (until the next physics step sets it from the count).
  void NoObstruction();

  // What a non-trigger collider of `g` entering does: the tag filter, then the view check.
  void ColliderEntered(GameObject& g);
  // What a collider of `g` leaving does.
  void ColliderLeft(GameObject& g);

  const MethodTable& Methods() const override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  // Whether entry i must go at this step's validation.
  bool Invalid(std::size_t i) const;
  void RemoveAt(std::size_t i);

  bool initialised_ = false;
};

}  // namespace stackup
