/*
 * Sets up a scene that tests drive through public members and helpers. BuildChores makes the base
 * night, creates markers, panel and devices in one creation batch, wires them together and leaves
 * raw pointers to them in the members, which are null before it has run. The markers in m come
 * first, because the waypoint manager and the devices are wired to them. The query helpers read
 * what the task rows show, and DrawNightWith uses that reading to hand out nights until a wanted
 * chore appears. Fields the class cannot reach directly are written by name through SetPrivate.
 */
#pragma once
// The night scene of the core tests with the chores added: the task manager with a panel and a row
// template, the markers of every chore and of the front door, the fill with its image, the hint,
// and the five fill devices with their use colliders, sounds and markers. Over it the player's
// controller, so that a fill can be seen holding the player. Tests step it at 1/60 s.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chores/BathObject.h"
#include "chores/CatScript.h"
#include "chores/CleanPoolTask.h"
#include "chores/ClockManager.h"
#include "chores/FillTaskManager.h"
#include "chores/RadioManager.h"
#include "chores/TaskHintPopup.h"
#include "chores/TaskManager.h"
#include "chores/WaypointManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/services/Tweener.h"
#include "platform/ui/Image.h"
#include "player/FirstPersonController.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {

// The sample count is the rate times the duration, cut to a whole number: 0.5 s gives 11025
// samples. They all hold 0.1 rather than zero, and the name is what lets a test tell which clip a
// source was given.
inline std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
  return AudioClip::FromFloat(name, 1, 22050, std::vector<float>(static_cast<size_t>(22050 * seconds), 0.1f));
}

class ChoresWorld : public NightWorld {
 public:
  // The NightWorld base is constructed before these members, so the engine exists when the tweener
  // takes a reference to it.
  ChoresWorld() : tweener(*engine), audio(AudioSystem::CreateSilent()) {
    tweener.Install();
    audio->Attach(*engine);
  }
  // The body runs before the members are destroyed, so components go while the tweener and the
  // audio system still exist. The audio is detached next, because the engine lives in the base and
  // outlasts it.
  ~ChoresWorld() {
    engine->scene().DestroyEverything();
    audio->Detach();
  }

  // Borrowed pointers, null until BuildChores fills them. In the lists the index is the number in
  // the marker's name, so mirrors[2] is "Mirror marker 2".
  struct Markers {
    GameObject *door, *cat, *guitar, *radio, *clock, *bath, *pool;
    std::vector<GameObject*> popcorn, mirrors, windows;
  };

  // The WaypointObject is what tests read back, through its taskCompleted flag, to see whether a
  // chore has retired the marker.
  GameObject& Marker(const std::string& name) {
    GameObject& m = Object(name);
    m.AddComponent<WaypointObject>();
    return m;
  }

  // Makes an object with a trigger box and then the component T on it. A caller that has to wire
  // the collider into the component passes use and gets its pointer; the radio and the cat script
  // pass nothing.
  template <class T>
  T& Device(const std::string& name, Collider** use = nullptr) {
    GameObject& o = Object(name);
    auto* box = o.AddComponent<BoxCollider>();
    box->isTrigger = true;
    if (use) *use = box;
    return *o.AddComponent<T>();
  }

  // The chores over the night scene; creation runs when this returns.
  void BuildChores() {
    // Has to come first: the player dereferenced below belongs to the base scene.
    Build();
    // The batch holds creation back until EndBatch, so the references assigned after each
    // AddComponent are in place by the time the components start.
    scene().BeginBatch();
    GameObject& p = *player;
    auto* cc = p.AddComponent<CharacterController>();
    cc->radius = 0.3f;
    GameObject& cam = scene().CreateObject("Camera", &p.transform());
    cam.transform().SetLocalPosition(Vec3(0, 1.7f, 0));
    cam.AddComponent<Camera>();
    controller = p.AddComponent<FirstPersonController>();

    m.door = &Marker("Door marker");
    m.cat = &Marker("Cat marker");
    m.guitar = &Marker("Guitar marker");
    m.radio = &Marker("Radio marker");
    m.clock = &Marker("Clock marker");
    m.bath = &Marker("Bath marker");
    m.pool = &Marker("Pool marker");
    for (int i = 0; i < 3; ++i) m.popcorn.push_back(&Marker("Popcorn marker " + std::to_string(i)));
    for (int i = 0; i < 3; ++i) m.mirrors.push_back(&Marker("Mirror marker " + std::to_string(i)));
    for (int i = 0; i < 2; ++i) m.windows.push_back(&Marker("Window marker " + std::to_string(i)));
    GameObject& wm = Object("Waypoints");
    waypoints = wm.AddComponent<WaypointManager>();
    // Reads the pointers in m, so it has to follow the marker creation above.
    ConfigureWaypoints(*waypoints);

    taskPanel = &Object("Task panel");
    GameObject& list = Object("Rows");
    list.transform().SetParent(&taskPanel->transform());
    rowTemplate = &Object("Row");
    GameObject& body = Object("Row body");
    body.transform().SetParent(&rowTemplate->transform());
    // The body starts hidden, and so does the mark below. SelectedRow relies on the latter, since
    // it takes an active mark as the sign of the selected row.
    body.SetActive(false);
    GameObject& label = Object("Row label");
    label.transform().SetParent(&body.transform());
    GameObject& ball = Object("Row mark");
    ball.transform().SetParent(&rowTemplate->transform());
    ball.SetActive(false);
    auto* row = rowTemplate->AddComponent<TaskObject>();
    row->taskText = label.AddComponent<Text>();
    row->taskBody = &body;
    row->taskButton = rowTemplate->AddComponent<Button>();
    row->selectedBall = &ball;
    GameObject& tm = Object("Tasks");
    tasks = tm.AddComponent<TaskManager>();
    SetPrivate(*tasks, "taskObjectTemplate", rowTemplate);
    SetPrivate(*tasks, "taskContainer", &list);
    tasks->taskPanel = taskPanel;
    hint = &Object("Hint bubble");
    hint->SetActive(false);
    Object("Hint").AddComponent<TaskHintPopup>()->hintPop = hint;

    GameObject& fillObject = Object("Fill");
    fillImage = Object("Fill image").AddComponent<Image>();
    fill = fillObject.AddComponent<FillTaskManager>();
    fill->fillImage = fillImage;

    bathWater = &Object("Bath water", "Untagged", Vec3(0, 0.5f, 0));
    // Device writes bathUse through the pointer, so this call must precede the line that hands
    // bathUse to waterInteract. The pool and the clock follow the same order.
    bath = &Device<BathObject>("Bath", &bathUse);
    bath->bathWater = bathWater;
    bath->bathFinder = m.bath;
    bath->waterInteract = bathUse;
    pool = &Device<CleanPoolTask>("Pool", &poolUse);
    dirty = &Object("Dirty water");
    clean = &Object("Clean water");
    pool->dirtyWater = dirty;
    pool->cleanWater = clean;
    pool->poolInteract = poolUse;
    pool->poolFind = m.pool;
    clock = &Device<ClockManager>("Clock", &clockUse);
    clock->clockInteract = clockUse;
    clock->clockFind = m.clock;
    radio = &Device<RadioManager>("Radio");
    radioSource = radio->gameObject().AddComponent<AudioSource>();
    // Keeps the source quiet at the start, so that a sound heard later comes from the radio's own
    // code. The cat's source is set up the same way.
    radioSource->playOnAwake = false;
    radio->audioRadio = radioSource;
    radio->radioStatic = Asset<AudioClip>(Clip("static", 2));
    radio->scarySounds = {Asset<AudioClip>(Clip("scary 1", 1)), Asset<AudioClip>(Clip("scary 2", 1))};
    radio->radioFind = m.radio;
    catScript = &Device<CatScript>("Cat script");
    catSource = catScript->gameObject().AddComponent<AudioSource>();
    catSource->playOnAwake = false;
    catAnimator = catScript->gameObject().AddComponent<Animator>();
    catScript->audioSource = catSource;
    catScript->animator = catAnimator;
    catScript->purrSound = Asset<AudioClip>(Clip("purr", 1));
    catScript->catMeowSounds = {Asset<AudioClip>(Clip("meow", 1.2f))};
    catScript->catFinder = m.cat;
    scene().EndBatch();
    // Done after the batch has closed, when the row's children, text, button and mark are all
    // attached and wired. The frame that follows lets the new components run once before a test
    // looks at them.
    scene().MakeTemplate(*rowTemplate);
    Frame();
  }

  // The type of the marker member picks the SetPrivate overload, not the field's name:
  // poolWaypoints receives one object, while popcornWaypoint receives a list of three. The strings
  // must match the component's field names exactly.
  void ConfigureWaypoints(WaypointManager& w) {
    SetPrivate(w, "doorWaypoint", m.door);
    SetPrivate(w, "catWaypoint", m.cat);
    SetPrivate(w, "guitarWaypoint", m.guitar);
    SetPrivate(w, "radioWaypoint", m.radio);
    SetPrivate(w, "clockWaypoint", m.clock);
    SetPrivate(w, "bathWaypoint", m.bath);
    SetPrivate(w, "poolWaypoints", m.pool);
    SetPrivate(w, "popcornWaypoint", m.popcorn);
    SetPrivate(w, "mirrorWaypoints", m.mirrors);
    SetPrivate(w, "windowsWaypoints", m.windows);
  }

  // Sets a reference field that only the scene configures, through the component's field list.
  static void SetPrivate(Component& component, std::string_view field, GameObject* target) {
    // Wraps the target in a one-element list and passes false, so the visitor assigns the slot as
    // a plain reference. The temporary list lives until the call returns, which is as long as the
    // visitor needs it.
    SetPrivate(component, field, std::vector<GameObject*>{target}, false);
  }
  static void SetPrivate(Component& component, std::string_view field, const std::vector<GameObject*>& targets,
                         bool list = true) {
    struct Setter : FieldVisitor {
      std::string_view name;
      const std::vector<GameObject*>* targets;
      bool list;
      void Visit(std::string_view n, FieldSlot slot) override {
        // The component offers its fields one after another; those with another name are passed
        // over, and a name that matches none leaves the component unchanged.
        if (n != name) return;
        if (!list) {
          slot.ref->AssignObject(targets->front());
          return;
        }
        // The list takes exactly the targets' length before its elements are assigned, so three
        // markers give three slots and earlier entries beyond that are dropped.
        slot.list->resize(targets->size());
        for (size_t i = 0; i < targets->size(); ++i) slot.list->at(i).ref->AssignObject((*targets)[i]);
      }
    } setter;
    setter.name = field;
    setter.targets = &targets;
    setter.list = list;
    component.Fields(setter);
  }

  // The rows' texts and colours as the player sees them, in order.
  std::vector<std::string> RowTexts() {
    // Rows whose reference is empty are skipped, so an index here can differ from one in
    // activeTasks when such a row is present.
    std::vector<std::string> out;
    for (auto& row : tasks->activeTasks)
      if (TaskObject* r = row.Get()) out.push_back(r->taskText.Get()->text);
    return out;
  }
  // Counts rows whose text is exactly opaque green, the colour tests take for a completed chore.
  // The comparison adds 1 or 0 for each row.
  int GreenRows() {
    int n = 0;
    for (auto& row : tasks->activeTasks)
      if (TaskObject* r = row.Get()) n += r->taskText.Get()->color == Color{0, 1, 0, 1};
    return n;
  }
  // Gives the index in activeTasks of the first row whose mark is active, or -1 when there is
  // none.
  int SelectedRow() {
    for (size_t i = 0; i < tasks->activeTasks.size(); ++i)
      if (TaskObject* r = tasks->activeTasks[i].Get(); r && r->selectedBall.Get()->activeSelf()) return static_cast<int>(i);
    return -1;
  }
  // Which chores tonight's rows name, in order (by their English names).
  std::vector<TaskManager::Chore> Drawn() {
    // Each row's text is searched for the localised name of each chore, so the name may stand
    // among other words. A row that matches no name adds nothing.
    std::vector<TaskManager::Chore> out;
    for (const std::string& text : RowTexts())
      for (int c = 0; c < TaskManager::kChoreCount; ++c)
        if (text.find(Localize(TaskManager::TermOf(static_cast<TaskManager::Chore>(c)))) != std::string::npos)
          out.push_back(static_cast<TaskManager::Chore>(c));
    return out;
  }
  // Hands out nights until one draws `chore` (its start action runs with the hand-out).
  bool DrawNightWith(TaskManager::Chore chore) {
    // The draw is random, so the loop is bounded: after 200 nights without the chore it gives up
    // and returns false. Old rows are cleared before each hand-out so that Drawn sees the new
    // night alone. On success that night stays handed out for the test to play.
    for (int attempt = 0; attempt < 200; ++attempt) {
      tasks->HideAndClearTasks();
      tasks->StartTasks();
      const auto drawn = Drawn();
      if (std::find(drawn.begin(), drawn.end(), chore) != drawn.end()) return true;
    }
    return false;
  }
  // The markers each chore points with.
  std::vector<GameObject*> MarkersOf(TaskManager::Chore chore) {
    using C = TaskManager::Chore;
    // A chore with one marker gets a one-element list, so callers can loop over the result
    // whichever chore they ask for. A value outside these cases gives an empty list.
    switch (chore) {
      case C::Guitar: return {m.guitar};
      case C::FeedCat: return {m.cat};
      case C::CloseWindows: return m.windows;
      case C::Radio: return {m.radio};
      case C::Popcorn: return m.popcorn;
      case C::Bath: return {m.bath};
      case C::Clock: return {m.clock};
      case C::CleanMirrors: return m.mirrors;
      case C::Pool: return {m.pool};
    }
    return {};
  }
  // Joins the lists in the order of the enum's values. The front door's marker belongs to no
  // chore, so it is not among them.
  std::vector<GameObject*> AllChoreMarkers() {
    std::vector<GameObject*> out;
    for (int c = 0; c < TaskManager::kChoreCount; ++c)
      for (GameObject* g : MarkersOf(static_cast<TaskManager::Chore>(c))) out.push_back(g);
    return out;
  }

  Tweener tweener;
  std::unique_ptr<AudioSystem> audio;
  Markers m{};
  // The pointers from here on are borrowed: the scene owns the objects, and they end when the
  // destructor clears it.
  FirstPersonController* controller = nullptr;
  WaypointManager* waypoints = nullptr;
  TaskManager* tasks = nullptr;
  FillTaskManager* fill = nullptr;
  Image* fillImage = nullptr;
  GameObject *taskPanel = nullptr, *rowTemplate = nullptr, *hint = nullptr, *bathWater = nullptr, *dirty = nullptr,
             *clean = nullptr;
  BathObject* bath = nullptr;
  CleanPoolTask* pool = nullptr;
  ClockManager* clock = nullptr;
  RadioManager* radio = nullptr;
  CatScript* catScript = nullptr;
  AudioSource *radioSource = nullptr, *catSource = nullptr;
  Animator* catAnimator = nullptr;
  Collider *bathUse = nullptr, *poolUse = nullptr, *clockUse = nullptr;
};

}  // namespace murkel::test
