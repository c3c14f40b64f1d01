/*
 * Steers a body over the ground toward a goal. NavSteering holds the goal and a planned chain of
 * corners, and NextPoint replans when due and gives the point to head for; StickToward can turn
 * such a point into stick input along the view's axes, and StickAwayFrom bends a stick away from
 * given points. Until SetGoal is called, NextPoint returns the position it was given.
 */
#include "apps/stackup/NavSteering.h"

#include "engine/nav/NavWorld.h"

namespace stackup {

namespace {

// Replanning this often follows a goal that moves (a hostile) and recovers from a push.
constexpr double kReplanSeconds = 1.0;
// A corner this near (on the ground plane) counts as passed.
constexpr float kCornerReach = 0.45f;

float FlatDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

Vec2 StickToward(const Vec3& from, const Vec3& to, const Vec3& forward, const Vec3& right) {
  const Vec2 stick{Dot(to - from, right), Dot(to - from, forward)};
  const float length = stick.Magnitude();
  // Inside a few centimetres the body is there; pushing on would only jitter it.
  if (length < 0.05f) return {};
  return stick * (1.0f / length);
}

Vec2 StickAwayFrom(const Vec3& at, const Vec3& forward, const Vec3& right, const std::vector<Vec3>& points,
                   float distance, Vec2 stick) {
  for (const Vec3& p : points) {
    Vec3 away = at - p;
    away.y = 0.0f;
    const float d = away.Magnitude();
    // A point right underfoot gives no direction to push in, and dividing by its distance would
    // blow up.
    if (d >= distance || d < 1e-3f) continue;
    // The push grows from 0 at the edge to nearly 1 at the point: 0.5 m away with a distance of 2
    // gives 0.75.
    const float push = (distance - d) / distance;
    stick = stick + Vec2{Dot(away, right), Dot(away, forward)} * (push / d);
  }
  const float length = stick.Magnitude();
  return length > 1.0f ? stick * (1.0f / length) : stick;
}

void NavSteering::SetGoal(const Vec3& goal) {
  // goal_ stays put on a small move, so a slowly drifting goal is measured from the old point and
  // replaces it once 0.5 m off.
  if (hasGoal_ && Distance(goal, goal_) < 0.5f) return;
  goal_ = goal;
  hasGoal_ = true;
  corners_.clear();
  next_ = 0;
  // Makes a plan due at the next NextPoint, whatever the time.
  plannedAt_ = -1e9;
  progressAt_ = -1.0;
}

void NavSteering::ClearGoal() {
  hasGoal_ = false;
  corners_.clear();
  next_ = 0;
  progressAt_ = -1.0;
}

Vec3 NavSteering::NextPoint(NavWorld* nav, const Vec3& position, double now) {
  if (!hasGoal_) return position;
  if (nav && nav->hasMesh() && now - plannedAt_ >= kReplanSeconds) {
    plannedAt_ = now;
    const NavPath path = nav->CalculatePath(position, goal_);
    corners_ = path.status == NavPathStatus::Invalid ? std::vector<Vec3>{} : path.corners;
    // Corner 0 is taken as the path's start, where the body already is.
    next_ = corners_.empty() ? 0 : 1;
  }
  while (next_ < corners_.size() && FlatDistance(position, corners_[next_]) < kCornerReach) ++next_;
  if (next_ < corners_.size()) return corners_[next_];
  // With no mesh, no valid path or no corners left, the way is straight to the goal.
  return goal_;
}

bool NavSteering::Arrived(const Vec3& position, float radius) const {
  return hasGoal_ && FlatDistance(position, goal_) < radius;
}

void NavSteering::NoteProgress(const Vec3& position, double now) {
  // The mark moves only after more than 0.3 m, so for a body jittering on the spot progressAt_
  // grows old.
  if (progressAt_ < 0 || FlatDistance(position, progressFrom_) > 0.3f) {
    progressFrom_ = position;
    progressAt_ = now;
  }
}

}  // namespace stackup
