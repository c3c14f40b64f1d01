/*
 * Prepares a loaded map for the mission. Awake turns both lights off and registers with the
 * mission controller, whose DetectMap reads the lists held here to derive the objective counts. On
 * the host the controller later calls SetupObjects to thin traps, hostiles and bags, so
 * registration has to come first. Update waits for the controller's gameStart and then applies
 * ambience, light and fog a single time.
 */
#include "game/mission/LevelHolder.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/mission/Manager.h"
#include "game/mission/NetViewDestroy.h"
#include "game/shared/AudioManager.h"

namespace stackup {

const MethodTable& LevelHolder::Methods() const {
  static const MethodTable table{
      Method<&LevelHolder::SetupObjects>("SetupObjects"),
      Method<&LevelHolder::NightVisionOn>("NightVisionOn"),
  };
  return table;
}

int LevelHolder::RemovalCount(float share, std::size_t size) {
  const float n = std::trunc(share * static_cast<float>(size));
  // Written as a negated test so that NaN also ends up at 0. A share of 0.5 of 7 entries is 3.5
  // and gives 3; 2.0 of 5 is 10 and is capped at 5.
  if (!(n > 0.0f)) return 0;
  return n >= static_cast<float>(size) ? static_cast<int>(size) : static_cast<int>(n);
}

void LevelHolder::Awake() {
  if (GameObject* l = MorningLight.get()) l->SetActive(false);
  if (GameObject* l = NightLight.get()) l->SetActive(false);
  // The map's own sounds first: the mission scene's table outlives the map and is older, so
  // a search by type would find that one and play the wrong ambience.
  audioManager_ = gameObject().GetComponent<AudioManager>();
  if (!audioManager_) audioManager_ = world().FindObjectOfType<AudioManager>();
  for (Manager* m : world().FindObjectsOfType<Manager>())
    if (!m->Menu) manager = m;
  if (Manager* m = manager.get()) {
    // Set before DetectMap, which returns at once while levelholder is empty.
    m->levelholder = this;
    m->DetectMap();
  } else {
    world().log().Warn("LevelHolder '" + gameObject().name() + "': no mission controller to register with");
  }
}

void LevelHolder::SetupObjects() {
  // Every count comes from the full lists, before anything is removed.
  const int nTraps = RemovalCount(TrapsDivision, Traps.size());
  const int nEnemies = RemovalCount(EnemyDivision, Enemies.size());
  const int nBags = RemovalCount(BagsDivision, Bags.size());
  Random& random = world().random();
  auto thin = [&](std::vector<Ref<NetViewDestroy>>& list, int count, bool deactivate) {
    for (int k = 0; k < count && !list.empty(); ++k) {
      // The range shrinks with the list, so no entry is drawn twice.
      const auto i = static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())));
      if (NetViewDestroy* d = list[i].get()) {
        if (deactivate) d->Deactivate();
        else d->DestroyObjectNow();
      }
      // Erased even when the reference is empty, so a dead entry still uses up one of the draws.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  };
  thin(Traps, nTraps, true);
  thin(Enemies, nEnemies, false);
  thin(Bags, nBags, false);
}

void LevelHolder::NightVisionOn() {
  if (GameObject* l = MorningLight.get()) l->SetActive(true);
  if (GameObject* l = NightLight.get()) l->SetActive(false);
}

void LevelHolder::PlayAmbience() {
  AudioManager* audio = audioManager_.get();
  if (!audio) return;
  const std::string& name = gameObject().name();
  const bool night = manager && manager->nightmode == 1;
  if (name == "Plane") audio->Play("AmbiencePlane");
  else if (name == "Ship") audio->Play("AmbienceShip");
  else if (!night) audio->Play("Ambience");
}

void LevelHolder::Update() {
  Manager* m = manager.get();
  // Started makes this a one-time setup; a map that loads early simply waits here.
  if (!m || !m->gameStart || Started) return;
  PlayAmbience();
  Started = true;
  RenderSystem* render = world().Get<RenderSystem>();
  if (m->nightmode == 1) {
    if (GameObject* l = NightLight.get()) l->SetActive(true);
    if (render) render->renderSettings().skybox = m->NightMaterial;
  } else if (GameObject* l = MorningLight.get()) {
    l->SetActive(true);
  }
  // Comes after the skybox choice above, so at night the fog takes the night material's colour.
  if (render && render->renderSettings().skybox)
    render->renderSettings().fogColor = render->renderSettings().skybox->GetColor("_Color2");
}

}  // namespace stackup
