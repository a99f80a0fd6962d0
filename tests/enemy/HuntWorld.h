#pragma once
// The night scene of the enemy tests with what a hunt needs: the render world (whether the
// player's camera sees a stalking point's probe), the physics world (the player's eyes), a
// camera on the player looking north, and the safe-room manager.
#include <string>

#include "enemy/SafeZoneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LineOfSightSensor.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {

struct HuntWorld : NightWorld {
  // The player stands at the origin and looks along +Z; points north of it are in view.
  explicit HuntWorld(bool withManager = false) {
    Build(withManager, true);
    player->transform().SetPosition(Vec3(0));
    camera = Object("Player camera").AddComponent<Camera>();
    camera->gameObject().transform().SetParent(&player->transform());
    camera->farClipPlane = 100;
    eyes = Object("Eyes").AddComponent<LineOfSightSensor>();
    eyes->gameObject().transform().SetParent(&camera->gameObject().transform());
    eyes->detectionLayers = 1 << kSeenLayer;
    zones = Object("Safe zones").AddComponent<SafeZoneManager>();
    enemy->safeZoneManager = zones;
    enemy->minObservingTime = enemy->maxObservingTime = 20;
    enemy->stalkPoints.clear();
    killVolume->SetActive(false);  // as in the game: on only while chasing
  }

  // A stalking point with a visibility probe the size of the enemy (or without one).
  GameObject& Point(const std::string& name, Vec3 position, bool withProbe = true) {
    GameObject& p = Object(name, "StalkPoint", position);
    if (withProbe) {
      GameObject& probe = Object(name + " probe");
      probe.transform().SetParent(&p.transform(), false);
      auto* r = probe.AddComponent<MeshRenderer>();
      r->boundsCenter = Vec3(0, 0.9f, 0);
      r->boundsSize = Vec3(0.6f, 1.8f, 0.6f);
    }
    enemy->stalkPoints.emplace_back(&p);
    return p;
  }

  // Something in front of the player's eyes (they detect it once physics and the sensor ran).
  void SomethingInView() {
    GameObject& thing = Object("Thing in view", "Untagged", Vec3(0, 0, 4));
    thing.layer = kSeenLayer;
    thing.AddComponent<BoxCollider>()->isTrigger = true;
  }

  bool At(const GameObject& point) const {
    return glm::distance(enemy->transform().position(), point.transform().position()) < 1e-4f;
  }

  static constexpr int kSeenLayer = 9;
  RenderWorld render{*engine};
  PhysicsWorld physics{*engine};
  Camera* camera = nullptr;
  LineOfSightSensor* eyes = nullptr;
  SafeZoneManager* zones = nullptr;
};

}  // namespace murkel::test
