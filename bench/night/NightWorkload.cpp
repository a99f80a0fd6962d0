// night_workload: a night's worth of engine work on a fixed scene, stepped as fast as possible.
//
// The scene: a 30 x 30 m house of 3 x 3 rooms (60 static boxes and a floor), a player capsule that
// walks a square loop through the eight outer rooms at 3 m/s with gravity, a use ray every 12th
// frame (2.5 m forward from the head; the lap keeps clear of walls, so these mostly miss) and a
// line-of-sight ray every frame (blocked by walls for much of the lap), an enemy that asks the navigation mesh for a path to
// the player every 0.2 s and follows it, 300 plain objects (100 with a per-frame timer), 40 live
// routines and 20 ping-pong tweens. Self-checks fail the run unless all of that work was done.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/services/Tweener.h"

using namespace murkel;

namespace {

constexpr int kFrames = 8400;
constexpr double kDt = 1.0 / 60.0;
constexpr int kHouseLayer = 11;
constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;

struct Counts {
  int frames = 0;
  double gameTime = 0;
  int pathQueries = 0, pathsFound = 0;
  double enemyTravel = 0;
  double playerTravel = 0;
  int laps = 0;
  int useRays = 0, useHits = 0;
  int sightRays = 0, sightHits = 0;
  int timerCrossings = 0;
  std::vector<int> routineResumes;
  int tweenRestarts = 0;
  bool operator==(const Counts& o) const {
    return frames == o.frames && pathQueries == o.pathQueries && pathsFound == o.pathsFound &&
           laps == o.laps && useHits == o.useHits && sightHits == o.sightHits &&
           timerCrossings == o.timerCrossings && routineResumes == o.routineResumes &&
           tweenRestarts == o.tweenRestarts && std::abs(enemyTravel - o.enemyTravel) < 1e-6;
  }
};

// A plain per-frame component: adds the frame time and compares it with a threshold.
struct Timer : Component {
  float elapsed = 0;
  float threshold = 1;
  int* crossings = nullptr;
  void Update() override {
    elapsed += engine().time.deltaTime;
    if (elapsed >= threshold) {
      elapsed -= threshold;
      ++*crossings;
    }
  }
};

// The night's routines: a clock every frame, anger every 15 s, 38 timers in between.
struct Routines : Component {
  std::vector<int>* resumes = nullptr;
  float anger = 0;
  Routine Clock(int index) {
    for (;;) {
      co_await NextFrame();
      ++(*resumes)[static_cast<size_t>(index)];
    }
  }
  Routine Anger(int index) {
    for (;;) {
      co_await WaitForSeconds(15);
      anger += 1;
      ++(*resumes)[static_cast<size_t>(index)];
    }
  }
  Routine Every(int index, double period) {
    for (;;) {
      co_await WaitForSeconds(period);
      ++(*resumes)[static_cast<size_t>(index)];
    }
  }
};

// The walker and the enemy, moved in Update like a game's controllers.
struct Actors : Component {
  Counts* counts = nullptr;
  NavMesh* nav = nullptr;
  CharacterController* player = nullptr;
  Transform* enemy = nullptr;
  Routines* routines = nullptr;
  std::vector<Vec3> loop;  // corners of the lap
  size_t nextCorner = 1;
  float fall = 0;
  NavPath path;
  size_t pathIndex = 0;

  void Update() override {
    const float dt = engine().time.deltaTime;
    Transform& pt = player->transform();
    // Walk toward the next corner of the lap.
    Vec3 pos = pt.position();
    Vec3 target = loop[nextCorner];
    Vec3 flat{target.x - pos.x, 0, target.z - pos.z};
    float dist = glm::length(flat);
    if (dist < 0.3f) {
      nextCorner = (nextCorner + 1) % loop.size();
      if (nextCorner == 1) ++counts->laps;
    }
    Vec3 dir = dist > 1e-4f ? flat / dist : Vec3(0);
    fall = player->isGrounded() ? -1.f : fall - 9.81f * dt;
    Vec3 before = pt.position();
    player->Move(dir * 3.f * dt + Vec3(0, fall * dt, 0));
    Vec3 moved = pt.position() - before;
    counts->playerTravel += std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (glm::length2(dir) > 0) pt.SetRotation(math::LookRotation(dir));

    Vec3 head = pt.position() + Vec3(0, 0.7f, 0);
    Vec3 enemyHead = enemy->position() + Vec3(0, 1.6f, 0);
    int64_t frame = engine().time.frameCount;
    // The use ray every 12th frame, the line of sight every frame.
    RaycastHit hit;
    if (frame % 12 == 0) {
      ++counts->useRays;
      if (Physics::Raycast(engine(), head, pt.forward(), hit, 2.5f, LayerMask::Of(kHouseLayer))) ++counts->useHits;
    }
    ++counts->sightRays;
    Vec3 toEnemy = enemyHead - head;
    float sight = glm::length(toEnemy);
    if (sight > 1e-3f &&
        Physics::Raycast(engine(), head, toEnemy / sight, hit, sight, LayerMask::Of(kHouseLayer)))
      ++counts->sightHits;  // a wall between them

    // The enemy re-plans every 0.2 s and follows its path every frame.
    if (frame % 12 == 0) {
      ++counts->pathQueries;
      NavPath fresh;
      if (nav->CalculatePath(enemy->position(), pt.position(), fresh) && fresh.corners.size() >= 2) {
        ++counts->pathsFound;
        path = std::move(fresh);
        pathIndex = 1;
      }
    }
    float step = (2.f + 0.05f * routines->anger) * dt;
    while (step > 0 && pathIndex < path.corners.size()) {
      Vec3 e = enemy->position();
      Vec3 to = path.corners[pathIndex] - e;
      float len = glm::length(to);
      if (len <= step) {
        enemy->SetPosition(path.corners[pathIndex]);
        counts->enemyTravel += len;
        step -= len;
        ++pathIndex;
      } else {
        enemy->SetPosition(e + to / len * step);
        counts->enemyTravel += step;
        step = 0;
      }
    }
  }
};

GameObject& StaticBox(Scene& scene, NavGeometry& geo, Vec3 center, Vec3 size) {
  GameObject& o = scene.CreateObject("box");
  o.isStatic = true;
  o.layer = kHouseLayer;
  o.transform().SetPosition(center);
  o.AddComponent<BoxCollider>()->size = size;
  geo.AddBox(center, size);
  return o;
}

// Three by three rooms of 10 x 10 m: 24 outer-wall pieces, 24 inner-wall pieces (a 2 m doorway in
// the middle of every 10 m span), 12 furniture boxes in room corners, and a floor.
void BuildHouse(Scene& scene, NavGeometry& geo) {
  const float h = 2.8f, t = 0.2f, y = h / 2;
  StaticBox(scene, geo, {15, -0.1f, 15}, {32, 0.2f, 32});
  for (int side = 0; side < 4; ++side)
    for (int piece = 0; piece < 6; ++piece) {
      float a = 2.5f + 5.f * piece;  // centre of a 5 m piece along the side
      Vec3 c = side == 0 ? Vec3{a, y, 0} : side == 1 ? Vec3{a, y, 30} : side == 2 ? Vec3{0, y, a} : Vec3{30, y, a};
      Vec3 s = side < 2 ? Vec3{5, h, t} : Vec3{t, h, 5};
      StaticBox(scene, geo, c, s);
    }
  for (float line : {10.f, 20.f})
    for (int span = 0; span < 3; ++span) {
      float lo = 10.f * span, door = lo + 5.f;
      for (auto [from, to] : {std::pair{lo, door - 1.f}, std::pair{door + 1.f, lo + 10.f}}) {
        float mid = (from + to) / 2, len = to - from;
        StaticBox(scene, geo, {line, y, mid}, {t, h, len});  // a wall along Z at x = line
        StaticBox(scene, geo, {mid, y, line}, {len, h, t});  // a wall along X at z = line
      }
    }
  int furniture = 0;
  for (int rx = 0; rx < 3; ++rx)
    for (int rz = 0; rz < 3; ++rz) {
      if (furniture == 12) break;
      Vec3 corner{10.f * rx + 1.2f, 0.45f, 10.f * rz + 1.2f};
      StaticBox(scene, geo, corner, {1.2f, 0.9f, 1.2f});
      ++furniture;
      if (furniture < 12 && (rx + rz) % 3 == 0) {
        StaticBox(scene, geo, corner + Vec3{7.6f, 0, 7.6f}, {1.2f, 0.9f, 1.2f});
        ++furniture;
      }
    }
}

struct RunResult {
  Counts counts;
  std::vector<double> frameMs;
  double wallSeconds = 0;
  double navBuildMs = 0;
  int staticBoxes = 0;
};

RunResult RunOnce() {
  RunResult r;
  Engine engine(EngineConfig{7, 0.02f});
  PhysicsWorld physics(engine);
  Physics::IgnoreLayerCollision(kPlayerLayer, kEnemyLayer, true);
  Tweener tweener(engine);
  tweener.Install();
  Scene& scene = engine.scene();
  NavGeometry geo;
  BuildHouse(scene, geo);
  r.staticBoxes = static_cast<int>(scene.objectCount()) - 1;

  NavMesh nav;
  NavMeshBuildSettings settings;
  settings.agentRadius = 0.4f;
  settings.agentHeight = 1.8f;
  auto b0 = std::chrono::steady_clock::now();
  std::string error;
  if (!nav.Build(geo, settings, error)) {
    std::fprintf(stderr, "night_workload: navigation mesh: %s\n", error.c_str());
    std::exit(1);
  }
  r.navBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b0).count();

  GameObject& player = scene.CreateObject("player");
  player.layer = kPlayerLayer;
  player.transform().SetPosition({5, 0.95f, 5});
  auto* cc = player.AddComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 1.8f;
  GameObject& enemy = scene.CreateObject("enemy");
  enemy.layer = kEnemyLayer;
  enemy.transform().SetPosition({25, 0, 25});

  for (int i = 0; i < 300; ++i) {
    GameObject& o = scene.CreateObject("prop");
    o.transform().SetPosition({static_cast<float>(i % 30), 0, static_cast<float>(i / 30)});
    if (i % 3 == 0) {
      auto* t = o.AddComponent<Timer>();
      t->threshold = 0.5f + 0.01f * static_cast<float>(i);
      t->crossings = &r.counts.timerCrossings;
    }
  }
  GameObject& routineHost = scene.CreateObject("routines");
  auto* routines = routineHost.AddComponent<Routines>();
  r.counts.routineResumes.assign(40, 0);
  routines->resumes = &r.counts.routineResumes;
  routines->StartRoutine(routines->Clock(0));
  routines->StartRoutine(routines->Anger(1));
  std::vector<double> periods;
  for (int i = 0; i < 38; ++i) periods.push_back(0.2 * std::pow(15.0 / 0.2, i / 37.0));
  for (int i = 0; i < 38; ++i) routines->StartRoutine(routines->Every(i + 2, periods[static_cast<size_t>(i)]));

  // Ten tweens on positions and ten on light colours, each turning back when it completes.
  std::vector<Transform*> movers;
  std::vector<Light*> lights;
  for (int i = 0; i < 10; ++i) {
    GameObject& m = scene.CreateObject("mover");
    m.transform().SetPosition({static_cast<float>(i), 3, 0});
    movers.push_back(&m.transform());
    lights.push_back(scene.CreateObject("light").AddComponent<Light>());
  }
  std::function<void(int, bool)> moveTween, colourTween;
  moveTween = [&](int i, bool out) {
    Vec3 base{static_cast<float>(i), 3, 0};
    tweener.DoMove(*movers[static_cast<size_t>(i)], out ? base + Vec3(0, 0, 2) : base, 1.f).OnComplete([&, i, out] {
      ++r.counts.tweenRestarts;
      moveTween(i, !out);
    });
  };
  colourTween = [&](int i, bool out) {
    Light* l = lights[static_cast<size_t>(i)];
    tweener.To([l] { return l->color; }, [l](const Color& c) { l->color = c; }, out ? Color{1, 0.2f, 0.1f, 1} : Color{1, 1, 1, 1}, 1.f)
        .OnComplete([&, i, out] {
          ++r.counts.tweenRestarts;
          colourTween(i, !out);
        });
  };
  for (int i = 0; i < 10; ++i) {
    moveTween(i, true);
    colourTween(i, true);
  }

  GameObject& actorsHost = scene.CreateObject("actors");
  auto* actors = actorsHost.AddComponent<Actors>();
  actors->counts = &r.counts;
  actors->nav = &nav;
  actors->player = cc;
  actors->enemy = &enemy.transform();
  actors->routines = routines;
  actors->loop = {{5, 0, 5}, {15, 0, 5}, {25, 0, 5}, {25, 0, 15}, {25, 0, 25}, {15, 0, 25}, {5, 0, 25}, {5, 0, 15}};

  r.frameMs.reserve(kFrames);
  auto start = std::chrono::steady_clock::now();
  auto last = start;
  for (int i = 0; i < kFrames; ++i) {
    engine.Frame(kDt);
    auto now = std::chrono::steady_clock::now();
    r.frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  r.wallSeconds = std::chrono::duration<double>(last - start).count();
  r.counts.frames = static_cast<int>(engine.time.frameCount);
  r.counts.gameTime = engine.time.time;
  return r;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::min<double>(v.size() - 1, std::floor(p * (v.size() - 1) + 0.5)));
  return v[i];
}

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Every routine's count must match its period: a wait resumes in the first frame at or after its
// time, so a timer of period p runs every ceil(p / dt) frames.
bool CheckRoutines(const Counts& c, std::string& why) {
  if (c.routineResumes[0] != kFrames)
    return why = "the clock routine resumed " + std::to_string(c.routineResumes[0]) + " times, not every frame", false;
  for (int i = 1; i < 40; ++i) {
    double period = i == 1 ? 15.0 : 0.2 * std::pow(15.0 / 0.2, (i - 2) / 37.0);
    int framesPerCycle = static_cast<int>(std::ceil(period / kDt - 1e-6));
    int expected = kFrames / framesPerCycle;
    int got = c.routineResumes[static_cast<size_t>(i)];
    if (std::abs(got - expected) > 1) {
      why = "routine " + std::to_string(i) + " (" + std::to_string(period) + " s) resumed " + std::to_string(got) +
            " times, expected " + std::to_string(expected);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: night_workload [--runs N]\n");
      return 2;
    }
  }
  std::vector<RunResult> results;
  for (int run = 0; run < runs; ++run) results.push_back(RunOnce());

  bool ok = true;
  auto fail = [&](const std::string& what) {
    std::printf("CHECK FAILED: %s\n", what.c_str());
    ok = false;
  };
  for (size_t i = 0; i < results.size(); ++i) {
    const RunResult& r = results[i];
    const Counts& c = r.counts;
    double median = Percentile(r.frameMs, 0.5), p99 = Percentile(r.frameMs, 0.99);
    std::printf("run %zu: wall %.3f s, ms/frame median %.4f p99 %.4f mean %.4f, real-time factor %.0f\n", i + 1,
                r.wallSeconds, median, p99, r.wallSeconds * 1000.0 / kFrames, c.gameTime / r.wallSeconds);
    std::printf("  navigation mesh built in %.2f ms from %d static boxes and a floor\n", r.navBuildMs, r.staticBoxes);
    std::printf("  frames %d, game time %.3f s; laps %d (%.1f m walked); paths %d/%d, enemy travelled %.1f m\n",
                c.frames, c.gameTime, c.laps, c.playerTravel, c.pathsFound, c.pathQueries, c.enemyTravel);
    std::printf("  use rays %d (%d hits), sight rays %d (%d blocked); timer crossings %d; tween restarts %d\n",
                c.useRays, c.useHits, c.sightRays, c.sightHits, c.timerCrossings, c.tweenRestarts);
    if (c.frames != kFrames) fail("frames");
    if (std::abs(c.gameTime - 140.0) > 1e-3) fail("game time is not 140 s");
    if (r.staticBoxes != 60) fail("the house is not 60 boxes");
    if (c.pathsFound == 0 || c.enemyTravel < 20) fail("the enemy did not travel 20 m along found paths");
    if (c.laps < 5) fail("fewer than 5 player laps");
    if (c.useRays != 700) fail("use rays: " + std::to_string(c.useRays));
    if (c.sightRays != kFrames) fail("sight rays: " + std::to_string(c.sightRays));
    if (c.sightHits == 0 || c.sightHits == c.sightRays) fail("sight rays need both hits and misses");
    if (c.tweenRestarts < 2600 || c.tweenRestarts > 2800) fail("tween restarts out of range");
    std::string why;
    if (!CheckRoutines(c, why)) fail(why);
    if (i > 0 && !(c == results[0].counts)) fail("counts differ from the first run");
  }
  std::printf("peak resident memory %.1f MiB\n", PeakRssKiB() / 1024.0);
  std::printf("%s\n", ok ? "night workload: all checks passed" : "night workload: checks failed");
  return ok ? 0 : 1;
}
