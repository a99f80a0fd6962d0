/*
 * Plays tweens and sequences from a pool of nodes that handles address by id and generation. New
 * tweens wait in added_ until Advance moves them to active_, adds the frame's time to each root
 * and calls Play, which recurses into the steps of a sequence. A tween that finishes or is killed
 * is first marked and listed in releases_; its slot is freed only when depth_ is back at 0,
 * because callbacks may kill tweens while Play is still using their nodes. Handles go through
 * Resolve, so one that outlives its tween does nothing.
 */
#include "platform/services/Tweener.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace murkel {

namespace {
// Absorbs the drift of summed frame times, as the routine scheduler does: 60 frames of 1/60 s
// make one second.
constexpr double kTimeEpsilon = 1e-6;

// Keeps releases until the outermost call that plays tweens has returned, so that a callback
// never destroys the function that is running it.
struct DepthGuard {
  // Calls nest: a Kill made from a callback inside Advance raises the depth to 2 and back to 1, so
  // KillNode leaves the release to Advance.
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  int& depth;
};

// Moves a value along a path of offsets around the start captured at the first play. The list must
// not be empty; Shake builds it with at least two points and leaves the last one at zero.
class ShakeValue final : public TweenValue {
 public:
  ShakeValue(std::function<Vec3()> get, std::function<void(const Vec3&)> set, std::vector<Vec3> offsets, bool snap)
      : get_(std::move(get)), set_(std::move(set)), offsets_(std::move(offsets)), snap_(snap) {}
  void Capture() override { start_ = get_(); }
  void Apply(float t) override {
    Vec3 offset(0);
    if (t < 1) {
      // Straight lines between the shake points; the last point is the start itself.
      float x = std::max(t, 0.f) * static_cast<float>(offsets_.size());
      // With 4 offsets and t = 0.625, x is 2.5, so the result lies halfway between offsets 1 and
      // 2.
      size_t i = static_cast<size_t>(x);
      float f = x - static_cast<float>(i);
      Vec3 from = i == 0 ? Vec3(0) : offsets_[i - 1];
      // For t just below 1 the float product can round up to the number of offsets, which would
      // index past the end without the min.
      offset = from + (offsets_[std::min(i, offsets_.size() - 1)] - from) * f;
    }
    Vec3 v = start_ + offset;
    // Rounds the sum rather than the offset, so the final value is rounded too, even if the start
    // was not whole.
    if (snap_) v = glm::round(v);
    set_(v);
  }

 private:
  std::function<Vec3()> get_;
  std::function<void(const Vec3&)> set_;
  std::vector<Vec3> offsets_;
  Vec3 start_{0};
  bool snap_;
};
}  // namespace

// --- handles -------------------------------------------------------------------------------------

const Tween& Tween::SetEase(Ease ease) const {
  // A handle whose tween has completed or was killed no longer resolves, so this and the other
  // setters then change nothing and still return the handle for chaining.
  if (owner_)
    if (auto* n = owner_->Resolve(id_, gen_)) n->ease = ease;
  return *this;
}
const Tween& Tween::SetDelay(float seconds) const {
  if (owner_)
    if (auto* n = owner_->Resolve(id_, gen_)) {
      // Play subtracts the delay from the elapsed time on each call, so changing it midway would
      // make the tween jump.
      if (n->started)
        Log::Warning("Tween: SetDelay on a tween that has already started is ignored");
      else
        n->delay = std::max(0.f, seconds);
    }
  return *this;
}
const Tween& Tween::SetUpdate(bool realTime) const {
  // Advance reads this flag from roots only; a step inside a sequence runs on the clock of its
  // sequence.
  if (owner_)
    if (auto* n = owner_->Resolve(id_, gen_)) n->realTime = realTime;
  return *this;
}
const Tween& Tween::SetTarget(const void* key) const {
  if (owner_)
    if (auto* n = owner_->Resolve(id_, gen_)) n->target = key;
  return *this;
}
const Tween& Tween::SetLink(GameObject& object) const {
  if (owner_)
    if (auto* n = owner_->Resolve(id_, gen_)) {
      // hasLink tells a tween that was never linked from one whose object has gone, since the link
      // alone gives null in the second case as well.
      n->link = &object;
      n->hasLink = true;
    }
  return *this;
}
const Tween& Tween::OnComplete(std::function<void()> callback) const {
  if (owner_)
    if (auto* n = owner_->Resolve(id_, gen_)) n->onComplete = std::move(callback);
  return *this;
}
const Tween& Tween::OnUpdate(std::function<void()> callback) const {
  if (owner_)
    if (auto* n = owner_->Resolve(id_, gen_)) n->onUpdate = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) const {
  if (!owner_ || !owner_->Resolve(id_, gen_)) return;
  // Goes to the root, so killing one step ends the whole sequence around it.
  owner_->KillNode(owner_->Root(id_), complete);
}

bool Tween::IsActive() const { return owner_ && owner_->Resolve(id_, gen_) != nullptr; }
bool Tween::IsPlaying() const {
  const Tweener::Node* n = owner_ ? std::as_const(*owner_).Resolve(id_, gen_) : nullptr;
  // False during the delay, and for a step until its sequence reaches it.
  return n && n->started;
}
float Tween::duration() const {
  const Tweener::Node* n = owner_ ? std::as_const(*owner_).Resolve(id_, gen_) : nullptr;
  return n ? n->duration : 0;
}
float Tween::elapsed() const {
  const Tweener::Node* n = owner_ ? std::as_const(*owner_).Resolve(id_, gen_) : nullptr;
  // Includes the delay, and advances for roots only: Play hands steps their time without storing
  // it.
  return n ? static_cast<float>(n->elapsed) : 0;
}

WaitUntil Tween::WaitForCompletion() const {
  // The copy keeps the condition valid after this handle is gone. The wait also ends when the
  // tween is killed, as IsActive is false then too.
  Tween self = *this;
  return WaitUntil([self] { return !self.IsActive(); });
}

const Sequence& Sequence::Append(const Tween& tween) const {
  // Ids index the nodes of one Tweener, so a tween of another must be refused. The current
  // duration is the end of the longest step so far: after steps of 1 s and 2 s, the next starts at
  // 3.
  if (owner_ && tween.owner_ == owner_ && owner_->Resolve(id_, gen_) && owner_->Resolve(tween.id_, tween.gen_))
    owner_->AddChild(id_, tween.id_, owner_->nodes_[id_].duration, false);
  else
    Log::Warning("Sequence.Append: the sequence or the tween is no longer active");
  return *this;
}
const Sequence& Sequence::Join(const Tween& tween) const {
  // Starts together with the step added last and leaves lastStart alone, so several joins in a row
  // share one start time.
  if (owner_ && tween.owner_ == owner_ && owner_->Resolve(id_, gen_) && owner_->Resolve(tween.id_, tween.gen_))
    owner_->AddChild(id_, tween.id_, owner_->nodes_[id_].lastStart, true);
  else
    Log::Warning("Sequence.Join: the sequence or the tween is no longer active");
  return *this;
}
const Sequence& Sequence::Insert(float at, const Tween& tween) const {
  if (owner_ && tween.owner_ == owner_ && owner_->Resolve(id_, gen_) && owner_->Resolve(tween.id_, tween.gen_))
    owner_->AddChild(id_, tween.id_, std::max(0.f, at), false);
  else
    Log::Warning("Sequence.Insert: the sequence or the tween is no longer active");
  return *this;
}
const Sequence& Sequence::AppendInterval(float seconds) const {
  if (!owner_ || !owner_->Resolve(id_, gen_)) return *this;
  // The node is not put in added_, so it has no life outside the sequence.
  uint32_t id = owner_->NewNode(Tweener::Kind::Interval, std::max(0.f, seconds));
  owner_->AddChild(id_, id, owner_->nodes_[id_].duration, false);
  return *this;
}
const Sequence& Sequence::AppendCallback(std::function<void()> callback) const {
  if (!owner_ || !owner_->Resolve(id_, gen_)) return *this;
  return InsertCallback(owner_->nodes_[id_].duration, std::move(callback));
}
const Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) const {
  if (!owner_ || !owner_->Resolve(id_, gen_)) return *this;
  // A callback is a step of zero length whose function is its onComplete; Play sees it as finished
  // as soon as the sequence reaches `at`.
  uint32_t id = owner_->NewNode(Tweener::Kind::Callback, 0);
  owner_->nodes_[id].onComplete = std::move(callback);
  owner_->AddChild(id_, id, std::max(0.f, at), false);
  return *this;
}

// --- the tweener ---------------------------------------------------------------------------------

Tweener::Tweener(Engine& engine) : engine_(&engine) {
  active_.reserve(256);
  added_.reserve(64);
}

Tweener::~Tweener() {
  if (installed_) {
    engine_->RemoveSystem(this);
    if (engine_->Get<Tweener>() == this) engine_->Provide<Tweener>(nullptr);
  }
}

void Tweener::Install() {
  engine_->AddSystem(this);
  engine_->Provide<Tweener>(this);
  installed_ = true;
}

// Takes a freed slot if there is one and keeps the generation that Release gave it. The caller
// must queue the node in added_ or attach it to a sequence, or it never plays.
uint32_t Tweener::NewNode(Kind kind, float duration) {
  uint32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<uint32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& n = nodes_[id];
  n.used = true;
  n.kind = kind;
  n.ease = kind == Kind::Value ? defaultEase : Ease::Linear;
  n.duration = std::max(0.f, duration);
  return id;
}

Tween Tweener::Add(std::unique_ptr<TweenValue> value, float duration) {
  uint32_t id = NewNode(Kind::Value, duration);
  nodes_[id].value = std::move(value);
  added_.push_back({id, nodes_[id].gen});
  return Tween(this, id, nodes_[id].gen);
}

Sequence Tweener::CreateSequence() {
  uint32_t id = NewNode(Kind::Sequence, 0);
  added_.push_back({id, nodes_[id].gen});
  return Sequence(this, id, nodes_[id].gen);
}

Tweener::Node* Tweener::Resolve(uint32_t id, uint32_t gen) {
  if (id >= nodes_.size()) return nullptr;
  Node& n = nodes_[id];
  // Completed nodes count as gone before their slot is freed, so a finished step reads as inactive
  // while its sequence is still playing.
  return n.used && n.gen == gen && !n.killed && !n.completed ? &n : nullptr;
}
const Tweener::Node* Tweener::Resolve(uint32_t id, uint32_t gen) const {
  return const_cast<Tweener*>(this)->Resolve(id, gen);
}

uint32_t Tweener::Root(uint32_t id) const {
  while (nodes_[id].parent != kNone) id = nodes_[id].parent;
  return id;
}

float Tweener::TotalLength(uint32_t id) const { return nodes_[id].delay + nodes_[id].duration; }

// `at` counts from the start of the sequence, after the sequence's own delay.
bool Tweener::AddChild(uint32_t seq, uint32_t child, float at, bool join) {
  Node& s = nodes_[seq];
  Node& c = nodes_[child];
  if (s.started) {
    Log::Warning("Sequence: steps are added before the sequence starts; this one is ignored");
    // No handle or list refers to a refused interval or callback, so its slot is freed here. A
    // refused tween or sequence stays queued and plays on its own.
    if (c.parent == kNone && c.kind != Kind::Value && c.kind != Kind::Sequence) Release(child);
    return false;
  }
  // The Root test stops a sequence from being put inside itself through one of its steps, which
  // would make the walks over parents and children endless.
  if (c.nested || c.started || child == seq || Root(seq) == child) {
    Log::Warning("Sequence: a tween that has started or already belongs to a sequence cannot be added");
    return false;
  }
  // From here on Advance skips the child's own entry and drops it, so that the sequence alone
  // plays it.
  c.nested = true;
  c.parent = seq;
  s.children.push_back({child, at});
  if (!join) s.lastStart = at;
  // A step at 1 with a delay of 0.5 and a duration of 2 makes the sequence at least 3.5 long.
  s.duration = std::max(s.duration, at + TotalLength(child));
  // Ancestors grow with it.
  for (uint32_t p = seq; nodes_[p].parent != kNone; p = nodes_[p].parent) {
    Node& parent = nodes_[nodes_[p].parent];
    for (const Child& ch : parent.children)
      if (ch.id == p) parent.duration = std::max(parent.duration, ch.at + TotalLength(p));
  }
  return true;
}

// Recomputes a sequence's length when it starts (a step's delay may have been set after it was
// added) and puts its steps in time order.
void Tweener::Refresh(uint32_t id) {
  Node& n = nodes_[id];
  if (n.kind != Kind::Sequence) return;
  float end = 0;
  for (const Child& c : n.children) {
    // Inner sequences come first, because their new length goes into the end computed here.
    Refresh(c.id);
    end = std::max(end, c.at + TotalLength(c.id));
  }
  n.duration = end;
  // Play stops at the first step that is not due, so it needs this order; the stable sort keeps
  // steps with equal starts in the order they were added.
  std::stable_sort(n.children.begin(), n.children.end(), [](const Child& a, const Child& b) { return a.at < b.at; });
}

// `time` is absolute and includes the node's delay. A long frame therefore skips no step: each one
// it passed is played to its end, in order. Callers must hold a DepthGuard, so that a node killed
// by a callback stays readable until Play returns.
void Tweener::Play(uint32_t id, Node& node, double time) {
  Node* n = &node;
  if (n->completed || n->killed || time + kTimeEpsilon < n->delay) return;
  if (n->hasLink && !n->link.Get()) {  // the object it animates is gone: stop without a word
    // Ends the whole sequence, without running its completion callbacks.
    MarkKilled(Root(id));
    return;
  }
  const double local = std::max(0.0, time - n->delay);
  if (!n->started) {
    n->started = true;
    // Refresh recurses, so the root's call covers nested sequences as well.
    if (n->parent == kNone) Refresh(id);
    // The start value is read after the delay and after earlier steps have been applied, so a
    // tween continues from where they left the value.
    if (n->value) n->value->Capture();
  }
  // A zero duration, or a time within the epsilon of the end, gives exactly 1; 0.25 s into a 1 s
  // tween gives 0.25.
  float p = n->duration > 0 && local + kTimeEpsilon < n->duration ? static_cast<float>(local / n->duration) : 1.f;
  switch (n->kind) {
    // The end bypasses the ease, so the last value applied is exact whatever curve is set.
    case Kind::Value: n->value->Apply(p >= 1 ? 1.f : Evaluate(n->ease, p)); break;
    case Kind::Sequence:
      for (size_t i = 0; i < n->children.size(); ++i) {
        const Child c = n->children[i];
        if (local + kTimeEpsilon < c.at) break;  // in time order: the rest start later
        Play(c.id, local - c.at);
        // A callback in the step may have killed this sequence; later steps, onUpdate and
        // onComplete must then not run.
        if (n->killed) return;
      }
      break;
    case Kind::Callback:
    case Kind::Interval: break;
  }
  if (n->onUpdate && n->kind != Kind::Callback) {
    n->onUpdate();
    if (n->killed) return;
  }
  if (p >= 1) {
    // Set before the callback, so that a completing kill made from inside it does not play this
    // node, and run the callback, a second time.
    n->completed = true;
    if (n->onComplete) n->onComplete();
  }
}

void Tweener::MarkKilled(uint32_t id) {
  Node& n = nodes_[id];
  if (n.killed) return;
  n.killed = true;
  for (const Child& c : n.children) MarkKilled(c.id);
  // Only the root is listed, since Release frees its steps along with it. The check on `killed`
  // above keeps a root from being listed twice.
  if (n.parent == kNone) releases_.push_back(id);
}

void Tweener::KillNode(uint32_t id, bool complete) {
  Node& n = nodes_[id];
  if (!n.used || n.killed) return;
  {
    DepthGuard guard(depth_);
    // Jumps past the length known so far: with 0.5 elapsed, a delay of 1 and a duration of 2 it
    // plays at 4.5. Steps not yet reached run with their callbacks.
    if (complete && !n.completed) Play(id, std::max(n.elapsed, 0.0) + TotalLength(id) + 1.0);
    MarkKilled(id);
  }
  // The guard's scope has to close first, or the depth could not be 0 here.
  if (depth_ == 0) FlushReleases();
}

void Tweener::Release(uint32_t id) {
  Node& n = nodes_[id];
  if (!n.used) return;
  // The steps are freed before the reset below drops the list that names them.
  for (const Child& c : n.children) Release(c.id);
  uint32_t gen = n.gen + 1;
  n = Node();
  // The new generation makes old handles to this slot fail in Resolve; 0 is skipped when the
  // counter wraps.
  n.gen = gen == 0 ? 1 : gen;
  free_.push_back(id);
}

void Tweener::FlushReleases() {
  // Releasing may not run callbacks, so this loop cannot grow the list under itself.
  for (uint32_t id : releases_) Release(id);
  releases_.clear();
}

int Tweener::Kill(const void* target, bool complete) {
  // Roots are collected before any is killed, because completion callbacks may add or end tweens.
  // A sequence with several matching steps is killed and counted once.
  std::vector<uint32_t> roots;
  for (uint32_t id = 0; id < nodes_.size(); ++id) {
    const Node& n = nodes_[id];
    // A null target matches nothing, so tweens without a target are not caught by it.
    if (!n.used || n.killed || n.completed || n.target != target || !target) continue;
    uint32_t r = Root(id);
    if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
  }
  for (uint32_t r : roots) KillNode(r, complete);
  return static_cast<int>(roots.size());
}

int Tweener::KillAll(bool complete) {
  std::vector<uint32_t> roots;
  for (uint32_t id = 0; id < nodes_.size(); ++id) {
    const Node& n = nodes_[id];
    if (n.used && !n.killed && !n.completed && n.parent == kNone) roots.push_back(id);
  }
  for (uint32_t r : roots) KillNode(r, complete);
  return static_cast<int>(roots.size());
}

size_t Tweener::activeCount() const {
  size_t count = 0;
  // A sequence counts as one; tweens still queued or waiting out their delay are included.
  for (const Node& n : nodes_)
    if (n.used && !n.killed && !n.completed && n.parent == kNone) ++count;
  return count;
}

void Tweener::Advance(float scaledDelta, float realDelta) {
  {
    DepthGuard guard(depth_);
    // Tweens made before this phase play in it; those made during it wait for the next.
    active_.insert(active_.end(), added_.begin(), added_.end());
    added_.clear();
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
      const Entry e = active_[i];
      Node& n = nodes_[e.id];
      // An entry may be stale: its slot can have been freed and reused, which the generation
      // shows, or its tween may have joined a sequence.
      if (!n.used || n.gen != e.gen || n.killed || n.nested || n.completed) continue;
      n.elapsed += n.realTime ? realDelta : scaledDelta;
      Play(e.id, n, n.elapsed);  // nodes keep their addresses while tweens are added
      // A callback may already have killed it, in which case it is on the release list.
      if (n.completed && !n.killed) MarkKilled(e.id);  // finished: free it
    }
  }
  FlushReleases();
  // Runs after the release, which changes the generation, so entries that ended in this call are
  // dropped at once.
  active_.erase(std::remove_if(active_.begin(), active_.end(),
                               [this](const Entry& e) {
                                 const Node& n = nodes_[e.id];
                                 return !n.used || n.gen != e.gen || n.nested;
                               }),
                active_.end());
}

void Tweener::OnTweens(Engine& engine) { Advance(engine.time.deltaTime, engine.time.unscaledDeltaTime); }

// --- transform helpers ---------------------------------------------------------------------------

namespace {
Tween Bind(Tween t, Transform& tr) {
  // The target lets Kill find the tween by its transform. Play checks the link before it uses the
  // getter and setter, which hold a plain pointer to that transform.
  t.SetTarget(&tr).SetLink(tr.gameObject());
  return t;
}
}  // namespace

Tween Tweener::DoMove(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return Bind(To([p] { return p->position(); }, [p](const Vec3& v) { p->SetPosition(v); }, end, duration), t);
}
Tween Tweener::DoLocalMove(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return Bind(
      To([p] { return p->localPosition(); }, [p](const Vec3& v) { p->SetLocalPosition(v); }, end, duration), t);
}
Tween Tweener::DoScale(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return Bind(To([p] { return p->localScale(); }, [p](const Vec3& v) { p->SetLocalScale(v); }, end, duration),
                    t);
}
Tween Tweener::DoRotate(Transform& t, const Quat& end, float duration) {
  Transform* p = &t;
  return Bind(To([p] { return p->rotation(); }, [p](const Quat& q) { p->SetRotation(q); }, end, duration), t);
}
Tween Tweener::DoLocalRotate(Transform& t, const Quat& end, float duration) {
  Transform* p = &t;
  return Bind(
      To([p] { return p->localRotation(); }, [p](const Quat& q) { p->SetLocalRotation(q); }, end, duration), t);
}

Tween Tweener::Shake(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, float duration,
                     const ShakeSettings& s) {
  Random& rng = engine_->random;
  // `vibrato` is points per second: 10 over 0.5 s gives 5. At least two are needed, one to move
  // out and one to return, and the fade below divides by points - 1.
  const int points = std::max(2, static_cast<int>(std::lround(static_cast<double>(std::max(0, s.vibrato)) * duration)));
  std::vector<Vec3> offsets(static_cast<size_t>(points), Vec3(0));
  // Each shake heads roughly back the way the last one came, turned by up to `randomness`.
  float yaw = rng.Range(0.f, 360.f);
  // Leaves the last offset at zero, so the shake ends where it began.
  for (int i = 0; i < points - 1; ++i) {
    // From a yaw of 30 with a randomness of 20, the next lies between 190 and 230.
    if (i > 0) yaw += 180.f + rng.Range(-s.randomness, s.randomness);
    // Without strength in z the directions stay in the x-y plane at full length.
    float pitch = s.strength.z != 0 ? rng.Range(-90.f, 90.f) : 0.f;
    const float y = yaw * math::kDeg2Rad, pch = pitch * math::kDeg2Rad;
    Vec3 dir(std::cos(y) * std::cos(pch), std::sin(y) * std::cos(pch), std::sin(pch));
    // With 5 points the four moving ones are scaled by 1, 0.75, 0.5 and 0.25.
    float fade = s.fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(points - 1) : 1.f;
    offsets[static_cast<size_t>(i)] = dir * s.strength * fade;
  }
  uint32_t id = NewNode(Kind::Value, duration);
  nodes_[id].value = std::make_unique<ShakeValue>(std::move(getter), std::move(setter), std::move(offsets), s.snapping);
  // Replaces the default ease from NewNode, so the points are passed at an even pace.
  nodes_[id].ease = Ease::Linear;
  added_.push_back({id, nodes_[id].gen});
  return Tween(this, id, nodes_[id].gen);
}

Tween Tweener::DoShakePosition(Transform& t, float duration, const ShakeSettings& shake) {
  Transform* p = &t;
  // Offsets are added to the local position captured at the start, so other changes to it during
  // the shake are overwritten.
  return Bind(Shake([p] { return p->localPosition(); }, [p](const Vec3& v) { p->SetLocalPosition(v); },
                          duration, shake),
                    t);
}

}  // namespace murkel
