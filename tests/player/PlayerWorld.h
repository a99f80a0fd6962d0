#pragma once
// A small level built in code for the player's tests: a floor (or several), the player as the
// gameplay scene builds it (feet at the object's origin, a camera at eye height, a footstep
// source), scripted touch input and silent audio. Tests step it at 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/services/TouchInput.h"
#include "player/FirstPersonController.h"

namespace murkel::test {

inline std::shared_ptr<AudioClip> ToneClip(const std::string& name) {
  return AudioClip::FromFloat(name, 1, 22050, std::vector<float>(2205, 0.1f));
}

class PlayerWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  PlayerWorld() : input(engine), audio(AudioSystem::CreateSilent()) {
    Physics::ResetLayerCollisions();
    input.Install();
    input.AddSource(&keys);
    audio->Attach(engine);
  }
  ~PlayerWorld() {
    engine.scene().DestroyEverything();
    audio->Detach();
  }
  PlayerWorld(const PlayerWorld&) = delete;
  PlayerWorld& operator=(const PlayerWorld&) = delete;

  Engine engine;
  PhysicsWorld world{engine};
  TouchInput input;
  ScriptedInputSource keys;
  std::unique_ptr<AudioSystem> audio;
  FirstPersonController* player = nullptr;
  Camera* camera = nullptr;

  Scene& scene() { return engine.scene(); }

  GameObject& Box(const std::string& name, const Vec3& center, const Vec3& size, int layer = 0,
                  std::shared_ptr<PhysicMaterial> material = nullptr) {
    GameObject& go = scene().CreateObject(name);
    go.layer = layer;
    go.transform().SetPosition(center);
    auto* box = go.AddComponent<BoxCollider>();
    box->size = size;
    if (material) box->material = Asset<PhysicMaterial>(std::move(material));
    return go;
  }
  // A floor whose top is at y = 0.
  GameObject& Floor(std::shared_ptr<PhysicMaterial> material = nullptr, Vec3 center = Vec3(0, -0.5f, 0),
                    Vec3 size = Vec3(40, 1, 40)) {
    return Box("floor", center, size, 0, std::move(material));
  }

  // The player standing at `feet`, facing +Z. `configure` runs before it wakes.
  FirstPersonController& Player(const Vec3& feet = Vec3(0),
                                const std::function<void(FirstPersonController&)>& configure = nullptr) {
    scene().BeginBatch();
    GameObject& go = scene().CreateObject("Player");
    go.tag = "Player";
    go.layer = 8;
    go.transform().SetPosition(feet);
    auto* cc = go.AddComponent<CharacterController>();
    cc->radius = 0.3f;
    cc->center = Vec3(0, 1, 0);
    go.AddComponent<AudioSource>()->playOnAwake = false;
    GameObject& cam = scene().CreateObject("Camera", &go.transform());
    cam.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
    camera = cam.AddComponent<Camera>();
    player = go.AddComponent<FirstPersonController>();
    player->standingCenter = Vec3(0, 1, 0);
    player->crouchingCenter = Vec3(0, 1.3f, 0);
    player->crouchHeight = 0.6f;
    if (configure) configure(*player);
    scene().EndBatch();
    return *player;
  }

  Vec3 feet() const { return player->transform().position(); }
  float cameraPitch() const {
    float x = camera->transform().localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }

  void Frame() { engine.Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

}  // namespace murkel::test
