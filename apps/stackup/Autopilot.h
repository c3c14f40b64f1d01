#pragma once
// The headless run's player. It plays the local player only through the input layer, as a
// person with the touch controls does: the movement stick ("Horizontal"/"Vertical"), the look
// drag ("Mouse X"/"Mouse Y"), the fire button ("Fire1"), the reload key (R) and taps.
//
// - Staging: walks into the start zone, then lets go through the intro.
// - On the map: shoots a hostile it can see (aim with the look drag, hold "Fire1" once on
//   target, reload when the fight is over); otherwise walks the navigation mesh to the nearest
//   intel bag, then toward the nearest hostile left, then round the spawn points; taps a shut
//   door that stands in its way and steps aside from whatever else holds it up; steps round traps it sees; taps the extraction button when it
//   shows and nothing is left to do (or it has waited long enough, or is hurt). It fires in
//   bursts of 1.2 s (an empty gun reloads on a fresh press) and reloads with R after a fight
//   that took 2 s of trigger or more. Hit by
//   something it cannot see, it turns round to look for it.
// - Downed or after the end: lets go of everything.
// It reads the World only as the screen would show it (the HUD, what is in view) plus where
// the map's bags and hostiles stand, which a player learns from playing a map.
#include <vector>

#include "apps/stackup/Interaction.h"
#include "apps/stackup/NavSteering.h"
#include "apps/stackup/Targeting.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class Manager;
class Player;
class ScriptedInputSource;
class World;

class Autopilot {
 public:
  explicit Autopilot(ScriptedInputSource& keys) : keys_(keys) {}

  // Set the controls for the next frame from the World as the last frame left it.
  void BeforeFrame(World& world);

 private:
  void Staging(const Manager& m, const Player& p);
  void Play(World& world, const Manager& m, Player& p, double now);
  bool Fight(World& world, const Manager& m, Player& p, double now);
  void Walk(World& world, const Manager& m, Player& p, double now);
  GameObject* ChooseGoal(const Manager& m, const Player& p, double now);
  bool ShouldExtract(const Manager& m, const Player& p, double now) const;
  void GiveUp(GameObject& goal, double now, double seconds);
  bool GivenUp(const GameObject& goal, double now) const;
  Vec2 AvoidTraps(World& world, const Player& p, Vec2 stick);

  ScriptedInputSource& keys_;
  Ref<Manager> manager_;
  NavSteering steering_;
  Targeting targeting_;
  Interaction interaction_;
  struct Skipped {
    Ref<GameObject> object;
    double until;
  };
  std::vector<Skipped> skipped_;
  Ref<GameObject> goal_;
  double arrivedAt_ = -1.0;   // reached the goal at (negative: not there)
  float closestToGoal_ = 3.4e38f;  // nearest it has been to the goal
  double closerAt_ = 0.0;          // ... since

  double extractShownAt_ = -1.0;
  double triggerHeld_ = 0.0;  // seconds "Fire1" was held since the last reload
  double burstFrom_ = -1.0;    // the current burst began (negative: none)
  double lastSawTarget_ = -1e9;
  double doorTappedAt_ = -1e9;
  double unstickUntil_ = -1e9;
  float unstickSide_ = 1.0f;
  int lastHealth_ = 0;
  double hurtAt_ = -1e9;
  std::size_t nextSpawn_ = 0;
};

}  // namespace stackup
