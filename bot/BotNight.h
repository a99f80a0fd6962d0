#pragma once
// What the bot does in the house: it answers the door when a visitor knocks, runs to the announced
// safe room while the enemy hunts (to the room farthest from the enemy when that one is shut),
// walks out of a dream through its door, and otherwise works through the night's chores, one row
// of the chore list at a time: it walks on the navigation mesh to the selected chore's marker,
// turns to the device under it and uses it, carries the guitar and plays it, carries a popcorn bag
// to the microwave and runs it there (door open, bag in, door shut, start, wait), and holds still
// while a fill runs. It never uses the safe or the computer on its way, and closes their panels. It opens the doors in its way and turns its eyes from the enemy. It reads the
// world to decide; everything it does goes through the controls a player has (movement and look
// axes, sprint, and the on-screen buttons).
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bot/BotPath.h"
#include "bot/BotSteering.h"
#include "platform/core/Bounds.h"
#include "platform/core/Engine.h"

namespace murkel {

class BotUiPresser;
class Collider;
class FirstPersonController;
class TaskObject;

class BotNight {
 public:
  BotNight(Engine& engine, BotUiPresser& presser) : engine_(&engine), presser_(&presser) {}

  // This frame's controls (`now`: real seconds of the run).
  BotControls Step(double now, std::mt19937& random);
  // A scene loaded: every reference and plan is forgotten.
  void Reset();
  // A night started: the chores given up on may be tried again.
  void NewNight();

 private:
  struct Goal {
    enum class Kind { None, Use, Room };
    Kind kind = Kind::None;
    std::string what;           // for the log
    Vec3 walkTo{0};             // on the ground
    Vec3 aim{0};                // what to look at when using
    GameObject* target = nullptr;  // the object to use (its collider's object)
    bool sprint = false;
    bool useWhenClose = false;
    // The use ray must rest on the target itself, not on a part of it or what it is part of (the
    // microwave's door, its placing spot and its control are one another's parts).
    bool exact = false;
  };
  struct Room {
    std::string name;
    Bounds bounds;
  };

  void Decide(double now, FirstPersonController& player, std::mt19937& random);
  bool HuntGoal(double now, FirstPersonController& player);
  bool DreamGoal();
  bool DoorGoal();
  bool ChoreGoal(double now, FirstPersonController& player);
  bool CarryGoal(double now, FirstPersonController& player);
  // The popcorn chore at the microwave, once a bag is in the hand or inside: false while a bag
  // must first be fetched (its marker leads there).
  bool PopcornGoal(FirstPersonController& player);
  // The usable object under a marker and the point to aim at.
  bool UseTargetNear(const Vec3& point, GameObject*& target, Vec3& aim, const std::string& marker) const;
  bool SetUseGoal(const std::string& what, GameObject* target, const Vec3& aim, const Vec3& approach);
  // Gives up the markers around the goal's device for this night.
  void GiveUpGoalMarkers();
  void SetGoal(Goal goal);
  BotControls Drive(double now, FirstPersonController& player, std::mt19937& random);
  // Looks at the point; true once the use ray rests on the target.
  bool AimAt(const Vec3& eye, float yaw, float pitch, const Vec3& point, GameObject* target, BotControls& c,
             float degreesPerUnit, bool exact) const;
  // The use ray rests on the target (with `exact`, on the target's own collider); `instead` names
  // what it rests on.
  bool RayOn(GameObject* target, std::string* instead = nullptr, bool exact = false) const;
  // The view turned from the enemy when it stands in sight of the wanted heading.
  float AvoidEnemy(const Vec3& eye, float wantedYaw) const;
  void CollectRooms();
  TaskObject* SelectedRow() const;
  bool RowDone(const TaskObject& row) const;
  int RowChore(const TaskObject& row) const;
  bool ChoreSupported(int chore) const;
  void PressRow(TaskObject& row, double now);
  GameObject* UseButton() const;

  Engine* engine_;
  BotUiPresser* presser_;
  Goal goal_;
  BotPath path_;
  double nextDecision_ = 0, nextPlan_ = 0;
  double lastUse_ = -10;
  int usesOfTarget_ = 0;
  const GameObject* usedTarget_ = nullptr;
  // Walking that gets nowhere.
  Vec3 progressFrom_{0};
  double progressSince_ = 0;
  int blocked_ = 0;
  double sidestepUntil_ = 0;
  float sidestep_ = 0;
  // Aiming at a device.
  double aimSince_ = 0, nudgeUntil_ = 0;
  double onTargetSince_ = -1;  // the use ray has rested on the target since (-1: it does not)
  int aimFailures_ = 0;
  // Doors in the way.
  GameObject* door_ = nullptr;
  double doorSince_ = 0;
  // Chores.
  std::set<int> givenUp_;
  std::set<const GameObject*> unreachable_;
  int workingChore_ = -1;
  double workingSince_ = 0;
  double lastRowPress_ = -10;
  double lastMusic_ = -10;
  bool waitingLogged_ = false;
  bool microwaveWaitLogged_ = false;
  std::vector<Room> rooms_;
  bool roomsCollected_ = false;
  std::string huntRoom_;
  bool fleeing_ = false;
  double nextFlee_ = 0;
};

}  // namespace murkel
