#pragma once
// The intro rig of the mission root. The controller raises one request flag (or calls one
// start) per map when the mission starts; the rig shows itself for the intro.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class Manager;

class IntroCutscene : public Behaviour<IntroCutscene> {
 public:
  const MethodTable& Methods() const override;
  void Awake() override;
  void Update() override;

  // Clinic intro (map 6).
  void StartClinicCutscene();
  // Restaurant intro (map 7).
  void StartRestoCutscene();

  bool Play = false;  // helicopter intro, maps 0 to 2
  bool PlayPlaneCutscene = false;
  bool PlayShipCutscene = false;
  bool PlayCrashCutscene = false;
  Ref<GameObject> IntroCutsceneObject;  // the rig, hidden until an intro plays
  Ref<Manager> manager;

 private:
  void ShowRig();
};

}  // namespace stackup
