#pragma once
// One per map scene: the candidate hostiles, intel bags and traps with the shares the host
// removes at the start, the player spawn points, and the map's day and night lighting. Its
// object's name is the map's display name.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class AudioManager;
class GameObject;
class Manager;
class NetViewDestroy;

class LevelHolder : public Behaviour<LevelHolder> {
 public:
  const MethodTable& Methods() const override;
  // Lights off; register with the mission controller, which derives the objective targets.
  void Awake() override;
  // Once the mission has started: ambience, the lighting of the time of day, fog to the sky.
  void Update() override;

  // Host, once at the start: remove the shares of Traps (deactivated), Enemies and Bags
  // (destroyed) on every peer, drawn uniformly at random.
  void SetupObjects();
  // Night vision: day lighting on, night lighting off.
  void NightVisionOn();

  // How many of `size` entries a removal share takes: trunc(share x size), kept within
  // 0..size so a negative share removes nothing and one above 1 removes everything.
  static int RemovalCount(float share, std::size_t size);

  int levelindex = 0;
  std::vector<Ref<GameObject>> spawns;
  std::vector<Ref<NetViewDestroy>> Traps;
  std::vector<Ref<NetViewDestroy>> Enemies;
  std::vector<Ref<NetViewDestroy>> Bags;
  float TrapsDivision = 2.0f;  // shares removed, not kept
  float EnemyDivision = 1.0f;
  float BagsDivision = 1.0f;
  Ref<GameObject> MorningLight;
  Ref<GameObject> NightLight;
  Ref<Manager> manager;
  bool Started = false;

 private:
  void PlayAmbience();
  Ref<AudioManager> audioManager_;
};

}  // namespace stackup
