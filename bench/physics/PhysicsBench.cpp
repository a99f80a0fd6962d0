// Costs of the physics queries the game makes every frame: the interaction ray and the walker's Move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace murkel {
namespace {

// A house-sized level: a floor and 500 boxes (walls, furniture, props) on a 25 × 20 grid, 2 m apart.
struct Level {
  Engine engine;
  PhysicsWorld world{engine};
  Level() {
    auto& floor = engine.scene().CreateObject("floor");
    floor.transform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>()->size = Vec3(200, 1, 200);
    for (int i = 0; i < 500; ++i) {
      auto& go = engine.scene().CreateObject("box");
      float x = float(i % 25) * 2 - 25, z = float(i / 25) * 2 - 20;
      go.transform().SetPositionAndRotation(Vec3(x, 0.5f + float(i % 3) * 0.3f, z),
                                            math::Euler(Vec3(0, float(i * 37 % 90), 0)));
      go.AddComponent<BoxCollider>()->size = Vec3(0.6f + float(i % 5) * 0.1f, 1 + float(i % 3) * 0.6f, 0.5f);
    }
    engine.Frame(1.0 / 60);
  }
};

void BM_RaycastInLevelOf500Boxes(benchmark::State& state) {
  Level level;
  RaycastHit hit;
  int i = 0, hits = 0;
  for (auto _ : state) {
    // The interaction ray: from eye height, 3 m, in a direction that turns with each call.
    float a = float(i++ % 64) * 0.098f;
    Vec3 origin(float(i % 25) * 2 - 24, 1.6f, float(i % 20) * 2 - 19);
    hits += level.world.Raycast(origin, Vec3(std::sin(a), -0.2f, std::cos(a)), hit, 3.f);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hitRate"] = benchmark::Counter(double(hits) / double(i));
}
BENCHMARK(BM_RaycastInLevelOf500Boxes);

void BM_LongRaycastAcrossLevel(benchmark::State& state) {
  Level level;
  RaycastHit hit;
  int i = 0;
  for (auto _ : state) {
    float a = float(i++ % 64) * 0.098f;
    level.world.Raycast(Vec3(0, 1.6f, 0), Vec3(std::sin(a), 0, std::cos(a)), hit, 100.f);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_LongRaycastAcrossLevel);

void BM_CharacterControllerMove(benchmark::State& state) {
  Level level;
  auto& go = level.engine.scene().CreateObject("player");
  go.transform().SetPosition(Vec3(-24, 0, -21));  // an aisle between two rows of boxes
  auto* cc = go.AddComponent<CharacterController>();
  cc->center = Vec3(0, 1, 0);
  cc->radius = 0.4f;
  cc->Move(Vec3(0, -0.1f, 0));
  int i = 0;
  for (auto _ : state) {
    // Walking at 4 m/s with gravity, back and forth along the aisle.
    float dir = (i++ / 300) % 2 ? -1.f : 1.f;
    cc->Move(Vec3(dir * 4.f / 60, -2.f / 60, 0.3f / 60 * std::sin(float(i) * 0.05f)));
  }
  state.counters["grounded"] = cc->isGrounded() ? 1 : 0;
}
BENCHMARK(BM_CharacterControllerMove);

void BM_CharacterControllerMoveIntoWall(benchmark::State& state) {
  Level level;
  auto& wall = level.engine.scene().CreateObject("wall");
  wall.transform().SetPosition(Vec3(0, 1.5f, -22.5f));
  wall.AddComponent<BoxCollider>()->size = Vec3(60, 3, 0.2f);
  level.engine.Frame(1.0 / 60);
  auto& go = level.engine.scene().CreateObject("player");
  go.transform().SetPosition(Vec3(-24, 0, -21.5f));
  auto* cc = go.AddComponent<CharacterController>();
  cc->center = Vec3(0, 1, 0);
  cc->radius = 0.4f;
  cc->Move(Vec3(0, -0.1f, 0));
  int i = 0;
  for (auto _ : state) {
    // Pressing diagonally into the wall: the slide path with a side hit each call.
    float dir = (i++ / 300) % 2 ? -1.f : 1.f;
    cc->Move(Vec3(dir * 3.f / 60, -2.f / 60, -3.f / 60));
  }
}
BENCHMARK(BM_CharacterControllerMoveIntoWall);

void BM_PhysicsStepWith20Bodies(benchmark::State& state) {
  Level level;
  for (int i = 0; i < 20; ++i) {
    auto& go = level.engine.scene().CreateObject("item");
    go.transform().SetPosition(Vec3(float(i % 5) * 2 - 23, 3 + float(i / 5), -21));
    go.AddComponent<BoxCollider>()->size = Vec3(0.3f);
    go.AddComponent<Rigidbody>();
  }
  for (auto _ : state) level.world.OnFixedStep(level.engine);
}
BENCHMARK(BM_PhysicsStepWith20Bodies);

}  // namespace
}  // namespace murkel
