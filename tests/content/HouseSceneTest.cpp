// The gameplay scene as the game loads it: its room volumes, its named places (none inside a
// wall, arrivals on floors) and a navigation mesh that reaches every room and every side area.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerRelay.h"
#include "platform/core/Tags.h"
#include "platform/nav/NavMeshObstacle.h"
#include "player/ItemObject.h"
#include "world/DoorSystem_Tween.h"

#include "tests/content/LevelFixture.h"

namespace murkel {
namespace {

// Checks both directions: each volume must report a known name, and each known name must be
// reported by some volume. Several volumes may share a name, which the set folds into one.
TEST_F(HouseScene, RoomVolumesReportTheTenRoomNamesOrMisc) {
  std::set<std::string> names;
  for (TriggerRelay* relay : scene().FindObjectsOfType<TriggerRelay>(true)) {
    const std::string& name = relay->gameObject().name;
    auto* box = relay->gameObject().GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << name;
    EXPECT_TRUE(box->isTrigger) << name;
    // "Misc" is accepted on its own, beside the names in kRooms.
    bool known = name == "Misc";
    for (const char* r : kRooms) known = known || name == r;
    EXPECT_TRUE(known) << "a room volume reports '" << name << "'";
    names.insert(name);
    // It tells the room's name to the object the layout names.
    ASSERT_TRUE(level_.roomListener) << "the layout names nobody for the room volumes to tell";
    // Exactly one action, so a volume tells nothing else; the assertion also ends the test before
    // an empty list could be indexed.
    ASSERT_EQ(relay->onEnter.actions.size(), 1u) << name;
    const SceneEvent::Action& told = relay->onEnter.actions[0];
    EXPECT_EQ(told.target.Get(), Place(level_.roomListener->target)) << name;
    EXPECT_EQ(told.operation, level_.roomListener->call) << name;
    // The argument must hold a string. Another type would make std::get throw, which also fails
    // the test.
    EXPECT_EQ(std::get<std::string>(told.argument), name);
  }
  for (const char* r : kRooms) EXPECT_TRUE(names.count(r)) << "no volume reports " << r;
  EXPECT_TRUE(names.count("Misc")) << "the hallway and the side areas report Misc";
}

TEST_F(HouseScene, EveryNamedPlaceTheNightsNeedIsThere) {
  const char* const single[] = {
      "PlayerSpawn", "FrontDoor", "FrontDoorUseTarget", "VisitorHostSpot", "VisitorLookPoint", "VisitorSpot",
      "Marker_FrontDoor", "AtticHatch", "AtticArrival", "AtticReturn", "AtticHatchExit", "CellarDoor", "CellarKey",
      "CellarArrival", "CellarReturn", "CellarExit", "CavePassage", "CaveEntrance", "CaveBombExplosion",
      "CaveArrival", "CaveReturn", "CaveExit", "Car", "CarReturnPoint", "GasCar", "GasArrival", "Guitar",
      "Marker_Guitar", "Cat", "Marker_Cat", "Radio", "Marker_Radio", "Microwave", "MicrowaveDoor",
      "MicrowaveTurntable", "MicrowaveLight", "MicrowavePlacingSpot", "Bath", "BathWater", "Marker_Bath",
      "Bathtub", "BathtubWater", "BathtubFillingWater", "Clock", "Marker_Clock", "Pool", "PoolDirtyWater",
      "PoolCleanWater", "Marker_Pool", "Television", "TVTriggerArea", "TVBroadcast", "Basketball", "Safe",
      "SafeDoor", "SafeContent", "Computer", "Hamburger", "EarnedCode", "EvilSymbols", "Symbol_1", "Symbol_2",
      "RockingChair", "RockingChairFestive", "DreamHouseReturn", "JumpScareCamera", "Key_Office", "Key_ToyRooms",
      "Cupboard_Kitchen", "Cupboard_Laundry"};
  // Place gives null for an id the scene does not have. EXPECT keeps going, so one run lists all
  // absent ids.
  for (const char* id : single) EXPECT_NE(Place(id), nullptr) << id;
  struct Family {
    const char* prefix;
    int atLeast;
  };
  // These are lower bounds, so a layout may add more of a kind without touching the table.
  const Family families[] = {{"CatPlace_", 4}, {"Window_", 4},        {"Marker_Window_", 4}, {"Mirror_", 3},
                             {"Marker_Mirror_", 3}, {"Popcorn_", 2},  {"Marker_Popcorn_", 2}, {"Piano_", 2},
                             {"Note_", 4},     {"Code_", 3},          {"Cashier_", 3},       {"CaveRubble_", 1},
                             {"DreamArrival_", 2}, {"DreamCharacter_", 2}, {"DreamDoor_", 2}, {"Door_", 10}};
  for (const Family& f : families) {
    // Numbering starts at 1 and must have no gaps, because the count stops at the first id not
    // found: with Note_1, Note_2 and Note_4 it would be 2.
    int n = 0;
    while (Place(std::string(f.prefix) + std::to_string(n + 1))) ++n;
    // The numbered count does not suit these, so ids that begin with "Door_" are counted instead.
    // Those containing "_model" are left out: Door_Office adds one, while an id such as
    // Door_Office_model would add none.
    if (std::string(f.prefix) == "Door_")  // room doors are named by room, not numbered
      for (auto& [id, ref] : scene().ids()) n += id.rfind("Door_", 0) == 0 && id.find("_model") == std::string::npos;
    EXPECT_GE(n, f.atLeast) << f.prefix;
  }
  // A dream's map is hidden until the dream shows it; its places hang under it.
  for (const char* map : {"dream1", "dream2"}) {
    ASSERT_NE(Place(map), nullptr);
    EXPECT_FALSE(Place(map)->activeSelf()) << map;
  }
}

TEST_F(HouseScene, NoNamedPlaceIsInsideAWallAndEveryArrivalStandsOnAFloor) {
  // Holds the solid, static boxes on the Walls layer. Floors are looked up in the same list
  // further down, so a floor has to be on that layer too.
  std::vector<BoxCollider*> walls;
  const int wallLayer = Layers::NameToLayer("Walls");
  // An unknown layer name must stop the test here, before its number is used as a filter.
  ASSERT_GE(wallLayer, 0);
  for (BoxCollider* c : scene().FindObjectsOfType<BoxCollider>(true))
    if (!c->isTrigger && c->gameObject().layer == wallLayer && c->gameObject().isStatic) walls.push_back(c);
  // With few or no walls collected, the checks below would pass without testing anything.
  ASSERT_GT(walls.size(), 200u);
  int checked = 0;
  for (auto& area : level_.areas)
    for (auto& p : area.places) {
      GameObject* o = Place(p.id);
      ASSERT_NE(o, nullptr) << p.id;
      const Vec3 at = o->transform().position();
      for (BoxCollider* w : walls) {
        Bounds b = w->worldBounds();
        // Each component is the distance from the box's centre minus the half size shrunk by 0.01;
        // the point is inside when all three are negative. For a half thickness of 0.1, a point
        // 0.05 from the centre gives -0.04 and counts as inside, while one 0.095 away gives +0.005
        // and passes, so a place may touch a wall's face.
        Vec3 d = glm::abs(at - b.center) - (b.extents - Vec3(0.01f));
        EXPECT_FALSE(d.x < 0 && d.y < 0 && d.z < 0) << p.id << " lies inside " << w->gameObject().name;
      }
      ++checked;
      // The floor check applies to spawns and to ids with "Arrival" or "Return". Other places,
      // such as lamps or markers, may hang in the air and skip it.
      if (p.kind != "spawn" && p.id.find("Arrival") == std::string::npos && p.id.find("Return") == std::string::npos)
        continue;
      bool onFloor = false;
      for (BoxCollider* w : walls) {
        Bounds b = w->worldBounds();
        // On a floor means within the box's outline in x and z, and within 0.05 of its top in
        // height. One such box is enough.
        onFloor = onFloor || (std::abs(at.x - b.center.x) < b.extents.x && std::abs(at.z - b.center.z) < b.extents.z &&
                              std::abs(at.y - b.max().y) < 0.05f);
      }
      EXPECT_TRUE(onFloor) << p.id << " does not stand on a floor";
    }
  // Guards against a layout that loaded with few places, which would leave the loop little to
  // check.
  EXPECT_GT(checked, 150);
}

// What unlocking does to a door's carving: the enemy may pass it while it is closed.
void StopCarving(GameObject& door, NavSystem& nav) {
  // The door must carry a NavMeshObstacle, as the pointer is used directly. The step of zero
  // seconds lets the mesh take up the change before the next path query without moving time on.
  door.GetComponent<NavMeshObstacle>()->SetCarving(false);
  nav.Step(0);
}

// Collects doors by their locked flag, not by name, so a newly locked door is picked up here by
// itself.
std::vector<GameObject*> LockedDoors(Scene& scene) {
  std::vector<GameObject*> out;
  for (DoorSystem_Tween* door : scene.FindObjectsOfType<DoorSystem_Tween>(true))
    if (door->locked) out.push_back(&door->gameObject());
  return out;
}

// Reachability is tested in two ways. In the house, paths run from the player's spawn to each
// zone, stalk point and observe point; in a side area they run from its arrival point, since one
// gets there by teleport and not on foot.
TEST_F(HouseScene, TheEnemyCanRunFromTheSpawnToEveryRoomAndAcrossEverySideArea) {
  ASSERT_TRUE(nav_.mesh().isBuilt());
  // The rooms behind locked doors count once they are unlocked (the next test).
  for (GameObject* door : LockedDoors(scene())) StopCarving(*door, nav_);
  // The mesh is built for an agent of this radius, so the paths below hold for a body that wide.
  EXPECT_FLOAT_EQ(nav_.mesh().settings().agentRadius, 0.3f);
  // An ASSERT inside the lambda leaves just the lambda, so one unreachable goal is reported and
  // the remaining ones are still tried. The start may be snapped up to 1 unit to the mesh and the
  // goal up to 2, since a place need not lie exactly on it.
  auto reach = [&](const Vec3& from, const Vec3& to, const std::string& what, const levelgen::Zone* within) {
    NavMeshHit start, goal;
    ASSERT_TRUE(nav_.mesh().SamplePosition(from, 1.0f, start)) << what << ": no mesh at the start";
    ASSERT_TRUE(nav_.mesh().SamplePosition(to, 2.0f, goal)) << what << ": no mesh near the goal";
    if (within) {  // the goal's mesh point is in the room itself, not behind one of its walls
      EXPECT_LE(std::abs(goal.position.x - within->center.x), within->size.x / 2 + 0.1f) << what;
      EXPECT_LE(std::abs(goal.position.z - within->center.z), within->size.z / 2 + 0.1f) << what;
    }
    NavPath path;
    ASSERT_TRUE(nav_.mesh().CalculatePath(start.position, goal.position, path)) << what;
    // A path may be found and yet stop short of its goal, so its status and its last corner are
    // checked as well.
    EXPECT_EQ(path.status, NavPathStatus::Complete) << what;
    ASSERT_FALSE(path.corners.empty()) << what;
    EXPECT_LT(glm::distance(path.corners.back(), goal.position), 0.3f) << what;
  };
  const Vec3 spawn = Place("PlayerSpawn")->transform().position();
  for (auto& area : level_.areas) {
    // Areas whose kind is neither house nor side are not examined here.
    if (area.kind == "house") {
      for (auto& z : area.zones) {
        // A point near the middle of the room, at its floor.
        Vec3 goal(area.origin.x + z.center.x, area.origin.y + z.center.y - z.size.y / 2, area.origin.z + z.center.z);
        // Zone centres are relative to their area, while the mesh works in world coordinates. This
        // copy has its centre moved to world space so that reach can compare it with the goal; the
        // height is not compared there and is set to 0.
        levelgen::Zone local = z;
        local.center = {area.origin.x + z.center.x, 0, area.origin.z + z.center.z};
        reach(spawn, goal, "spawn to " + z.name + " (" + z.label + ")", &local);
      }
      for (GameObject* o : scene().FindGameObjectsWithTag("StalkPoint"))
        reach(spawn, o->transform().position(), "spawn to " + o->name, nullptr);
      for (GameObject* o : scene().FindGameObjectsWithTag("ObservePoints"))
        reach(spawn, o->transform().position(), "spawn to " + o->name, nullptr);
    } else if (area.kind == "side") {
      // Transfers are teleports: within the area, the arrival point reaches every stalk point.
      const levelgen::Place* arrival = nullptr;
      // If an area has several arrival points, the last one in its list is used.
      for (auto& p : area.places)
        if (p.id.find("Arrival") != std::string::npos) arrival = &p;
      ASSERT_NE(arrival, nullptr) << area.id << " has no arrival point";
      Vec3 from = Place(arrival->id)->transform().position();
      int stalks = 0;
      for (auto& p : area.places)
        if (p.kind == "stalk") {
          reach(from, Place(p.id)->transform().position(), arrival->id + " to " + p.id, nullptr);
          ++stalks;
        }
      // Also makes sure that the loop above has tried some paths.
      EXPECT_GE(stalks, 4) << area.id;
    }
  }
}

// Proves that the carving is what keeps the enemy out: the same path query must fail before it
// stops and succeed after it, with nothing else changed in between.
TEST_F(HouseScene, LockedDoorsKeepTheEnemyOutOfTheirRoomsUntilUnlocked) {
  const std::vector<GameObject*> locked = LockedDoors(scene());
  // The two doors are the pairs named at the end of this test. Locking another one means extending
  // that list and giving it a key.
  ASSERT_EQ(locked.size(), 2u);
  // Each has its key somewhere in the house: an item whose code is the door's key code.
  const auto items = scene().FindObjectsOfType<ItemObject>(true);
  for (GameObject* door : locked) {
    const std::string& keyCode = door->GetComponent<DoorSystem_Tween>()->keyCode;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](ItemObject* i) { return i->itemCode == keyCode; }))
        << door->name << " has no key '" << keyCode << "'";
  }
  const Vec3 spawn = Place("PlayerSpawn")->transform().position();
  // Returns a value, so it uses EXPECT, as ASSERT would not compile here. The last corner is read
  // only after the path is known to be complete, and it must lie within 0.3 of the goal.
  auto reaches = [&](const std::string& stalkPoint) {
    NavMeshHit start, goal;
    EXPECT_TRUE(nav_.mesh().SamplePosition(spawn, 1.0f, start));
    EXPECT_TRUE(nav_.mesh().SamplePosition(Place(stalkPoint)->transform().position(), 2.0f, goal));
    NavPath path;
    return nav_.mesh().CalculatePath(start.position, goal.position, path) && path.status == NavPathStatus::Complete &&
           glm::distance(path.corners.back(), goal.position) < 0.3f;
  };
  // The doors are opened one after the other and stay open. The toy rooms must therefore still be
  // closed off once the office is open, which shows that the office is no way round into them.
  for (auto [door, inside] : {std::pair{"Door_Office", "Stalk_Office"}, std::pair{"Door_ToyRooms", "Stalk_ToyRooms"}}) {
    EXPECT_FALSE(reaches(inside)) << door << " is locked, yet the enemy walks in";
    StopCarving(*Place(door), nav_);
    EXPECT_TRUE(reaches(inside)) << door << " no longer carves, yet the room is out of reach";
  }
}

}  // namespace
}  // namespace murkel
