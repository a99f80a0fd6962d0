#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning `Routine` that
// waits with `co_await WaitForSeconds(2)` and the like. Starting one (Component::StartRoutine) runs
// it synchronously to its first wait. One scheduler holds every wait; timed waits sit in a heap
// ordered by wake-up time, so sleeping routines cost nothing per frame.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace murkel {

class Component;
class Scheduler;

// Routine frames come from pools of equal-sized blocks: starting and ending routines allocate
// nothing from the heap once warm, and frames of one routine kind sit next to each other.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }
    Scheduler* scheduler = nullptr;
    uint32_t slot = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Identifies one started routine; stopping a finished or stopped routine does nothing.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(Scheduler* s, uint32_t slot, uint32_t gen) : scheduler_(s), slot_(slot), gen_(gen) {}
  bool IsRunning() const;
  void Stop();
  explicit operator bool() const { return IsRunning(); }

 private:
  Scheduler* scheduler_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// --- waits -------------------------------------------------------------------------------------
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
// Resumes in the first frame in which `seconds` of scaled time have passed; <= 0: next frame.
struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::Handle h);
};
// The same in real (unscaled) time: runs on while the time scale is 0.
struct WaitForSecondsRealtime : WaitBase {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::Handle h);
};
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h);
};
struct EndOfFrame : WaitBase {
  void await_suspend(Routine::Handle h);
};
// Resumes in the first frame (after this one) in which the condition holds.
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h);
};
struct WaitWhile : WaitBase {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h);
};
// Waits until another routine has finished or been stopped.
struct WaitForRoutine : WaitBase {
  explicit WaitForRoutine(RoutineHandle r) : routine(r) {}
  RoutineHandle routine;
  void await_suspend(Routine::Handle h);
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  RoutineHandle Start(Routine routine, Component* owner);
  void StopAll(Component* owner);
  bool IsRunning(uint32_t slot, uint32_t gen) const;
  void Stop(uint32_t slot, uint32_t gen);

  // Step 1 of a frame: the clock moves and next-frame waits made last frame fall due.
  void BeginFrame(double time, double unscaledTime) {
    now_ = time;
    nowReal_ = unscaledTime;
    dueFrame_.swap(nextFrame_);
  }
  // The frame loop's two resumption points.
  void ResumeFrame();
  void ResumeEndOfFrame();
  size_t LiveCount() const { return live_; }
  uint64_t resumptions() const { return resumptions_; }
  // Destroys every routine (engine shutdown).
  void Clear();

  // Used by the waits.
  void WaitScaled(uint32_t slot, double seconds);
  void WaitReal(uint32_t slot, double seconds);
  void WaitNextFrame(uint32_t slot);
  void WaitEndOfFrame(uint32_t slot);
  void WaitCondition(uint32_t slot, std::function<bool()> condition);

 private:
  struct State {
    Routine::Handle handle;
    Component* owner = nullptr;
    uint32_t gen = 1;
    uint32_t waitToken = 0;
    uint32_t ownerPos = 0;
    bool used = false;
    bool running = false;
    bool killed = false;
  };
  struct Timer {
    double wake;
    uint32_t seq;  // wraps; compared by signed difference
    uint32_t slot, token;
    bool Before(const Timer& o) const {
      return wake != o.wake ? wake < o.wake : static_cast<int32_t>(seq - o.seq) < 0;
    }
  };
  struct Ticket {
    uint32_t slot, gen, token;
  };
  // Timers by wake-up time: a wheel of short slots for the next few seconds (a wait costs one
  // push, a frame touches only the slots that fell due), and a heap for the far future.
  class TimerWheel {
   public:
    TimerWheel();
    void Push(const Timer& t);
    // Calls resume(slot, token) for every timer due at `now`, in wake-up order (then in the
    // order the waits were made).
    template <class F>
    void ResumeDue(double now, F&& resume);

   private:
    static constexpr double kSlotSeconds = 1.0 / 256.0;
    static constexpr int64_t kSlots = 4096;  // 16 s ahead
    static int64_t SlotOf(double wake);
    void PushHeap(const Timer& t);
    void PopHeap();
    void Migrate();
    std::vector<std::vector<Timer>> ring_;
    std::vector<Timer> far_;  // a 4-ary min-heap
    // Buffers of emptied slots, handed to the next slot that fills: memory follows the timers
    // that are live, and a steady frame allocates nothing.
    std::vector<std::vector<Timer>> spare_;
    int64_t cursor_ = 0;  // first slot not yet wholly resumed
  };

  void Resume(uint32_t slot);
  void Release(uint32_t slot);
  bool Current(const Ticket& t) const;
  void ResumeTickets(std::vector<Ticket>& pending, std::vector<Ticket>& scratch);

  std::vector<State> states_;  // kept small: the hot loop walks it
  std::vector<std::function<bool()>> conditionFns_;  // by slot, only for condition waits
  std::vector<uint32_t> free_;
  TimerWheel scaled_, real_;
  std::vector<Ticket> nextFrame_, dueFrame_, endOfFrame_, endOfFrameScratch_;
  std::vector<Ticket> conditions_, conditionsScratch_;
  double now_ = 0, nowReal_ = 0;
  uint32_t seq_ = 0;
  size_t live_ = 0;
  uint64_t resumptions_ = 0;
};

}  // namespace murkel
