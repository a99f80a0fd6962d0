#pragma once
// The level as the generator sees it: a layout file parsed and expanded into boxes, room volumes,
// named places and lights, per area. The scene writer, the plan painter and the place table all
// read this one model, so the three outputs never disagree.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace murkel::levelgen {

struct V3 {
  double x = 0, y = 0, z = 0;
};

// A surface kind of the layout: what a surface is drawn with and which physical material its
// collider carries (footsteps pick their sound by it).
struct MaterialDef {
  std::string name;
  std::string physics;  // file name under content/physics/ without ".json"; empty: no material
  std::string color;    // "#rrggbb", used for the plan and for the render material's colour
  std::string texture;  // a kind of the texture tool (planks, tiles...); empty: untextured
  double textureScale = 1;  // metres one repeat of the texture covers
};

// A solid or visible box: a piece of wall, a floor or ceiling slab, a stair step, furniture.
struct Box {
  std::string id;
  std::string name;
  std::string kind;  // "floor", "ceiling", "wall", "window", "step", "block"
  std::string material;
  V3 center;  // area-local
  V3 size;
  double yaw = 0;
  bool collider = true;
  bool render = true;
  std::string label;  // shown on the plan (furniture)
  // A piece of furniture from the mesh tool ("sofa") instead of a box: drawn with its room's other
  // furniture of the same material, solid where the piece's own colliders say.
  std::string mesh;
  std::string trim;  // the material of its legs, handles, books (default: its own)
  int line = 0;
};

// A room volume: a trigger named as the room ("Misc" for hallways and the like).
struct Zone {
  std::string id;
  std::string name;   // the name the trigger reports
  std::string label;  // what the plan shows (a hallway is "Misc" to the game, "Hallway" to us)
  V3 center;
  V3 size;
  int line = 0;
};

// A door or window gap in a wall, kept for the plan.
struct Opening {
  std::string kind;  // "door", "window", "opening"
  double x0, z0, x1, z1;
};

struct Visual {
  V3 size;
  V3 offset;  // from the place, in its own frame
  std::string material;
  std::string mesh = "builtin/box";
};

// A component that a feature of the game hangs on a place (a door's behaviour, an item's body):
// its type and its fields as the layout writes them; the scene writer turns each value into a
// number, a flag, a text or a list.
struct ComponentDef {
  struct Field {
    std::string name;
    std::string value;
    bool quoted = false;  // always a text
  };
  std::string type;
  std::vector<Field> fields;
  int line = 0;
};

// A named place: an empty object the game finds by id, name or tag.
struct Place {
  std::string id;
  std::string name;
  std::string tag;
  std::string layer;
  std::string kind;  // plan category: spawn, door, stalk, observe, device, marker, item, transfer, point
  std::string note;  // what the place is for (the table in docs/LEVEL.md)
  std::string parent;  // id of another place this one hangs under
  V3 pos;              // area-local
  double yaw = 0;
  bool probe = false;
  bool active = true;
  bool fixed = false;  // never moves: static, so its collider is level geometry for navigation
  std::optional<Visual> visual;
  std::optional<V3> solid;    // box collider size on the place (the thing the player uses or bumps)
  std::optional<V3> trigger;  // trigger volume size on the place
  std::string material;       // physics material of the solid collider
  std::string mesh;           // the model's mesh, when not a box ("builtin/sphere", "furniture/car")
  std::vector<ComponentDef> components;  // after the collider and the trigger, in layout order
  int line = 0;
};

struct LightDef {
  std::string id;
  std::string name;
  V3 pos;
  double intensity = 1, range = 8;
  std::string color = "#ffffff";
  std::string kind = "Point";  // Point, Spot or Directional
  V3 aim{0, 0, 0};             // Euler degrees: pitch, yaw, roll (spot and directional lights)
  int line = 0;
};

struct PlanView {
  std::string file;  // docs/plans/<file>.png
  double x0, z0, x1, z1;
  std::string title;
};

struct Area {
  std::string id;
  std::string title;
  V3 origin;
  bool active = true;
  std::string kind;  // "house", "side", "dream", "stage"
  std::vector<Box> boxes;
  std::vector<Zone> zones;
  std::vector<Opening> openings;
  std::vector<Place> places;
  std::vector<LightDef> lights;
  std::vector<PlanView> views;
  int line = 0;
};

// Who hears the room volumes: when the player walks into one, the volume calls `call` on the
// object `target` (an object of another scene file of the gameplay scene) with the room's name.
struct RoomListener {
  std::string target;
  std::string call;
  int line = 0;
};

struct Level {
  std::string file;
  std::optional<RoomListener> roomListener;
  std::map<std::string, MaterialDef> materials;
  std::vector<std::pair<std::string, double>> nav;  // navigation settings in layout order
  std::vector<Area> areas;

  const Place* FindPlace(const std::string& id, const Area** area = nullptr) const;
};

// Reads a layout; false with `error` as "file:line: what" on the first problem.
bool ParseLayout(const std::string& text, const std::string& file, Level& out, std::string& error);

// The world position of a place (area origin + parents' frames + its own position) and its yaw.
V3 WorldPosition(const Level& level, const Area& area, const Place& place);

}  // namespace murkel::levelgen
