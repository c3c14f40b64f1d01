/*
 * Turns its object towards the main camera every frame, mirrored in x.
 */
#include "game/equipment/LookAtCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace stackup {

void LookAtCamera::Start() { transform().SetLocalScale({-1.0f, 1.0f, 1.0f}); }

void LookAtCamera::Update() {
  // Searches again only when the kept camera is gone or inactive; if none is found, the object
  // keeps its rotation.
  if (!camera_ || !camera_->gameObject().activeInHierarchy()) {
    camera_ = nullptr;
    if (GameObject* o = world().FindWithTag("MainCamera")) camera_ = o->GetComponent<Camera>();
  }
  if (Camera* c = camera_.get()) transform().LookAt(c->transform().position());
}

}  // namespace stackup
