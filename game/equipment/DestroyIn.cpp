#include "game/equipment/DestroyIn.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/shared/SimplePool.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& DestroyIn::Methods() const {
  static const MethodTable table{Method<&DestroyIn::DestroyNow>("DestroyNow")};
  return table;
}

void DestroyIn::OnEnable() {
  // A pooled effect wakes many times a second with the same components: they are looked up
  // again only when its object's components changed.
  if (const std::uint64_t stamp = gameObject().componentsStamp(); stamp != lookedUp_) {
    pv = gameObject().GetComponent<net::NetworkView>();
    sound = gameObject().GetComponent<AudioSource>();
    lookedUp_ = stamp;
  }
  if (AudioSource* s = sound.get()) {
    // A pooled object comes back with the reach its last life shrank to nothing; it starts
    // every life from the reach it first had.
    if (!recorded_)
      x = s->maxDistance;
    else
      s->maxDistance = x;
    recorded_ = true;
  }
  Invoke("DestroyNow", Timer);
}

void DestroyIn::Update() {
  AudioSource* s = sound.get();
  if (!s || Timer <= 0.0f) return;
  s->maxDistance -= world().time().deltaTime() * x / Timer;
  if (s->maxDistance < 0.0f) s->maxDistance = 0.0f;
}

void DestroyIn::DestroyNow() {
  net::NetworkView* view = pv.get();
  if (!view) {
    if (DeactivateInstead)
      SimplePool::Takeobj(gameObject());
    else
      world().Destroy(gameObject());
    return;
  }
  // Only the owner removes a networked object; its destroy takes every peer's copy.
  if (!view->isMine()) return;
  if (net::NetworkClient* net = world().Get<net::NetworkClient>()) net->Destroy(gameObject());
}

}  // namespace stackup
