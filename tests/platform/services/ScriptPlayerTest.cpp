/*
 * Plays scripts of timed steps against an engine and checks what reaches the game: axes, keys and
 * mouse look through TouchInput, operations called on components, object placement, settings, time
 * scale and quitting. A Probe component records the effects on each frame, and the fixture wires
 * it, the input and the player to one engine. A script is loaded first, then the player is
 * installed, and running frames makes the steps happen. Mistakes that can be seen in the script's
 * text are rejected on loading, while those that depend on the scene or the services are logged
 * when the step runs.
 */
#include "platform/services/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

// All runs use this fixed step, so a time in a script turns into a frame number by multiplying by
// 60.
constexpr double kFrame = 1.0 / 60.0;

// Records what the script does to the game, frame by frame.
struct Probe : Component {
  // Set by the fixture before any frame runs; Update uses it without a check.
  TouchInput* input = nullptr;
  std::vector<std::string> calls;
  float forward = 0;     // integrated smoothed Vertical axis
  float yaw = 0;         // summed Mouse X
  float pitchAxis = 0;   // summed Mouse Y
  int jumps = 0;
  int sprintFrames = 0;
  void Update() override {
    // Weighting by the frame time makes this the axis value times the seconds held, so 1 held for
    // one second gives about 1. The mouse axes below are already amounts per frame and are summed
    // as they are.
    forward += input->GetAxisRaw("Vertical") * static_cast<float>(kFrame);
    yaw += input->GetAxis("Mouse X");
    pitchAxis += input->GetAxis("Mouse Y");
    // GetKeyDown is true on the frame the key goes down and so counts presses, while GetKey counts
    // the frames it is held.
    if (input->GetKeyDown(KeyCode::Space)) ++jumps;
    if (input->GetKey(KeyCode::LeftShift)) ++sprintFrames;
  }
  // One operation without an argument, one with an integer and one with a text. The parameter type
  // decides what a call step may pass: a text given to EndNight is refused.
  void Operations(OperationBinder& b) override {
    b("Press", [this] { calls.push_back("Press at " + Stamp()); });
    b("EndNight", [this](int n) { calls.push_back("EndNight " + std::to_string(n) + " at " + Stamp()); });
    b("SetSafeZone", [this](const std::string& s) { calls.push_back("SetSafeZone " + s); });
  }
  // Tests compare these frame numbers with the step times to prove when a call was made.
  std::string Stamp() { return std::to_string(engine().time.frameCount); }
};

// The engine is declared first because the input and the player are constructed with it, and
// members are destroyed in reverse order, so it also outlives them.
struct ScriptPlayerTest : ::testing::Test {
  Engine engine;
  TouchInput input{engine};
  ScriptPlayer player{engine};
  Probe* probe = nullptr;
  ScriptPlayerTest() {
    ComponentType::Of<Probe>().name = "Probe";  // as the component registry names it
    input.Install();
    GameObject& o = engine.scene().CreateObject("Game Manager");
    // The object's id differs from its name, so the tests can show that a step finds it by either
    // one.
    engine.scene().RegisterId("game_manager", o);
    probe = o.AddComponent<Probe>();
    probe->input = &input;
  }
  void Load(const std::string& json) {
    std::string error;
    // A failed ASSERT in a helper leaves only the helper, so the test goes on with a player that
    // was not installed.
    ASSERT_TRUE(player.LoadText(json, "night.json", error)) << error;
    player.Install(&input);
  }
};

TEST_F(ScriptPlayerTest, PlaysInputStepsAtTheirTimes) {
  // The steps are deliberately not in time order: 0.5 comes before 0.25. The key step without
  // "until" is a single tap, and "comment" is accepted and has no effect.
  Load(R"({ "steps": [
    { "at": 0.5, "do": "axis", "axis": "Vertical", "value": 1, "until": 1.5 },
    { "at": 0.25, "do": "key", "key": "Space" },
    { "at": 1.0, "do": "key", "key": "LeftShift", "until": 1.5, "comment": "sprint half a second" },
    { "at": 2.0, "do": "look", "yaw": 90, "pitch": 30, "until": 2.5 },
    { "at": 3.0, "do": "look", "x": 4, "y": 0 }
  ] })");
  // 240 frames are four seconds, one more than the last step needs.
  engine.RunFrames(240, kFrame);
  EXPECT_NEAR(probe->forward, 1.0f, 1.5 * kFrame) << "the axis was held one second";
  EXPECT_EQ(probe->jumps, 1);
  // From 1.0 to 1.5 seconds is 0.5 * 60 = 30 frames, with one frame of slack for where the edges
  // fall.
  EXPECT_NEAR(probe->sprintFrames, 30, 1);
  EXPECT_NEAR(probe->yaw, 45 + 4, 1e-4) << "90 degrees at 2 degrees per unit, then 4 units";
  // 30 degrees at 2 degrees per unit is 15 units. The last step has y = 0 and adds nothing.
  EXPECT_NEAR(probe->pitchAxis, -15, 1e-4) << "looking down is negative Mouse Y";
  EXPECT_TRUE(player.finished());
}

TEST_F(ScriptPlayerTest, CallsOperationsPressesButtonsAndChangesTheGame) {
  test::TempDir dir;
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir.path()).ok());
  // Set and flush steps need this service; without it they fail, as a later test shows.
  engine.Provide<SettingsStore>(&store);
  Load(R"({ "steps": [
    { "at": 0, "do": "press", "object": "game_manager" },
    { "at": 0.5, "do": "call", "object": "game_manager", "component": "Probe", "operation": "EndNight", "arg": 4 },
    { "at": 0.5, "do": "call", "object": "Game Manager", "operation": "SetSafeZone", "arg": "Kitchen" },
    { "at": 0.6, "do": "set", "key": "Difficulty", "text": "hard", "flush": true },
    { "at": 0.6, "do": "set", "key": "Night", "int": 3 },
    { "at": 0.7, "do": "flush" },
    { "at": 1.0, "do": "timeScale", "value": 0 },
    { "at": 2.0, "do": "call", "object": "game_manager", "operation": "EndNight", "arg": 5 },
    { "at": 2.5, "do": "quit" }
  ] })");
  ScopedLogCapture log;
  // Asks for 600 frames, but the quit step at 2.5 seconds falls at about frame 150 and stops the
  // run there.
  engine.RunFrames(600, kFrame);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_LT(engine.time.frameCount, 160) << "the quit step ended the run";
  // Time 0 is carried out on frame 1, 0.5 seconds on frame 30 and 2.0 seconds on frame 120. The
  // last one comes a full second after the time scale went to 0, so step times cannot depend on
  // scaled time.
  EXPECT_EQ(probe->calls,
            (std::vector<std::string>{"Press at 1", "EndNight 4 at 30", "SetSafeZone Kitchen", "EndNight 5 at 120"}))
      << "steps run in real time, also while the time scale is 0";
  EXPECT_EQ(engine.time.timeScale, 0);
  // Closing and opening again makes the checks read what is on disk, not values still held in
  // memory.
  store.Close();
  ASSERT_TRUE(store.Open(dir.path()).ok());
  EXPECT_EQ(store.GetString("Difficulty"), "hard");
  EXPECT_EQ(store.GetInt("Night"), 3);

  int stepLines = 0;
  // rfind with position 0 matches only at the start of the text, and each match adds 1.
  for (auto& e : log->entries) stepLines += e.text.rfind("script night.json step ", 0) == 0;
  EXPECT_EQ(stepLines, 9) << "one line per step";
  // Steps are numbered from 0, so this is the second one.
  EXPECT_TRUE(log->Contains("script night.json step 1: call game_manager.Probe.EndNight"));
}

TEST_F(ScriptPlayerTest, APlaceStepPutsTheObjectThereFacingItsHeading) {
  // A script may be a bare list of steps, without the object around it.
  Load(R"([ { "at": 0.5, "do": "place", "object": "game_manager", "position": [3, 0.5, -2], "yaw": 90 } ])");
  GameObject& o = *engine.scene().FindById("game_manager");
  // 20 frames are a third of a second, before the step's 0.5; the next 20 reach two thirds and
  // pass it.
  engine.RunFrames(20, kFrame);
  EXPECT_EQ(o.transform().position(), Vec3(0)) << "not before its time";
  engine.RunFrames(20, kFrame);
  EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(3, 0.5f, -2)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(o.transform().forward(), Vec3(1, 0, 0)), 0, 1e-5f) << "a heading of 90 faces east";
}

TEST_F(ScriptPlayerTest, APressGoesThroughTheUiHookWhenThereIsOne) {
  std::vector<std::string> pressed;
  // Returning true reports the press as handled, so the player must not call the object's Press
  // operation as well; the empty `calls` below checks that.
  player.pressButton = [&](GameObject& o) {
    pressed.push_back(o.name);
    return true;
  };
  Load(R"([ { "at": 0, "do": "press", "object": "game_manager" } ])");
  engine.RunFrames(2, kFrame);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Game Manager"}));
  EXPECT_TRUE(probe->calls.empty());
}

TEST_F(ScriptPlayerTest, StepsThatFailAtRunTimeAreLoggedWithTheirStep) {
  Load(R"({ "steps": [
    { "at": 0, "do": "press", "object": "start_button" },
    { "at": 0, "do": "call", "object": "game_manager", "operation": "EndNight", "arg": "soon" },
    { "at": 0, "do": "call", "object": "game_manager", "operation": "Explode" },
    { "at": 0, "do": "set", "key": "Night", "int": 2 }
  ] })");
  ScopedLogCapture log;
  // All four steps are due at once and all four are logged, so a failing step does not stop those
  // after it. The causes are an unknown object, an argument of the wrong type, an unknown
  // operation and a service this test never provides.
  engine.RunFrames(2, kFrame);
  EXPECT_TRUE(log->Contains("script night.json step 0: press: no object \"start_button\""));
  EXPECT_TRUE(log->Contains("script night.json step 1: call game_manager.EndNight: operation 'EndNight' takes an integer"));
  EXPECT_TRUE(log->Contains("script night.json step 2: call game_manager.Explode: object 'Game Manager' has no operation"));
  EXPECT_TRUE(log->Contains("script night.json step 3: set Night: there is no settings store"));
  EXPECT_TRUE(probe->calls.empty());
}

TEST(ScriptPlayerLoad, ErrorsNameTheFileTheStepAndTheField) {
  struct Case {
    const char* json;
    const char* says;
  };
  // In 3:10 the column is the 2 that stands where a colon belongs, and in 1:11 it is the first
  // digit of 1e999. The number cases go just past the limits: -2147483649 is one below the lowest
  // 32-bit integer, and 4294967296 is 2 to the power 32. A yaw of 3e38 fits a float, but divided
  // by 1e-30 degrees per unit it gives 3e68, far above the float maximum of about 3.4e38.
  const std::vector<Case> cases = {
      {"{ \"steps\": [\n  { \"at\": 1, \"do\": \"quit\" },\n  { \"at\" 2 }\n] }", "walk.json:3:10: syntax error"},
      {R"({ "moves": [] })", "walk.json: expected an object with a \"steps\" list"},
      {R"([ { "at": 1 } ])", "walk.json: step 0: field \"do\": missing"},
      {R"([ { "at": 1, "do": "jump" } ])", "step 0: field \"do\": unknown step \"jump\" (axis, key, look"},
      {R"([ { "do": "quit" } ])", "step 0: field \"at\": missing"},
      {R"([ { "at": -1, "do": "quit" } ])", "field \"at\": must not be negative"},
      {R"([ { "at": 0, "do": "quit" }, { "at": 1, "do": "axis", "axis": "Vertical", "value": 1, "untill": 2 } ])",
       "step 1: field \"untill\": is not used by a \"axis\" step"},
      {R"([ { "at": 1, "do": "axis", "axis": "Forward", "value": 1 } ])", "field \"axis\": unknown axis \"Forward\""},
      {R"([ { "at": 1, "do": "axis", "axis": "Vertical", "value": 2 } ])", "field \"value\": must be between -1 and 1"},
      {R"([ { "at": 1, "do": "axis", "axis": "Vertical", "value": 1, "until": 0.5 } ])",
       "field \"until\": must not be before \"at\""},
      {R"([ { "at": 1, "do": "key", "key": "Shift" } ])", "field \"key\": unknown key \"Shift\" (LeftShift"},
      {R"([ { "at": 1, "do": "look", "yaw": 10, "x": 1 } ])", "give either yaw/pitch (degrees) or x/y"},
      {R"([ { "at": 1, "do": "press" } ])", "field \"object\": missing"},
      {R"([ { "at": 1, "do": "call", "object": "a" } ])", "field \"operation\": missing"},
      {R"([ { "at": 1, "do": "call", "object": "a", "operation": "B", "arg": [1] } ])",
       "field \"arg\": must be a number, a boolean or a text"},
      {R"([ { "at": 1, "do": "place", "object": "Player", "position": [1, 2] } ])", "field \"position\": must be [x, y, z]"},
      {R"([ { "at": 1, "do": "place", "object": "Player", "position": [1, 2, "up"] } ])",
       "field \"position\": must be three finite numbers"},
      {R"([ { "at": 1, "do": "set", "key": "Night", "int": 1, "text": "x" } ])", "give exactly one of int, float, text"},
      {R"([ { "at": 1, "do": "set", "key": "Night", "int": 1.5 } ])", "field \"int\": must be a 32-bit integer"},
      {R"([ { "at": 1, "do": "timeScale", "value": -1 } ])", "field \"value\": must not be negative"},
      {R"([ { "at": 1, "do": "quit", "until": 2 } ])", "field \"until\": is not used by a \"quit\" step"},
      // Numbers that do not fit where they go.
      {R"([ { "at": 1e999, "do": "quit" } ])", "walk.json:1:11: number overflow parsing '1e999'"},
      {R"([ { "at": 1, "do": "set", "key": "Night", "int": 18446744073709551615 } ])", "field \"int\": must be a 32-bit"},
      {R"([ { "at": 1, "do": "set", "key": "Night", "int": -2147483649 } ])", "field \"int\": must be a 32-bit"},
      {R"([ { "at": 1, "do": "set", "key": "Night", "float": 1e300 } ])", "field \"float\": must be a finite number within"},
      {R"([ { "at": 1, "do": "call", "object": "a", "operation": "B", "arg": 4294967296 } ])", "field \"arg\": must be a 32-bit"},
      {R"([ { "at": 1, "do": "look", "yaw": 3e38, "degreesPerUnit": 1e-30 } ])", "turns the look beyond a float's range"},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "nest more than 64 deep"},
  };
  for (const Case& c : cases) {
    // A new engine and player for each case, so no steps or state remain from the one before.
    // Nothing is installed or run: the error must come from loading alone.
    Engine engine;
    ScriptPlayer player(engine);
    std::string error;
    EXPECT_FALSE(player.LoadText(c.json, "walk.json", error)) << c.json;
    EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
  }

  test::TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete before Load
  // opens it.
  std::ofstream(dir / "ok.json") << R"({ "steps": [ { "at": 0, "do": "log", "text": "hello" } ] })";
  Engine engine;
  ScriptPlayer player(engine);
  std::string error;
  EXPECT_TRUE(player.Load(dir / "ok.json", error)) << error;
  EXPECT_FALSE(player.Load(dir / "missing.json", error));
  EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos);
  EXPECT_FALSE(player.Load("/dev/zero", error)) << "a device is never read to its end";
  EXPECT_NE(error.find("/dev/zero: not a regular file"), std::string::npos) << error;
}

}  // namespace
}  // namespace murkel
