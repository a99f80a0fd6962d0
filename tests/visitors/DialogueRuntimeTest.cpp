/*
 * Runs conversations from JSON text through the dialogue runtime and checks the lines shown, the
 * choices offered and the order of events, then feeds broken files to the database and compares
 * its messages word for word. The first fixture puts probes on a log object and two participants;
 * their calls land in one shared list, whose order the tests compare. Conditions read the settings
 * store, so a test steers a branch by writing keys first. The second fixture needs no engine, only
 * language files and a database.
 */
#include "platform/services/DialogueRuntime.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene_io/ComponentRegistry.h"
#include "platform/services/DialogueRuntimeTrigger.h"
#include "platform/services/Localizer.h"
#include "platform/services/ScriptPlayer.h"
#include "platform/services/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

// Writes down every call it gets, in one list shared by all probes, as "object.Operation(arg)".
struct DialogueProbe : Component {
  // The list is static, so it keeps the order of calls across objects and outlives a test; the
  // fixture clears it before the next one.
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  void Record(const std::string& what) { Calls().push_back(gameObject().name + "." + what); }
  // The names bound here are the ones JSON events give under "call", and the parameter type
  // decides which "arg" fits: Count with a text argument is refused when the file is loaded.
  void Operations(OperationBinder& b) override {
    b("Ping", [this] { Record("Ping"); });
    b("Say", [this](const std::string& s) { Record("Say(" + s + ")"); });
    b("Count", [this](int n) { Record("Count(" + std::to_string(n) + ")"); });
    // Recorded before the call, so that Stop stands ahead of the End notifications that stopping
    // brings about.
    b("Stop", [this] {
      Record("Stop");
      engine().Get<DialogueRuntime>()->StopConversation();
    });
    // The other participant may be null, when a conversation is started without a conversant; it
    // is then written as "none".
    b("OnConversationStart", [this](GameObject* other) { Record("Start(" + (other ? other->name : "none") + ")"); });
    b("OnConversationEnd", [this](GameObject* other) { Record("End(" + (other ? other->name : "none") + ")"); });
  }
};

// Two actors and conversations that exercise the links: choices, conditions, events.
constexpr const char* kDatabase = R"({
  "actors": [ { "id": "Guest", "name": "GuestName" }, { "id": "Host", "name": "HostName" } ],
  "conversations": [
    { "id": "Visit", "start": "hello",
      "onStart": [ { "target": "log", "component": "DialogueProbe", "call": "Say", "arg": "begin" } ],
      "onEnd": [ { "target": "log", "component": "DialogueProbe", "call": "Say", "arg": "finish" } ],
      "lines": [
        { "id": "hello", "speaker": "Guest", "text": "Hello",
          "onStart": [ { "target": "log", "component": "DialogueProbe", "call": "Count", "arg": 1 } ],
          "onEnd": [ { "target": "log", "component": "DialogueProbe", "call": "Count", "arg": 2 } ],
          "next": [ { "to": "again", "if": [ { "key": "Met", "exists": true } ] }, { "to": "ask" } ] },
        { "id": "again", "speaker": "Guest", "text": "Again" },
        { "id": "ask", "speaker": "Guest", "text": "Ask",
          "choices": [
            { "text": "Yes", "to": "thanks" },
            { "text": "Secret", "to": "thanks", "if": [ { "key": "Night", "atLeast": 10 } ] },
            { "text": "No", "end": true } ] },
        { "id": "thanks", "speaker": "Host", "text": "Thanks",
          "onStart": [ { "target": "log", "component": "DialogueProbe", "call": "Ping" } ] }
      ] },
    { "id": "Abrupt", "start": "only",
      "lines": [ { "id": "only", "speaker": "Host", "text": "Hello",
                   "onStart": [ { "target": "log", "component": "DialogueProbe", "call": "Stop" } ] } ] }
  ] })";

// Members are built from the top down and destroyed in reverse: the runtime goes before the engine
// it was built on, and the folder is removed only after the store in it is gone.
struct DialogueRuntimeTest : ::testing::Test {
  test::TempDir dir{"murkel-dialogue"};
  Engine engine;
  SettingsStore store;
  DialogueRuntime runtime{engine};
  GameObject* guest = nullptr;
  GameObject* host = nullptr;
  std::vector<std::string>& calls = DialogueProbe::Calls();

  DialogueRuntimeTest() {
    // The database checks an event's component and operation while it reads the text, so the probe
    // has to be registered before AddText below.
    ComponentRegistry::Global().Add<DialogueProbe>("DialogueProbe");
    calls.clear();
    store.Open(dir.path());
    engine.Provide(&store);
    // The probe's Stop operation looks the runtime up in the engine, so it has to be provided
    // there.
    engine.Provide(&runtime);
    GameObject& log = engine.scene().CreateObject("log");
    // An event's "target" is a registered id, so this line is what lets "log" in the JSON reach
    // the object.
    engine.scene().RegisterId("log", log);
    log.AddComponent<DialogueProbe>();
    guest = &engine.scene().CreateObject("guest");
    guest->AddComponent<DialogueProbe>();
    host = &engine.scene().CreateObject("host");
    host->AddComponent<DialogueProbe>();
    // No localizer is set in these checks, so texts such as "Hello" load without an entry in a
    // language file.
    DialogueDatabase::Checks checks;
    std::string error;
    EXPECT_TRUE(runtime.database().AddText(kDatabase, "visits.json", checks, error)) << error;
  }
  // There may be no line to show, so a null pointer becomes a text that a failed comparison can
  // print.
  std::string LineId() const { return runtime.shown().line ? runtime.shown().line->id : "(none)"; }
  // The terms come in the order in which Choose counts them, from 0.
  std::vector<std::string> ChoiceTerms() const {
    std::vector<std::string> terms;
    for (const auto& c : runtime.shown().choices) terms.push_back(c.term);
    return terms;
  }
};

TEST_F(DialogueRuntimeTest, ChoicesBranchAndEventsRunInOrderAroundTheParticipantsNotifications) {
  // Met is not set, so the first link out of "hello" fails its condition and the second leads to
  // "ask".
  ASSERT_TRUE(runtime.StartConversation("Visit", guest, host));
  EXPECT_EQ(LineId(), "hello");
  EXPECT_FALSE(runtime.Choose(0)) << "a line without choices is not left by a choice";
  ASSERT_TRUE(runtime.Continue());
  EXPECT_EQ(LineId(), "ask");
  EXPECT_EQ(ChoiceTerms(), (std::vector<std::string>{"Yes", "No"})) << "the secret choice needs night 10";
  EXPECT_FALSE(runtime.Continue()) << "a line with choices waits for one";
  // With the secret choice left out, the offered ones are numbered 0 and 1. Index 2 is out of
  // range, although the line in the file has three choices.
  EXPECT_FALSE(runtime.Choose(2));
  ASSERT_TRUE(runtime.Choose(0));
  EXPECT_EQ(LineId(), "thanks");
  EXPECT_EQ(runtime.shown().speaker->nameTerm, "HostName");
  // "thanks" has neither links nor choices, so Continue succeeds and ends the conversation.
  ASSERT_TRUE(runtime.Continue());
  EXPECT_FALSE(runtime.isActive());
  // The conversation's own event comes before the participants are told, both at the start and at
  // the end, and the actor is told before the conversant. The events of "hello" lie in between:
  // Count(1) when it is shown, Count(2) when it is left. "ask" has no events and leaves no trace.
  EXPECT_EQ(calls, (std::vector<std::string>{"log.Say(begin)", "guest.Start(host)", "host.Start(guest)", "log.Count(1)",
                                             "log.Count(2)", "log.Ping", "log.Say(finish)", "guest.End(host)",
                                             "host.End(guest)"}));
}

TEST_F(DialogueRuntimeTest, ConditionsOnSettingsKeysPickTheLinkAndTheOfferedChoices) {
  struct Case {
    const char* what;
    // An empty optional leaves the key missing, which an "exists" condition can tell apart from a
    // stored 0.
    std::optional<int> met, night;
    std::string afterHello;
    std::vector<std::string> choices;
  };
  // Nights 9 and 10 lie on either side of "atLeast": 10, so the bound itself is enough. "again"
  // has no choices, hence the empty list in the last case.
  const std::vector<Case> cases = {
      {"a fresh store", {}, {}, "ask", {"Yes", "No"}},
      {"night 9", {}, 9, "ask", {"Yes", "No"}},
      {"night 10", {}, 10, "ask", {"Yes", "Secret", "No"}},
      {"met before", 1, {}, "again", {}},
  };
  for (const Case& c : cases) {
    // Keys outlive a conversation in the shared store, so both are removed before a case sets its
    // own.
    for (const char* key : {"Met", "Night"}) store.DeleteKey(key);
    if (c.met) store.SetInt("Met", *c.met);
    if (c.night) store.SetInt("Night", *c.night);
    ASSERT_TRUE(runtime.StartConversation("Visit", guest, host)) << c.what;
    runtime.Continue();
    EXPECT_EQ(LineId(), c.afterHello) << c.what;
    EXPECT_EQ(ChoiceTerms(), c.choices) << c.what;
    // Only one conversation can run at a time; without this stop the start in the next case would
    // be refused.
    runtime.StopConversation();
  }
}

TEST_F(DialogueRuntimeTest, EndingFromCodeRunsTheEndAndAnEventMayEndItsOwnConversation) {
  // Both counters run through the whole test. The first conversation shows "hello" and ends, which
  // makes one each; the second adds an end but no shown line, which gives 2 and 1.
  int ended = 0, shown = 0;
  runtime.conversationEnded.AddListener([&] { ++ended; });
  runtime.lineShown.AddListener([&] { ++shown; });
  ASSERT_TRUE(runtime.StartConversation("Visit", guest, nullptr));
  // The refused start has to leave the running conversation alone: the End checked below still
  // belongs to the guest.
  EXPECT_FALSE(runtime.StartConversation("Abrupt", host, nullptr)) << "one conversation at a time";
  runtime.StopConversation();
  EXPECT_FALSE(runtime.isActive());
  EXPECT_FALSE(runtime.Continue());
  EXPECT_EQ(calls.back(), "guest.End(none)");
  EXPECT_EQ(ended, 1);

  calls.clear();
  // The line's own start event stops the conversation: the line is never put on screen.
  ASSERT_TRUE(runtime.StartConversation("Abrupt", host, guest));
  // StartConversation returned true although the conversation is over by now. Its result says that
  // the conversation began, not that it is still running.
  EXPECT_FALSE(runtime.isActive());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"host.Start(guest)", "guest.Start(host)", "log.Stop", "host.End(guest)",
                                             "guest.End(host)"}));
  // An id that the database does not hold is refused.
  EXPECT_FALSE(runtime.StartConversation("Nobody", host, guest));
}

TEST_F(DialogueRuntimeTest, ATriggerStartsItsConversationWhenUsedUnlessItWaitsForItsUseAction) {
  GameObject& player = engine.scene().CreateObject("player");
  // The trigger is not told who the conversant is. The object with this tag is the one expected in
  // that role below, with the trigger's own object as the actor.
  player.tag = "Player";
  player.AddComponent<DialogueProbe>();
  auto* trigger = guest->AddComponent<DialogueTrigger>();
  trigger->conversation = "Visit";
  trigger->startWhenUsed = false;
  // The same object is used twice with only startWhenUsed changed, so that flag alone makes the
  // difference.
  guest->SendInteraction();
  EXPECT_FALSE(runtime.isActive());
  trigger->startWhenUsed = true;
  guest->SendInteraction();
  ASSERT_TRUE(runtime.isActive());
  EXPECT_EQ(runtime.actor(), guest);
  EXPECT_EQ(runtime.conversant(), &player);
}

TEST_F(DialogueRuntimeTest, AScriptChoosesAnOfferedOption) {
  ScriptPlayer script(engine);
  std::string error;
  // Options in a script count from 1, while Choose counts from 0. Option 2 therefore means the
  // second offered choice, No, and option 0 is refused at load.
  EXPECT_FALSE(script.LoadText(R"([{ "at": 0, "do": "choose", "option": 0 }])", "s.json", error));
  EXPECT_EQ(error, "s.json: step 0: field \"option\": must be the number of an offered choice, from 1");
  // The option has no default: leaving it out makes the load fail as well.
  EXPECT_FALSE(script.LoadText(R"([{ "at": 0, "do": "choose" }])", "s.json", error));
  // The first step ends the conversation, so the second, 0.1 s later, finds no choice to make and
  // has to report that in the log.
  ASSERT_TRUE(script.LoadText(R"([{ "at": 0.0, "do": "choose", "option": 2 },
                                  { "at": 0.1, "do": "choose", "option": 2 }])",
                              "s.json", error))
      << error;
  // Attached before the script runs, because the outcome of the second step shows only as a log
  // line.
  auto capture = std::make_shared<CaptureSink>();
  Log::AddSink(capture);
  ASSERT_TRUE(runtime.StartConversation("Visit", guest, host));
  // Moves on to "ask" before the script starts; "hello" has no choices, so the first step would
  // find nothing to choose there.
  runtime.Continue();
  script.Install(nullptr);
  // Ten frames of 1/60 s make about 0.167 s, enough to pass the step at 0.1 s.
  engine.RunFrames(10, 1.0 / 60.0);
  Log::RemoveSink(capture);
  EXPECT_FALSE(runtime.isActive()) << "option 2 of the offered ones is No, which ends the conversation";
  EXPECT_TRUE(capture->Contains("script s.json step 0: choose 2 (No)"));
  EXPECT_TRUE(capture->Contains("script s.json step 1: choose 2: no conversation offers a choice"));
}

// --- a broken database --------------------------------------------------------------------------

struct BrokenDatabaseTest : ::testing::Test {
  test::TempDir dir{"murkel-dialogue-i18n"};
  Localizer localizer;
  BrokenDatabaseTest() {
    // With the probe registered, the cases that name it fail on the operation or the argument, not
    // on an unknown component type.
    ComponentRegistry::Global().Add<DialogueProbe>("DialogueProbe");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the localizer reads it.
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
    write("languages.json", R"({ "source": "en", "languages": [ { "code": "en", "name": "English" },
                                                               { "code": "de", "name": "Deutsch" } ] })");
    write("en.json", R"({ "Hi": "Hi", "Bye": "Bye", "Name": "Guest" })");
    // German lacks only "Bye", so a text with that key fails the language check while "Hi" and
    // "Name" pass it.
    write("de.json", R"({ "Hi": "Hallo", "Name": "Gast" })");
    std::string error;
    localizer.Load(dir.path(), error);
  }
};

TEST_F(BrokenDatabaseTest, EachProblemStopsTheLoadWithOneMessageNamingFileConversationAndLine) {
  // One conversation with a hole for each case: the lines, or the whole file.
  auto file = [](const std::string& lines) {
    // The line break and the indentation inside this raw string are part of the file's text. The
    // inserted lines begin on its second line, and indenting the literal differently shifts the
    // position 2:115 expected for the number overflow.
    return R"({ "actors": [ { "id": "G", "name": "Name" } ],
                "conversations": [ { "id": "Visit", "start": "a", "lines": [ )" +
           lines + " ] } ] }";
  };
  struct Case {
    std::string text;
    std::string message;
  };
  // Indexes in the messages count from 0: "choices 1" is the second choice, as the first has a
  // valid link. The file always starts at "a", so a single line "b" fails on the start. 3000000000
  // is above 2147483647, the largest 32-bit integer, and 4294967296 is 2 to the power of 32, which
  // would wrap to 0.
  const std::vector<Case> cases = {
      {R"({ "actors": [ )", "v.json:1:15: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "next": [ { "to": "b" } ] })"),
       R"(v.json: conversation "Visit", line "a": next 0: link to a missing line "b")"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi",
                 "choices": [ { "text": "Hi", "to": "a" }, { "text": "Hi", "to": "gone" } ] })"),
       R"(v.json: conversation "Visit", line "a": choices 1: link to a missing line "gone")"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi",
                 "onEnd": [ { "target": "x", "component": "DialogueProbe", "call": "Dance" } ] })"),
       R"(v.json: conversation "Visit", line "a": onEnd event 0: DialogueProbe has no operation "Dance")"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi",
                 "onStart": [ { "target": "x", "component": "NoSuchThing", "call": "Ping" } ] })"),
       R"(v.json: conversation "Visit", line "a": onStart event 0: no component type "NoSuchThing")"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi",
                 "onStart": [ { "target": "x", "component": "DialogueProbe", "call": "Count", "arg": "three" } ] })"),
       R"(v.json: conversation "Visit", line "a": onStart event 0: DialogueProbe.Count takes an integer)"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Bye" })"),
       R"(v.json: conversation "Visit", line "a": field "text": text key "Bye" is missing from the language "de")"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "choices": [ { "text": "Bye", "end": true } ] })"),
       R"(v.json: conversation "Visit", line "a": field "choices 0 text": text key "Bye" is missing from the language "de")"},
      {file(R"({ "id": "a", "speaker": "Nobody", "text": "Hi" })"),
       R"(v.json: conversation "Visit", line "a": field "speaker": no actor "Nobody")"},
      {file(R"({ "id": "a", "speaker": "G", "txt": "Hi" })"),
       R"(v.json: conversation "Visit", line "a": field "txt" is not known here)"},
      {file(R"({ "id": "b", "speaker": "G", "text": "Hi" })"), R"(v.json: conversation "Visit": field "start": no line "a")"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi" }, { "id": "a", "speaker": "G", "text": "Hi" })"),
       R"(v.json: conversation "Visit", line "a": is defined twice in this conversation)"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "next": [ { "to": "a" } ], "choices": [ { "text": "Hi", "end": true } ] })"),
       R"(v.json: conversation "Visit", line "a": give either "next" or "choices", not both)"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "next": [ { "end": true, "if": [ { "key": "K", "above": 3 } ] } ] })"),
       R"(v.json: conversation "Visit", line "a": next 0 condition 0: field "above" is not a test (exists, equals, atLeast, below))"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "voice": "../../secret.wav" })"),
       R"(v.json: conversation "Visit", line "a": field "voice": )" + RelativePathProblem("../../secret.wav")},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi",
                 "onStart": [ { "target": "x", "component": "DialogueProbe", "call": "Count", "arg": 3000000000 } ] })"),
       R"(v.json: conversation "Visit", line "a": onStart event 0: field "arg": must be a 32-bit integer, a finite number, a boolean or a text)"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "voice": "sounds/no_such_voice.wav" })"),
       R"(v.json: conversation "Visit", line "a": field "voice": no sound file "sounds/no_such_voice.wav" under the content folder)"},
      // Values that once aborted the game or were read wrapped, and a voice outside the content folder.
      {file(R"({ "id": "a", "speaker": "G", "text": 1e999 })"), "v.json:2:115: number overflow parsing '1e999'"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "next": [ { "end": true, "if": [ { "key": "K", "atLeast": 4294967296 } ] } ] })"),
       R"(v.json: conversation "Visit", line "a": next 0 condition 0: field "atLeast": must be a 32-bit integer)"},
      {file(R"({ "id": "a", "speaker": "G", "text": "Hi", "voice": "../../../etc/passwd" })"),
       R"(v.json: conversation "Visit", line "a": field "voice": '../../../etc/passwd' climbs out of the game's folder)"},
  };
  for (const Case& c : cases) {
    // A new database for each case, so the check for emptiness speaks for this file alone.
    DialogueDatabase db;
    DialogueDatabase::Checks checks;
    // The localizer brings in the check of text keys against the languages, which the two "Bye"
    // cases need.
    checks.localizer = &localizer;
    std::string error;
    EXPECT_FALSE(db.AddText(c.text, "v.json", checks, error)) << c.message;
    // The whole message is compared, so rewording an error in the loader means changing the table
    // too.
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(db.conversations().empty()) << "nothing of a broken file is kept";
  }
}

TEST_F(BrokenDatabaseTest, ALaterFileMayNotRedefineAConversationAndABrokenFolderLeavesNothing) {
  test::TempDir folder("murkel-dialogue");
  const std::string one = R"({ "actors": [ { "id": "G", "name": "Name" } ],
    "conversations": [ { "id": "Visit", "start": "a", "lines": [ { "id": "a", "speaker": "G", "text": "Hi" } ] } ] })";
  const std::string two = R"({ "conversations": [ { "id": "Visit", "start": "a",
    "lines": [ { "id": "a", "speaker": "G", "text": "Hi" } ] } ] })";
  // The names decide which file gets the blame: a.json is read first, so b.json is the one that
  // repeats the conversation.
  std::ofstream(folder / "a.json") << one;
  std::ofstream(folder / "b.json") << two;
  DialogueDatabase db;
  DialogueDatabase::Checks checks;
  checks.localizer = &localizer;
  std::string error;
  EXPECT_FALSE(db.LoadDirectory(folder.path(), checks, error));
  // Messages carry the folder's last name, not its full path. That name has a random ending, so it
  // is taken from the path.
  const std::string name = std::filesystem::path(folder.path()).filename().string();
  EXPECT_EQ(error, name + "/b.json: conversation \"Visit\": is defined twice (the other one is read earlier)");
  // a.json is valid by itself and was read before b.json failed, yet its conversation must not
  // stay either.
  EXPECT_TRUE(db.conversations().empty());
  std::filesystem::remove(folder / "b.json");
  // The same database is used again, so the failed load must have left no ids behind; otherwise
  // "Visit" would count as defined twice.
  EXPECT_TRUE(db.LoadDirectory(folder.path(), checks, error)) << error;
  EXPECT_EQ(db.conversations().size(), 1u);
}

}  // namespace
}  // namespace murkel
