#pragma once
// What the night asks of the dreams, the places and the set pieces when a night starts. Each is an
// interface here, published by the component that implements it while it lives, so that the night
// need not link the managers (which themselves build on the night). Absent ones are skipped.
namespace murkel {

class NightDreams {
 public:
  static inline NightDreams* Instance = nullptr;
  virtual ~NightDreams() = default;
  // True when tonight begins with a dream; the dream hands the night back when it ends.
  virtual bool TryStartDream(int night) = 0;
  virtual bool IsDreaming() const = 0;
};

class NightSymbols {
 public:
  static inline NightSymbols* Instance = nullptr;
  virtual ~NightSymbols() = default;
  virtual void SymbolChecker() = 0;
};

class NightCellarKey {
 public:
  static inline NightCellarKey* Instance = nullptr;
  virtual ~NightCellarKey() = default;
  // The player has taken the cellar key (or opened the cellar with the unlocked one) this scene.
  virtual bool PlayerHasCellarKey() const = 0;
};

class NightCashier {
 public:
  static inline NightCashier* Instance = nullptr;
  virtual ~NightCashier() = default;
  virtual void UpdateCashier() = 0;
};

}  // namespace murkel
