/*
 * Shows the intro rig when an intro is asked for: Update polls the four request flags, while the
 * two start methods show the rig at once.
 */
#include "game/mission/IntroCutscene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/mission/Manager.h"

namespace stackup {

const MethodTable& IntroCutscene::Methods() const {
  static const MethodTable table{
      Method<&IntroCutscene::StartClinicCutscene>("StartClinicCutscene"),
      Method<&IntroCutscene::StartRestoCutscene>("StartRestoCutscene"),
  };
  return table;
}

void IntroCutscene::Awake() {
  manager = world().FindObjectOfType<Manager>(true);
  if (GameObject* rig = IntroCutsceneObject.get()) rig->SetActive(false);
}

void IntroCutscene::ShowRig() {
  if (GameObject* rig = IntroCutsceneObject.get()) rig->SetActive(true);
}

void IntroCutscene::Update() {
  // Each request is taken once; the animations that play the intros come with the rig's
  // animators.
  if (Play || PlayCrashCutscene || PlayPlaneCutscene || PlayShipCutscene) ShowRig();
  // Cleared in the same Update that read them; a flag left set would switch the rig back on each
  // frame, even after something else had hidden it.
  Play = PlayCrashCutscene = PlayPlaneCutscene = PlayShipCutscene = false;
}

void IntroCutscene::StartClinicCutscene() { ShowRig(); }

void IntroCutscene::StartRestoCutscene() { ShowRig(); }

}  // namespace stackup
