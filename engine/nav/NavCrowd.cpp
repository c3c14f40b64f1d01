#include "engine/nav/NavCrowd.h"

#include <DetourCrowd.h>
#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/nav/internal/NavGraph.h"
#include "engine/nav/internal/NavMeshImpl.h"
#include "engine/nav/internal/NearestPoly.h"

namespace stackup {
namespace {

constexpr int kMaxPath = 1024;
constexpr int kSteerCorners = 2;  // the agent itself and the corner it heads for
constexpr int kLookAheadCorners = 6;
// The cached corner is looked for again this often, and every frame once this close.
constexpr int kCornerRefreshFrames = 15;
constexpr float kCornerReach = 0.25f;
// Wall gathering radius for agents that are not avoiding anyone (see Step).
constexpr float kOwnWallsRange = 0.05f;
constexpr int kQueryNodes = 8192;
// With no stopping distance, this close to the end counts as there.
constexpr float kArriveSlack = 0.01f;
// With one, agents aim a little inside it, so they halt with strictly less than the
// stopping distance left (game code tests `remainingDistance() < stoppingDistance`).
constexpr float kStopInset = 0.02f;

bool Arrived(float remaining, float stoppingDistance) {
  return stoppingDistance > 0.0f ? remaining <= stoppingDistance : remaining <= kArriveSlack;
}
float AimDistance(float stoppingDistance) {
  return stoppingDistance > 0.0f ? stoppingDistance - std::min(kStopInset, stoppingDistance * 0.5f) : 0.0f;
}

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }
void Zero(float* v) { v[0] = v[1] = v[2] = 0.0f; }
bool ValidExtents(const Vec3& e) { return e.IsFinite() && e.x >= 0 && e.y >= 0 && e.z >= 0; }

// An agent's path: Detour's path corridor, less its cost on long paths. Detour's merge
// after each step scans the whole path from its far end; here the polygons the step
// visited are matched near the start only, and the path keeps free room in front, so a
// step costs the same however long the path is.
class Corridor {
 public:
  bool init(int maxPath) {
    maxPath_ = maxPath;
    buf_.assign(static_cast<std::size_t>(maxPath + kHeadroom), 0);
    return true;
  }
  void reset(dtPolyRef ref, const float* pos) {
    first_ = kHeadroom;
    buf_[first_] = ref;
    npath_ = ref ? 1 : 0;
    dtVcopy(pos_, pos);
    dtVcopy(target_, pos);
  }
  // `polys` must start at the polygon the position is in.
  void setCorridor(const float* target, const dtPolyRef* polys, int npath) {
    npath = std::min(npath, maxPath_);
    first_ = kHeadroom;
    std::copy(polys, polys + npath, buf_.begin() + first_);
    npath_ = npath;
    dtVcopy(target_, target);
  }
  const float* getTarget() const { return target_; }
  dtPolyRef getFirstPoly() const { return npath_ ? buf_[first_] : 0; }
  dtPolyRef getLastPoly() const { return npath_ ? buf_[first_ + npath_ - 1] : 0; }
  int getPathCount() const { return npath_; }

  int findCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int maxCorners, dtNavMeshQuery* query,
                  const dtQueryFilter*) const {
    int n = 0;
    query->findStraightPath(pos_, target_, path(), npath_, verts, flags, polys, &n, maxCorners);
    // Drop corners at the agent's feet (the first is its own position).
    int skip = 0;
    while (skip < n && dtVdist2DSqr(&verts[skip * 3], pos_) <= kMinTargetDist * kMinTargetDist) ++skip;
    if (skip > 0 && skip < n) {
      std::memmove(verts, verts + skip * 3, sizeof(float) * 3 * static_cast<std::size_t>(n - skip));
      std::memmove(flags, flags + skip, static_cast<std::size_t>(n - skip));
      std::memmove(polys, polys + skip, sizeof(dtPolyRef) * static_cast<std::size_t>(n - skip));
    }
    return n - skip;
  }

  bool movePosition(const float* npos, dtNavMeshQuery* query, const dtQueryFilter* filter) {
    if (!npath_) return false;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    if (dtStatusFailed(query->moveAlongSurface(buf_[first_], pos_, npos, filter, result, visited, &nvisited,
                                               kMaxVisited)))
      return false;
    MergeStart(visited, nvisited);
    float h = pos_[1];
    query->getPolyHeight(buf_[first_], result, &h);
    result[1] = h;
    dtVcopy(pos_, result);
    return true;
  }

  bool moveTargetPosition(const float* npos, dtNavMeshQuery* query, const dtQueryFilter* filter) {
    if (!npath_) return false;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    if (dtStatusFailed(query->moveAlongSurface(getLastPoly(), target_, npos, filter, result, visited, &nvisited,
                                               kMaxVisited)))
      return false;
    const int room = std::min(maxPath_, static_cast<int>(buf_.size()) - first_);
    npath_ = dtMergeCorridorEndMoved(path(), npath_, room, visited, nvisited);
    dtVcopy(target_, result);
    return true;
  }

 private:
  static constexpr int kHeadroom = 64;
  static constexpr int kMaxVisited = 16;
  static constexpr int kMergeWindow = 32;
  static constexpr float kMinTargetDist = 0.01f;

  dtPolyRef* path() { return buf_.data() + first_; }
  const dtPolyRef* path() const { return buf_.data() + first_; }

  // The step went through visited[0..n): drop the path up to the furthest of those polygons
  // and put the ones after it in front.
  void MergeStart(const dtPolyRef* visited, int nvisited) {
    int furthestPath = -1, furthestVisited = -1;
    const int window = std::min(npath_, kMergeWindow);
    for (int i = 0; i < window; ++i)
      for (int j = 0; j < nvisited; ++j)
        if (buf_[first_ + i] == visited[j]) {
          furthestPath = i;
          furthestVisited = j;
        }
    if (furthestPath < 0) return;
    const int req = nvisited - furthestVisited;
    first_ += furthestPath + 1;
    npath_ -= furthestPath + 1;
    if (first_ < req) {  // out of room in front: move the path back
      const int to = kHeadroom;
      std::memmove(buf_.data() + to, buf_.data() + first_, sizeof(dtPolyRef) * static_cast<std::size_t>(npath_));
      first_ = to;
    }
    first_ -= req;
    for (int i = 0; i < req; ++i) buf_[first_ + i] = visited[nvisited - 1 - i];
    npath_ = std::min(npath_ + req, maxPath_);
  }

  std::vector<dtPolyRef> buf_;
  int first_ = kHeadroom;
  int npath_ = 0;
  int maxPath_ = 0;
  float pos_[3] = {0, 0, 0};
  float target_[3] = {0, 0, 0};
};

struct Slot {
  bool used = false;
  NavAgentParams params;
  Corridor corridor;
  bool hasPath = false;
  bool partial = false;
  Vec3 destination;
  unsigned char flags = 0xff;  // update flags last given to the crowd
  bool moving = false;         // asked for a non-zero velocity this step
  bool mayArrive = false;      // close enough to the end to arrive during this step
  Vec3 corner;                 // cached first corner ahead (see Steer)
  bool cornerValid = false;
  bool cornersExact = false;   // the cached corners reach the end of the path
  float beyondCorner = 0.0f;   // path length from the cached corner through those after it
  int cornerAge = 0;
  mutable float remaining = 0.0f;
  mutable bool remainingFresh = false;
};

// Settings usable by the crowd: a non-finite or negative value would spread NaNs through
// every agent near it.
NavAgentParams Usable(NavAgentParams p) {
  const NavAgentParams defaults;
  auto keep = [](float v, float fallback) { return std::isfinite(v) && v >= 0.0f ? v : fallback; };
  p.radius = keep(p.radius, defaults.radius);
  p.height = keep(p.height, defaults.height);
  p.speed = keep(p.speed, 0.0f);
  p.acceleration = keep(p.acceleration, 0.0f);
  p.stoppingDistance = keep(p.stoppingDistance, 0.0f);
  return p;
}

dtCrowdAgentParams ToDetour(const NavAgentParams& p, unsigned char flags) {
  dtCrowdAgentParams d{};
  d.radius = std::max(0.01f, p.radius);
  d.height = std::max(0.01f, p.height);
  d.maxAcceleration = std::max(0.0f, p.acceleration);
  d.maxSpeed = std::max(0.01f, p.speed);
  d.collisionQueryRange = d.radius * 8.0f;
  d.pathOptimizationRange = d.radius * 30.0f;
  d.separationWeight = 0.0f;
  d.updateFlags = flags;
  d.obstacleAvoidanceType =
      static_cast<unsigned char>(p.avoidance == ObstacleAvoidanceType::None ? 0 : static_cast<int>(p.avoidance) - 1);
  d.queryFilterType = 0;
  return d;
}

}  // namespace

struct NavCrowd::Impl {
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::unique_ptr<navdetail::NavGraph> graph;
  std::unique_ptr<navdetail::NearestPoly> nearest;
  std::unique_ptr<Slot[]> slots;
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPath);
  mutable std::vector<float> cornerVerts = std::vector<float>((kMaxPath + 2) * 3);
  mutable std::vector<unsigned char> cornerFlags = std::vector<unsigned char>(kMaxPath + 2);
  mutable std::vector<dtPolyRef> cornerPolys = std::vector<dtPolyRef>(kMaxPath + 2);

  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }

  dtPolyRef Nearest(const Vec3& p, const Vec3& extents, Vec3& out) const {
    return nearest->Find(*query, filter, p, extents, out);
  }

  // Corners of the path ahead (at most maxCorners) and the distance through them from the
  // agent. True when they reach the end of the path, so the distance is exact.
  bool Corners(const Slot& s, const dtCrowdAgent& ag, int maxCorners, float& distance, int& n) const {
    n = s.corridor.findCorners(cornerVerts.data(), cornerFlags.data(), cornerPolys.data(), maxCorners, query, &filter);
    // Corners right at the agent are dropped, so a short look ahead can come back empty
    // while the path goes on: look all the way then.
    if (n == 0 && maxCorners < kMaxPath + 2)
      n = s.corridor.findCorners(cornerVerts.data(), cornerFlags.data(), cornerPolys.data(), kMaxPath + 2, query,
                                 &filter);
    distance = 0.0f;
    Vec3 prev = V(ag.npos);
    for (int i = 0; i < n; ++i) {
      const Vec3 c = V(&cornerVerts[static_cast<std::size_t>(i) * 3]);
      distance += Distance(prev, c);
      prev = c;
    }
    return n == 0 || (cornerFlags[static_cast<std::size_t>(n) - 1] & DT_STRAIGHTPATH_END) != 0;
  }

  float Remaining(const Slot& s, const dtCrowdAgent& ag) const {
    if (!s.hasPath) return 0.0f;
    if (!s.remainingFresh) {
      int n = 0;
      Corners(s, ag, kMaxPath + 2, s.remaining, n);
      s.remainingFresh = true;
    }
    return s.remaining;
  }

  void Halt(dtCrowdAgent& ag) {
    Zero(ag.vel);
    Zero(ag.nvel);
    Zero(ag.dvel);
  }

  // Cache the corners ahead: finding them walks the corridor's portals, the dearest part
  // of a step, while they change only every few metres. Kept: the first corner and the
  // length of the path from it through the others found.
  void SetCorners(Slot& s, int n, bool exact) {
    s.cornerValid = true;
    s.cornerAge = 0;
    s.cornersExact = exact;
    s.beyondCorner = 0.0f;
    if (n == 0) {  // nothing left ahead: the end itself
      s.corner = V(s.corridor.getTarget());
      s.cornersExact = true;
      return;
    }
    s.corner = V(&cornerVerts[0]);
    for (int i = 1; i < n; ++i)
      s.beyondCorner += Distance(V(&cornerVerts[static_cast<std::size_t>(i - 1) * 3]),
                                 V(&cornerVerts[static_cast<std::size_t>(i) * 3]));
  }

  // Desired velocity for this frame; halts the agent on arrival.
  Vec3 Steer(Slot& s, dtCrowdAgent& ag, float dt) {
    const NavAgentParams& p = s.params;
    if (!s.hasPath || p.stopped || p.speed <= 0.0f) return {};
    const Vec3 pos = V(ag.npos);
    float d = 0.0f;
    int n = 0;
    const bool lastCorner = s.cornersExact && s.beyondCorner == 0.0f;
    const bool nearCorner = !lastCorner && std::hypot(pos.x - s.corner.x, pos.z - s.corner.z) < kCornerReach;
    if (!s.cornerValid || s.cornerAge >= kCornerRefreshFrames || nearCorner) {
      const bool exact = Corners(s, ag, kLookAheadCorners, d, n);
      SetCorners(s, n, exact);
    } else {
      ++s.cornerAge;
    }
    d = Distance(pos, s.corner) + s.beyondCorner;
    bool exact = s.cornersExact;
    const float accel = std::max(p.acceleration, 0.01f);
    const float brakeDistance = p.autoBraking ? p.speed * p.speed / (2.0f * accel) : 0.0f;
    // Without the end in view the distance is only a lower bound of what is left; near the
    // stopping point the braking needs all of it.
    if (!exact && d <= p.stoppingDistance + brakeDistance) {
      exact = Corners(s, ag, kMaxPath + 2, d, n);
      SetCorners(s, n, exact);
    }
    if (exact) {
      s.remaining = d;
      s.remainingFresh = true;
    }
    if (exact && Arrived(d, p.stoppingDistance)) {
      Halt(ag);
      return {};
    }
    Vec3 dir{s.corner.x - pos.x, 0.0f, s.corner.z - pos.z};
    if (dir.SqrMagnitude() < 1e-8f) {  // standing on the cached corner: look again
      const bool e = Corners(s, ag, kLookAheadCorners, d, n);
      SetCorners(s, n, e);
      dir = {s.corner.x - pos.x, 0.0f, s.corner.z - pos.z};
      if (dir.SqrMagnitude() < 1e-8f) return {};
    }
    dir = dir.Normalized();
    float speed = p.speed;
    if (exact) {
      const float left = std::max(0.0f, d - AimDistance(p.stoppingDistance));
      if (p.autoBraking) speed = std::min(speed, std::sqrt(2.0f * accel * left));
      // Land on the stopping point rather than step past it.
      speed = std::min(speed, left / dt);
    }
    return dir * speed;
  }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity, float maxAgentRadius) : impl_(std::make_unique<Impl>()) {
  if (!mesh.valid() || capacity < 1) return;
  capacity_ = capacity;
  Impl& m = *impl_;
  m.slots = std::make_unique<Slot[]>(static_cast<std::size_t>(capacity));
  for (int i = 0; i < capacity; ++i)
    if (!m.slots[static_cast<std::size_t>(i)].corridor.init(kMaxPath)) return;
  m.query = dtAllocNavMeshQuery();
  if (!m.query || dtStatusFailed(m.query->init(mesh.impl()->mesh, kQueryNodes))) return;
  m.graph = std::make_unique<navdetail::NavGraph>(mesh);
  m.nearest = std::make_unique<navdetail::NearestPoly>(*mesh.impl()->mesh);
  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd) return;
  if (!crowd->init(capacity, std::max(0.1f, maxAgentRadius), mesh.impl()->mesh)) {
    dtFreeCrowd(crowd);
    return;
  }
  // Sampling patterns from cheap to thorough (Detour's usual four).
  const int patterns[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams op = *crowd->getObstacleAvoidanceParams(0);
    op.velBias = 0.5f;
    op.adaptiveDivs = static_cast<unsigned char>(patterns[i][0]);
    op.adaptiveRings = static_cast<unsigned char>(patterns[i][1]);
    op.adaptiveDepth = static_cast<unsigned char>(patterns[i][2]);
    crowd->setObstacleAvoidanceParams(i, &op);
  }
  m.crowd = crowd;
}

NavCrowd::~NavCrowd() = default;

bool NavCrowd::valid() const { return impl_->crowd != nullptr; }

int NavCrowd::Add(const Vec3& position, const NavAgentParams& params, const Vec3& extents) {
  Impl& m = *impl_;
  if (!m.crowd || count_ >= capacity_) return -1;
  Vec3 placed = position.IsFinite() ? position : Vec3{};
  dtPolyRef ref = 0;
  if (position.IsFinite() && ValidExtents(extents)) ref = m.Nearest(position, extents, placed);
  const dtCrowdAgentParams dp = ToDetour(Usable(params), 0);
  const float pos[3] = {placed.x, placed.y, placed.z};
  const int id = m.crowd->addAgent(pos, &dp);
  if (id < 0) return -1;
  dtCrowdAgent& ag = *m.crowd->getEditableAgent(id);
  if (ref) {
    ag.corridor.reset(ref, pos);
    ag.state = DT_CROWDAGENT_STATE_WALKING;
  } else {
    // The crowd's own smaller search may still have found a polygon; ours decides.
    ag.corridor.reset(0, pos);
    ag.state = DT_CROWDAGENT_STATE_INVALID;
  }
  Slot& s = m.slots[static_cast<std::size_t>(id)];
  s.used = true;
  s.params = Usable(params);
  s.flags = 0;
  s.hasPath = false;
  s.partial = false;
  s.destination = placed;
  s.remainingFresh = false;
  s.cornerValid = false;
  s.corridor.reset(ref, pos);
  ++count_;
  return id;
}

void NavCrowd::Remove(int id) {
  Impl& m = *impl_;
  if (id < 0 || id >= capacity_ || !m.slots[static_cast<std::size_t>(id)].used) return;
  m.crowd->removeAgent(id);
  m.slots[static_cast<std::size_t>(id)].used = false;
  --count_;
}

void NavCrowd::SetParams(int id, const NavAgentParams& params) {
  Impl& m = *impl_;
  if (id < 0 || id >= capacity_) return;
  Slot& s = m.slots[static_cast<std::size_t>(id)];
  if (!s.used || s.params == Usable(params)) return;
  s.params = Usable(params);
  const dtCrowdAgentParams dp = ToDetour(params, s.flags);
  m.crowd->updateAgentParameters(id, &dp);
}

const NavAgentParams& NavCrowd::params(int id) const { return impl_->slots[static_cast<std::size_t>(id)].params; }

NavStatus NavCrowd::SetDestination(int id, const Vec3& target, const Vec3& extents) {
  Impl& m = *impl_;
  if (id < 0 || id >= capacity_ || !m.slots[static_cast<std::size_t>(id)].used) return NavStatus::InvalidInput;
  if (!target.IsFinite() || !ValidExtents(extents)) return NavStatus::InvalidInput;
  Slot& s = m.slots[static_cast<std::size_t>(id)];
  const dtCrowdAgent& ag = *m.crowd->getAgent(id);
  if (ag.state != DT_CROWDAGENT_STATE_WALKING) return NavStatus::NotFound;
  Vec3 end;
  const dtPolyRef endRef = m.Nearest(target, extents, end);
  if (!endRef) return NavStatus::NotFound;
  s.remainingFresh = false;
  s.cornerValid = false;
  // A new end inside the polygon the path already ends in: slide the end, no new search
  // (followers re-aim every frame at targets that barely move).
  if (s.hasPath && !s.partial && s.corridor.getLastPoly() == endRef && s.corridor.getPathCount() > 0) {
    const float e[3] = {end.x, end.y, end.z};
    if (s.corridor.moveTargetPosition(e, m.query, &m.filter)) {
      s.destination = end;
      return NavStatus::Ok;
    }
  }
  const dtPolyRef startRef = ag.corridor.getFirstPoly();
  if (!startRef) return NavStatus::NotFound;
  float e[3] = {end.x, end.y, end.z};
  bool cut = false;
  const int npath = m.graph->FindPath(startRef, V(ag.npos), endRef, end, m.path.data(), kMaxPath, cut);
  if (npath == 0) return NavStatus::NotFound;
  const bool partial = m.path[static_cast<std::size_t>(npath) - 1] != endRef;
  if (partial) m.query->closestPointOnPoly(m.path[static_cast<std::size_t>(npath) - 1], e, e, nullptr);
  s.corridor.reset(startRef, ag.npos);
  s.corridor.setCorridor(e, m.path.data(), npath);
  s.hasPath = true;
  s.partial = partial;
  s.destination = end;
  return NavStatus::Ok;
}

void NavCrowd::ResetPath(int id) {
  Impl& m = *impl_;
  if (id < 0 || id >= capacity_ || !m.slots[static_cast<std::size_t>(id)].used) return;
  Slot& s = m.slots[static_cast<std::size_t>(id)];
  const dtCrowdAgent& ag = *m.crowd->getAgent(id);
  s.hasPath = false;
  s.partial = false;
  s.remainingFresh = false;
  s.cornerValid = false;
  s.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
}

NavStatus NavCrowd::Warp(int id, const Vec3& position, const Vec3& extents) {
  Impl& m = *impl_;
  if (id < 0 || id >= capacity_ || !m.slots[static_cast<std::size_t>(id)].used) return NavStatus::InvalidInput;
  if (!position.IsFinite() || !ValidExtents(extents)) return NavStatus::InvalidInput;
  Vec3 placed;
  const dtPolyRef ref = m.Nearest(position, extents, placed);
  if (!ref) return NavStatus::NotFound;
  const float pos[3] = {placed.x, placed.y, placed.z};
  dtCrowdAgent& ag = *m.crowd->getEditableAgent(id);
  // What the crowd does when it adds an agent, without giving up the slot.
  ag.corridor.reset(ref, pos);
  ag.boundary.reset();
  ag.partial = false;
  ag.topologyOptTime = 0;
  ag.targetReplanTime = 0;
  ag.nneis = 0;
  ag.ncorners = 0;
  ag.desiredSpeed = 0;
  ag.npos[0] = pos[0];
  ag.npos[1] = pos[1];
  ag.npos[2] = pos[2];
  Zero(ag.disp);
  m.Halt(ag);
  ag.state = DT_CROWDAGENT_STATE_WALKING;
  const float still[3] = {0, 0, 0};
  m.crowd->requestMoveVelocity(id, still);
  Slot& s = m.slots[static_cast<std::size_t>(id)];
  s.hasPath = false;
  s.partial = false;
  s.remainingFresh = false;
  s.cornerValid = false;
  s.destination = placed;
  s.corridor.reset(ref, pos);
  return NavStatus::Ok;
}

void NavCrowd::Step(float dt) {
  Impl& m = *impl_;
  if (!m.crowd || !(dt > 0.0f) || !std::isfinite(dt)) return;
  for (int i = 0; i < capacity_; ++i) {
    Slot& s = m.slots[static_cast<std::size_t>(i)];
    if (!s.used) continue;
    dtCrowdAgent& ag = *m.crowd->getEditableAgent(i);
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
    const Vec3 v = m.Steer(s, ag, dt);
    s.moving = v.SqrMagnitude() > 0.0f;
    // Only an agent this close to its stopping point can arrive during the step.
    s.mayArrive = s.moving && s.remainingFresh &&
                  s.remaining - s.params.stoppingDistance <= s.params.speed * dt * 2.0f + 0.1f;
    // Avoidance is the costliest part of a step and only matters for moving agents with
    // other agents near (the corridor already keeps them off walls). Neighbours are those
    // the crowd found last step, well inside the query range, so a frame late is harmless.
    const bool avoid = s.moving && s.params.avoidance != ObstacleAvoidanceType::None && ag.nneis > 0;
    const unsigned char flags = avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0;
    if (!avoid) {
      // The crowd gathers the walls within the query range for avoidance; an agent that will
      // not avoid gets a list of only its own polygon, kept centred on it, which the crowd
      // then leaves alone. It is gathered again in full once avoidance starts.
      const float range = ToDetour(s.params, 0).collisionQueryRange;
      if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > dtSqr(range * 0.2f))
        ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, kOwnWallsRange, m.query, &m.filter);
    } else if (s.flags != flags) {
      ag.boundary.reset();
    }
    if (flags != s.flags) {
      s.flags = flags;
      const dtCrowdAgentParams dp = ToDetour(s.params, flags);
      m.crowd->updateAgentParameters(i, &dp);
    }
    const float vel[3] = {v.x, v.y, v.z};
    m.crowd->requestMoveVelocity(i, vel);
  }
  m.crowd->update(dt, nullptr);
  for (int i = 0; i < capacity_; ++i) {
    Slot& s = m.slots[static_cast<std::size_t>(i)];
    if (!s.used) continue;
    dtCrowdAgent& ag = *m.crowd->getEditableAgent(i);
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
    s.remainingFresh = false;
    if (!s.hasPath) continue;
    s.corridor.movePosition(ag.npos, m.query, &m.filter);
    // Arrival shows on the frame it happens: velocity reads zero at once.
    if (s.mayArrive) {
      float d = 0.0f;
      int n = 0;
      if (m.Corners(s, ag, kSteerCorners, d, n) && Arrived(d, s.params.stoppingDistance)) {
        m.Halt(ag);
        s.remaining = d;
        s.remainingFresh = true;
      }
    }
  }
}

bool NavCrowd::onMesh(int id) const {
  if (id < 0 || id >= capacity_ || !impl_->slots[static_cast<std::size_t>(id)].used) return false;
  return impl_->crowd->getAgent(id)->state == DT_CROWDAGENT_STATE_WALKING;
}

Vec3 NavCrowd::position(int id) const {
  if (id < 0 || id >= capacity_ || !impl_->slots[static_cast<std::size_t>(id)].used) return {};
  return V(impl_->crowd->getAgent(id)->npos);
}

Vec3 NavCrowd::velocity(int id) const {
  if (id < 0 || id >= capacity_ || !impl_->slots[static_cast<std::size_t>(id)].used) return {};
  return V(impl_->crowd->getAgent(id)->vel);
}

Vec3 NavCrowd::destination(int id) const {
  if (id < 0 || id >= capacity_) return {};
  const Slot& s = impl_->slots[static_cast<std::size_t>(id)];
  if (!s.used) return {};
  return s.hasPath ? s.destination : position(id);
}

bool NavCrowd::hasPath(int id) const {
  return id >= 0 && id < capacity_ && impl_->slots[static_cast<std::size_t>(id)].used &&
         impl_->slots[static_cast<std::size_t>(id)].hasPath;
}

NavPathStatus NavCrowd::pathStatus(int id) const {
  if (!hasPath(id)) return NavPathStatus::Invalid;
  return impl_->slots[static_cast<std::size_t>(id)].partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavCrowd::remainingDistance(int id) const {
  if (!hasPath(id)) return 0.0f;
  return impl_->Remaining(impl_->slots[static_cast<std::size_t>(id)], *impl_->crowd->getAgent(id));
}

}  // namespace stackup
