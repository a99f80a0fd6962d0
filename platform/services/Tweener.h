#pragma once
// Value animations: a value goes from where it is to an end value over a duration, with an ease.
//
//   tweener.To([&] { return light.intensity; }, [&](float v) { light.intensity = v; }, 0.f, 1.f)
//       .SetEase(Ease::InOutQuad).SetLink(gameObject()).OnComplete([this] { Done(); });
//   tweener.DoLocalMove(transform(), offset, 0.5f).SetEase(Ease::OutSine);
//   Sequence s = tweener.CreateSequence();
//   s.Append(fadeIn).Join(grow).AppendInterval(1).AppendCallback([] { ... });
//   co_await s.WaitForCompletion();
//
// A tween reads its start value when it starts (after its delay; inside a sequence, when the
// sequence reaches it), advances in the engine's tween phase by scaled time, or by real time after
// SetUpdate(true), and lands exactly on the end value. A tween linked to a game object (SetLink;
// the Transform helpers link themselves) stops quietly, without callbacks, once that object is
// destroyed; bind every tween whose setter touches a scene object that way. Tweens have a target
// key (SetTarget; the Transform helpers use the Transform) by which Kill(target) stops them all.
//
// Values: float, int (rounded, and written only when the whole number changes), Vec2, Vec3, Vec4,
// Color, Quat (shortest-path slerp). The typed helpers of other modules (UI colours and fills,
// light intensities, audio volumes) are thin wrappers over To().
//
// A tween inside a sequence belongs to the sequence: killing it kills the whole sequence, and it
// cannot be added to a second one. Sequences are built before their first frame.
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/services/Ease.h"

namespace murkel {

class Tweener;
class Transform;
class GameObject;

class Tween {
 public:
  Tween() = default;

  const Tween& SetEase(Ease ease) const;
  const Tween& SetDelay(float seconds) const;
  // true: advance by real time, unaffected by the time scale (menus while paused).
  const Tween& SetUpdate(bool realTime) const;
  const Tween& SetTarget(const void* key) const;
  const Tween& SetLink(GameObject& object) const;
  const Tween& OnComplete(std::function<void()> callback) const;
  const Tween& OnUpdate(std::function<void()> callback) const;

  // Stops the tween; with `complete` it first jumps to the end (end values, callbacks of a
  // sequence's remaining steps, OnComplete). Killing a finished or killed tween does nothing.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }

  // Not yet finished or killed.
  bool IsActive() const;
  // Active and past its delay.
  bool IsPlaying() const;
  float duration() const;  // without the delay
  float elapsed() const;   // since it was created, delay included

  // For routines: `co_await tween.WaitForCompletion();` resumes once the tween has finished or
  // been killed.
  WaitUntil WaitForCompletion() const;

  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween& o) const { return owner_ == o.owner_ && id_ == o.id_ && gen_ == o.gen_; }

 protected:
  friend class Tweener;
  friend class Sequence;
  Tween(Tweener* owner, uint32_t id, uint32_t gen) : owner_(owner), id_(id), gen_(gen) {}
  Tweener* owner_ = nullptr;
  uint32_t id_ = 0;
  uint32_t gen_ = 0;
};

// A timeline of tweens, intervals and callbacks that plays as one tween.
class Sequence : public Tween {
 public:
  Sequence() = default;
  // After everything added so far.
  const Sequence& Append(const Tween& tween) const;
  // At the same time as the last thing appended or inserted.
  const Sequence& Join(const Tween& tween) const;
  // At `at` seconds from the sequence's start.
  const Sequence& Insert(float at, const Tween& tween) const;
  const Sequence& AppendInterval(float seconds) const;
  const Sequence& AppendCallback(std::function<void()> callback) const;
  const Sequence& InsertCallback(float at, std::function<void()> callback) const;

 private:
  friend class Tweener;
  using Tween::Tween;
};

// What a tween animates: reads the start, writes the value for an eased progress.
class TweenValue {
 public:
  virtual ~TweenValue() = default;
  virtual void Capture() = 0;
  virtual void Apply(float easedProgress) = 0;
};

template <class T>
struct TweenLerp {
  static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
};
template <>
struct TweenLerp<int> {
  static int Lerp(int a, int b, float t) {
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
  }
};
template <>
struct TweenLerp<Quat> {
  static Quat Lerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
};
template <>
struct TweenLerp<Color> {
  static Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
};

template <class T>
class ValueTween final : public TweenValue {
 public:
  ValueTween(std::function<T()> get, std::function<void(const T&)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Capture() override {
    start_ = get_();
    if constexpr (std::is_same_v<T, int>) last_ = start_;
  }
  void Apply(float t) override {
    T v = t == 1.f ? end_ : TweenLerp<T>::Lerp(start_, end_, t);
    if constexpr (std::is_same_v<T, int>) {
      if (v == last_ && !first_) return;
      first_ = false;
      last_ = v;
    }
    set_(v);
  }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T start_{}, end_;
  T last_{};
  bool first_ = true;
};

struct ShakeSettings {
  Vec3 strength{1, 1, 0};  // the largest offset along each axis
  int vibrato = 10;        // shakes per second
  float randomness = 90;   // degrees a shake may turn away from straight back
  bool snapping = false;   // whole units only
  bool fadeOut = true;     // shakes shrink towards the end
};

class Tweener : public EngineSystem {
 public:
  explicit Tweener(Engine& engine);
  ~Tweener() override;
  // Adds the tweener to the engine's tween phase and provides it as a service.
  void Install();

  Ease defaultEase = Ease::OutQuad;

  // The generic tween: T is the end value's type (float, int, Vec2, Vec3, Vec4, Color, Quat).
  template <class T, class Getter, class Setter>
  Tween To(Getter&& getter, Setter&& setter, const T& end, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
                      std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Color> ||
                      std::is_same_v<T, Quat>,
                  "tweens animate float, int, Vec2, Vec3, Vec4, Color or Quat");
    return Add(std::make_unique<ValueTween<T>>(std::function<T()>(std::forward<Getter>(getter)),
                                               std::function<void(const T&)>(std::forward<Setter>(setter)), end),
               duration);
  }

  // Transform tweens: targeted at and linked to the transform's object.
  Tween DoMove(Transform& t, const Vec3& end, float duration);
  Tween DoLocalMove(Transform& t, const Vec3& end, float duration);
  Tween DoScale(Transform& t, const Vec3& end, float duration);
  Tween DoScale(Transform& t, float end, float duration) { return DoScale(t, Vec3(end), duration); }
  Tween DoRotate(Transform& t, const Quat& end, float duration);
  Tween DoLocalRotate(Transform& t, const Quat& end, float duration);
  // Shakes the local position about where it is when the shake starts, and returns it there.
  Tween DoShakePosition(Transform& t, float duration, const ShakeSettings& shake = {});
  // The same for any vector (drawn from the engine's random generator when the shake is made).
  Tween Shake(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, float duration,
              const ShakeSettings& shake = {});

  Sequence CreateSequence();

  // Kills every tween with this target, and every sequence that holds one. Returns how many
  // tweens and sequences were killed.
  int Kill(const void* target, bool complete = false);
  int KillAll(bool complete = false);
  // Tweens and sequences that are playing or waiting (a sequence counts once).
  size_t activeCount() const;

  // One tween phase; the engine calls it through OnTweens, tests may call it directly.
  void Advance(float scaledDelta, float realDelta);
  void OnTweens(Engine& engine) override;

 private:
  friend class Tween;
  friend class Sequence;
  static constexpr uint32_t kNone = 0xffffffffu;
  enum class Kind : uint8_t { Value, Sequence, Callback, Interval };
  struct Child {
    uint32_t id;
    float at;
  };
  struct Node {
    // What every frame reads comes first, within one cache line.
    uint32_t gen = 1;
    bool used = false;
    Kind kind = Kind::Value;
    bool realTime = false, started = false, completed = false, killed = false, nested = false;
    bool hasLink = false;
    Ease ease = Ease::OutQuad;
    float duration = 0, delay = 0;
    double elapsed = 0;
    uint32_t parent = kNone;
    std::unique_ptr<TweenValue> value;
    ObjectRef link;
    float lastStart = 0;  // sequences: where the last appended or inserted step starts
    const void* target = nullptr;
    std::function<void()> onComplete, onUpdate;
    std::vector<Child> children;
  };
  struct Entry {
    uint32_t id, gen;
  };

  Tween Add(std::unique_ptr<TweenValue> value, float duration);
  uint32_t NewNode(Kind kind, float duration);
  Node* Resolve(uint32_t id, uint32_t gen);
  const Node* Resolve(uint32_t id, uint32_t gen) const;
  uint32_t Root(uint32_t id) const;
  float TotalLength(uint32_t id) const;
  void Refresh(uint32_t id);
  void Play(uint32_t id, double time) { Play(id, nodes_[id], time); }
  void Play(uint32_t id, Node& node, double time);
  void KillNode(uint32_t id, bool complete);
  void MarkKilled(uint32_t id);
  void Release(uint32_t id);
  void FlushReleases();
  bool AddChild(uint32_t seq, uint32_t child, float at, bool join);

  Engine* engine_;
  std::deque<Node> nodes_;  // stable addresses: callbacks may add tweens while one plays
  std::vector<uint32_t> free_;
  std::vector<Entry> active_, added_;
  std::vector<uint32_t> releases_;
  int depth_ = 0;
  bool installed_ = false;
};

}  // namespace murkel
