/*
 * Turns a path query on the engine's current mesh into one line of text. Describe snaps both ends
 * to the mesh, asks for a path between the snapped points, then judges it by its status and last
 * corner; each failed stage returns its own wording. Nothing is cached, so the text holds for the
 * mesh at the time of the call.
 */
#include "platform/nav/NavPathReport.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/nav/NavMesh.h"

namespace murkel {

namespace {
constexpr float kSampleDistance = 2;
std::string Metres(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f m", v);
  return buf;
}
}  // namespace

std::string NavPathReport::Describe() const {
  const std::string name = "Path " + (label.empty() ? gameObject().name : label) + ": ";
  GameObject* to = target.Get();
  NavMesh* mesh = engine().Get<NavMesh>();
  // With both missing, the target is the one reported.
  if (!to || !mesh) return name + (to ? "no navigation mesh" : "no target");
  NavMeshHit start, goal;
  if (!mesh->SamplePosition(transform().position(), kSampleDistance, start)) return name + "no mesh at the start";
  if (!mesh->SamplePosition(to->transform().position(), kSampleDistance, goal)) return name + "no mesh at the target";
  NavPath path;
  if (!mesh->CalculatePath(start.position, goal.position, path) || path.corners.empty()) return name + "none";
  // Measured from the snapped goal, not the target itself. A Complete path whose last corner is
  // 0.5 from it still reads "blocked, ends 0.50 m short".
  const float shortBy = glm::distance(path.corners.back(), goal.position);
  // A partial path, or one that ends beside the goal (inside a carved hole), does not get there.
  if (path.status == NavPathStatus::Complete && shortBy < 0.3f)
    return name + "complete, " + Metres(path.Length()) + ", " + std::to_string(path.corners.size()) + " corners";
  return name + "blocked, ends " + Metres(shortBy) + " short after " + Metres(path.Length());
}

void NavPathReport::Report() const { Log::Info(Describe()); }

void NavPathReport::Fields(FieldVisitor& v) {
  v("target", target);
  v("label", label);
}

void NavPathReport::Operations(OperationBinder& b) { b("Report", [this] { Report(); }); }

}  // namespace murkel
