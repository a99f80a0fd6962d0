/*
 * Moves each agent by moving a position inside a Detour path corridor and copying it to the
 * transform. Placing snaps the agent to the nearest mesh point and restarts the corridor there,
 * planning fills the corridor with polygons up to the goal, and each tick steers along its next
 * corners. The mesh version and the transform version noted at the last write show when the
 * corridor is stale; the agent is then placed again before it moves. Planning needs a successful
 * placement first.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/nav/NavMeshDetour.h"
#include "platform/nav/NavSystem.h"

namespace murkel {

namespace {

constexpr int kSteerCorners = 4;

// How far around a point the agent looks for the mesh: a little more than its own width, and
// its height up and down.
Vec3 SearchExtents(const NavMeshBuildSettings& s) {
  // A radius of 0.5 gives 2 each way; the minimum of 1 keeps the search usable for thin agents.
  const float horizontal = std::max(1.f, s.agentRadius * 2.f + 1.f);
  return {horizontal, s.agentHeight, horizontal};
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // Returning the target itself avoids overshoot and keeps a near-zero length out of the division.
  // From 0 toward 3.5 with a delta of 0.8, the result is 0.8.
  if (len <= maxDelta || len < 1e-6f) return target;
  return current + d * (maxDelta / len);
}

std::string Describe(const Vec3& p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

}  // namespace

struct NavMeshAgent::State {
  State() { corridor.init(kNavMaxPathPolys); }
  dtPathCorridor corridor;
  bool placed = false;  // the corridor's position is on the current mesh
  // Stays set when Tick fails to place the agent, so the path is planned again once the mesh is
  // found.
  bool hasPath = false;
  bool warnedOffMesh = false;
  Vec3 requested{0};  // the destination as asked for; re-planning aims at it again
  uint64_t meshVersion = 0;
  uint64_t writtenVersion = ~0ull;  // the transform's version after the agent last moved it
};

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<State>()) {}
NavMeshAgent::~NavMeshAgent() = default;

NavSystem* NavMeshAgent::system() const { return engine().Get<NavSystem>(); }

void NavMeshAgent::OnEnable() {
  if (NavSystem* s = system()) s->Add(this);
}

void NavMeshAgent::OnDisable() {
  if (NavSystem* s = system()) s->Remove(this);
  state_->placed = false;
  state_->hasPath = false;
  velocity_ = Vec3(0);
}

void NavMeshAgent::Fields(FieldVisitor& v) {
  v("speed", speed);
  v("angularSpeed", angularSpeed);
  v("acceleration", acceleration);
  v("stoppingDistance", stoppingDistance);
  v("autoBraking", autoBraking);
  v("updateRotation", updateRotation);
  v("isStopped", isStopped);
}

void NavMeshAgent::Operations(OperationBinder& b) {
  b("Stop", [this] { Stop(); });
  b("Resume", [this] { Resume(); });
  b("ResetPath", [this] { ResetPath(); });
}

bool NavMeshAgent::Place(NavSystem& system, const Vec3& point, bool keepPath) {
  NavMesh& mesh = system.mesh();
  NavMesh::Detour* d = mesh.detour();
  if (!d) return false;
  dtPolyRef ref = 0;
  Vec3 nearest;
  // Fails before any state is touched, so the old corridor and path are still there.
  if (!d->Nearest(point, SearchExtents(mesh.settings()), ref, nearest)) return false;
  State& s = *state_;
  // Planning reads its start from the corridor, so the reset and the placed flag come before it. A
  // failed plan only drops the path; the placement still counts.
  s.corridor.reset(ref, &nearest.x);
  s.placed = true;
  s.warnedOffMesh = false;
  s.meshVersion = mesh.version();
  if (keepPath && s.hasPath)
    Plan(system);
  else
    s.hasPath = false;
  transform().SetPosition(nearest);
  // Read after the write, so the agent's own move is not taken for someone else's.
  s.writtenVersion = transform().version();
  return true;
}

bool NavMeshAgent::Plan(NavSystem& system) {
  State& s = *state_;
  NavMesh& mesh = system.mesh();
  NavMesh::Detour* d = mesh.detour();
  s.hasPath = false;
  if (!d || !s.placed) return false;
  dtPolyRef endRef = 0;
  Vec3 end;
  if (!d->Nearest(s.requested, SearchExtents(mesh.settings()), endRef, end)) return false;
  dtPolyRef polys[kNavMaxPathPolys];
  int count = 0;
  dtStatus status = d->query->findPath(s.corridor.getFirstPoly(), endRef, s.corridor.getPos(), &end.x, &d->filter,
                                       polys, &count, kNavMaxPathPolys);
  // A partial result still counts as success. Its last polygon differs from the end polygon, as it
  // also does when the route is longer than the buffer, and the goal then moves onto that last
  // polygon.
  if (dtStatusFailed(status) || count == 0) return false;
  // Out of reach: head for the nearest point of the part of the mesh the agent can reach.
  if (polys[count - 1] != endRef) d->query->closestPointOnPoly(polys[count - 1], &end.x, &end.x, nullptr);
  s.corridor.setCorridor(&end.x, polys, count);
  s.hasPath = true;
  return true;
}

bool NavMeshAgent::Warp(const Vec3& point) {
  NavSystem* s = system();
  if (!s || !s->mesh().isBuilt()) return false;
  if (!Place(*s, point, false)) {
    Log::Warning("NavMeshAgent on '" + gameObject().name + "': no navigation mesh near " + Describe(point) +
                 " to warp to");
    return false;
  }
  velocity_ = Vec3(0);
  return true;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  NavSystem* s = system();
  if (!s || !s->mesh().isBuilt() || !isActiveAndEnabled()) return false;
  State& st = *state_;
  // A stale corridor would plan from the wrong spot, so the agent is first placed at its
  // transform. That drops the old path even if planning then fails.
  if (!st.placed || st.meshVersion != s->mesh().version() || transform().version() != st.writtenVersion)
    if (!Place(*s, transform().position(), false)) return false;
  st.requested = target;
  return Plan(*s);
}

void NavMeshAgent::ResetPath() {
  State& s = *state_;
  // Shrinks the corridor to the polygon underfoot, so the agent stays placed and can plan again
  // from here.
  if (s.hasPath) s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
  s.hasPath = false;
  velocity_ = Vec3(0);
}

bool NavMeshAgent::hasPath() const { return state_->hasPath; }
bool NavMeshAgent::isOnNavMesh() const { return state_->placed; }

Vec3 NavMeshAgent::destination() const {
  return state_->hasPath ? Vec3(state_->corridor.getTarget()[0], state_->corridor.getTarget()[1],
                                state_->corridor.getTarget()[2])
                         : transform().position();
}

Vec3 NavMeshAgent::nextPosition() const {
  const float* p = state_->corridor.getPos();
  return state_->placed ? Vec3(p[0], p[1], p[2]) : transform().position();
}

float NavMeshAgent::remainingDistance() const {
  State& s = *state_;
  NavSystem* sys = system();
  if (!s.hasPath || !sys || !sys->mesh().detour()) return std::numeric_limits<float>::infinity();
  NavMesh::Detour* d = sys->mesh().detour();
  static thread_local float corners[kNavMaxPathPolys * 3];
  static thread_local unsigned char flags[kNavMaxPathPolys];
  static thread_local dtPolyRef refs[kNavMaxPathPolys];
  int n = s.corridor.findCorners(corners, flags, refs, kNavMaxPathPolys, d->query, &d->filter);
  Vec3 prev(s.corridor.getPos()[0], s.corridor.getPos()[1], s.corridor.getPos()[2]);
  float total = 0;
  for (int i = 0; i < n; ++i) {
    Vec3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    total += glm::distance(prev, c);
    prev = c;
  }
  return total;
}

void NavMeshAgent::Tick(NavSystem& system, float deltaTime) {
  State& s = *state_;
  NavMesh& mesh = system.mesh();
  NavMesh::Detour* d = mesh.detour();
  if (!d) return;
  Transform& tr = transform();

  // Another component moved the object (or the mesh changed under the agent): stand where it now
  // is, on the mesh, and aim at the same destination again.
  if (!s.placed || s.meshVersion != mesh.version() || tr.version() != s.writtenVersion) {
    // If only the mesh changed, the corridor's own point is the start; otherwise the transform
    // decides.
    Vec3 from = (s.placed && tr.version() == s.writtenVersion) ? nextPosition() : tr.position();
    if (!Place(system, from, true)) {
      if (!s.warnedOffMesh)
        Log::Warning("NavMeshAgent on '" + gameObject().name + "' is not on the navigation mesh at " +
                     Describe(tr.position()));
      s.warnedOffMesh = true;
      s.placed = false;
      velocity_ = Vec3(0);
      return;
    }
  }
  // A zero time step leaves the velocity of a moving agent alone, so it carries on at the same
  // speed.
  if (!s.hasPath || isStopped || deltaTime <= 0) {
    if (!s.hasPath || isStopped) velocity_ = Vec3(0);
    return;
  }

  float corners[kSteerCorners * 3];
  unsigned char flags[kSteerCorners];
  dtPolyRef refs[kSteerCorners];
  int n = s.corridor.findCorners(corners, flags, refs, kSteerCorners, d->query, &d->filter);
  const Vec3 pos(s.corridor.getPos()[0], s.corridor.getPos()[1], s.corridor.getPos()[2]);
  if (n == 0) {  // standing on the end of the path
    s.hasPath = false;
    velocity_ = Vec3(0);
    return;
  }
  float remaining = 0;
  Vec3 prev = pos;
  for (int i = 0; i < n; ++i) {
    Vec3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    remaining += glm::distance(prev, c);
    prev = c;
  }
  // Without the end flag the sum covers only the corners fetched. With speed 3.5 and acceleration
  // 8, braking takes 12.25 / 16, about 0.77 m; within that plus the stopping distance, the full
  // length is needed.
  bool exact = (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
  // Near the end but the end is further than the corners looked at: measure the whole way.
  if (!exact && remaining <= stoppingDistance + speed * speed / std::max(2.f * acceleration, 1e-3f)) {
    remaining = remainingDistance();
    exact = true;
  }
  const float toStop = exact ? std::max(0.f, remaining - stoppingDistance) : remaining;
  // With a stopping distance of 2 the agent halts with 2 left and keeps its path; only at the very
  // end is the path dropped.
  if (exact && toStop <= 1e-3f) {
    velocity_ = Vec3(0);
    if (remaining <= 0.01f) s.hasPath = false;  // on the end itself: the path is done
    return;
  }

  Vec3 to(corners[0] - pos.x, 0, corners[2] - pos.z);
  float dist = glm::length(to);
  Vec3 dir = dist > 1e-5f ? to / dist : Vec3(0);
  float desiredSpeed = speed;
  // The speed from which the agent can just brake in the distance left: 0.25 m at acceleration 8
  // allows 2 m/s.
  if (autoBraking && exact) desiredSpeed = std::min(speed, std::sqrt(2.f * acceleration * toStop));
  velocity_ = MoveTowards(velocity_, dir * desiredSpeed, acceleration * deltaTime);
  Vec3 step = velocity_ * deltaTime;
  float stepLen = glm::length(step);
  if (exact && stepLen > toStop) step *= toStop / stepLen;  // never past the stopping point

  Vec3 target = pos + step;
  // The corridor keeps the step on the mesh surface and inside its edges, so the position reached
  // may differ from the target and is read back.
  s.corridor.movePosition(&target.x, d->query, &d->filter);
  const Vec3 moved(s.corridor.getPos()[0], s.corridor.getPos()[1], s.corridor.getPos()[2]);

  if (updateRotation && dist > 1e-5f && angularSpeed > 0) {
    Vec3 f = tr.forward();
    float yaw = std::atan2(f.x, f.z) * math::kRad2Deg;
    float wanted = std::atan2(dir.x, dir.z) * math::kRad2Deg;
    // At 120 degrees per second and a 0.02 s frame, the turn is at most 2.4 degrees either way.
    // Pitch and roll are set to zero.
    float turn = std::clamp(math::DeltaAngle(yaw, wanted), -angularSpeed * deltaTime, angularSpeed * deltaTime);
    tr.SetPositionAndRotation(moved, math::Euler({0, yaw + turn, 0}));
  } else {
    tr.SetPosition(moved);
  }
  s.writtenVersion = tr.version();
}

}  // namespace murkel
