/*
 * Revives the first object its detection volume reports, once, and has its owning peer remove it
 * from the network after two seconds. The physics step does the reviving and HasRevived ends it,
 * while removal runs on its own timer whether or not anyone was revived.
 */
#include "game/player/ReviveCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ai/AllyAI.h"
#include "game/player/Player.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& ReviveCollider::Methods() const {
  static const MethodTable table{
      Method<&ReviveCollider::DestroyNow>("DestroyNow"),
  };
  return table;
}

void ReviveCollider::Start() {
  if (!view) view = gameObject().GetComponent<net::NetworkView>();
  Invoke("DestroyNow", 2.0f);
}

void ReviveCollider::DestroyNow() {
  net::NetworkView* v = view.get();
  // Peers that do not own the view leave the removal to the one that does.
  if (!v || !v->isMine()) return;
  if (auto* client = world().Get<net::NetworkClient>()) client->Destroy(gameObject());
}

void ReviveCollider::FixedUpdate() {
  if (HasRevived || !PlayerDetect || !PlayerDetect->Obstruction || PlayerDetect->Object.empty()) return;
  // Only the front entry is considered; objects behind it wait.
  GameObject* first = PlayerDetect->Object.front().get();
  if (!first) return;
  if (!player) player = first->GetComponent<Player>();
  if (Player* p = player.get(); p && p->Downed) {
    p->Revive();
    HasRevived = true;
  }
  if (!ally) ally = first->GetComponent<AllyAI>();
  if (AllyAI* a = ally.get()) {
    a->Revive();
    HasRevived = true;
  }
}

}  // namespace stackup
