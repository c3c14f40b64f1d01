#pragma once
// A short ray that steps along one straight line, frame after frame: a tracer's look-ahead.
// What lies along the whole line is gathered once, still scenery and moving colliders apart;
// each step then tests only the gathered colliders near its stretch of the line. The answer
// of PhysicsWorld::RaycastAlong is the answer Raycast gives for the same ray: the probe
// gathers again whenever the still scenery changed, the direction or the mask changed or the
// ray left the line, and gathers what moves again whenever a moving collider of the layers it
// searches came, went or moved.
// Held by the caller (one per tracer), reused flight after flight.
#include <cstdint>
#include <vector>

#include "engine/physics/geom/DVec3.h"

namespace stackup {

class PhysicsWorld;

class RayProbe {
 public:
  // `reach`: how far along the line, from where the probe first gathers, later rays will
  // still go (a tracer's whole flight). Gathering covers at least each ray's own length.
  explicit RayProbe(float reach = 0) : reach_(reach) {}
  void SetReach(float reach) { reach_ = reach; }

  // How many times the still scenery, and what moves, were gathered (for tests and benchmarks).
  std::uint64_t gathers() const { return gathers_; }
  std::uint64_t movingGathers() const { return movingGathers_; }

 private:
  friend class PhysicsWorld;
  friend struct RayProbeGather;  // the physics' gathering of a line
  struct Candidate {
    std::uint32_t collider;
    double enter, leave;  // along the line, from origin_
  };
  float reach_;
  const PhysicsWorld* owner_ = nullptr;  // the physics the candidates belong to
  std::uint64_t revision_ = 0;   // of that physics' still scenery; 0: nothing gathered
  std::uint32_t layers_ = 0;     // the mask gathered for
  geom::DVec3 origin_, unit_, inverse_;  // of the line; inverse_: 1 / each non-zero part
  float directionX_ = 0, directionY_ = 0, directionZ_ = 0;  // as given, compared exactly
  double length_ = 0;
  std::vector<Candidate> candidates_;  // still scenery, by `enter`
  std::vector<Candidate> moving_;      // moving colliders, by `enter`, as of moving build movingBuild_
  std::uint64_t movingBuild_ = 0;
  std::uint64_t movingChecked_ = 0;  // the moving build last found to change nothing for it
  // The still candidates before `skip_` end behind `skipAlong_`: a tracer only goes forward,
  // so each step starts past those its earlier steps left behind.
  std::size_t skip_ = 0;
  double skipAlong_ = 0;
  std::uint64_t gathers_ = 0, movingGathers_ = 0;
};

}  // namespace stackup
