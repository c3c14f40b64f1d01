#pragma once
// The scene's pool of short-lived effect objects (gun sounds, muzzle flashes, impacts,
// tracers), in numbered channels built once when the pool is created. Nothing of a shot is
// created per shot: callers take a pooled copy, place and activate it, and hand it back.
// The channels are the World's: one pool per mission scene, reached through the class-wide
// calls below.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;
class Transform;
class World;

// One channel's recipe: a template path and how many copies to build.
struct ObjectsPool {
  std::string obj;
  int numberObjects = 100;
};

class SimplePool : public Behaviour<SimplePool> {
 public:
  // Builds every channel: `numberObjects` inactive copies of `obj` under this object.
  void Awake() override;
  void OnDestroy() override;

  // The first copy of `channel`, in creation order, that is not active itself; still
  // inactive (the caller places and activates it). When every copy is in use, or there is
  // no such channel, "Objects in the pool are over!" on the console and nullptr.
  static GameObject* GiveObj(World& world, int channel);
  // Back into the pool: deactivated, and under the pool again if it was moved elsewhere.
  static void Takeobj(GameObject& object);
  // A short-lived effect with no channel (blood): a copy of template `path` made here before
  // and since handed back with Takeobj, or a new one kept under the pool (at the root when
  // there is none), then placed and active. Copies are made as many as are ever out at once.
  // Nullptr when the path is not registered.
  static GameObject* Reuse(World& world, std::string_view path, const Vec3& position, const Quat& rotation);

  std::vector<ObjectsPool> ObjectsList;  // editor list; channel k is entry k

  // The class-wide state: the live pool's transform and channels.
  struct Channels {
    Ref<SimplePool> pool;
    Transform* poolTransform = nullptr;
    std::size_t count = 0;
    std::vector<std::vector<Ref<GameObject>>> objects;
    // The copies Reuse made, by template path (a shot makes one kind).
    std::vector<std::pair<std::string, std::vector<Ref<GameObject>>>> reused;
  };
};

}  // namespace stackup
