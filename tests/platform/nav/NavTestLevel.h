#pragma once
// Small box levels for the navigation tests, and an engine with the navigation system running.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"

namespace murkel::navtest {

// A 20 × 20 m floor with its top at y = 0.
inline NavGeometry Floor(float width = 20, float depth = 20) {
  NavGeometry g;
  g.AddBox({0, -0.1f, 0}, {width, 0.2f, depth});
  return g;
}

// A 2 m high wall along X at z, from x0 to x1, 0.4 m thick.
inline void AddWallAlongX(NavGeometry& g, float z, float x0, float x1) {
  g.AddBox({(x0 + x1) * 0.5f, 1.f, z}, {x1 - x0, 2.f, 0.4f});
}

inline NavMeshBuildSettings TestSettings() {
  NavMeshBuildSettings s;
  s.agentRadius = 0.5f;
  s.cellSize = 0.1f;
  s.tileSize = 48;
  return s;
}

class NavFixture : public ::testing::Test {
 protected:
  void Bake(const NavGeometry& g, const NavMeshBuildSettings& s = TestSettings()) {
    std::string error;
    ASSERT_TRUE(nav.Build(g, s, error)) << error;
  }
  NavMeshAgent& MakeAgent(const Vec3& at, float speed = 3.5f) {
    GameObject& o = engine.scene().CreateObject("Walker");
    o.transform().SetPosition(at);
    auto* agent = o.AddComponent<NavMeshAgent>();
    agent->speed = speed;
    return *agent;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60.f + 0.5f); i < n; ++i) engine.Frame(1.0 / 60.0);
  }
  template <class F>
  void RunWatching(float seconds, F&& eachFrame) {
    for (int i = 0, n = static_cast<int>(seconds * 60.f + 0.5f); i < n; ++i) {
      engine.Frame(1.0 / 60.0);
      eachFrame();
    }
  }
  static float Flat(const Vec3& a, const Vec3& b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

  Engine engine;
  NavSystem nav{engine};
};

}  // namespace murkel::navtest
