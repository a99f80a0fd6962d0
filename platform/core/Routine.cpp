/*
 * Runs coroutines cooperatively and hands out the memory for their frames. Start resumes a routine
 * at once up to its first wait; a wait stores a ticket or a timer with the slot and a fresh
 * waitToken, and ResumeFrame or ResumeEndOfFrame later resumes routines whose wait has come due.
 * Stopping a routine leaves its old entries queued: Release raises gen and waitToken, so they are
 * skipped when their turn comes. Slots are reused, so a routine is identified by slot and gen
 * together.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Component.h"

namespace murkel {

namespace {
// A timer for 2.0 is thus resumed at 1.9999995, and a wait of 1e-6 seconds or less becomes a wait
// for the next frame.
constexpr double kTimeEpsilon = 1e-6;  // absorbs float drift of summed frame times
}

namespace {
// Size classes of 64 bytes up to 2 KiB; larger frames go to the heap.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kFrameClasses = 32;
constexpr std::size_t kBlocksPerChunk = 64;
// free[c - 1] lists the unused blocks of c * 64 bytes. The chunks own the memory behind them, so a
// freed block goes back to its list and not to the heap.
struct FramePool {
  std::vector<void*> free[kFrameClasses];
  std::vector<std::unique_ptr<std::byte[]>> chunks;
};
FramePool& Pool() {
  static FramePool pool;
  return pool;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
#ifdef MURKEL_SANITIZE
  return ::operator new(size);  // let the address sanitizer see every frame
#endif
  // Rounds up to whole granules: 100 bytes give class 2, a block of 128; 2048 give class 32, and
  // 2049 give 33, which goes to the heap.
  std::size_t cls = (size + kFrameGranule - 1) / kFrameGranule;
  if (cls == 0 || cls > kFrameClasses) return ::operator new(size);
  FramePool& pool = Pool();
  auto& list = pool.free[cls - 1];
  if (list.empty()) {
    const std::size_t block = cls * kFrameGranule;
    pool.chunks.emplace_back(new std::byte[block * kBlocksPerChunk]);
    std::byte* base = pool.chunks.back().get();
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) list.push_back(base + i * block);
  }
  void* p = list.back();
  list.pop_back();
  return p;
}

// The size must be the one passed to AllocateRoutineFrame, since it decides between the heap and
// one of the lists.
void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
#ifdef MURKEL_SANITIZE
  return ::operator delete(frame);
#endif
  std::size_t cls = (size + kFrameGranule - 1) / kFrameGranule;
  if (cls == 0 || cls > kFrameClasses) return ::operator delete(frame);
  Pool().free[cls - 1].push_back(frame);
}

bool RoutineHandle::IsRunning() const { return scheduler_ && scheduler_->IsRunning(slot_, gen_); }
void RoutineHandle::Stop() {
  if (scheduler_) scheduler_->Stop(slot_, gen_);
}

void WaitForSeconds::await_suspend(Routine::Handle h) { h.promise().scheduler->WaitScaled(h.promise().slot, seconds); }
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  h.promise().scheduler->WaitReal(h.promise().slot, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) { h.promise().scheduler->WaitNextFrame(h.promise().slot); }
void EndOfFrame::await_suspend(Routine::Handle h) { h.promise().scheduler->WaitEndOfFrame(h.promise().slot); }
void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().scheduler->WaitCondition(h.promise().slot, std::move(condition));
}
void WaitWhile::await_suspend(Routine::Handle h) {
  auto c = std::move(condition);
  h.promise().scheduler->WaitCondition(h.promise().slot, [c = std::move(c)] { return !c(); });
}
void WaitForRoutine::await_suspend(Routine::Handle h) {
  // The handle includes the generation, so the wait also ends when the routine's slot has been
  // reused; an empty handle ends it at the first check.
  RoutineHandle r = routine;
  h.promise().scheduler->WaitCondition(h.promise().slot, [r] { return !r.IsRunning(); });
}

Scheduler::Scheduler() {
  states_.reserve(256);
  nextFrame_.reserve(256);
  dueFrame_.reserve(256);
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  // A running routine is skipped, as destroying a coroutine that is not suspended is undefined.
  for (uint32_t i = 0; i < states_.size(); ++i)
    if (states_[i].used && !states_[i].running) Release(i);
}

RoutineHandle Scheduler::Start(Routine routine, Component* owner) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(states_.size());
    states_.emplace_back();
  }
  State& s = states_[slot];
  s.handle = h;
  s.owner = owner;
  s.used = true;
  s.killed = false;
  s.running = false;
  h.promise().scheduler = this;
  h.promise().slot = slot;
  if (owner) {
    s.ownerPos = static_cast<uint32_t>(owner->routineSlots_.size());
    owner->routineSlots_.push_back(slot);
  }
  ++live_;
  // Made before Resume: a routine that ends without waiting is released there, which raises gen,
  // and this handle then reads as not running.
  RoutineHandle handle(this, slot, s.gen);
  Resume(slot);  // synchronously to the first wait
  return handle;
}

bool Scheduler::IsRunning(uint32_t slot, uint32_t gen) const {
  return slot < states_.size() && states_[slot].used && states_[slot].gen == gen && !states_[slot].killed;
}

void Scheduler::Stop(uint32_t slot, uint32_t gen) {
  if (!IsRunning(slot, gen)) return;
  State& s = states_[slot];
  if (s.running) {
    // IsRunning is false from here on, though the routine still runs to its next wait or its end.
    s.killed = true;  // cleaned up when it suspends
    return;
  }
  Release(slot);
}

void Scheduler::StopAll(Component* owner) {
  // Copy: stopping edits the owner's list.
  std::vector<uint32_t> slots = owner->routineSlots_;
  for (uint32_t slot : slots) Stop(slot, states_[slot].gen);
}

void Scheduler::Release(uint32_t slot) {
  State& s = states_[slot];
  if (!s.used) return;
  if (s.owner) {
    // Removes the slot by moving the last one into its place: taking 7 out of {4, 7, 9} gives {4,
    // 9}, and the ownerPos of 9 becomes 1.
    auto& list = s.owner->routineSlots_;
    uint32_t pos = s.ownerPos;
    uint32_t last = list.back();
    list[pos] = last;
    states_[last].ownerPos = pos;
    list.pop_back();
  }
  Routine::Handle h = s.handle;
  s.handle = {};
  s.owner = nullptr;
  s.used = false;
  s.killed = false;
  if (slot < conditionFns_.size()) conditionFns_[slot] = nullptr;
  if (++s.gen == 0) s.gen = 1;
  ++s.waitToken;
  free_.push_back(slot);
  --live_;
  // Done last, since those destructors may call the scheduler again and must find the slot already
  // given back.
  if (h) h.destroy();  // runs the destructors of the routine's locals
}

void Scheduler::Resume(uint32_t slot) {
  State& s = states_[slot];
  s.running = true;
  ++resumptions_;
  Routine::Handle h = s.handle;
  h.resume();
  State& after = states_[slot];  // states_ may have grown while the routine ran
  after.running = false;
  if (after.killed || h.done()) Release(slot);
}

bool Scheduler::Current(const Ticket& t) const {
  const State& s = states_[t.slot];
  return s.used && s.gen == t.gen && s.waitToken == t.token && !s.killed;
}

void Scheduler::WaitScaled(uint32_t slot, double seconds) {
  if (seconds <= kTimeEpsilon) return WaitNextFrame(slot);
  State& s = states_[slot];
  scaled_.Push({now_ + seconds, seq_++, slot, ++s.waitToken});
}
void Scheduler::WaitReal(uint32_t slot, double seconds) {
  if (seconds <= kTimeEpsilon) return WaitNextFrame(slot);
  State& s = states_[slot];
  real_.Push({nowReal_ + seconds, seq_++, slot, ++s.waitToken});
}
void Scheduler::WaitNextFrame(uint32_t slot) {
  State& s = states_[slot];
  nextFrame_.push_back({slot, s.gen, ++s.waitToken});
}
void Scheduler::WaitEndOfFrame(uint32_t slot) {
  State& s = states_[slot];
  endOfFrame_.push_back({slot, s.gen, ++s.waitToken});
}
void Scheduler::WaitCondition(uint32_t slot, std::function<bool()> condition) {
  State& s = states_[slot];
  if (conditionFns_.size() <= slot) conditionFns_.resize(states_.size());
  conditionFns_[slot] = std::move(condition);
  conditions_.push_back({slot, s.gen, ++s.waitToken});
}

Scheduler::TimerWheel::TimerWheel() : ring_(static_cast<size_t>(kSlots)) {}

int64_t Scheduler::TimerWheel::SlotOf(double wake) { return static_cast<int64_t>(std::floor(wake / kSlotSeconds)); }

void Scheduler::TimerWheel::Push(const Timer& t) {
  int64_t slot = SlotOf(t.wake);
  if (slot < cursor_) slot = cursor_;
  // Slots that lie kSlots apart share a bucket, so a timer that far ahead stays in the heap until
  // Migrate moves it. A timer whose slot has already passed was put at the cursor above, where the
  // next ResumeDue begins.
  if (slot - cursor_ >= kSlots) return PushHeap(t);
  // The mask needs kSlots to be a power of two.
  auto& bucket = ring_[static_cast<size_t>(slot & (kSlots - 1))];
  if (bucket.capacity() == 0 && !spare_.empty()) {
    bucket.swap(spare_.back());
    spare_.pop_back();
  }
  bucket.push_back(t);
}

void Scheduler::TimerWheel::PushHeap(const Timer& t) {
  size_t i = far_.size();
  far_.push_back(t);
  while (i > 0) {
    // Each node has up to four children: 9 to 12 belong to node 2.
    size_t parent = (i - 1) / 4;
    if (!t.Before(far_[parent])) break;
    far_[i] = far_[parent];
    i = parent;
  }
  far_[i] = t;
}

void Scheduler::TimerWheel::PopHeap() {
  // Needs a non-empty heap. The last entry takes the root's place and sinks below the children
  // that come before it.
  Timer last = far_.back();
  far_.pop_back();
  const size_t n = far_.size();
  if (n == 0) return;
  size_t i = 0;
  for (;;) {
    size_t first = 4 * i + 1;
    if (first >= n) break;
    size_t best = first;
    size_t end = first + 4 < n ? first + 4 : n;
    for (size_t c = first + 1; c < end; ++c)
      if (far_[c].Before(far_[best])) best = c;
    if (!far_[best].Before(last)) break;
    far_[i] = far_[best];
    i = best;
  }
  far_[i] = last;
}

void Scheduler::TimerWheel::Migrate() {
  while (!far_.empty() && SlotOf(far_.front().wake) - cursor_ < kSlots) {
    // A copy, since PopHeap overwrites the front.
    Timer t = far_.front();
    PopHeap();
    Push(t);
  }
}

template <class F>
void Scheduler::TimerWheel::ResumeDue(double now, F&& resume) {
  const int64_t last = SlotOf(now + kTimeEpsilon);
  for (;;) {
    Migrate();
    // One round covers at most kSlots slots, as further ones would reach the same buckets again.
    // Were kSlots 256, cursor_ 0 and last 300, the first round would take slots 0 to 255; Migrate
    // would then bring in timers from the heap before the second took 256 to 300.
    const int64_t stop = std::min(last, cursor_ + kSlots - 1);
    for (int64_t slot = cursor_; slot <= stop; ++slot) {
      auto& bucket = ring_[static_cast<size_t>(slot & (kSlots - 1))];
      if (bucket.empty()) continue;
      // Waits made while resuming land in later slots (or back here, not yet due): take the
      // slot's timers out first.
      std::vector<Timer> work;
      work.swap(bucket);
      auto before = [](const Timer& a, const Timer& b) { return a.Before(b); };
      if (!std::is_sorted(work.begin(), work.end(), before)) std::sort(work.begin(), work.end(), before);
      size_t i = 0;
      for (; i < work.size(); ++i) {
        const Timer& t = work[i];
        if (t.wake > now + kTimeEpsilon) break;
        resume(t.slot, t.token);
      }
      for (; i < work.size(); ++i) bucket.push_back(work[i]);
      work.clear();
      if (spare_.size() < 16) spare_.push_back(std::move(work));
    }
    cursor_ = stop;  // the last slot may still hold timers that are not due
    if (stop >= last) break;
    cursor_ = stop + 1;
  }
}

void Scheduler::ResumeTickets(std::vector<Ticket>& pending, std::vector<Ticket>& scratch) {
  scratch.clear();
  scratch.swap(pending);  // waits made while resuming go to the next round
  for (const Ticket& t : scratch)
    if (Current(t)) Resume(t.slot);
  scratch.clear();
}

void Scheduler::ResumeFrame() {
  for (size_t i = 0; i < dueFrame_.size(); ++i)
    if (Current(dueFrame_[i])) Resume(dueFrame_[i].slot);
  dueFrame_.clear();
  // Timers carry no generation; waitToken suffices, since it rises on release and is not reset
  // when the slot is reused.
  auto resume = [this](uint32_t slot, uint32_t token) {
    const State& s = states_[slot];
    if (s.used && s.waitToken == token && !s.killed) Resume(slot);
  };
  scaled_.ResumeDue(now_, resume);
  real_.ResumeDue(nowReal_, resume);
  // Conditions come after the timers, so one set by a routine resumed above is checked in this
  // same call, while one set during the loop below waits for the next.
  if (!conditions_.empty()) {
    conditionsScratch_.clear();
    conditionsScratch_.swap(conditions_);
    for (const Ticket& t : conditionsScratch_) {
      if (!Current(t)) continue;
      auto& condition = conditionFns_[t.slot];
      if (condition && condition()) {
        // Cleared before Resume, because the routine may store its next condition in the same
        // place.
        condition = nullptr;
        Resume(t.slot);
      } else if (Current(t)) {
        conditions_.push_back(t);
      }
    }
    conditionsScratch_.clear();
  }
}

void Scheduler::ResumeEndOfFrame() { ResumeTickets(endOfFrame_, endOfFrameScratch_); }

}  // namespace murkel
