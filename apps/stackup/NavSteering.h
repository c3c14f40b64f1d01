#pragma once
// Walking to a goal over the map's navigation mesh: a corner path asked for now and then,
// followed corner by corner, and the movement stick that walks the body to the next corner.
// It notices when the body stops making headway, so the autopilot can try a tap or give up.
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup {

class NavWorld;

class NavSteering {
 public:
  // Walk toward `goal`; a new goal (more than 0.5 m from the last) plans again at once.
  void SetGoal(const Vec3& goal);
  bool hasGoal() const { return hasGoal_; }
  void ClearGoal();
  // Plan if due, drop reached corners, and return the point to walk to next (the goal itself
  // when the mesh gives no path). `now` is game time.
  Vec3 NextPoint(NavWorld* nav, const Vec3& position, double now);
  // Within `radius` of the goal on the ground plane.
  bool Arrived(const Vec3& position, float radius) const;
  // Seconds the body has been walking without getting 0.3 m further (0 while it moves).
  double stuckFor(double now) const { return progressAt_ < 0 ? 0.0 : now - progressAt_; }
  // Forget the headway record (the body stopped on purpose).
  void ResetProgress() { progressAt_ = -1.0; }
  // The body made headway at `position` (call every frame the stick pushes).
  void NoteProgress(const Vec3& position, double now);
  const std::vector<Vec3>& corners() const { return corners_; }

 private:
  Vec3 goal_;
  bool hasGoal_ = false;
  std::vector<Vec3> corners_;
  std::size_t next_ = 0;
  double plannedAt_ = -1e9;
  Vec3 progressFrom_;
  double progressAt_ = -1.0;
};

// The stick (x "Horizontal", y "Vertical", length at most 1) that walks a body facing
// `forward`/`right` from `from` toward `to` on the ground plane; zero when already there.
Vec2 StickToward(const Vec3& from, const Vec3& to, const Vec3& forward, const Vec3& right);

// `stick` pushed away (on the ground plane) from each of `points` nearer than `distance` to
// `at`, the harder the nearer (a full push at the point itself), and cut to length 1.
Vec2 StickAwayFrom(const Vec3& at, const Vec3& forward, const Vec3& right, const std::vector<Vec3>& points,
                   float distance, Vec2 stick);

}  // namespace stackup
