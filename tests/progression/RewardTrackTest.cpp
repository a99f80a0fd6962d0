// Experience on the unlock track: grants across an item's end, a complete track, the reward screen
// that a night's end waits for, and saves of the earlier formats brought up to date.
#include <gtest/gtest.h>

#include <fstream>

#include "core/GameManagerNew.h"
#include "platform/core/Log.h"
#include "tests/progression/ProgressionWorld.h"

namespace murkel::test {
namespace {

// A night gives 21 EXP to the first item that is still locked. EXP, flag and index are all read
// back from the store, so each night checks what a restart of the game would find.
TEST(RewardTrack, NightsFillOneItemAtATimeAndDropWhatGoesPast) {
  ProgressionWorld w;
  RewardScreenPopupObject& screen = w.BuildRewardScreen();
  RewardManager& manager = w.BuildManager(ProgressionWorld::Track(), &screen);
  w.Frame();
  struct Night {
    const char* item;
    int exp;
    bool atticUnlocked;
    // The stored CurrentUnlockIndex after that night; it moves on only when an item is complete.
    int index;
  };
  // Five nights earn the attic key (21, 42, 63, 84, 100); the sixth starts the cellar key at 0.
  const Night nights[] = {{"AtticKey", 21, false, 0},      {"AtticKey", 42, false, 0},
                          {"AtticKey", 63, false, 0},      {"AtticKey", 84, false, 0},
                          {"AtticKey", 100, true, 1},      {"UndergroundKey", 21, true, 1}};
  for (const Night& n : nights) {
    ASSERT_TRUE(manager.GiveNightExp());
    // The screen is left open from night to night, so each grant also restarts one that is already
    // showing.
    w.Run(1.1);  // the screen's animation has finished
    EXPECT_EQ(w.Int(SaveKeys::UnlockExp(n.item)), n.exp) << n.item;
    EXPECT_EQ(w.Int(SaveKeys::AtticKey, 0) == 1, n.atticUnlocked);
    EXPECT_EQ(w.Int(SaveKeys::CurrentUnlockIndex, 0), n.index);
    // The items need 100 EXP, so the percentage equals the EXP. The check for a remainder of 0
    // keeps a full item at "100%" instead of "0%".
    EXPECT_EQ(screen.percentageText.Get()->text, std::to_string(n.exp % 100 == 0 ? 100 : n.exp % 100) + "%");
  }
  EXPECT_EQ(w.Int(SaveKeys::UnlockExp("UndergroundKey")), 21);

  // 90 of 100 and 21 more: 100, and the 11 left over are lost, not carried to the car key.
  w.store.SetInt(SaveKeys::UnlockExp("UndergroundKey"), 90);
  ASSERT_TRUE(manager.GiveNightExp());
  w.Run(1.1);
  EXPECT_EQ(w.Int(SaveKeys::UnlockExp("UndergroundKey")), 100);
  EXPECT_EQ(w.Int(SaveKeys::UndergroundKey), 1);
  // The fallback of 0 accepts a car key entry that was never written as well as one that holds 0.
  EXPECT_EQ(w.Int(SaveKeys::UnlockExp("CarKey"), 0), 0);
  EXPECT_EQ(w.Int(SaveKeys::CurrentUnlockIndex, 0), 2);
}

// The complete track is made by writing the flags alone, before the manager is created. The index
// must then stand one past the last item: 4 for the full track, 0 for the empty one.
TEST(RewardTrack, ACompleteOrEmptyTrackGrantsNothingAndShowsNothing) {
  for (bool empty : {false, true}) {
    ProgressionWorld w;
    RewardScreenPopupObject& screen = w.BuildRewardScreen();
    auto track = empty ? std::vector<std::shared_ptr<UnlockableItemSO>>{} : ProgressionWorld::Track();
    for (const auto& item : track) w.store.SetInt(item->id, 1);
    RewardManager& manager = w.BuildManager(track, &screen);
    w.Frame();
    EXPECT_FALSE(manager.GiveNightExp()) << (empty ? "empty" : "complete");
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_EQ(w.Int(SaveKeys::CurrentUnlockIndex, 0), static_cast<int>(track.size()));
  }
}

// The night controller with the reward manager: the next night starts only when the screen closes.
TEST(RewardTrack, ANightsEndWaitsForTheRewardScreensClose) {
  ProgressionWorld w;
  RewardScreenPopupObject& screen = w.BuildRewardScreen();
  w.BuildManager(ProgressionWorld::Track(), &screen);
  w.scene().BeginBatch();
  auto* night = w.scene().CreateObject("Game manager").AddComponent<GameManagerNew>();
  w.scene().EndBatch();
  w.Run(0.5);  // the controller has found the reward manager
  // Capturing starts before EndNight, so a night that started too early would be in the log.
  ScopedLogCapture log;
  night->EndNight();
  // The night number moves on at once; what waits for the screen is the start of that night, held
  // back by pauseEndNight.
  EXPECT_EQ(night->currentNight, 2);
  EXPECT_TRUE(night->pauseEndNight);
  EXPECT_TRUE(screen.gameObject().activeSelf());
  w.Run(5);
  EXPECT_FALSE(log->Contains("event sent :reached_night_2")) << "the next night started behind the screen";
  // Continue at once: the screen fades out over 0.25 s, then the next night starts.
  w.scripted.TapKey(KeyCode::Return);
  w.Frame();
  // Taken after the frame that reads the key, so the fade is timed from there. The loop gives up
  // after a second, and the tolerance of 0.02 is a little more than one frame.
  const double pressedAt = w.engine->time.time;
  while (night->pauseEndNight && w.engine->time.time < pressedAt + 1) w.Frame();
  EXPECT_FALSE(night->pauseEndNight);
  EXPECT_NEAR(w.engine->time.time - pressedAt, 0.25, 0.02);
  EXPECT_FALSE(screen.gameObject().activeSelf());
  EXPECT_TRUE(log->Contains("event sent :reached_night_2"));
}

struct Key {
  std::string key;
  int value;
};

// One save before and after migration. A key listed in `after` with the value 0 must really be
// stored, because a missing one reads as -1; a key in `absent` must not exist at all. The text in
// `what` is only for failure messages: test names use the index, since gtest allows no spaces in
// them.
struct MigrationCase {
  const char* what;
  std::vector<Key> before;
  std::vector<Key> after;       // what each key reads afterwards
  std::vector<std::string> absent;
};

class Migration : public ::testing::TestWithParam<MigrationCase> {};

// The old keys are written first, because building the manager runs the migration. No frame is
// needed and there is no screen. Each case has its own world, so no keys pass from one to the
// next.
TEST_P(Migration, BringsTheSaveUpToDateOnce) {
  const MigrationCase& c = GetParam();
  ProgressionWorld w;
  for (const Key& k : c.before) w.store.SetInt(k.key, k.value);
  auto track = ProgressionWorld::Track();
  auto remaps = std::make_shared<IdRemapList>();
  // Each case gets the same remap, from the old id to the cellar key; it changes nothing in a save
  // without the old id.
  remaps->entries.push_back({"BasementKey", track[1]});
  w.BuildManager(track, nullptr, remaps);
  for (const Key& k : c.after) EXPECT_EQ(w.Int(k.key), k.value) << c.what << ": " << k.key;
  for (const std::string& k : c.absent) EXPECT_FALSE(w.store.HasKey(k)) << c.what << ": " << k;
}

const std::string kAtticExp = SaveKeys::UnlockExp("AtticKey");
const std::string kCellarExp = SaveKeys::UnlockExp("UndergroundKey");
const std::string kCarExp = SaveKeys::UnlockExp("CarKey");
const std::string kBombExp = SaveKeys::UnlockExp("Bomb");

// In the first case position 2 means two items earned: both get their flag and 100 EXP, the third
// gets stored zeros, and the fourth a zero flag but no EXP entry. Where full EXP has already
// unlocked the attic key, the position is not used to fill in the rest, so the other flags stay
// absent. In a save marked version 2 the short EXP of 30 stays, but the index is still brought
// from 2 to 1, the first locked item.
INSTANTIATE_TEST_SUITE_P(
    RewardTrack, Migration,
    ::testing::Values(
        MigrationCase{"only the track position",
                      {{"CurrentUnlockIndex", 2}},
                      {{"AtticKey", 1}, {kAtticExp, 100}, {"UndergroundKey", 1}, {kCellarExp, 100}, {"CarKey", 0},
                       {kCarExp, 0}, {"Bomb", 0}, {"CurrentUnlockIndex", 2}, {"RewardSystem_Version", 2}},
                      {kBombExp}},
        MigrationCase{"the position with EXP on the item being filled",
                      {{"CurrentUnlockIndex", 2}, {kCarExp, 40}},
                      {{kCarExp, 40}, {"CarKey", 0}, {"CurrentUnlockIndex", 2}},
                      {}},
        MigrationCase{"a flag without its EXP is topped up",
                      {{"AtticKey", 1}, {kAtticExp, 30}},
                      {{kAtticExp, 100}, {"CurrentUnlockIndex", 1}},
                      {}},
        MigrationCase{"full EXP without its flag is unlocked",
                      {{"AtticKey", 1}, {kCellarExp, 100}},
                      {{"UndergroundKey", 1}, {"CurrentUnlockIndex", 2}},
                      {}},
        MigrationCase{"EXP alone unlocks, and then the position is not replayed",
                      {{kAtticExp, 100}, {"CurrentUnlockIndex", 1}},
                      {{"AtticKey", 1}, {"CurrentUnlockIndex", 1}},
                      {"UndergroundKey", "CarKey", "Bomb"}},
        MigrationCase{"already migrated: never again, even with keys missing",
                      {{"RewardSystem_Version", 2}, {"CurrentUnlockIndex", 2}, {"AtticKey", 1}, {kAtticExp, 30}},
                      {{kAtticExp, 30}, {"CurrentUnlockIndex", 1}},
                      {"UndergroundKey", kCellarExp}},
        MigrationCase{"a legacy id moves to its new item",
                      {{"BasementKey", 1}, {"Unlock_BasementKey_EXP", 100}, {"AtticKey", 1}},
                      {{"UndergroundKey", 1}, {kCellarExp, 100}, {"CurrentUnlockIndex", 2}},
                      {"BasementKey", "Unlock_BasementKey_EXP"}},
        MigrationCase{"a legacy id whose new item has both keys stays",
                      {{"BasementKey", 1}, {"Unlock_BasementKey_EXP", 100}, {"UndergroundKey", 0}, {kCellarExp, 20}},
                      {{"BasementKey", 1}, {"Unlock_BasementKey_EXP", 100}, {"UndergroundKey", 0}, {kCellarExp, 20}},
                      {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Reads one of the game's own item files and checks each field, including that its icon was loaded
// as a picture 128 wide. The three bad files then each have to fail with a message that names the
// file.
TEST(RewardTrack, ItemFilesAreReadAndBadOnesNamed) {
  std::string error;
  auto item = LoadUnlockableItem(ContentPath("progression/items/car_key.json"), error);
  ASSERT_TRUE(item) << error;
  EXPECT_EQ(item->id, "CarKey");
  EXPECT_EQ(item->description, "Desc_CarKey");
  EXPECT_EQ(item->expRequired, 100);
  ASSERT_TRUE(item->icon);
  EXPECT_EQ(item->icon->width(), 128);

  TempDir dir("murkel-items");
  // The bodies are an item that needs no EXP, a misspelt field name and JSON that breaks off. So
  // an unknown field is an error and is not skipped.
  for (const std::string& body : {std::string(R"({"id": "X", "expRequired": 0})"),
                                  std::string(R"({"id": "X", "iconn": "a.png"})"), std::string(R"({"id": )")}) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // file is read. Opening it again empties the file of the last turn's text.
    std::ofstream(dir / "bad.json") << body;
    // Cleared so that the file name found below must come from this turn's message.
    error.clear();
    EXPECT_FALSE(LoadUnlockableItem(dir / "bad.json", error)) << body;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace murkel::test
