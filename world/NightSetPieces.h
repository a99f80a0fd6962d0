#pragma once
// Things in the house that change with the night reached or with the calendar: the evil symbols
// that cover the front of the house on certain nights, two symbols that stay from nights 10 and 30
// on, and the rocking chair that turns festive around the turn of the year for a player far into
// the game. Each reads the night being played ("Night"), which the night writes before it asks.
#include "core/NightPlaces.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace murkel {

class EvilHouseManager : public Component, public NightSymbols {
 public:
  static EvilHouseManager* instance;
  ObjectRef evilSymbols;

  // Nights 10, 20, 30, 60, 90, 110 and every night from 141 on.
  static bool IsEvilNight(int night);
  void SymbolChecker() override;

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

class SymbolManager : public Component {
 public:
  static SymbolManager* instance;
  ObjectRef symbol1, symbol2;

  // From night 10 the first symbol shows, from night 30 the second; nothing hides them again.
  void UpdateSymbol();

  void Start() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

class SantaManager : public Component {
 public:
  ObjectRef rockingChair, santaRockingChair;

  // From 18 December 00:00 up to the start of 15 January, across the turn of the year.
  static bool IsFestive(const Engine::LocalDateTime& now);

  void Start() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
