// The places beyond the house on a small night: the attic, the cellar and the caves with their
// access, fades and the enemy following; the car trip and the cashier; the set pieces by night and
// date; and the dreams that begin a night.
#include <gtest/gtest.h>

#include "core/SaveKeys.h"
#include "platform/ui/Canvas.h"
#include "player/InteractionFeedback.h"
#include "tests/core/NightWorld.h"
#include "visitors/DreamManager.h"
#include "world/AtticManager.h"
#include "world/CarManager.h"
#include "world/CaveManager.h"
#include "world/NightSetPieces.h"
#include "world/UndergroundManager.h"

namespace murkel {
namespace {

using test::NightWorld;

// The shared night for the side areas. Build() has to come first, since it makes the feedback
// line, the fade and the arrival points that Manager() and Resolve() use. The places lie far
// apart, so the player's position alone tells where a move ended.
class Places : public ::testing::Test {
 protected:
  // The night with its enemy, a feedback line, a fade overlay and the points of the side areas.
  void Build(const std::function<void()>& extra = nullptr) {
    world.scene().BeginBatch();
    fade = world.Object("Fade").AddComponent<CanvasGroup>();
    feedbackText = &world.Label("Feedback text");
    world.Object("Feedback").AddComponent<InteractionFeedback>()->messageText = feedbackText;
    home = &world.Object("Home", "Untagged", Vec3(2, 0, 2));
    atticPoint = &world.Object("Attic arrival", "Untagged", Vec3(150, 0, -40));
    cavePoint = &world.Object("Cave arrival", "Untagged", Vec3(150, 0, 60));
    // Each stalk point lies 2 m from where the player arrives in its area, the caves here and the
    // gas station on the next line.
    world.Object("Cave stalk", "StalkPointCaves", Vec3(150, 0, 62));
    world.Object("Gas stalk", "StalkPointsGas", Vec3(-150, 0, 2));
    // Runs before world.Build(), so whatever a test adds is already there when the night begins.
    // The dream tests depend on this.
    if (extra) extra();
    world.scene().EndBatch();
    world.Build();
    world.Frame();
  }
  template <class T>
  T& Manager(GameObject* destination) {
    // Adds one of the three side-area managers to a night that is already running, with the same
    // home point and fade for each.
    world.scene().BeginBatch();
    T* m = world.Object(typeid(T).name()).AddComponent<T>();
    m->playerTransform = world.player;
    m->homeTeleport = home;
    m->fadeGroup = fade;
    world.scene().EndBatch();
    // Each manager names its destination field differently. The branches not taken are discarded
    // for a given T, so T needs only its own field.
    if constexpr (std::is_same_v<T, AtticManager>) m->atticTeleport = destination;
    if constexpr (std::is_same_v<T, UndergroundManager>) m->undergroundTeleport = destination;
    if constexpr (std::is_same_v<T, CaveManager>) m->caveTeleport = destination;
    return *m;
  }
  Vec3 playerAt() const { return world.player->transform().position(); }
  static bool Near(const Vec3& a, const Vec3& b) { return glm::distance(a, b) < 1e-3f; }
  static std::string Resolve(const char* code) { return InteractionFeedback::Instance->Resolve(code); }
  // Empty while the line is hidden, so text left over from an earlier message does not count as
  // shown.
  std::string Shown() const { return feedbackText->gameObject().activeSelf() ? feedbackText->text : ""; }

  NightWorld world;
  CanvasGroup* fade = nullptr;
  Text* feedbackText = nullptr;
  GameObject *home = nullptr, *atticPoint = nullptr, *cavePoint = nullptr;
};

TEST_F(Places, TheAtticOpensOnlyWithItsKeyAndTheClockRunsAtHalfSpeedUpThere) {
  Build();
  auto& attic = Manager<AtticManager>(atticPoint);
  const Vec3 start = playerAt();
  // The second refused use shows that the first one left nothing behind that would let the player
  // in.
  for (int i = 0; i < 2; ++i) {
    attic.Interaction();
    // Longer than a whole move of 1.2 s, so a move started by mistake would have arrived by now.
    world.Run(1.5);
    EXPECT_TRUE(Near(playerAt(), start)) << "refused use " << i;
    EXPECT_EQ(Shown(), Resolve("atticDenied"));
  }
  world.store.SetInt(SaveKeys::AtticKey, 1);
  attic.Interaction();
  world.Run(1.3);
  EXPECT_TRUE(Near(playerAt(), atticPoint->transform().position()));
  EXPECT_TRUE(attic.playerInAttic());
  EXPECT_TRUE(world.manager->inAttic);
  EXPECT_FLOAT_EQ(world.manager->ClockSpeed(), 0.5f);
  // The way up swaps the enemy's list of stalk points and the way down puts the original list
  // back.
  EXPECT_EQ(world.enemy->stalkPoints, world.enemy->stalkPointsAttic);

  attic.Interaction();
  world.Run(1.3);
  EXPECT_TRUE(Near(playerAt(), home->transform().position()));
  EXPECT_FALSE(world.manager->inAttic);
  EXPECT_FLOAT_EQ(world.manager->ClockSpeed(), 1);
  EXPECT_EQ(world.enemy->stalkPoints, world.enemy->originalStalkPoints());
  EXPECT_EQ(world.enemy->currentState(), MurkelAI::AIState::Observing) << "coming down resets the enemy";
}

TEST_F(Places, AMoveIsBlackFromHalfASecondToSevenTenthsAndUsesMeanwhileDoNothing) {
  Build();
  world.store.SetInt(SaveKeys::UndergroundKey, 1);
  // The cellar borrows the cave's arrival point, as this test looks at the fade and not at the
  // place.
  auto& cellar = Manager<UndergroundManager>(cavePoint);
  cellar.Interaction();
  struct Sample {
    double at;
    float alpha;
  };
  // The samples are timed from the first use. If one of the uses made during the move restarted
  // it, the later samples would be off.
  const double used = world.engine->time.time;
  // The fade takes 0.5 s, stays black until 0.7 s and clears by 1.2 s. At 0.25 s alpha is 0.25 /
  // 0.5 = 0.5; at 0.95 s it is 1 - 0.25 / 0.5 = 0.5 again.
  for (const Sample& s : {Sample{0.25, 0.5f}, Sample{0.51, 1}, Sample{0.69, 1}, Sample{0.95, 0.5f}, Sample{1.21, 0}}) {
    while (world.engine->time.time < used + s.at - 1e-9) world.Frame();
    // A tolerance of 0.04 allows for 0.02 s of frame timing, as alpha changes by 2 per second.
    EXPECT_NEAR(fade->alpha, s.alpha, 0.04f) << "at " << s.at << " s";
    // The last sample is left out because the move is over by then, and a use would start the way
    // back.
    if (s.at < 1.2) cellar.Interaction();  // ignored while the move runs
  }
  EXPECT_TRUE(cellar.playerInUnderground());
  EXPECT_FALSE(cellar.isBusy());
  EXPECT_FALSE(fade->blocksRaycasts) << "the overlay lets touches through once clear";
}

TEST_F(Places, TheBombInHandIsUsedUpAndTheBlastOpensThePassageFiveSecondsLater) {
  GameObject *rubble = nullptr, *blast = nullptr;
  Build([&] {
    rubble = &world.Object("Rubble");
    blast = &world.Object("Blast");
    blast->SetActive(false);
  });
  auto& caves = Manager<CaveManager>(cavePoint);
  caves.bombExplode = blast;
  caves.toDeactivate.emplace_back(rubble);
  world.Run(6.1);  // past the night start's reset of the enemy

  caves.Interaction();
  EXPECT_EQ(Shown(), Resolve("hole")) << "no bomb: the passage stays shut";
  world.store.SetInt(SaveKeys::Bomb, 1);
  caves.Interaction();
  EXPECT_TRUE(blast->activeSelf());
  // 4.9 s and then 0.2 s more bracket the 5 s of the blast, with one use in between that must not
  // disturb it.
  world.Run(4.9);
  EXPECT_TRUE(rubble->activeSelf());
  caves.Interaction();  // nothing while the blast is under way
  world.Run(0.2);
  EXPECT_FALSE(rubble->activeSelf());
  EXPECT_TRUE(caves.exploded);

  caves.Interaction();
  world.Run(1.3);
  EXPECT_TRUE(world.manager->inCaves);
  EXPECT_FLOAT_EQ(world.manager->ClockSpeed(), 1.f / 3.f);
  EXPECT_EQ(world.enemy->stalkPoints, world.enemy->stalkPointsCaves);
  // Moves the enemy off the cave points by hand, so the cellar points found at the end must come
  // from leaving the caves. The state is read after this call, so the comparison covers the way
  // out alone.
  world.enemy->UpdateStalkingArea(PlayerLocation::Surface);
  const auto state = world.enemy->currentState();
  caves.Interaction();
  world.Run(1.3);
  EXPECT_FALSE(world.manager->inCaves);
  EXPECT_EQ(world.enemy->stalkPoints, world.enemy->stalkPointsUnderground) << "the caves open from the cellar";
  EXPECT_EQ(world.enemy->currentState(), state) << "leaving the caves does not reset the enemy";
}

TEST_F(Places, TheCellarKeyLiesOutFromNightTenUntilTheCellarKnowsThePlayerHasIt) {
  // Set before Build(), because the night that decides whether the key lies out starts in there.
  world.store.SetInt(SaveKeys::MaxReachedNight, 10);
  Build();
  auto& cellar = Manager<UndergroundManager>(cavePoint);
  EXPECT_TRUE(world.keyUnder->activeSelf()) << "night 10";
  // The key reports to the cellar manager, which is why the cellar is made first.
  world.keyUnder->AddComponent<UndergroundKey>()->Interaction();
  EXPECT_TRUE(cellar.playerHasKey);
  EXPECT_FALSE(world.keyUnder->activeSelf());
  EXPECT_EQ(Shown(), Resolve("gotkey"));
  // Starts night 11 at once, which puts the question of the key again without any time passing.
  world.manager->EndNight();
  EXPECT_FALSE(world.keyUnder->activeSelf()) << "the player has it: night 11 leaves it taken";
}

TEST_F(Places, TheCarTripNeedsTheKeyAtAllAndTellsTheEnemyOnlyOnceTheScreenIsClear) {
  GameObject* station = nullptr;
  Build([&] { station = &world.Object("Station", "Untagged", Vec3(-150, 0, 0)); });
  // Two cars make the round trip: one takes the player to the station, the other is marked isExit
  // and brings the player home. They share the player and the fade.
  world.scene().BeginBatch();
  auto* car = world.Object("Car").AddComponent<CarManager>();
  car->playerTransform = world.player;
  car->teleportPosition = station;
  car->fadeGroup = fade;
  auto* back = world.Object("Gas car").AddComponent<CarManager>();
  back->playerTransform = world.player;
  back->teleportPosition = home;
  back->fadeGroup = fade;
  back->isExit = true;
  world.scene().EndBatch();

  car->Interaction();
  world.Run(1.3);
  EXPECT_FALSE(Near(playerAt(), station->transform().position()));
  EXPECT_EQ(Shown(), Resolve("carkey"));
  world.store.SetInt(SaveKeys::CarKey, 0);  // present, though 0: the car is unlocked
  car->Interaction();
  world.Run(1.3);
  EXPECT_TRUE(Near(playerAt(), station->transform().position()));
  EXPECT_TRUE(world.manager->carTravel);
  EXPECT_FLOAT_EQ(world.manager->ClockSpeed(), 1.f / 3.f);
  EXPECT_EQ(world.enemy->stalkPoints, world.enemy->stalkPointsGas);

  back->Interaction();
  // 0.55 s is inside the black stretch from 0.5 to 0.7 s. Another 0.7 s makes 1.25 s, just past
  // the end of the fade at 1.2 s.
  world.Run(0.55);
  EXPECT_FALSE(world.manager->carTravel) << "the trip is over at full black";
  EXPECT_EQ(world.enemy->stalkPoints, world.enemy->stalkPointsGas) << "the enemy has not been told yet";
  world.Run(0.7);
  EXPECT_EQ(world.enemy->stalkPoints, world.enemy->originalStalkPoints());
}

TEST_F(Places, TheCashierFollowsTheNightReached) {
  Build();
  world.scene().BeginBatch();
  auto* cashier = world.Object("Cashiers").AddComponent<CashierManager>();
  // Indexed from 0, so shown = 1 in the table below means cashier2, and -1 means that nobody
  // stands there.
  GameObject* figures[3];
  for (int i = 0; i < 3; ++i) figures[i] = &world.Object("Cashier " + std::to_string(i + 1));
  cashier->cashier1 = figures[0];
  cashier->cashier2 = figures[1];
  cashier->cashier3 = figures[2];
  world.scene().EndBatch();
  // The pairs sit on the edges of the ranges: nobody on night 0, the first cashier for 1 to 15,
  // the second for 16 to 20 and the third from 21 on.
  for (auto [night, shown] : {std::pair{0, -1}, {1, 0}, {15, 0}, {16, 1}, {20, 1}, {21, 2}, {99, 2}}) {
    world.store.SetInt(SaveKeys::Night, night);
    cashier->UpdateCashier();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(figures[i]->activeSelf(), i == shown) << "night " << night << " cashier " << i + 1;
  }
}

TEST_F(Places, SetPiecesFollowTheNightAndTheFestiveChairTheDate) {
  // More than a check for multiples of ten: 140 is one and is not evil, while 141 is not one and
  // is.
  for (auto [night, evil] : {std::pair{9, false}, {10, true}, {11, false}, {20, true}, {110, true}, {140, false}, {141, true}})
    EXPECT_EQ(EvilHouseManager::IsEvilNight(night), evil) << night;

  using D = Engine::LocalDateTime;
  struct Case {
    D now;
    bool festive;
  };
  // The season begins with the first second of 18 December and ends at an instant, not with a day:
  // midnight on 15 January still counts, noon that day does not. It also has to span the turn of
  // the year.
  for (const Case& c : {Case{{2026, 12, 17, 23, 59, 59}, false}, Case{{2026, 12, 18, 0, 0, 0}, true},
                        Case{{2027, 1, 3, 12, 0, 0}, true}, Case{{2027, 1, 15, 0, 0, 0}, true},
                        Case{{2027, 1, 15, 12, 0, 0}, false}, Case{{2027, 6, 1, 0, 0, 0}, false}})
    EXPECT_EQ(SantaManager::IsFestive(c.now), c.festive) << c.now.month << "/" << c.now.day << " " << c.now.hour;

  // A fresh world for each night, since the chairs are chosen by the component itself within its
  // first frame and no update is called here.
  for (auto [night, festive] : {std::pair{45, false}, {46, true}}) {
    NightWorld w;
    // Pins the date inside the season, so the night is the one thing that differs and the result
    // does not depend on the machine's clock.
    w.engine->fixedLocalDate = D{2026, 12, 24};
    w.store.SetInt(SaveKeys::Night, night);
    w.scene().BeginBatch();
    GameObject& chair = w.Object("Chair");
    GameObject& festiveChair = w.Object("Festive chair");
    auto* santa = w.Object("Santa").AddComponent<SantaManager>();
    santa->rockingChair = &chair;
    santa->santaRockingChair = &festiveChair;
    w.scene().EndBatch();
    w.Frame();
    EXPECT_EQ(festiveChair.activeSelf(), festive) << "night " << night;
    EXPECT_EQ(chair.activeSelf(), !festive) << "night " << night;
  }

  Build();
  world.scene().BeginBatch();
  auto* symbols = world.Object("Symbols").AddComponent<SymbolManager>();
  GameObject& s1 = world.Object("Symbol 1");
  GameObject& s2 = world.Object("Symbol 2");
  // Both start hidden, so seeing them on night 35 proves that UpdateSymbol() switched them on.
  s1.SetActive(false);
  s2.SetActive(false);
  symbols->symbol1 = &s1;
  symbols->symbol2 = &s2;
  world.scene().EndBatch();
  world.store.SetInt(SaveKeys::Night, 5);
  symbols->UpdateSymbol();
  EXPECT_FALSE(s1.activeSelf() || s2.activeSelf());
  world.store.SetInt(SaveKeys::Night, 35);
  symbols->UpdateSymbol();
  EXPECT_TRUE(s1.activeSelf() && s2.activeSelf());
}

// Dreams: a manager with two dreams (nights 5 and 5, or as each case sets them), their maps and
// characters, and a cover panel. The night controller asks it at every night start.
class Dreams : public Places {
 protected:
  // Each pair is a dream's night and its chance in percent. The store is filled before Build()
  // because the first night starts in there and draws its dream at once, so a test finds the dream
  // already running when this returns.
  void BuildDreams(int night, std::vector<std::pair<int, int>> dreams, float fadeOut = 6) {
    world.store.SetInt(SaveKeys::MaxReachedNight, night);
    world.store.SetInt(SaveKeys::Tutorial, 1);
    Build([&] {
      cover = world.Object("Cover").AddComponent<CanvasGroup>();
      manager = world.Object("Dreams").AddComponent<DreamManager>();
      manager->dreamPanel = cover;
      manager->fadeOutSeconds = fadeOut;
      manager->houseReturnPoint = home;
      for (size_t i = 0; i < dreams.size(); ++i) {
        auto* cfg = world.Object("Dream " + std::to_string(i)).AddComponent<NightDreamConfig>();
        cfg->night = dreams[i].first;
        cfg->chancePercent = dreams[i].second;
        // The maps stand 60 m apart, dream 0 at x = 0 and dream 1 at x = 60, and each serves as
        // its own arrival point.
        GameObject& map = world.Object("Map " + std::to_string(i), "Untagged", Vec3(float(i) * 60, 0, 150));
        GameObject& npc = world.Object("Npc " + std::to_string(i));
        cfg->dreamMap = &map;
        cfg->dreamNpc = &npc;
        cfg->dreamTeleportPoint = &map;
        manager->dreamNpcs.emplace_back(&npc);
        // A dream's place in this list is its number, the same index that Showing() returns.
        manager->nightConfigs.emplace_back(cfg);
        maps.push_back(&map);
      }
    });
  }
  // Which dream's map shows, or -1.
  int Showing() const {
    // Gives the first visible map, so it names the dream that plays as long as the other maps are
    // hidden.
    for (size_t i = 0; i < maps.size(); ++i)
      if (maps[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  }
  CanvasGroup* cover = nullptr;
  DreamManager* manager = nullptr;
  std::vector<GameObject*> maps;
};

TEST_F(Dreams, ADreamStopsTheNightUntilItsDoorAndIsSeenOnce) {
  // A chance of 100 percent leaves nothing to the draw.
  BuildDreams(5, {{5, 100}});
  ASSERT_TRUE(manager->IsDreaming());
  EXPECT_EQ(Showing(), 0);
  EXPECT_TRUE(Near(playerAt(), maps[0]->transform().position()));
  EXPECT_EQ(world.nightText->text, world.localizer.Translate("Sleeping"));
  EXPECT_TRUE(world.manager->taskPause);
  EXPECT_TRUE(cover->gameObject().activeSelf());
  auto seen = world.Flushed(SaveKeys::DreamSeen(0, 5));
  EXPECT_TRUE(seen && std::get<int32_t>(*seen) == 1) << "seen from the moment it starts";
  // Half of the cover's 6 s, so the dream can be ended while the cover still shows.
  world.Run(3);
  EXPECT_FLOAT_EQ(world.manager->elapsedNightTime, 0) << "the clock stands still in a dream";
  manager->EndDream();  // before the cover has gone: the night goes on, the cover waits its time
  EXPECT_FALSE(manager->IsDreaming());
  EXPECT_EQ(Showing(), -1);
  EXPECT_TRUE(Near(playerAt(), home->transform().position()));
  EXPECT_FALSE(world.manager->taskPause);
  EXPECT_TRUE(world.manager->isNightActive);
  EXPECT_TRUE(cover->gameObject().activeSelf());
  manager->EndDream();  // no dream runs: nothing
  // 3 s in the dream and 3.1 s after it make 6.1 s: the cover's time counts from the start of the
  // dream, not from its end. The night's clock has only the last 3.1 s.
  world.Run(3.1);
  EXPECT_FALSE(cover->gameObject().activeSelf());
  EXPECT_GT(world.manager->elapsedNightTime, 2.9f);
  world.manager->EndNight();
  EXPECT_FALSE(manager->IsDreaming()) << "night 6: the dream was seen";
}

TEST_F(Dreams, TheEarliestDueDreamBlocksLaterOnesUntilItPlays) {
  struct Case {
    int night;
    std::vector<std::pair<int, int>> dreams;
    int plays;  // which dream starts tonight, or -1
  };
  const Case cases[] = {
      {4, {{5, 100}}, -1},            // not due yet
      {12, {{5, 100}, {3, 100}}, 1},  // the earliest night wins, wherever it stands
      {5, {{5, 100}, {5, 100}}, 0},   // a tie: the earlier entry
      {9, {{5, 0}, {6, 100}}, -1},    // a dream that never plays blocks every later one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("night " + std::to_string(c.night));
    // All cases share one world, so the previous night is cleared away before the next is built.
    world.scene().DestroyEverything();
    // These pointers lead to objects just destroyed, and Showing() would read them.
    maps.clear();
    // The store outlives the scene. Without this, a dream seen in one case could be passed over in
    // a later one; 3, 5 and 6 are all the dream nights the cases use.
    for (int i = 0; i < 2; ++i)
      for (int night : {3, 5, 6}) world.store.DeleteKey(SaveKeys::DreamSeen(i, night));
    BuildDreams(c.night, c.dreams);
    EXPECT_EQ(Showing(), c.plays);
    EXPECT_EQ(manager->IsDreaming(), c.plays >= 0);
    // Leaves no dream running when the next round takes the scene apart.
    if (manager->IsDreaming()) manager->EndDream();
  }
}

TEST_F(Dreams, AnUnluckyDrawLeavesTheDreamDueOnLaterNights) {
  // From night 6 on the second dream would be certain to play if it were allowed to, so finding
  // the first one shows that a missed draw keeps its place in the queue.
  BuildDreams(5, {{5, 30}, {6, 100}}, 0);
  int nights = 1;
  // One draw in BuildDreams() and up to 59 here. The chance that a 30 percent dream misses all 60
  // is 0.7 to the power of 60, about 5 in 10 billion, so this holds for practically any seed.
  while (!manager->IsDreaming() && nights < 60) {
    world.manager->EndNight();
    ++nights;
  }
  ASSERT_TRUE(manager->IsDreaming()) << "a 30 % dream came within 60 nights";
  EXPECT_EQ(Showing(), 0) << "the second dream waits for the first";
  EXPECT_FALSE(cover->gameObject().activeSelf()) << "no cover time: shown and hidden at once";
}

}  // namespace
}  // namespace murkel
