/*
 * Turns the JSON text of dialogue files into checked conversations and actors, and finds them by
 * id. LoadDirectory takes the files in name order and hands each to AddText, which lets a Reader
 * build the file's content in local lists and moves them into the database only when the whole
 * file has passed. The first problem is thrown inside the reading code and ends up as the caller's
 * error text. The order matters: a line's speaker has to be an actor of the same file or of one
 * read before it. The conditions built here are evaluated later, by Holds, against a settings
 * store.
 */
#include "platform/services/DialogueRuntimeDatabase.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Asset.h"
#include "platform/core/JsonFile.h"
#include "platform/scene_io/ComponentRegistry.h"
#include "platform/services/Localizer.h"

namespace murkel {

using nlohmann::json;

// A null store counts as a store without the key, so only Missing holds then.
bool DialogueCondition::Holds(const SettingsStore* store) const {
  const SettingValue* v = store ? store->Find(key) : nullptr;
  switch (test) {
    case Test::Exists: return v != nullptr;
    case Test::Missing: return v == nullptr;
    // Compares type as well as value: a stored integer 3 does not equal the text "3".
    case Test::Equals: return v && *v == value;
    case Test::AtLeast:
    case Test::Below: {
      // A missing key, or a value that is not a 32-bit integer, fails both AtLeast and Below, so
      // the two are not opposites. With 5 stored and a bound of 5, AtLeast holds and Below does
      // not.
      const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
      if (!i) return false;
      // std::get throws on another type; the reader's Condition stores an integer for both of
      // these tests, and a condition built in code has to do the same.
      const int32_t bound = std::get<int32_t>(value);
      return test == Test::AtLeast ? *i >= bound : *i < bound;
    }
  }
  return false;
}

// The pointer points into `lines`, so it is good only while that vector is neither changed nor
// destroyed. Null when no line has the id.
const DialogueLine* DialogueConversation::FindLine(std::string_view lineId) const {
  for (const DialogueLine& l : lines)
    if (l.id == lineId) return &l;
  return nullptr;
}

// The result points into the database's own vector: Clear, LoadDirectory and a successful AddText
// can all leave it dangling, so look it up again after any of them.
const DialogueConversation* DialogueDatabase::Find(std::string_view id) const {
  for (const DialogueConversation& c : conversations_)
    if (c.id == id) return &c;
  return nullptr;
}

const DialogueActor* DialogueDatabase::FindActor(std::string_view id) const {
  for (const DialogueActor& a : actors_)
    if (a.id == id) return &a;
  return nullptr;
}

void DialogueDatabase::Clear() {
  conversations_.clear();
  actors_.clear();
}

// The old content goes first, so a missing folder also leaves the database empty. Only the folder
// itself is searched, not its subfolders, and the extension has to be exactly ".json".
bool DialogueDatabase::LoadDirectory(const std::string& directory, const Checks& checks, std::string& error) {
  Clear();
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    error = directory + ": no dialogue folder";
    return false;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory iteration has no specified order. Sorting makes it the same everywhere which actors
  // are known to a later file, and which of two equal ids is reported as the second.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Messages name the file as the content folder does: dialogue/visitors.json.
    const std::string name = fs::path(directory).filename().string() + "/" + file.filename().string();
    std::string text;
    if (!ReadRegularFile(file.string(), kMaxTextFileBytes, text, error) || !AddText(text, name, checks, error)) {
      // Files read before the broken one have already been added, so they have to be taken out
      // again.
      Clear();
      return false;
    }
  }
  return true;
}

namespace {

// One problem, with where it is; thrown inside the reader only and turned into the message.
struct Problem {
  std::string text;
};

// Builds the content of one file. `known` is what earlier files brought and `actors` is AddText's
// own list, which is still growing while this object reads, so both are consulted for a speaker.
// It keeps references only and must not outlive the AddText call. The id members say where reading
// has got to, and Fail puts them into its message.
class Reader {
 public:
  Reader(const std::string& file, const DialogueDatabase& known, const std::vector<DialogueActor>& actors,
         const DialogueDatabase::Checks& checks)
      : file_(file), known_(known), actors_(actors), checks_(checks) {}

  // Works in two passes, since a link may point forward to a line that has not been read yet: the
  // first pass reads the lines and gathers their ids, the second compares start and links with
  // those ids.
  void Conversation(const json& j, DialogueConversation& c) {
    Object(j, "a conversation");
    Fields(j, {"id", "start", "onStart", "onEnd", "lines", "comment"});
    c.id = Text(j, "id", true);
    conversation_ = c.id;
    line_.clear();
    // Sees the conversations of earlier files only; two equal ids within one file are caught in
    // AddText.
    if (known_.Find(c.id)) Fail("is defined twice (the other one is read earlier)");
    c.file = file_;
    c.start = Text(j, "start", true);
    c.onStart = Calls(j, "onStart");
    c.onEnd = Calls(j, "onEnd");
    if (!j.contains("lines") || !j["lines"].is_array() || j["lines"].empty())
      Fail("field \"lines\": must be a list of at least one line");
    std::set<std::string> ids;
    for (const json& lj : j["lines"]) {
      // Until the next line's id is read, a message must not name the line before it.
      line_.clear();
      DialogueLine l = Line(lj);
      if (!ids.insert(l.id).second) Fail("is defined twice in this conversation");
      c.lines.push_back(std::move(l));
    }
    // Links are checked once every line is known.
    line_.clear();
    if (!ids.count(c.start)) Fail("field \"start\": no line \"" + c.start + "\"");
    for (const DialogueLine& l : c.lines) {
      line_ = l.id;
      for (size_t i = 0; i < l.links.size(); ++i)
        if (!l.links[i].ends() && !ids.count(l.links[i].to))
          Fail(LinkName(l, i) + ": link to a missing line \"" + l.links[i].to + "\"");
    }
  }

  DialogueActor Actor(const json& j) {
    conversation_.clear();
    line_.clear();
    Object(j, "an actor");
    Fields(j, {"id", "name", "comment"});
    DialogueActor a;
    a.id = Text(j, "id", true);
    actor_ = a.id;
    a.nameTerm = Text(j, "name", true);
    Term(a.nameTerm, "name");
    // Otherwise the messages about conversations read later would still name this actor.
    actor_.clear();
    return a;
  }

  // Writes the place from the outside in, then the problem. For line "hello" of conversation
  // "intro" the parts end in `line "hello",` and the last comma becomes a colon: `dialogue/a.json:
  // conversation "intro", line "hello": field "text": missing`. With no ids set, the file's own
  // colon is already the end.
  [[noreturn]] void Fail(const std::string& what) const {
    std::string where = file_ + ":";
    if (!actor_.empty()) where += " actor \"" + actor_ + "\":";
    if (!conversation_.empty()) where += " conversation \"" + conversation_ + "\",";
    if (!line_.empty()) where += " line \"" + line_ + "\",";
    if (where.back() == ',') where.back() = ':';
    throw Problem{where + " " + what};
  }

 private:
  DialogueLine Line(const json& j) {
    Object(j, "a line");
    DialogueLine l;
    // Taken before the full check of the id below, so that a message about an unknown field can
    // already name the line.
    if (j.contains("id") && j["id"].is_string()) line_ = j["id"].get<std::string>();
    Fields(j, {"id", "speaker", "text", "voice", "onStart", "onEnd", "next", "choices", "comment"});
    l.id = Text(j, "id", true);
    l.speaker = Text(j, "speaker", true);
    bool knownActor = std::any_of(actors_.begin(), actors_.end(), [&](const DialogueActor& a) { return a.id == l.speaker; });
    if (!knownActor && !known_.FindActor(l.speaker)) Fail("field \"speaker\": no actor \"" + l.speaker + "\"");
    l.textTerm = Text(j, "text", true);
    Term(l.textTerm, "text");
    l.voice = Text(j, "voice", false);
    if (!l.voice.empty())
      if (std::string why = RelativePathProblem(l.voice); !why.empty()) Fail("field \"voice\": " + why);
    if (!l.voice.empty() && checks_.voiceFiles && !std::filesystem::is_regular_file(ContentPath(l.voice)))
      Fail("field \"voice\": no sound file \"" + l.voice + "\" under the content folder");
    l.onStart = Calls(j, "onStart");
    l.onEnd = Calls(j, "onEnd");
    // The links of a line are all choices or all automatic, because hasChoices looks at the first
    // one only. A line with neither list keeps no links and so has no successor.
    if (j.contains("next") && j.contains("choices")) Fail("give either \"next\" or \"choices\", not both");
    for (const char* field : {"next", "choices"}) {
      if (!j.contains(field)) continue;
      const bool choices = std::string_view(field) == "choices";
      const json& list = j[field];
      if (!list.is_array() || list.empty()) Fail(std::string("field \"") + field + "\": must be a list of at least one link");
      for (size_t i = 0; i < list.size(); ++i) l.links.push_back(Link(list[i], field, i, choices));
    }
    return l;
  }

  DialogueLink Link(const json& j, const char* list, size_t index, bool choice) {
    const std::string name = std::string(list) + " " + std::to_string(index);
    if (!j.is_object()) Fail(name + ": must be an object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "to" && it.key() != "end" && it.key() != "if" && it.key() != "comment" &&
          !(choice && it.key() == "text"))
        Fail(name + ": field \"" + it.key() + "\" is not used by a link here");
    DialogueLink link;
    const bool ends = j.contains("end");
    // `"end": false` is refused rather than read as a link without an end.
    if (ends && (!j["end"].is_boolean() || !j["end"].get<bool>())) Fail(name + ": field \"end\": must be true");
    // True when both are given (true == true) and when neither is (false == false), so exactly one
    // gets through.
    if (ends == j.contains("to")) Fail(name + ": give either \"to\" (a line) or \"end\": true");
    if (!ends) {
      // An empty id cannot be let in: DialogueLink::ends() takes an empty `to` as the end of the
      // conversation.
      if (!j["to"].is_string() || j["to"].get<std::string>().empty()) Fail(name + ": field \"to\": must be a line id");
      link.to = j["to"].get<std::string>();
    }
    if (choice) {
      if (!j.contains("text") || !j["text"].is_string() || j["text"].get<std::string>().empty())
        Fail(name + ": field \"text\": a choice needs its text key");
      link.choiceTerm = j["text"].get<std::string>();
      Term(link.choiceTerm, name + " text");
    }
    // Without "if", or with an empty list, the link has no conditions and is open at all times.
    if (j.contains("if")) {
      const json& conds = j["if"];
      if (!conds.is_array()) Fail(name + ": field \"if\": must be a list of conditions");
      for (size_t c = 0; c < conds.size(); ++c) link.conditions.push_back(Condition(conds[c], name + " condition " + std::to_string(c)));
    }
    return link;
  }

  // One object is one test of one key. A range needs two conditions in the list: for 3 to 5, one
  // with "atLeast": 3 and one with "below": 6. Both tests in a single object count as two and are
  // refused at the end.
  DialogueCondition Condition(const json& j, const std::string& name) {
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || j["key"].get<std::string>().empty())
      Fail(name + ": must be an object with a settings \"key\"");
    DialogueCondition c;
    c.key = j["key"].get<std::string>();
    int tests = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      if (k == "key" || k == "comment") continue;
      ++tests;
      if (k == "exists") {
        if (!v.is_boolean()) Fail(name + ": field \"exists\": must be true or false");
        c.test = v.get<bool>() ? DialogueCondition::Test::Exists : DialogueCondition::Test::Missing;
      } else if (k == "equals") {
        c.test = DialogueCondition::Test::Equals;
        int n = 0;
        // The type is asked first, so 3.0 is refused although its value is whole; JsonInt32 then
        // refuses what does not fit.
        if (v.is_number_integer() && JsonInt32(v, n))
          c.value = static_cast<int32_t>(n);
        else if (v.is_string())
          c.value = v.get<std::string>();
        else
          Fail(name + ": field \"equals\": must be a 32-bit integer or a text");
      } else if (k == "atLeast" || k == "below") {
        c.test = k == "atLeast" ? DialogueCondition::Test::AtLeast : DialogueCondition::Test::Below;
        int n = 0;
        if (!v.is_number_integer() || !JsonInt32(v, n)) Fail(name + ": field \"" + k + "\": must be a 32-bit integer");
        c.value = static_cast<int32_t>(n);
      } else {
        Fail(name + ": field \"" + k + "\" is not a test (exists, equals, atLeast, below)");
      }
    }
    if (tests != 1) Fail(name + ": give exactly one test of \"" + c.key + "\" (exists, equals, atLeast, below)");
    return c;
  }

  // A missing field means no events and gives an empty list. The order in the file is kept.
  std::vector<DialogueCall> Calls(const json& j, const char* field) {
    std::vector<DialogueCall> calls;
    if (!j.contains(field)) return calls;
    const json& list = j[field];
    if (!list.is_array()) Fail(std::string("field \"") + field + "\": must be a list of events");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string name = std::string(field) + " event " + std::to_string(i);
      const json& a = list[i];
      if (!a.is_object()) Fail(name + ": must be an object");
      for (auto it = a.begin(); it != a.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "call" && it.key() != "arg" &&
            it.key() != "comment")
          Fail(name + ": field \"" + it.key() + "\" is not used by an event");
      DialogueCall call;
      // Each key is paired with the member it fills, so the three required texts share one check.
      for (auto [key, out] : {std::pair{"target", &call.target}, std::pair{"component", &call.component},
                              std::pair{"call", &call.operation}}) {
        if (!a.contains(key) || !a[key].is_string() || a[key].get<std::string>().empty())
          Fail(name + ": field \"" + key + "\": must be a non-empty text");
        *out = a[key].get<std::string>();
      }
      if (a.contains("arg")) {
        const json& v = a["arg"];
        int i = 0;
        float f = 0;
        // The JSON type picks the argument's type: 1 becomes an integer and 1.0 a float. An
        // integer too large for 32 bits matches no branch, as it is not a float either, and is
        // refused. Without "arg" the argument stays std::monostate.
        if (v.is_boolean())
          call.arg = v.get<bool>();
        else if (v.is_number_integer() && JsonInt32(v, i))
          call.arg = i;
        else if (v.is_number_float() && JsonFloat(v, f))
          call.arg = f;
        else if (v.is_string())
          call.arg = v.get<std::string>();
        else
          Fail(name + ": field \"arg\": must be a 32-bit integer, a finite number, a boolean or a text");
      }
      if (checks_.operations) CheckCall(call, name);
      calls.push_back(std::move(call));
    }
    return calls;
  }

  // The operation must exist on the named component type and take the argument given.
  void CheckCall(const DialogueCall& call, const std::string& name) {
    const ComponentSchema* schema = ComponentRegistry::Global().Find(call.component);
    if (!schema || !schema->type || !schema->type->create)
      Fail(name + ": no component type \"" + call.component + "\"");
    // Operations are known only to a live component, so one is created for the question and asked
    // through a binder that looks for this name. It is never put on a scene object here, so a
    // component's Operations must not need its object or scene.
    std::unique_ptr<Component> sample(schema->type->create());
    OperationBinder probe(call.operation, nullptr);
    sample->Operations(probe);
    if (!probe.found()) Fail(name + ": " + call.component + " has no operation \"" + call.operation + "\"");
    const ArgKind kind = probe.kind();
    const EventArg& a = call.arg;
    bool fits = true;
    switch (kind) {
      case ArgKind::None: fits = std::holds_alternative<std::monostate>(a); break;
      // Either kind of number will do for a numeric operation; a boolean or a text will not.
      case ArgKind::Float:
      case ArgKind::Int: fits = std::holds_alternative<float>(a) || std::holds_alternative<int>(a); break;
      case ArgKind::Bool: fits = std::holds_alternative<bool>(a); break;
      case ArgKind::Text: fits = std::holds_alternative<std::string>(a); break;
      case ArgKind::Object: fits = false; break;  // dialogue events name no objects as arguments
    }
    if (!fits)
      Fail(name + ": " + call.component + "." + call.operation + " takes " + std::string(ArgKindName(kind)));
  }

  // Disabled languages are passed over, and the first enabled one without the key ends the
  // reading. Without a localiser no key is checked.
  void Term(const std::string& term, const std::string& field) {
    if (!checks_.localizer) return;
    for (const LanguageInfo& lang : checks_.localizer->languages())
      if (lang.enabled && !checks_.localizer->HasTerm(lang.code, term))
        Fail("field \"" + field + "\": text key \"" + term + "\" is missing from the language \"" + lang.code + "\"");
  }

  void Object(const json& j, const char* what) const {
    if (!j.is_object()) Fail(std::string("expected ") + what + " (an object)");
  }
  void Fields(const json& j, std::initializer_list<const char*> allowed) const {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
        Fail("field \"" + it.key() + "\" is not known here");
  }
  // An optional field may be left out, but once present it has to hold text. An empty result
  // therefore always means that the field was absent.
  std::string Text(const json& j, const char* field, bool required) const {
    if (!j.contains(field)) {
      if (required) Fail(std::string("field \"") + field + "\": missing");
      return {};
    }
    if (!j[field].is_string() || j[field].get<std::string>().empty())
      Fail(std::string("field \"") + field + "\": must be a non-empty text");
    return j[field].get<std::string>();
  }
  static std::string LinkName(const DialogueLine& l, size_t i) {
    return std::string(l.hasChoices() ? "choices " : "next ") + std::to_string(i);
  }

  const std::string& file_;
  const DialogueDatabase& known_;
  const std::vector<DialogueActor>& actors_;
  const DialogueDatabase::Checks& checks_;
  std::string conversation_, line_, actor_;
};

}  // namespace

// All or nothing: everything is collected in local lists, and the members are touched only after
// the last check, so a failure leaves the database as it was.
bool DialogueDatabase::AddText(std::string_view text, const std::string& fileName, const Checks& checks,
                               std::string& error) {
  json doc;
  JsonProblem problem;
  if (!ParseJsonText(text, doc, problem)) {
    error = fileName + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.what;
    return false;
  }
  std::vector<DialogueActor> actors;
  std::vector<DialogueConversation> conversations;
  Reader reader(fileName, *this, actors, checks);
  try {
    if (!doc.is_object()) throw Problem{fileName + ": expected an object with \"actors\" and \"conversations\""};
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "actors" && it.key() != "conversations" && it.key() != "comment")
        throw Problem{fileName + ": field \"" + it.key() + "\" is not known here"};
    // Actors come before conversations wherever they stand in the file, because reading a line
    // looks up its speaker.
    if (doc.contains("actors")) {
      if (!doc["actors"].is_array()) throw Problem{fileName + ": field \"actors\": must be a list"};
      for (const json& a : doc["actors"]) {
        DialogueActor actor = reader.Actor(a);
        bool twice = FindActor(actor.id) || std::any_of(actors.begin(), actors.end(),
                                                        [&](const DialogueActor& o) { return o.id == actor.id; });
        if (twice) throw Problem{fileName + ": actor \"" + actor.id + "\": is defined twice"};
        actors.push_back(std::move(actor));
      }
    }
    if (doc.contains("conversations")) {
      if (!doc["conversations"].is_array()) throw Problem{fileName + ": field \"conversations\": must be a list"};
      for (const json& c : doc["conversations"]) {
        DialogueConversation conversation;
        reader.Conversation(c, conversation);
        // The reader cannot see this list, so duplicates inside the file are looked for here.
        for (const DialogueConversation& other : conversations)
          if (other.id == conversation.id)
            throw Problem{fileName + ": conversation \"" + conversation.id + "\": is defined twice"};
        conversations.push_back(std::move(conversation));
      }
    }
  } catch (const Problem& p) {
    error = p.text;
    return false;
  }
  for (auto& a : actors) actors_.push_back(std::move(a));
  for (auto& c : conversations) conversations_.push_back(std::move(c));
  return true;
}

}  // namespace murkel
