#pragma once
// The scene's pool of short-lived effect objects (gun sounds, muzzle flashes, impacts,
// tracers), in numbered channels built once when the pool is created. Nothing of a shot is
// created per shot: callers take a pooled copy, place and activate it, and hand it back.
// The channels are the World's: one pool per mission scene, reached through the class-wide
// calls below.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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

  std::vector<ObjectsPool> ObjectsList;  // editor list; channel k is entry k

  // The class-wide state: the live pool's transform and channels.
  struct Channels {
    Ref<SimplePool> pool;
    Transform* poolTransform = nullptr;
    std::size_t count = 0;
    std::vector<std::vector<Ref<GameObject>>> objects;
  };
};

}  // namespace stackup
