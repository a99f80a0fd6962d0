/*
 * Turns scene files into live objects in two stages, so that a malformed file is reported before
 * the scene is touched. Parsing gathers a file and its includes into one list of entries, checks
 * them against the component registry and keeps the result as a document. Building makes the
 * objects, links parents, adds components and then writes their fields, resolving references
 * through a map from id to object. Tags, layers and component types have to be registered before
 * parsing. Errors travel outwards as text, and the levels they pass put their own place in front.
 */
#include "platform/scene_io/SceneLoader.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/TextPosition.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Tags.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

using json = nlohmann::json;

namespace {

bool ParseJson(const std::string& text, const std::string& file, json& out, std::string& error) {
  JsonProblem problem;
  if (ParseJsonText(text, out, problem)) return true;
  error = file + ": malformed JSON at line " + std::to_string(problem.line) + ", column " +
          std::to_string(problem.column) + ": " + problem.what;
  return false;
}

// Scene, include and asset paths name files under content/: relative, and never climbing out.
// A scene file named by path (the command line, a test) is the developer's own: its paths are
// taken as given. The project's scenes, which ship with the game, keep to content/.
struct PathRule {
  // False unless a caller says otherwise, so a default PathRule is the strict one.
  bool asGiven = false;
  // An empty result means the path is accepted; otherwise it is the reason to show.
  std::string Problem(const std::string& path) const { return asGiven ? "" : RelativePathProblem(path); }
};

// Declared early because FileSceneSource::Parse and ParseText call it before its definition near
// the end.
std::shared_ptr<SceneDocument> Guarded(const std::string& text, const std::string& rootFile, const PathRule& rule,
                                       std::string& error);

// The rule is applied to the path as written, before it is turned into a content path and before
// the disk is touched. `path` is set once the rule has passed, and callers use it as the file's
// name in later messages.
bool ReadContentFile(const PathRule& rule, const std::string& rel, std::string& path, std::string& text,
                     std::string& error) {
  if (std::string why = rule.Problem(rel); !why.empty()) {
    error = why;
    return false;
  }
  path = ContentPath(rel);
  return ReadRegularFile(path, kMaxSceneFileBytes, text, error);
}

// n finite numbers that fit a float.
bool IsNumberArray(const json& j, size_t n) {
  // The length has to match exactly: a fourth number makes a position invalid instead of being
  // dropped.
  if (!j.is_array() || j.size() != n) return false;
  float f = 0;
  for (auto& e : j)
    if (!JsonFloat(e, f)) return false;
  return true;
}

// Gives 0 for a value that is no float, so callers check the shape first; the failure is not
// reported here.
float F(const json& v) {
  float f = 0;
  JsonFloat(v, f);
  return f;
}

// A quaternion [x, y, z, w] must have a length to normalise.
bool IsRotation(const json& v) {
  // Three numbers are Euler angles, where all zeros is a valid rotation. Four are a quaternion,
  // whose squared length must exceed 1e-12: [0, 0, 0, 0] is refused because normalising it would
  // divide by zero.
  if (IsNumberArray(v, 3)) return true;
  if (!IsNumberArray(v, 4)) return false;
  double len = 0;
  for (auto& e : v) len += static_cast<double>(F(e)) * F(e);
  return len > 1e-12;
}

// Accepts seven characters, or nine with alpha. "#ff8000" gives 1, 128/255 (about 0.502) and 0,
// with alpha 255 filled in as 1. `c` is left alone on failure.
bool ParseHexColor(const std::string& s, Color& c) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  auto hex = [&](size_t i) -> int {
    try {
      // std::stoi throws when it finds no number; the -1 that stands for this cannot be mistaken
      // for a colour byte.
      return std::stoi(s.substr(i, 2), nullptr, 16);
    } catch (...) {
      return -1;
    }
  };
  int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
  if (r < 0 || g < 0 || b < 0 || a < 0) return false;
  c = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  return true;
}

// What a field's value must look like; empty when it fits.
std::string ShapeError(const FieldSchema& f, const json& v, const PathRule& rule) {
  using K = FieldSlot::Kind;
  auto expect = [&](const char* what) { return std::string("expected ") + what + ", got " + JsonKind(v); };
  switch (f.kind) {
    case K::Float: {
      float f = 0;
      if (JsonFloat(v, f)) return "";
      // A number too large for a float gets its own message, since "expected a number, got a
      // number" would help nobody.
      return v.is_number() ? "expected a number within a float's range, got " + JsonShort(v) : expect("a number");
    }
    case K::Int: {
      int i = 0;
      if (JsonInt32(v, i)) return "";
      // Separates two mistakes: 2.5 differs from its floor and is told an integer is expected,
      // while 3000000000 is whole and is told about the 32-bit range.
      float whole = 0;
      if (JsonFloat(v, whole) && whole != std::floor(whole)) return expect("an integer");
      return v.is_number() ? "expected a 32-bit integer, got " + JsonShort(v) : expect("an integer");
    }
    case K::Bool: return v.is_boolean() ? "" : expect("true or false");
    case K::Text: return v.is_string() ? "" : expect("a text");
    case K::Vec2: return IsNumberArray(v, 2) ? "" : expect("[x, y]");
    case K::Vec3: return IsNumberArray(v, 3) ? "" : expect("[x, y, z]");
    case K::Vec4: return IsNumberArray(v, 4) ? "" : expect("[x, y, z, w]");
    case K::Rotation: return IsRotation(v) ? "" : expect("Euler degrees [x, y, z] or a quaternion");
    case K::Color: {
      Color c;
      if (IsNumberArray(v, 3) || IsNumberArray(v, 4)) return "";
      if (v.is_string() && ParseHexColor(v.get<std::string>(), c)) return "";
      return expect("a colour [r, g, b(, a)] or \"#rrggbb\"");
    }
    case K::Ref: {
      // A reference may be null, a plain id, or an object with "object" and an optional "index".
      // Whether the id exists is not known yet; Binder::Lookup finds out once the objects are
      // made.
      if (v.is_null() || v.is_string()) return "";
      if (!v.is_object() || !v.contains("object") || !v["object"].is_string()) return expect("an object id");
      for (auto& [k, val] : v.items())
        if (k != "object" && k != "index") return "unknown key '" + k + "' in a reference";
      int index = 0;
      if (v.contains("index") && (!JsonInt32(v["index"], index) || index < 0))
        return "\"index\": expected a whole number from 0, got " + JsonShort(v["index"]);
      return "";
    }
    // Checks the path alone. The asset is loaded when Binder assigns the field, so a missing file
    // shows up during Build.
    case K::Asset:
      if (v.is_null()) return "";
      if (!v.is_string()) return expect("a path under content/");
      return rule.Problem(v.get<std::string>());
    case K::Event:
      if (!v.is_array()) return expect("a list of actions");
      for (auto& a : v) {
        if (!a.is_object() || !a.contains("target") || !a["target"].is_string() || !a.contains("call") ||
            !a["call"].is_string())
          return "each action needs \"target\" (an object id) and \"call\" (an operation name)";
        // Unknown keys are refused so that a misspelled "arg" is reported instead of leaving the
        // action without its argument.
        for (auto& [k, val] : a.items())
          if (k != "target" && k != "call" && k != "component" && k != "arg")
            return "unknown key '" + k + "' in an action";
        if (a.contains("component") && !a["component"].is_string())
          return "\"component\" of an action must be a text, got " + JsonKind(a["component"]);
        if (a.contains("arg")) {
          const json& arg = a["arg"];
          int i = 0;
          float f = 0;
          // Integers are held to 32 bits and do not fall back to float: 3000000000 is refused,
          // although a float could hold a value near it. An object argument may carry the single
          // key "object".
          bool fits = arg.is_boolean() || arg.is_string() ||
                      (arg.is_object() && arg.size() == 1 && arg.contains("object") && arg["object"].is_string()) ||
                      ((arg.is_number_integer() || arg.is_number_unsigned()) ? JsonInt32(arg, i) : JsonFloat(arg, f));
          if (!fits) return "unsupported argument " + JsonShort(arg);
        }
      }
      return "";
    case K::List: {
      if (!v.is_array()) return expect("a list");
      for (size_t i = 0; i < v.size(); ++i) {
        // Nested lists build up a path, as in "item 2: item 0: expected a number, ...".
        std::string e = ShapeError(*f.element, v[i], rule);
        if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
      }
      return "";
    }
    case K::Enum:
      if (v.is_string())
        for (auto& n : f.enumNames)
          if (n == v.get<std::string>()) return "";
      {
        // Reached when the value is no text or matches no name, so the message lists the choices.
        std::string names;
        for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
        return "expected one of " + names + ", got " + JsonShort(v);
      }
  }
  return "";
}

// `schema` points into the registry, and Build reads the component type through it, so the entry
// must still be there when the document is built.
struct ParsedComponent {
  const ComponentSchema* schema;
  json fields;  // only the field keys
  bool enabled = true;
};
// One checked entry; the initial values here are what a scene gets when it leaves a key out.
// `file` is kept so that errors found later can still name the included file the object came from.
struct ParsedObject {
  std::string file;
  std::string id, name, tag = "Untagged", parent;
  int layer = 0;
  bool active = true, isStatic = false, isTemplate = false, persistent = false;
  Vec3 position{0}, scale{1};
  Quat rotation{1, 0, 0, 0};
  std::vector<ParsedComponent> components;
};

// The concrete type behind the SceneDocument that parsing returns. Build casts back to it
// unchecked, so it must be given documents made here.
struct FileDocument : SceneDocument {
  std::string file;
  std::vector<ParsedObject> objects;
};

// The readers below run on values that ShapeError has passed.
Quat ReadRotation(const json& v) {
  // JSON lists x, y, z, w, but the constructor takes w first. [0, 0, 0, 2] becomes w = 2 and
  // normalises to the identity. The division is sound because IsRotation has ruled out a zero
  // length.
  if (v.size() == 4) return glm::normalize(Quat(F(v[3]), F(v[0]), F(v[1]), F(v[2])));
  return math::Euler({F(v[0]), F(v[1]), F(v[2])});
}

Vec3 ReadVec3(const json& v) { return {F(v[0]), F(v[1]), F(v[2])}; }

// Like F, gives 0 when the value does not fit and relies on an earlier check.
int I(const json& v) {
  int i = 0;
  JsonInt32(v, i);
  return i;
}

// Turns JSON into a field's value once every object exists.
class Binder {
 public:
  // Keeps a reference to the map, which has to outlive the binder and already hold every object
  // that fields may refer to.
  explicit Binder(const std::unordered_map<std::string, GameObject*>& ids) : ids_(ids) {}

  // Expects a value that ShapeError has passed for the same field. The casts rely on `slot.kind`
  // telling the true type behind `slot.ptr`. False means `error` is set; what was assigned before
  // the failure is not rolled back.
  bool Assign(const FieldSlot& slot, const json& v, std::string& error) {
    using K = FieldSlot::Kind;
    switch (slot.kind) {
      case K::Float: *static_cast<float*>(slot.ptr) = F(v); return true;
      case K::Int: *static_cast<int*>(slot.ptr) = I(v); return true;
      case K::Bool: *static_cast<bool*>(slot.ptr) = v.get<bool>(); return true;
      case K::Text: *static_cast<std::string*>(slot.ptr) = v.get<std::string>(); return true;
      case K::Vec2: *static_cast<Vec2*>(slot.ptr) = {F(v[0]), F(v[1])}; return true;
      case K::Vec3: *static_cast<Vec3*>(slot.ptr) = ReadVec3(v); return true;
      case K::Vec4:
        *static_cast<Vec4*>(slot.ptr) = {F(v[0]), F(v[1]), F(v[2]), F(v[3])};
        return true;
      case K::Rotation: *static_cast<Quat*>(slot.ptr) = ReadRotation(v); return true;
      case K::Color: {
        Color c;
        if (v.is_string()) {
          ParseHexColor(v.get<std::string>(), c);
        } else {
          // Three numbers make an opaque colour.
          c = {F(v[0]), F(v[1]), F(v[2]), v.size() == 4 ? F(v[3]) : 1.f};
        }
        *static_cast<Color*>(slot.ptr) = c;
        return true;
      }
      case K::Ref: {
        // An explicit null goes through AssignObject, while a missing key never gets here and
        // leaves the field as it was.
        if (v.is_null()) return slot.ref->AssignObject(nullptr), true;
        std::string id = v.is_string() ? v.get<std::string>() : v["object"].get<std::string>();
        int index = v.is_object() && v.contains("index") ? I(v["index"]) : 0;
        GameObject* target = Lookup(id, error);
        if (!target) return false;
        // The object exists but AssignObject did not accept it at this index, so the message names
        // the kind of component that was wanted.
        if (!slot.ref->AssignObject(target, index)) {
          error = "object '" + id + "' has no " + slot.ref->TargetKind() + " component";
          return false;
        }
        return true;
      }
      case K::Asset: {
        // Null leaves the asset field with the value it already has.
        if (v.is_null()) return true;
        std::string why;
        if (!slot.asset->Load(v.get<std::string>(), why)) {
          error = std::string(slot.asset->TypeName()) + " '" + v.get<std::string>() + "' could not be loaded: " + why;
          return false;
        }
        return true;
      }
      case K::Event: {
        SceneEvent& ev = *slot.event;
        // Actions the component set up by itself are dropped, so the event ends up with just those
        // of the scene file.
        ev.actions.clear();
        for (size_t i = 0; i < v.size(); ++i) {
          const json& a = v[i];
          SceneEvent::Action act;
          GameObject* target = Lookup(a["target"].get<std::string>(), error);
          if (!target) return Prefix(error, i);
          act.target = target;
          act.component = a.value("component", "");
          act.operation = a["call"].get<std::string>();
          if (a.contains("arg")) {
            const json& arg = a["arg"];
            // The integer test has to come before is_number, which is true for integers as well:
            // with the order swapped, 5 would be stored as the float 5.0.
            if (arg.is_boolean())
              act.argument = arg.get<bool>();
            else if (arg.is_number_integer() || arg.is_number_unsigned())
              act.argument = I(arg);
            else if (arg.is_number())
              act.argument = F(arg);
            else if (arg.is_string())
              act.argument = arg.get<std::string>();
            else if (arg.is_object() && arg.contains("object")) {
              GameObject* o = Lookup(arg["object"].get<std::string>(), error);
              if (!o) return Prefix(error, i);
              act.argument = ObjectRef(o);
            } else {
              error = "action " + std::to_string(i) + ": unsupported argument " + JsonShort(arg);
              return false;
            }
          }
          // Checked while loading, after the target and argument are known, so that an unfit
          // action stops the build instead of waiting for the event to fire.
          if (!CheckOperation(*target, act.component, act.operation, act.argument, error)) return Prefix(error, i);
          ev.actions.push_back(std::move(act));
        }
        return true;
      }
      case K::List: {
        // Sized before the elements are assigned, since each is written through its own slot. An
        // empty JSON list empties the field.
        slot.list->resize(v.size());
        for (size_t i = 0; i < v.size(); ++i)
          if (!Assign(slot.list->at(i), v[i], error)) {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
          }
        return true;
      }
      case K::Enum: {
        auto& names = slot.enumeration->names;
        // The position in `names` is the value handed to the setter, so the order of the names
        // matters.
        for (size_t i = 0; i < names.size(); ++i)
          if (names[i] == v.get<std::string>()) slot.enumeration->set(static_cast<int>(i));
        return true;
      }
    }
    return true;
  }

 private:
  // Returns false so that callers can add the action's number and fail in one statement.
  static bool Prefix(std::string& error, size_t i) {
    error = "action " + std::to_string(i) + ": " + error;
    return false;
  }
  GameObject* Lookup(const std::string& id, std::string& error) {
    auto it = ids_.find(id);
    if (it == ids_.end()) {
      error = "refers to object '" + id + "', which does not exist";
      return nullptr;
    }
    return it->second;
  }
  const std::unordered_map<std::string, GameObject*>& ids_;
};

// Carries one component's JSON into its fields: the component's Fields method calls Visit for each
// field it has, and Visit looks up the key of that name.
class FieldWriter : public FieldVisitor {
 public:
  FieldWriter(Binder& binder, const json& fields) : binder_(binder), fields_(fields) {}
  void Visit(std::string_view name, FieldSlot slot) override {
    // Fields goes on visiting after a failure, so the first error is kept and later fields are
    // skipped.
    if (!error.empty()) return;
    auto it = fields_.find(std::string(name));
    // A key the scene leaves out keeps the component's own default.
    if (it == fields_.end()) return;
    std::string why;
    if (!binder_.Assign(slot, *it, why)) error = "field '" + std::string(name) + "': " + why;
  }
  std::string error;

 private:
  Binder& binder_;
  const json& fields_;
};

// The keys an object entry may have; others are refused, so a misspelled one does not pass
// unnoticed. "extends" is absent because extensions are handled before this set is consulted.
const std::set<std::string>& ObjectKeys() {
  static const std::set<std::string> keys = {"id",       "name",     "parent",   "tag",   "layer",
                                             "active",   "static",   "template", "persistent", "position",
                                             "rotation", "scale",    "components", "comment"};
  return keys;
}

}  // namespace

// Besides filling `out`, this defines the tags and layers globally, so it has to run before scenes
// that use them are parsed. The three sections are optional. On failure, entries read before the
// faulty one stay in `out` and in the global tables.
bool LoadProject(const std::string& path, ProjectSettings& out, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxTextFileBytes, text, error)) return false;
  json j;
  if (!ParseJson(text, path, j, error)) return false;
  if (!j.is_object()) {
    error = path + ": expected an object with \"scenes\", \"tags\" and \"layers\"";
    return false;
  }
  if (j.contains("scenes")) {
    if (!j["scenes"].is_object()) {
      error = path + ": \"scenes\" must map scene names to files";
      return false;
    }
    for (auto& [k, v] : j["scenes"].items()) {
      if (!v.is_string()) {
        error = path + ": scene '" + k + "': expected a file name";
        return false;
      }
      out.scenes[k] = v.get<std::string>();
    }
  }
  if (j.contains("tags")) {
    if (!j["tags"].is_array()) {
      error = path + ": \"tags\" must be a list of texts";
      return false;
    }
    for (auto& t : j["tags"]) {
      if (!t.is_string()) {
        error = path + ": \"tags\" must be a list of texts";
        return false;
      }
      out.tags.push_back(t.get<std::string>());
      Tags::Define(t.get<std::string>());
    }
  }
  if (j.contains("layers")) {
    if (!j["layers"].is_object()) {
      error = path + ": \"layers\" must map indices to names";
      return false;
    }
    for (auto& [k, v] : j["layers"].items()) {
      int index = -1;
      try {
        // Layer indices are JSON keys and therefore text. When std::stoi throws, `index` stays at
        // -1 and the range check below reports it.
        index = std::stoi(k);
      } catch (...) {
      }
      if (index < 0 || index > 31 || !v.is_string()) {
        error = path + ": layer '" + k + "': expected an index 0..31 naming a text";
        return false;
      }
      out.layers[index] = v.get<std::string>();
      Layers::Define(index, v.get<std::string>());
    }
  }
  return true;
}

// Project names go first, so a scene listed there under a name ending in ".json" still maps to its
// configured file. Otherwise a name such as "test.json" is its own file, and anything else gives
// an empty text for "unknown".
std::string FileSceneSource::FileFor(const std::string& name) const {
  auto it = project_.scenes.find(name);
  if (it != project_.scenes.end()) return it->second;
  if (name.size() > 5 && name.substr(name.size() - 5) == ".json") return name;
  return {};
}

std::shared_ptr<SceneDocument> FileSceneSource::Parse(const std::string& name, std::string& error) {
  std::string file = FileFor(name);
  if (file.empty()) {
    std::string known;
    for (auto& [n, f] : project_.scenes) known += (known.empty() ? "" : ", ") + n;
    error = "no scene named '" + name + "' (known: " + known + ")";
    return nullptr;
  }
  // The project's scenes live under content/; a file named on the command line is read as given.
  std::string text, path = ContentPath(file);
  // True when the name is not one of the project's scenes. The same rule is handed on to includes
  // and asset paths, so the whole document follows one policy.
  PathRule rule{project_.scenes.count(name) == 0};
  if (!ReadContentFile(rule, file, path, text, error)) {
    error = "scene '" + name + "': " + error;
    return nullptr;
  }
  auto doc = Guarded(text, path, rule, error);
  // The document carries the name that was asked for, not the file it was read from.
  if (doc) doc->name = name;
  return doc;
}

namespace {
// A few files include each other; a cap keeps a file that includes itself many times from
// multiplying its work at every level.
constexpr size_t kMaxSceneFiles = 256;

// A scene may include other scene files ("include": ["scenes/house.json"]); their objects come
// first, and references may cross files.
bool CollectObjects(const json& j, const std::string& file, const PathRule& rule, std::deque<json>& storage,
                    std::vector<std::pair<std::string, const json*>>& out, int depth, std::string& error) {
  // Walks the include tree depth first. `out` receives pointers into the parsed JSON, so the root
  // and `storage` must outlive it. A deque is used because adding at its end does not move earlier
  // elements; a vector could leave those pointers dangling.
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    error = file + ": expected an object with a list \"objects\"";
    return false;
  }
  for (auto& [k, v] : j.items())
    if (k != "objects" && k != "include" && k != "comment") {
      error = file + ": unknown key '" + k + "'";
      return false;
    }
  if (j.contains("include")) {
    if (!j["include"].is_array()) {
      error = file + ": \"include\" must be a list of scene files";
      return false;
    }
    // The root has depth 0, so a file that includes itself once is stopped at its tenth reading,
    // at depth 9. A file at that depth is still accepted if it includes nothing.
    if (depth > 8) {
      error = file + ": includes nest too deeply (a file including itself?)";
      return false;
    }
    for (auto& inc : j["include"]) {
      // Depth alone does not bound the work: a file including itself twice would double the
      // readings at each level. The root is not counted here.
      if (storage.size() >= kMaxSceneFiles) {
        error = file + ": more than " + std::to_string(kMaxSceneFiles) + " included files";
        return false;
      }
      if (!inc.is_string()) {
        error = file + ": \"include\" must be a list of scene files";
        return false;
      }
      std::string path, text, why;
      if (!ReadContentFile(rule, inc.get<std::string>(), path, text, why)) {
        error = file + ": included file " + why;
        return false;
      }
      storage.emplace_back();
      if (!ParseJson(text, path, storage.back(), error)) return false;
      if (!CollectObjects(storage.back(), path, rule, storage, out, depth + 1, error)) return false;
    }
  }
  // Added after the includes, so that this file's extensions find the included objects already
  // parsed.
  for (auto& o : j["objects"]) out.emplace_back(file, &o);
  return true;
}
}  // namespace

namespace {
// The "components" list of an object entry, checked against the registry, appended to `out`.
bool ParseComponents(const json& o, const ComponentRegistry& registry, const PathRule& rule,
                     std::vector<ParsedComponent>& out, const std::function<void(const std::string&)>& fail) {
  // `fail` records the message and the comma expression then returns false. Components before the
  // faulty one stay in `out`, which does no harm because the caller gives up the whole document.
  if (!o.contains("components")) return true;
  if (!o["components"].is_array()) return fail("field 'components': expected a list"), false;
  for (auto& c : o["components"]) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return fail("each component needs a \"type\""), false;
    std::string type = c["type"].get<std::string>();
    const ComponentSchema* schema = registry.Find(type);
    if (!schema) return fail("unknown component '" + type + "'"), false;
    // Starts as an empty object, not null, so that a component with no fields can be searched like
    // any other.
    ParsedComponent pc{schema, json::object()};
    for (auto& [k, v] : c.items()) {
      if (k == "type") continue;
      // Belongs to the component itself and is not in its schema, so it is taken out before the
      // field lookup.
      if (k == "enabled") {
        if (!v.is_boolean()) return fail("component '" + type + "': field 'enabled': expected true or false"), false;
        pc.enabled = v.get<bool>();
        continue;
      }
      const FieldSchema* f = schema->Find(k);
      // FieldWriter looks up just the fields a component has, so an unknown key would be ignored
      // without a word if it were let through here.
      if (!f) return fail("component '" + type + "': unknown field '" + k + "'"), false;
      std::string shape = ShapeError(*f, v, rule);
      if (!shape.empty()) return fail("component '" + type + "': field '" + k + "': " + shape), false;
      pc.fields[k] = v;
    }
    out.push_back(std::move(pc));
  }
  return true;
}
}  // namespace

std::shared_ptr<SceneDocument> FileSceneSource::ParseText(const std::string& text, const std::string& rootFile,
                                                          std::string& error) {
  // Text given directly gets the strict path rule, whatever `rootFile` is; that name serves for
  // messages.
  return Guarded(text, rootFile, PathRule{}, error);
}

namespace {
// Builds the whole document or returns nullptr with `error` set. Ids, tags, layers and components
// are checked entry by entry, parents at the end.
std::shared_ptr<SceneDocument> ParseDocument(const std::string& text, const std::string& rootFile, const PathRule& rule,
                                             std::string& error) {
  json j;
  if (!ParseJson(text, rootFile, j, error)) return nullptr;
  // Declared before `entries`, which points into `j` and `storage`; all three live until the
  // document has copied what it needs.
  std::deque<json> storage;
  std::vector<std::pair<std::string, const json*>> entries;
  if (!CollectObjects(j, rootFile, rule, storage, entries, 0, error)) return nullptr;
  auto doc = std::make_shared<FileDocument>();
  doc->file = rootFile;
  // Shared by all files, so an id may not be repeated across includes either.
  std::set<std::string> ids;
  const auto& registry = ComponentRegistry::Global();
  size_t index = 0;
  for (auto& [file, op] : entries) {
    const json& o = *op;
    // The number runs on through all files, included entries first. It gives way to the id as soon
    // as that is known.
    std::string where = file + ": object " + std::to_string(index++);
    // Returns nullptr so that `return fail(...)` ends the parse; ParseComponents takes the same
    // lambda and ignores the result.
    auto fail = [&](const std::string& what) {
      error = where + ": " + what;
      return nullptr;
    };
    if (!o.is_object()) return fail("expected an object");
    // {"extends": "Bath", "components": [...]} adds components to an object of an earlier file:
    // the house's generated places get the game's behaviours from the files that use them.
    ParsedObject* extended = nullptr;
    if (o.contains("extends")) {
      if (!o["extends"].is_string()) return fail("field 'extends': expected an object id");
      const std::string target = o["extends"].get<std::string>();
      where = file + ": extension of '" + target + "'";
      for (auto& [k, v] : o.items())
        if (k != "extends" && k != "components" && k != "comment")
          return fail("unknown key '" + k + "' (an extension only adds \"components\")");
      // Searches the objects parsed so far, so the target has to come before its extension. The
      // pointer stays good because nothing is added to `objects` while it is in use.
      for (auto& earlier : doc->objects)
        if (earlier.id == target) extended = &earlier;
      if (!extended) return fail("field 'extends': refers to object '" + target + "', which no earlier file defines");
    } else if (!o.contains("id") || !o["id"].is_string() || o["id"].get<std::string>().empty()) {
      return fail("needs an \"id\" text");
    }
    ParsedObject p;
    if (extended) {
      // The new components go behind those the object already has, and the entry makes no object
      // of its own. Several extensions of one object add up in the order they are read.
      if (!ParseComponents(o, registry, rule, extended->components, fail)) return nullptr;
      continue;
    }
    p.id = o["id"].get<std::string>();
    where = file + ": object '" + p.id + "'";
    if (!ids.insert(p.id).second) return fail("the id is used twice");
    p.file = file;
    for (auto& [k, v] : o.items())
      if (!ObjectKeys().count(k)) return fail("unknown key '" + k + "'");
    // A missing key counts as success and leaves the default in `dst`; false means the value has
    // the wrong type.
    auto text_of = [&](const char* key, std::string& dst) -> bool {
      if (!o.contains(key)) return true;
      if (!o[key].is_string()) return false;
      dst = o[key].get<std::string>();
      return true;
    };
    auto bool_of = [&](const char* key, bool& dst) -> bool {
      if (!o.contains(key)) return true;
      if (!o[key].is_boolean()) return false;
      dst = o[key].get<bool>();
      return true;
    };
    // Set first, so the id serves as the name when "name" is left out.
    p.name = p.id;
    if (!text_of("name", p.name)) return fail("field 'name': expected a text");
    if (!text_of("parent", p.parent)) return fail("field 'parent': expected an object id");
    if (!text_of("tag", p.tag)) return fail("field 'tag': expected a text");
    // The default "Untagged" goes through this check too, so it must be defined like any other
    // tag.
    if (!Tags::Exists(p.tag)) return fail("field 'tag': unknown tag '" + p.tag + "' (declare it in project.json)");
    if (o.contains("layer")) {
      // A layer may be given by name or as a number from 0 to 31.
      if (o["layer"].is_string()) {
        p.layer = Layers::NameToLayer(o["layer"].get<std::string>());
        if (p.layer < 0) return fail("field 'layer': unknown layer '" + o["layer"].get<std::string>() + "'");
      } else if (int layer = -1; JsonInt32(o["layer"], layer) && layer >= 0 && layer < 32) {
        p.layer = layer;
      } else {
        return fail("field 'layer': expected a layer name");
      }
    }
    if (!bool_of("active", p.active)) return fail("field 'active': expected true or false");
    if (!bool_of("static", p.isStatic)) return fail("field 'static': expected true or false");
    if (!bool_of("template", p.isTemplate)) return fail("field 'template': expected true or false");
    if (!bool_of("persistent", p.persistent)) return fail("field 'persistent': expected true or false");
    if (o.contains("position")) {
      if (!IsNumberArray(o["position"], 3)) return fail("field 'position': expected [x, y, z]");
      p.position = ReadVec3(o["position"]);
    }
    if (o.contains("scale")) {
      if (!IsNumberArray(o["scale"], 3)) return fail("field 'scale': expected [x, y, z]");
      p.scale = ReadVec3(o["scale"]);
    }
    if (o.contains("rotation")) {
      if (!IsRotation(o["rotation"]))
        return fail("field 'rotation': expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
      p.rotation = ReadRotation(o["rotation"]);
    }
    if (!ParseComponents(o, registry, rule, p.components, fail)) return nullptr;
    doc->objects.push_back(std::move(p));
  }
  // Waits until all ids are known, so a child may be listed before its parent or in another file.
  for (auto& p : doc->objects)
    if (!p.parent.empty() && !ids.count(p.parent)) {
      error = p.file + ": object '" + p.id + "': field 'parent': refers to object '" + p.parent + "', which does not exist";
      return nullptr;
    }
  return doc;
}

// Every value is checked before it is read; this only turns a check we missed into a message.
std::shared_ptr<SceneDocument> Guarded(const std::string& text, const std::string& rootFile, const PathRule& rule,
                                       std::string& error) {
  try {
    return ParseDocument(text, rootFile, rule, error);
  } catch (const json::exception& e) {
    error = rootFile + ": " + ParseProblem(e.what());
    return nullptr;
  }
}
}  // namespace

// Works in passes over the document because entries may refer to later ones: objects, parents,
// components, fields, then ids and templates. `error` must be empty on entry, since the field pass
// stops on it and a text left there counts as a failure.
bool FileSceneSource::Build(const SceneDocument& generic, Scene& scene, std::string& error) {
  const auto& doc = static_cast<const FileDocument&>(generic);
  // The returns for failure and success below both end this batch.
  scene.BeginBatch();
  std::unordered_map<std::string, GameObject*> ids;
  std::vector<GameObject*> made;
  // `made[i]` belongs to `doc.objects[i]`, as does `comps[i]` later; the passes rely on these
  // matching indices.
  made.reserve(doc.objects.size());
  for (auto& p : doc.objects) {
    GameObject& o = scene.CreateObject(p.name);
    o.tag = p.tag;
    o.layer = p.layer;
    o.isStatic = p.isStatic;
    o.transform().SetLocalPosition(p.position);
    o.transform().SetLocalRotation(p.rotation);
    o.transform().SetLocalScale(p.scale);
    if (!p.active) o.SetActive(false);
    ids[p.id] = &o;
    made.push_back(&o);
  }
  for (size_t i = 0; i < doc.objects.size(); ++i)
    if (!doc.objects[i].parent.empty()) made[i]->transform().SetParent(&ids[doc.objects[i].parent]->transform(), false);
  // All components are added before any field is written, so that a reference to a component on a
  // later object can be resolved.
  std::vector<std::vector<Component*>> comps(doc.objects.size());
  for (size_t i = 0; i < doc.objects.size(); ++i)
    for (auto& pc : doc.objects[i].components) {
      Component* c = made[i]->AddComponent(*pc.schema->type);
      // Set before the fields are filled in.
      c->SetEnabled(pc.enabled);
      comps[i].push_back(c);
    }
  Binder binder(ids);
  for (size_t i = 0; i < doc.objects.size() && error.empty(); ++i) {
    auto& p = doc.objects[i];
    for (size_t k = 0; k < p.components.size(); ++k) {
      FieldWriter writer(binder, p.components[k].fields);
      try {
        comps[i][k]->Fields(writer);
      } catch (const json::exception& e) {
        writer.error = ParseProblem(e.what());  // a value the checks let through
      }
      if (!writer.error.empty()) {
        // Completes the trail from the file down to the value, such as "a.json: object 'Lamp':
        // component 'Light': field ...".
        error = p.file + ": object '" + p.id + "': component '" + p.components[k].schema->type->name +
                "': " + writer.error;
        break;
      }
    }
  }
  if (!error.empty()) {
    // Nothing half-built stays behind.
    for (GameObject* o : made)
      if (!o->transform().parent()) scene.Destroy(*o);
    // The batch is closed before the destroyed objects are flushed.
    scene.EndBatch();
    scene.FlushDestroyed();
    return false;
  }
  // Ids are registered only once every field has been bound, so a failed build registers none.
  for (size_t i = 0; i < doc.objects.size(); ++i) {
    scene.RegisterId(doc.objects[i].id, *made[i]);
    if (doc.objects[i].persistent) scene.DontDestroyOnLoad(*made[i]);
  }
  // Runs after all ids are registered and all references are bound, so templates are complete when
  // they are marked.
  for (size_t i = 0; i < doc.objects.size(); ++i)
    if (doc.objects[i].isTemplate) scene.MakeTemplate(*made[i]);
  scene.EndBatch();
  return true;
}

GameObject* FindObjectById(Scene& scene, std::string_view id) { return scene.FindById(id); }

}  // namespace murkel
