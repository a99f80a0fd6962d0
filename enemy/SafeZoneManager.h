#pragma once
// The safe rooms of a hunt: remembers which room the player is in (the room volumes report it
// when the player walks in), and when a hunt begins names another room, chosen at random, on
// screen. Reaching that room while the enemy chases ends the hunt.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/Localizer.h"
#include "platform/ui/Text.h"

namespace murkel {

class SafeZoneManager : public Component {
 public:
  // The places that are no room report this; it is never announced.
  static constexpr const char* kMisc = "Misc";

  std::string currentSafeZone;  // the room the player is in, as last reported
  std::string safePlaceToGo;    // the room the last hunt announced
  Ref<Text> safePlaceText;      // where the announcement shows

  // The rooms that may be announced, in their fixed order (each is also a translation key).
  const std::vector<std::string>& safePlaces() const { return safePlaces_; }

  // Names a room other than the player's own, shows it for 6 s and remembers it for the hunt.
  void ShowRandomSafePlace();
  // The player walked into `zoneName`; a room counts 0.1 s later, "Misc" at once.
  void SetSafeZone(const std::string& zoneName);

  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine ClearTextRoutine();
  Routine EnterZoneRoutine(std::string zoneName);

  std::vector<std::string> safePlaces_{
      std::string(Term("Kitchen")),      std::string(Term("Garage")),     std::string(Term("Living Room")),
      std::string(Term("Main Room")),    std::string(Term("Toy Rooms")),  std::string(Term("Office")),
      std::string(Term("Laundry Room")), std::string(Term("Toilet")),     std::string(Term("Study Room")),
      std::string(Term("Outside"))};
};

}  // namespace murkel
