// Navigation costs on a 100 × 100 m level of 500 boxes: baking the mesh at scene load, one path
// query from corner to corner, and one agent's move per frame.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"

namespace murkel {
namespace {

constexpr float kHalf = 50.f;  // the level spans -50..50 on X and Z

// 100 floor slabs (some raised into low steps), then 400 walls, crates and pillars at random
// spots and angles; the same level every run.
NavGeometry Level500() {
  NavGeometry g;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  for (int z = 0; z < 10; ++z)
    for (int x = 0; x < 10; ++x) {
      float top = ((x * 7 + z * 3) % 5 == 0) ? 0.3f : 0.f;  // a walkable step up
      g.AddBox({-45.f + x * 10.f, top - 0.25f, -45.f + z * 10.f}, {10.f, 0.5f, 10.f});
    }
  for (int i = 0; i < 400; ++i) {
    Vec3 at{(unit(rng) * 2 - 1) * (kHalf - 3), 0, (unit(rng) * 2 - 1) * (kHalf - 3)};
    Quat turn = math::Euler({0, unit(rng) * 180.f, 0});
    switch (i % 4) {
      case 0:
      case 1:  // walls
        g.AddBox(at + Vec3(0, 1.25f, 0), {1.f + unit(rng) * 6.f, 2.5f, 0.25f}, turn);
        break;
      case 2:  // crates and tables
        g.AddBox(at + Vec3(0, 0.4f, 0), {0.6f + unit(rng), 0.8f, 0.6f + unit(rng)}, turn);
        break;
      default:  // pillars
        g.AddBox(at + Vec3(0, 1.5f, 0), {0.4f, 3.f, 0.4f}, turn);
    }
  }
  return g;
}

void BM_BakeLevelOf500Boxes(benchmark::State& state) {
  const NavGeometry level = Level500();
  NavMesh mesh;
  std::string error;
  for (auto _ : state) {
    if (!mesh.Build(level, NavMeshBuildSettings{}, error)) state.SkipWithError(error.c_str());
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = static_cast<double>(level.triangleCount());
  state.counters["tiles"] = mesh.tileCount();
  state.counters["polygons"] = mesh.polygonCount();
}
BENCHMARK(BM_BakeLevelOf500Boxes)->Unit(benchmark::kMillisecond);

void BM_PathAcrossTheLevel(benchmark::State& state) {
  NavMesh mesh;
  std::string error;
  if (!mesh.Build(Level500(), NavMeshBuildSettings{}, error)) return state.SkipWithError(error.c_str());
  NavMeshHit from, to;
  mesh.SamplePosition({-46, 0, -46}, 4, from);
  mesh.SamplePosition({46, 0, 46}, 4, to);
  NavPath path;
  for (auto _ : state) {
    mesh.CalculatePath(from.position, to.position, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  if (path.status != NavPathStatus::Complete) state.SkipWithError("no complete path across the level");
  state.counters["length_m"] = path.Length();
  state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_PathAcrossTheLevel)->Unit(benchmark::kMicrosecond);

// Agents walking back and forth across the level; the time is per agent and frame. A new path is
// planned only when an agent arrives (once in a few hundred frames).
void BM_AgentUpdate(benchmark::State& state) {
  Engine engine;
  NavSystem nav(engine);
  std::string error;
  if (!nav.Build(Level500(), NavMeshBuildSettings{}, error)) return state.SkipWithError(error.c_str());
  const int count = static_cast<int>(state.range(0));
  std::vector<NavMeshAgent*> agents;
  std::vector<Vec3> ends[2];
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(-kHalf + 4, kHalf - 4);
  for (int i = 0; i < count; ++i) {
    NavMeshHit a, b;
    do nav.mesh().SamplePosition({coord(rng), 0, coord(rng)}, 2, a);
    while (!a.hit);
    do nav.mesh().SamplePosition({coord(rng), 0, coord(rng)}, 2, b);
    while (!b.hit);
    GameObject& o = engine.scene().CreateObject("Agent" + std::to_string(i));
    o.transform().SetPosition(a.position);
    auto* agent = o.AddComponent<NavMeshAgent>();
    ends[0].push_back(a.position);
    ends[1].push_back(b.position);
    agents.push_back(agent);
  }
  nav.Step(1.f / 60.f);  // places the agents on the mesh
  std::vector<int> leg(static_cast<size_t>(count), 1);
  for (int i = 0; i < count; ++i) agents[static_cast<size_t>(i)]->SetDestination(ends[1][static_cast<size_t>(i)]);
  int64_t replans = 0;
  for (auto _ : state) {
    nav.Step(1.f / 60.f);
    for (int i = 0; i < count; ++i) {
      NavMeshAgent* agent = agents[static_cast<size_t>(i)];
      if (agent->hasPath()) continue;
      int& l = leg[static_cast<size_t>(i)];
      l ^= 1;
      agent->SetDestination(ends[l][static_cast<size_t>(i)]);
      ++replans;
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["agents"] = count;
  state.counters["replans"] = static_cast<double>(replans);
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgentUpdate)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace murkel
