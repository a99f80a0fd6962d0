// Scene files: what they build, and what a broken one says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/SceneEvent.h"
#include "platform/scene_io/ComponentRegistry.h"
#include "platform/scene_io/SceneLoader.h"

using namespace murkel;

namespace {
// A component made for these tests, with fields of many kinds (numbers, text, vectors, references,
// an event, an enum) and two operations that events can call. Scene text reaches it only through
// Fields and Operations.
struct Lamp : Component {
  float intensity = 1;
  int count = 0;
  bool flicker = false;
  std::string label;
  Vec3 offset{0};
  Color color;
  Quat turn{1, 0, 0, 0};
  ObjectRef target;
  std::vector<ObjectRef> points;
  Ref<Lamp> partner;
  SceneEvent onUse;
  enum class Kind { Point, Spot } kind = Kind::Point;
  bool awokeWithTarget = false;
  // Notes whether the reference could already be followed when Awake ran. A lamp without points
  // passes regardless, but the one in kGood lists two, so there the flag depends on target alone.
  void Awake() override { awokeWithTarget = target.Get() != nullptr || points.empty(); }
  // The names given here are the keys a scene file may use. A key that is not visited, such as
  // "brightness" in the broken cases, is refused as an unknown field.
  void Fields(FieldVisitor& v) override {
    v("intensity", intensity);
    v("count", count);
    v("flicker", flicker);
    v("label", label);
    v("offset", offset);
    v("color", color);
    v("turn", turn);
    v("target", target);
    v("points", points);
    v("partner", partner);
    v("onUse", onUse);
    // The names stand in the order of the enumerators, so "Spot", the second, becomes Kind::Spot.
    // Reordering one without the other would silently swap the meanings.
    v.Enum("kind", kind, {"Point", "Spot"});
  }
  // Binds the names that event actions call. The lambdas capture this, so an action changes the
  // very lamp it was bound on.
  void Operations(OperationBinder& b) override {
    b("Toggle", [this] { flicker = !flicker; });
    b("SetLabel", [this](const std::string& s) { label = s; });
  }
};

class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, so the same type is registered under the same name again and
    // again in the global registry.
    ComponentRegistry::Global().Add<Lamp>("Lamp");
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("murkel_scene_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    // "Main" and "MAIN" differ only in case and share one file, so a test can tell that the name
    // asked for, not the file, is what the engine reports as active.
    project.scenes = {{"Main", "scenes/main.json"}, {"MAIN", "scenes/main.json"}, {"Other", "scenes/other.json"}};
    SetContentRoot(dir.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    // The content root is global and would otherwise go on pointing at the folder just removed.
    SetContentRoot(MURKEL_CONTENT_DIR);
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the next line loads it. Writing to the same path again replaces the old text.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::filesystem::path dir;
  ProjectSettings project;
};

// A scene that loads, shared by several tests. The lamp refers to its parent and to itself by id,
// and its event calls SetLabel on its own object, so invoking it turns the label from "hi" into
// "used". "off" is inactive with a disabled component, and "keep" outlives a change of scene.
const char* kGood = R"({"objects": [
  {"id": "room", "name": "Kitchen", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0]},
  {"id": "lamp", "parent": "room", "position": [0, 0, 1], "components": [
    {"type": "Lamp", "intensity": 2.5, "count": 3, "flicker": true, "label": "hi", "offset": [1, 0, 0],
     "color": "#ff000080", "turn": [0, 0, 0, 1], "target": "room", "points": ["room", "lamp"], "kind": "Spot",
     "onUse": [{"target": "lamp", "call": "SetLabel", "arg": "used"}]}]},
  {"id": "off", "active": false, "components": [{"type": "Lamp", "enabled": false}]},
  {"id": "keep", "persistent": true}
]})";
}  // namespace

TEST_F(SceneFiles, BuildsObjectsFieldsReferencesAndEvents) {
  Write("scenes/main.json", kGood);
  Engine engine;
  FileSceneSource source(project);
  // Scene names are looked up through the source, so it has to be set before the first load.
  engine.SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow("Main", error)) << error;
  Scene& s = engine.scene();
  GameObject* room = FindObjectById(s, "room");
  GameObject* lampObj = FindObjectById(s, "lamp");
  ASSERT_TRUE(room && lampObj);
  EXPECT_EQ(room->name, "Kitchen");
  // The room stands at x 1, and its 90 degree yaw turns the lamp's offset of 1 along z into 1
  // along x: 1 + 1 = 2.
  EXPECT_NEAR(lampObj->transform().position().x, 2.f, 1e-4f) << "local offset turned by the parent's yaw";
  auto* lamp = lampObj->GetComponent<Lamp>();
  EXPECT_FLOAT_EQ(lamp->intensity, 2.5f);
  EXPECT_EQ(lamp->count, 3);
  EXPECT_TRUE(lamp->flicker);
  EXPECT_NEAR(lamp->color.a, 128 / 255.f, 1e-6f);
  EXPECT_EQ(lamp->target.Get(), room);
  ASSERT_EQ(lamp->points.size(), 2u);
  // References keep the order of the text: the room first, then the lamp itself.
  EXPECT_EQ(lamp->points[1].Get(), lampObj);
  EXPECT_EQ(lamp->kind, Lamp::Kind::Spot);
  EXPECT_TRUE(lamp->awokeWithTarget) << "fields are set before Awake";
  lamp->onUse.Invoke();
  EXPECT_EQ(lamp->label, "used");
  // The lookup by id finds inactive objects too. Being inactive and having a disabled component
  // are separate states, so both are checked.
  GameObject* off = FindObjectById(s, "off");
  EXPECT_FALSE(off->activeSelf());
  EXPECT_FALSE(off->GetComponent<Lamp>()->enabled());
  EXPECT_EQ(s.FindWithTag("Player"), room);
}

// What the build makes (the figures) lives in the generated root; the content folder wins where
// both hold a file, and a file in neither is named in the content folder.
TEST_F(SceneFiles, AFileTheBuildMadeIsFoundInTheGeneratedRoot) {
  const std::string saved = GeneratedRoot();
  const std::filesystem::path made = dir / "made";
  std::filesystem::create_directories(made / "scenes");
  // The folder lies inside the content folder, yet made/scenes/main.json is not what
  // scenes/main.json means there, so only the generated root can supply the scene.
  SetGeneratedRoot(made.string());
  std::ofstream(made / "scenes/main.json") << kGood;
  Engine engine;
  FileSceneSource source(project);
  engine.SetSceneSource(&source);
  std::string error;
  EXPECT_TRUE(engine.LoadSceneNow("Main", error)) << error;
  EXPECT_EQ(ContentPath("scenes/main.json"), (made / "scenes/main.json").string());
  // Now both roots hold the file, and the same call gives the other answer. The lookup must
  // therefore check the disk again and not remember its earlier result.
  Write("scenes/main.json", kGood);
  EXPECT_EQ(ContentPath("scenes/main.json"), (dir / "scenes/main.json").string());
  EXPECT_EQ(ContentPath("scenes/none.json"), (dir / "scenes/none.json").string());
  // TearDown puts back only the content root, so the generated one is restored here.
  SetGeneratedRoot(saved);
}

TEST_F(SceneFiles, ReplacingASceneKeepsPersistentObjectsAndTwoNamesShareAFile) {
  Write("scenes/main.json", kGood);
  Write("scenes/other.json", R"({"objects": [{"id": "x"}]})");
  Engine engine;
  FileSceneSource source(project);
  engine.SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow("Main", error)) << error;
  // References are used here because they can still be asked after their object is gone: they turn
  // false, where a raw pointer would dangle.
  ObjectRef keep(FindObjectById(engine.scene(), "keep"));
  ObjectRef room(FindObjectById(engine.scene(), "room"));
  engine.LoadScene("Other");
  EXPECT_EQ(engine.activeSceneName(), "Main") << "a load waits for the end of the frame";
  engine.Frame(1.0 / 60);
  EXPECT_EQ(engine.activeSceneName(), "Other");
  EXPECT_TRUE(keep);
  EXPECT_FALSE(room);
  // The file defines "keep" again while the first one is still alive from the earlier load, and
  // loading has to succeed all the same. Ids must be unique within the text being loaded, not
  // against objects that were kept.
  auto load = engine.LoadSceneAsync("MAIN");
  // Stops after 600 frames, 10 s of game time, so a load that never finishes fails the check below
  // and does not hang the run.
  for (int i = 0; i < 600 && !load->isDone(); ++i) engine.Frame(1.0 / 60);
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed()) << load->error();
  EXPECT_FLOAT_EQ(load->progress(), 1.f);
  EXPECT_EQ(engine.activeSceneName(), "MAIN");
  EXPECT_NE(FindObjectById(engine.scene(), "lamp"), nullptr);
}

TEST_F(SceneFiles, BrokenFilesSayWhereTheFaultIs) {
  // The message is a fragment to be found in the error. Errors narrow down from file to object,
  // component, field and list item, so a fragment may start at whichever level the case is about.
  // The text is a std::string because the last case is built by joining long runs of brackets.
  struct Case {
    std::string text;
    const char* message;
  };
  // The number cases sit just past different limits. 1e999 is too big for a double, so the parser
  // itself refuses it; 1e300 and 1e39 fit a double but not a float, so the field does. 3000000000
  // exceeds the largest 32-bit integer, 2147483647, and 4294967296 is 2^32, which would wrap round
  // to layer 0. A rotation of four zeros has no length and cannot be normalised. In the nesting
  // case the first 64 brackets are accepted and the 65th, at column 65, is refused.
  const Case cases[] = {
      {"{\"objects\": [\n  {\"id\": \"a\",}\n]}", "main.json: malformed JSON at line 2"},
      {R"({"things": []})", "expected an object with a list \"objects\""},
      {R"({"objects": [{"name": "x"}]})", "object 0: needs an \"id\""},
      {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "object 'a': the id is used twice"},
      {R"({"objects": [{"id": "a", "colour": 1}]})", "object 'a': unknown key 'colour'"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamb"}]}]})", "object 'a': unknown component 'Lamb'"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "brightness": 1}]}]})",
       "object 'a': component 'Lamp': unknown field 'brightness'"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "intensity": "high"}]}]})",
       "component 'Lamp': field 'intensity': expected a number, got a text"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "count": 1.5}]}]})",
       "field 'count': expected an integer"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "offset": [1, 2]}]}]})",
       "field 'offset': expected [x, y, z]"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "kind": "Flood"}]}]})",
       "field 'kind': expected one of Point, Spot"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "target": "ghost"}]}]})",
       "object 'a': component 'Lamp': field 'target': refers to object 'ghost', which does not exist"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "points": ["a", "ghost"]}]}]})",
       "field 'points': item 1: refers to object 'ghost'"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "onUse": [{"target": "a", "call": "Explode"}]}]}]})",
       "field 'onUse': action 0: object 'a' has no operation 'Explode'"},
      {R"({"objects": [{"id": "a"}, {"id": "b", "components": [{"type": "Lamp", "partner": "a"}]}]})",
       "field 'partner': object 'a' has no (anonymous namespace)::Lamp component"},
      {R"({"objects": [{"id": "a", "parent": "nobody"}]})", "object 'a': field 'parent': refers to object 'nobody'"},
      {R"({"objects": [{"id": "a", "tag": "Nonsense"}]})", "object 'a': field 'tag': unknown tag 'Nonsense'"},
      // Numbers and types that would once abort the game or be read wrapped.
      {R"({"objects": [{"id": "a", "position": [1e999, 0, 0]}]})", "main.json: malformed JSON at line 1, column 39: number overflow"},
      {R"({"objects": [{"id": "a", "position": [1e300, 0, 0]}]})", "object 'a': field 'position': expected [x, y, z]"},
      {R"({"objects": [{"id": "a", "rotation": [0, 0, 0, 0]}]})", "object 'a': field 'rotation': expected"},
      {R"({"objects": [{"id": "a", "layer": 4294967296}]})", "object 'a': field 'layer': expected a layer name"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "intensity": 1e39}]}]})",
       "field 'intensity': expected a number within a float's range, got 1e+39"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "count": 3000000000}]}]})",
       "field 'count': expected a 32-bit integer, got 3000000000"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "onUse": [{"target": "a", "call": "Toggle", "component": 5}]}]}]})",
       "field 'onUse': \"component\" of an action must be a text, got an integer"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "onUse": [{"target": "a", "call": "SetLabel", "arg": 1e300}]}]}]})",
       "field 'onUse': unsupported argument 1e+300"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "target": {"object": "a", "index": "x"}}]}]})",
       "field 'target': \"index\": expected a whole number from 0, got \"x\""},
      {R"({"objects": [{"id": "a", "components": [{"type": "Lamp", "kind": [1, 2, 3]}]}]})",
       "field 'kind': expected one of Point, Spot, got a list of 3"},
      {R"({"include": ["/dev/zero"], "objects": []})", "main.json: included file '/dev/zero' is absolute"},
      {R"({"include": ["../../secret.json"], "objects": []})", "main.json: included file '../../secret.json' climbs out"},
      {R"({"include": ["scenes"], "objects": []})", "main.json: included file " /* a directory */},
      {std::string(100000, '[') + std::string(100000, ']'), "line 1, column 65: lists and objects nest more than 64 deep"},
  };
  for (const Case& c : cases) {
    Write("scenes/main.json", c.text);
    // A new engine for each case, so the object count at the end of the loop speaks of this load
    // alone.
    Engine engine;
    FileSceneSource source(project);
    engine.SetSceneSource(&source);
    std::string error;
    // Cut to 200 characters because the nesting case alone is 200000 long.
    EXPECT_FALSE(engine.LoadSceneNow("Main", error)) << c.text.substr(0, 200);
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    // Some faults show only once valid objects have been read: in the "partner" case both "a" and
    // "b" are sound, and only the reference between them is wrong. Even then a failed load must
    // leave no object behind.
    EXPECT_EQ(engine.scene().objectCount(), 0u) << "nothing half-built stays: " << c.text.substr(0, 200);
  }
}

TEST_F(SceneFiles, UnknownSceneNameListsTheKnownOnes) {
  Engine engine;
  FileSceneSource source(project);
  engine.SetSceneSource(&source);
  std::string error;
  EXPECT_FALSE(engine.LoadSceneNow("Attic", error));
  EXPECT_NE(error.find("no scene named 'Attic'"), std::string::npos) << error;
  // The error offers the names that do exist, which helps with a misspelt one.
  EXPECT_NE(error.find("Main"), std::string::npos) << error;
}

TEST_F(SceneFiles, IncludedFilesShareOneSceneAndTheirErrorsNameTheirFile) {
  Write("scenes/house.json", R"({"objects": [{"id": "room"}]})");
  // The include path starts from the content root, not from the folder of the including file:
  // main.json is itself in scenes/ and still writes "scenes/house.json". Ids are shared across the
  // files, so the lamp can refer to a room defined in the other one.
  Write("scenes/main.json", R"({"include": ["scenes/house.json"], "objects": [
    {"id": "lamp", "components": [{"type": "Lamp", "target": "room"}]}]})");
  Engine engine;
  FileSceneSource source(project);
  engine.SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow("Main", error)) << error;
  EXPECT_EQ(FindObjectById(engine.scene(), "lamp")->GetComponent<Lamp>()->target.Get(),
            FindObjectById(engine.scene(), "room"));
  // Only the included file changes. The second load has to read it anew and blame house.json,
  // although it was main.json that was asked for.
  Write("scenes/house.json", R"({"objects": [{"id": "room", "layer": "Nowhere"}]})");
  EXPECT_FALSE(engine.LoadSceneNow("Main", error));
  EXPECT_NE(error.find("house.json: object 'room': field 'layer'"), std::string::npos) << error;
}

TEST_F(SceneFiles, AnExtensionAddsComponentsToAnObjectOfAnEarlierFile) {
  Write("scenes/house.json", R"({"objects": [{"id": "room", "components": [{"type": "Lamp", "count": 1}]}]})");
  // An entry with "extends" has no id of its own. It adds components to an object that an included
  // file defined, and these may refer to objects of the extending file, such as "switch".
  Write("scenes/main.json", R"({"include": ["scenes/house.json"], "objects": [
    {"id": "switch"},
    {"extends": "room", "components": [{"type": "Lamp", "count": 2, "target": "switch"}]}]})");
  Engine engine;
  FileSceneSource source(project);
  engine.SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow("Main", error)) << error;
  GameObject* room = FindObjectById(engine.scene(), "room");
  auto lamps = room->GetComponents<Lamp>();
  ASSERT_EQ(lamps.size(), 2u);
  // Added components come after the object's own: index 0 is the lamp from house.json with count
  // 1, index 1 the one from the extension.
  EXPECT_EQ(lamps[1]->count, 2);
  EXPECT_EQ(lamps[1]->target.Get(), FindObjectById(engine.scene(), "switch"));
  // What an extension may not do says where it is.
  struct Case {
    // An extension must name an object that an earlier file defines, and it may not move that
    // object, so "position" is an unknown key here though an ordinary object accepts it. Its
    // components are checked as strictly as others, down to the misspelt "cout".
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"objects": [{"extends": "attic", "components": []}]})", "extension of 'attic': field 'extends': refers to object 'attic', which no earlier file defines"},
      {R"({"include": ["scenes/house.json"], "objects": [{"extends": "room", "position": [1, 2, 3]}]})", "extension of 'room': unknown key 'position'"},
      {R"({"include": ["scenes/house.json"], "objects": [{"extends": "room", "components": [{"type": "Lamp", "cout": 1}]}]})", "extension of 'room': component 'Lamp': unknown field 'cout'"},
  };
  for (const Case& c : cases) {
    // Only main.json is rewritten; house.json from the first part is still in place for the cases
    // that include it.
    Write("scenes/main.json", c.text);
    EXPECT_FALSE(engine.LoadSceneNow("Main", error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}
