#pragma once
// A small front door built in code: the visitor manager on its use target with a knock panel and
// the door marker of the waypoint manager, door visitors under the door frame, the conversation
// flags and the task manager (whose "StartTasks" log lines count the hand-outs). Tests step it at
// 1/60 s and read the log as the player's would read.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/Tweener.h"
#include "chores/TaskManager.h"
#include "chores/WaypointManager.h"
#include "tests/support/TempDir.h"
#include "visitors/ConversationFlagsManager.h"
#include "visitors/NPCManager.h"

namespace murkel::test {

// Points a reference field of a component, found by its name, at an object (a field the
// component keeps to itself, set by scenes).
inline void SetRefField(Component& c, std::string_view field, GameObject* target) {
  struct Setter : FieldVisitor {
    std::string_view field;
    GameObject* target;
    void Visit(std::string_view name, FieldSlot slot) override {
      if (name == field && slot.ref) slot.ref->AssignObject(target);
    }
  } setter;
  setter.field = field;
  setter.target = target;
  c.Fields(setter);
}

class VisitorWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit VisitorWorld(uint64_t seed = 1) : engine(Config(seed)), tweener(engine) {
    store.Open(dir_.path());
    engine.Provide(&store);
    tweener.Install();
    log = std::make_shared<CaptureSink>();
    Log::AddSink(log);
  }
  ~VisitorWorld() {
    Log::RemoveSink(log);
    engine.scene().DestroyEverything();
  }
  VisitorWorld(const VisitorWorld&) = delete;
  VisitorWorld& operator=(const VisitorWorld&) = delete;

  GameObject& Object(const std::string& name, Transform* parent = nullptr) {
    return engine.scene().CreateObject(name, parent);
  }

  // The manager and `nights` visitors (one per entry, coming on that night).
  void Build(const std::vector<int>& nights) {
    Scene& scene = engine.scene();
    scene.BeginBatch();
    Object("Tasks").AddComponent<TaskManager>();
    marker = &Object("Door marker");
    marker->SetActive(false);
    SetRefField(*Object("Waypoints").AddComponent<WaypointManager>(), "doorWaypoint", marker);
    flagsObject = &Object("Flags");
    flags = flagsObject->AddComponent<ConversationFlagsManager>();
    GameObject& door = Object("Door use target");
    doorCollider = door.AddComponent<BoxCollider>();
    doorCollider->SetEnabled(false);  // as the scene has it: on only while a visitor waits
    manager = door.AddComponent<NPCManager>();
    knockPanel = &Object("Knock panel");
    knockPanel->SetActive(false);
    manager->knockPanel = knockPanel;
    GameObject& frame = Object("Door frame");
    for (size_t i = 0; i < nights.size(); ++i) {
      GameObject& v = Object("Visitor " + std::to_string(i), &frame.transform());
      v.transform().SetLocalPosition(Vec3(1.25f, 0, 0));
      auto* npc = v.AddComponent<NPCCharacter>();
      npc->nightToAppear = nights[i];
      visitors.push_back(npc);
      manager->npcs.push_back(npc);
    }
    scene.EndBatch();
  }

  void SetNight(int night) { store.SetInt("Night", night); }
  void Run(double seconds) { engine.RunFrames(static_cast<int64_t>(seconds / kFrame + 0.5), kFrame); }
  double now() const { return engine.time.time; }
  // How often the night's chores were handed out, and when the last time was.
  int TasksStarted() const {
    int n = 0;
    for (const LogEntry& e : log->entries) n += static_cast<int>(e.text == "StartTasks");
    return n;
  }
  double LastTasksAt() const {
    double at = -1;
    for (const LogEntry& e : log->entries)
      if (e.text == "StartTasks") at = e.gameTime;
    return at;
  }
  std::vector<NPCCharacter*> Active() const {
    std::vector<NPCCharacter*> shown;
    for (NPCCharacter* v : visitors)
      if (v->gameObject().activeSelf()) shown.push_back(v);
    return shown;
  }

  TempDir dir_{"murkel-visitors"};
  Engine engine;
  SettingsStore store;
  Tweener tweener;
  std::shared_ptr<CaptureSink> log;
  GameObject* flagsObject = nullptr;
  ConversationFlagsManager* flags = nullptr;
  NPCManager* manager = nullptr;
  BoxCollider* doorCollider = nullptr;
  GameObject* knockPanel = nullptr;
  GameObject* marker = nullptr;
  std::vector<NPCCharacter*> visitors;

 private:
  static EngineConfig Config(uint64_t seed) {
    EngineConfig c;
    c.seed = seed;
    return c;
  }
};

}  // namespace murkel::test
