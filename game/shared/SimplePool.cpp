/*
 * Keeps effect objects for reuse in state shared by the whole World, so the static calls need no
 * pool instance. Awake fills the numbered channels; GiveObj lends an inactive copy from one, while
 * Reuse keeps separate lists by template path and builds copies on demand. A copy counts as free
 * while its own active flag is off, so switching it off in Takeobj is what frees it.
 */
#include "game/shared/SimplePool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace stackup {

void SimplePool::Awake() {
  Channels& shared = world().Shared<Channels>();
  shared.pool = this;
  shared.poolTransform = &transform();
  shared.count = ObjectsList.size();
  shared.objects.assign(ObjectsList.size(), {});
  // Copies are switched off before the construction ends, so none of them wakes or plays.
  auto scope = world().Construct();
  for (std::size_t k = 0; k < ObjectsList.size(); ++k) {
    const ObjectsPool& recipe = ObjectsList[k];
    std::vector<Ref<GameObject>>& channel = shared.objects[k];
    // A negative count reserves nothing; cast straight to size_t it would become a huge number.
    channel.reserve(static_cast<std::size_t>(recipe.numberObjects > 0 ? recipe.numberObjects : 0));
    for (int i = 0; i < recipe.numberObjects; ++i) {
      GameObject* copy = world().Instantiate(recipe.obj, transform().position(), {}, &transform());
      if (!copy) break;  // an unknown template was logged once by the registry
      copy->SetActive(false);
      channel.push_back(copy);
    }
  }
}

void SimplePool::OnDestroy() {
  Channels& shared = world().Shared<Channels>();
  // While another pool is registered the state is left alone, so a newer pool's channels survive
  // the older one's end.
  if (shared.pool.get() == this || !shared.pool) shared = Channels{};
}

GameObject* SimplePool::Reuse(World& world, std::string_view path, const Vec3& position, const Quat& rotation) {
  Channels& shared = world.Shared<Channels>();
  auto kind = std::find_if(shared.reused.begin(), shared.reused.end(), [&](const auto& k) { return k.first == path; });
  if (kind == shared.reused.end()) kind = shared.reused.insert(shared.reused.end(), {std::string(path), {}});
  std::vector<Ref<GameObject>>& copies = kind->second;
  // Copies that went with their scene leave the list.
  std::erase_if(copies, [](const Ref<GameObject>& ref) { return !ref; });
  for (const Ref<GameObject>& ref : copies)
    if (GameObject* o = ref.get(); !o->activeSelf()) {
      o->transform().SetPositionAndRotation(position, rotation);
      o->SetActive(true);
      return o;
    }
  GameObject* copy = world.Instantiate(path, position, rotation, shared.poolTransform);
  if (copy) copies.push_back(copy);
  return copy;
}

GameObject* SimplePool::GiveObj(World& world, int channel) {
  Channels& shared = world.Shared<Channels>();
  // The copy is not marked as taken: two calls without activating the first result return the same
  // object.
  if (channel >= 0 && static_cast<std::size_t>(channel) < shared.objects.size())
    for (const Ref<GameObject>& ref : shared.objects[static_cast<std::size_t>(channel)])
      if (GameObject* o = ref.get(); o && !o->activeSelf()) return o;
  world.log().Info("Objects in the pool are over!");
  return nullptr;
}

void SimplePool::Takeobj(GameObject& object) {
  if (object.activeSelf()) object.SetActive(false);
  // Null when no pool is registered; the object then keeps its present parent.
  Transform* home = object.world().Shared<Channels>().poolTransform;
  if (home && object.transform().parent() != home) object.transform().SetParent(home);
}

}  // namespace stackup
