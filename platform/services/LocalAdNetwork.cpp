/*
 * Plays an advertisement network inside the game: it answers requests after set or drawn delays,
 * with success or failure by chance, and builds the advertisements as canvas objects. Init, Load
 * and Show do not report their outcome directly; At queues a timed step, and OnAfterUpdate runs
 * the steps that are due and emits the events. A full-screen advertisement is held in screen_ and
 * a banner in banner_, so one of each can be up together. The full-screen path is Load, Show, a
 * display report and CloseShown. All chances come from one seeded generator, so the order of calls
 * affects every later draw.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "platform/services/Localizer.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace murkel {

namespace {

// What a queued step does when its time comes. kInitDone belongs to the network and is handled in
// OnAfterUpdate; the others belong to one advertisement and go to Run.
enum Step { kInitDone, kLoadDone, kDisplayReport, kDisplayFail, kNotReady, kAutoClose };

const char* FormatName(MediatedAd::Format f) {
  switch (f) {
    case MediatedAd::Format::Rewarded: return "rewarded";
    case MediatedAd::Format::Interstitial: return "interstitial";
    case MediatedAd::Format::Banner: return "banner";
  }
  return "?";
}

// The fallback keeps the screen readable when the game's texts lack the key and Localize returns
// nothing.
std::string Term(const char* key, const char* fallback) {
  std::string t = Localize(key);
  return t.empty() ? fallback : t;
}

// Replaces the first "{0}", three characters long: "Close in {0} s" with 5 becomes "Close in 5 s".
// A text without the mark is returned as it is.
std::string WithSeconds(std::string text, int seconds) {
  auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
  return text;
}

}  // namespace

// --- settings --------------------------------------------------------------------------------

bool LocalAdSettings::Load(const std::string& path, LocalAdSettings& out, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxTextFileBytes, text, error)) return false;
  nlohmann::json j;
  JsonProblem problem;
  if (!ParseJsonText(text, j, problem)) {
    error = path + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.what;
    return false;
  }
  // Filled on the side and moved to `out` at the very end, so a refused file leaves the caller's
  // settings alone. Fields that are not in the file keep their defaults.
  LocalAdSettings s;
  // Returns false itself, so that a check can report and leave in one statement.
  auto fail = [&](const std::string& field, const std::string& why) {
    error = path + ": field \"" + field + "\": " + why;
    return false;
  };
  // True means that reading can go on, also when the field is absent and `v` keeps its default.
  // Both ends are allowed: 0 and 1 pass, 1.01 does not.
  auto chance = [&](const nlohmann::json& o, const std::string& where, const char* name, float& v) {
    if (!o.contains(name)) return true;
    if (!o[name].is_number() || o[name].get<double>() < 0 || o[name].get<double>() > 1)
      return fail(where + name, "expected a chance from 0 to 1");
    v = o[name].get<float>();
    return true;
  };
  auto seconds = [&](const nlohmann::json& o, const std::string& where, const char* name, float& v) {
    if (!o.contains(name)) return true;
    if (!o[name].is_number() || o[name].get<double>() < 0) return fail(where + name, "expected seconds, 0 or more");
    v = o[name].get<float>();
    return true;
  };
  if (!j.is_object()) return fail("", "expected an object");
  // Any other key is an error, so a misspelt setting is reported instead of silently leaving the
  // default in force.
  static const char* kTop[] = {"comment", "seed", "initSeconds", "initFails", "viewer", "creatives", "rewarded", "interstitial", "banner"};
  for (auto& item : j.items())
    if (std::find_if(std::begin(kTop), std::end(kTop), [&](const char* k) { return item.key() == k; }) == std::end(kTop))
      return fail(item.key(), "is not a setting of the ad network");
  if (j.contains("seed")) {
    // The parser marks only whole numbers without a minus sign as unsigned: 7 passes, while -1 and
    // 7.0 are refused.
    if (!j["seed"].is_number_unsigned()) return fail("seed", "expected a whole number, 0 or more");
    s.seed = j["seed"].get<uint64_t>();
  }
  if (!seconds(j, "", "initSeconds", s.initSeconds)) return false;
  if (j.contains("initFails")) {
    if (!j["initFails"].is_boolean()) return fail("initFails", "expected true or false");
    s.initFails = j["initFails"].get<bool>();
  }
  if (j.contains("viewer")) {
    const auto& v = j["viewer"];
    if (!v.is_string() || (v != "player" && v != "watcher")) return fail("viewer", "expected \"player\" or \"watcher\"");
    s.watcher = v == "watcher";
  }
  if (j.contains("creatives")) {
    if (!j["creatives"].is_array()) return fail("creatives", "expected a list");
    for (size_t i = 0; i < j["creatives"].size(); ++i) {
      const auto& c = j["creatives"][i];
      const std::string where = "creatives[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("picture") || !c["picture"].is_string())
        return fail(where, "expected { \"picture\": ..., \"title\": ... }");
      if (std::string why = RelativePathProblem(c["picture"].get<std::string>()); !why.empty())
        return fail(where + ".picture", why);
      s.creatives.push_back({c["picture"].get<std::string>(), c.value("title", std::string())});
    }
  }
  // The three kinds have the same fields, so one loop reads them all, each into its own part of
  // `s`.
  for (auto [name, kind] : {std::pair{"rewarded", &s.rewarded}, std::pair{"interstitial", &s.interstitial},
                            std::pair{"banner", &s.banner}}) {
    if (!j.contains(name)) continue;
    const auto& o = j[name];
    const std::string where = std::string(name) + ".";
    if (!o.is_object()) return fail(name, "expected an object");
    static const char* kKind[] = {"fill", "loadSeconds", "loadFailure", "displayFailure", "displaySeconds", "watchSeconds", "earlyClose"};
    for (auto& item : o.items())
      if (std::find_if(std::begin(kKind), std::end(kKind), [&](const char* k) { return item.key() == k; }) == std::end(kKind))
        return fail(where + item.key(), "is not a setting of an advertisement kind");
    if (!chance(o, where, "fill", kind->fill) || !chance(o, where, "loadFailure", kind->loadFailure) ||
        !chance(o, where, "displayFailure", kind->displayFailure) || !chance(o, where, "earlyClose", kind->earlyClose) ||
        !seconds(o, where, "displaySeconds", kind->displaySeconds) || !seconds(o, where, "watchSeconds", kind->watchSeconds))
      return false;
    if (o.contains("loadSeconds")) {
      const auto& l = o["loadSeconds"];
      // The second number may equal the first, which gives a fixed delay: [2, 2] passes and [3, 1]
      // does not. As the first is at least 0, the second is too.
      if (!l.is_array() || l.size() != 2 || !l[0].is_number() || !l[1].is_number() || l[0].get<double>() < 0 ||
          l[1].get<double>() < l[0].get<double>())
        return fail(where + "loadSeconds", "expected [shortest, longest] in seconds");
      kind->loadSecondsMin = l[0].get<float>();
      kind->loadSecondsMax = l[1].get<float>();
    }
  }
  out = std::move(s);
  return true;
}

// --- one advertisement ----------------------------------------------------------------------

class LocalAdNetwork::LocalAd : public MediatedAd, public std::enable_shared_from_this<LocalAd> {
 public:
  // The pointer to the network is not owning. The network's destructor sets it to null in every
  // advertisement still alive, which is why the methods below test it first.
  LocalAd(LocalAdNetwork* network, Format format, std::string unit)
      : network_(network), format_(format), unit_(std::move(unit)) {
    info.adUnitId = unit_;
    info.adNetwork = "local";
  }
  Format format() const override { return format_; }
  const std::string& adUnitId() const override { return unit_; }
  // Does nothing while a request is under way or an advertisement is waiting to be shown, so at
  // most one load step is queued for each object. The answer comes from Run, as `loaded` or
  // `loadFailed`.
  void Load() override {
    if (!network_ || destroyed || loading || ready) return;
    loading = true;
    const auto& kind = network_->KindOf(format_);
    network_->At(network_->random_.Range(kind.loadSecondsMin, kind.loadSecondsMax), shared_from_this(), kLoadDone);
  }
  bool IsReady() const override { return network_ && !destroyed && ready; }
  void Show() override {
    if (!network_ || destroyed) return;
    network_->Open(shared_from_this());
  }
  void Hide() override;
  // Hide goes first so that a banner leaves the screen at once. Steps still queued for this object
  // find `destroyed` set and emit nothing.
  void Destroy() override {
    if (destroyed) return;
    Hide();
    destroyed = true;
    ready = loading = false;
  }

  LocalAdNetwork* network_;
  Format format_;
  std::string unit_;
  AdInfo info;
  // Index into the settings' creatives, drawn on a successful load; -1 before the first one.
  int creative = -1;
  bool loading = false, ready = false, destroyed = false;
  bool showWhenLoaded = false;  // a banner asked to show before it had loaded
};

// What is on screen: the objects made for it and its clock.
struct LocalAdNetwork::Screen {
  // Dropping the Screen is what takes the advertisement off the display. The reference is asked
  // first, since the object may already be gone.
  ~Screen() {
    if (GameObject* o = root.Get()) o->scene().Destroy(*o);
  }
  // Does not keep the advertisement alive: its owner may let go of it while it is on screen.
  std::weak_ptr<LocalAd> ad;
  ObjectRef root;
  Ref<Text> countdown;
  Ref<Text> closeLabel;
  Ref<Button> closeButton;
  double openedAt = 0;
  float watchSeconds = 0;
  // Seconds after opening, not a time on the clock; it stays -1 unless the simulated viewer is on.
  double autoCloseAt = -1;
  bool reported = false;
  // With watchSeconds at 0 this holds from the first moment, so there is no countdown.
  bool Watched(double now) const { return now - openedAt >= watchSeconds; }
};

// Takes down a banner only, and only if the one on screen is this one; hiding another banner
// leaves it up. Clearing showWhenLoaded also stops a banner that is still loading from appearing
// later. A full-screen advertisement is not closed here.
void LocalAdNetwork::LocalAd::Hide() {
  showWhenLoaded = false;
  if (network_ && format_ == Format::Banner && network_->banner_ && network_->banner_->ad.lock().get() == this)
    network_->banner_.reset();
}

// --- the network ------------------------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(Engine& engine) : engine_(&engine), random_(settings_.seed) {}

// Game code may hold advertisements longer than the network lives, so they are cut loose here and
// their calls then do nothing. The mediator service is withdrawn only if it is still this object;
// another one provided since stays.
LocalAdNetwork::~LocalAdNetwork() {
  screen_.reset();
  banner_.reset();
  for (auto& weak : ads_)
    if (auto ad = weak.lock()) ad->network_ = nullptr;
  if (installed_) {
    engine_->RemoveSystem(this);
    if (engine_->Get<AdMediator>() == this) engine_->Provide<AdMediator>(nullptr);
  }
}

// Starts the generator again from the seed, so configuring twice with the same settings repeats
// the same series of draws.
void LocalAdNetwork::Configure(const LocalAdSettings& settings) {
  settings_ = settings;
  random_.Seed(settings_.seed);
}

// A second call does nothing, so the engine does not get the system twice. The flag also tells the
// destructor whether there is anything to undo.
void LocalAdNetwork::Install() {
  if (installed_) return;
  installed_ = true;
  engine_->AddSystem(this);
  engine_->Provide<AdMediator>(this);
}

// Unscaled, because Open can set the time scale to 0: on scaled time the countdown and all queued
// steps would stand still behind the advertisement.
double LocalAdNetwork::now() const { return engine_->time.unscaledTime; }

const LocalAdSettings::Kind& LocalAdNetwork::KindOf(MediatedAd::Format format) const {
  switch (format) {
    case MediatedAd::Format::Rewarded: return settings_.rewarded;
    case MediatedAd::Format::Interstitial: return settings_.interstitial;
    case MediatedAd::Format::Banner: break;
  }
  return settings_.banner;
}

// Tries to load every picture and names all the unreadable ones in one warning. It only reports;
// the advertisements remain in the draw.
void LocalAdNetwork::ValidateIntegration() {
  std::string missing;
  for (const auto& c : settings_.creatives) {
    std::string error;
    if (!Texture::LoadShared(c.picture, error)) missing += (missing.empty() ? "" : ", ") + c.picture;
  }
  if (settings_.creatives.empty())
    Log::Warning("local ad network: no advertisements to show (no creatives)");
  else if (!missing.empty())
    Log::Warning("local ad network: pictures that cannot be read: " + missing);
  else
    Log::Info("local ad network: integration complete, " + std::to_string(settings_.creatives.size()) + " advertisements");
}

void LocalAdNetwork::Init(const std::string& appKey, const std::string& userId) {
  // A later caller hears the outcome too, as a real SDK calls back every caller of its start.
  if (initStarted_) {
    At(settings_.initSeconds, nullptr, kInitDone);
    return;
  }
  // The outcome is not known yet: initialised_ turns true only when the queued step runs, and a
  // load that finishes before that fails with the Init code.
  initStarted_ = true;
  userId_ = userId;
  Log::Info("local ad network: starting for app " + appKey + ", user " + userId);
  At(settings_.initSeconds, nullptr, kInitDone);
}

std::shared_ptr<MediatedAd> LocalAdNetwork::CreateRewarded(const std::string& unit) {
  return Create(MediatedAd::Format::Rewarded, unit);
}
std::shared_ptr<MediatedAd> LocalAdNetwork::CreateInterstitial(const std::string& unit) {
  return Create(MediatedAd::Format::Interstitial, unit);
}
std::shared_ptr<MediatedAd> LocalAdNetwork::CreateBanner(const std::string& unit) {
  return Create(MediatedAd::Format::Banner, unit);
}

// The caller owns the advertisement. The network keeps weak pointers, just to reach the living
// ones in its destructor, and clears out dead entries on each creation so the list does not grow
// forever. It has to be a shared object, as Load and Show call shared_from_this.
std::shared_ptr<MediatedAd> LocalAdNetwork::Create(MediatedAd::Format format, const std::string& unit) {
  auto ad = std::make_shared<LocalAd>(this, format, unit);
  std::erase_if(ads_, [](const std::weak_ptr<LocalAd>& w) { return w.expired(); });
  ads_.push_back(ad);
  return ad;
}

// Stores the due time on the unscaled clock; a negative delay counts as 0. Even a step without
// delay waits for OnAfterUpdate, so its event is never emitted inside the call that queued it.
void LocalAdNetwork::At(double delay, const std::shared_ptr<LocalAd>& ad, int what) {
  pending_.push_back({now() + std::max(0.0, delay), ad, what});
}

// Covers the full-screen advertisement only, and is 0 when there is none. With 10 seconds to watch
// and 4 gone it gives 6; past the end it stays at 0.
float LocalAdNetwork::secondsLeft() const {
  if (!screen_) return 0;
  return static_cast<float>(std::max(0.0, screen_->watchSeconds - (now() - screen_->openedAt)));
}

void LocalAdNetwork::OnAfterUpdate(Engine&) {
  // Steps fall due in the order they were made; a step may add more (for a later frame).
  if (!pending_.empty()) {
    const double t = now();
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      // The small tolerance keeps a step from slipping a frame through rounding. Due steps are
      // moved out before any of them runs, because a listener may call Load or Show, which add to
      // pending_ and would upset this loop.
      if (it->at <= t + 1e-9) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (Pending& p : due) {
      if (p.what == kInitDone) {
        if (settings_.initFails) {
          Log::Info("local ad network: start failed");
          initFailed.Emit(AdError{AdError::Code::Init, "the local ad network is set to fail its start"});
        } else {
          initialised_ = true;
          initSucceeded.Emit();
        }
        continue;
      }
      // A step whose advertisement has been released in the meantime is dropped without an event.
      if (auto ad = p.ad.lock()) Run(*ad, p.what);
    }
  }
  UpdateScreen(true);
}

// Carries out one step for an advertisement. Destroyed ones are left out here, once for all kinds
// of step.
void LocalAdNetwork::Run(LocalAd& ad, int what) {
  if (ad.destroyed) return;
  const auto& kind = KindOf(ad.format_);
  switch (what) {
    case kLoadDone: {
      ad.loading = false;
      // The checks run from start to request to fill, and each draw is made only if the checks
      // before it passed. With loadFailure 0.1 and fill 0.9, draws of 0.5 and then 0.95 get
      // through the first check and end in NoFill.
      if (!initialised_) {
        ad.loadFailed.Emit(AdError{AdError::Code::Init, "the ad network has not started"});
        return;
      }
      if (random_.Value() < kind.loadFailure) {
        ad.loadFailed.Emit(AdError{AdError::Code::Network, "the request was dropped"});
        return;
      }
      if (settings_.creatives.empty() || random_.Value() >= kind.fill) {
        ad.loadFailed.Emit(AdError{AdError::Code::NoFill, "no advertisement to fill the request"});
        return;
      }
      // The list is not empty at this point, so there is something to draw. The index is kept to
      // find the picture when the screen is built.
      ad.creative = random_.Range(0, static_cast<int>(settings_.creatives.size()));
      ad.info.creative = settings_.creatives[static_cast<size_t>(ad.creative)].title;
      // Set before the event, so that a listener of `loaded` can call Show straight away.
      ad.ready = true;
      ad.loaded.Emit(ad.info);
      // The listener may just have destroyed the banner, or cleared the wish by hiding it, so both
      // are looked at after the event.
      if (ad.showWhenLoaded && !ad.destroyed) {
        ad.showWhenLoaded = false;
        Open(ad.shared_from_this());
      }
      return;
    }
    case kDisplayReport:
      // The report counts only while this advertisement is still up, and `reported` limits it to
      // one for each opening. An advertisement closed before its report was due emits neither
      // event.
      for (Screen* s : {screen_.get(), banner_.get()})
        if (s && s->ad.lock().get() == &ad && !s->reported) {
          s->reported = true;
          ad.displayed.Emit(ad.info);
          impressionData.Emit(ImpressionData{ad.unit_, FormatName(ad.format_), ad.info.creative});
        }
      return;
    case kDisplayFail:
      ad.displayFailed.Emit(AdError{AdError::Code::Display, "the advertisement could not be shown"}, ad.info);
      return;
    case kNotReady:
      ad.displayFailed.Emit(AdError{AdError::Code::NotReady, "no advertisement is loaded"}, ad.info);
      return;
    case kAutoClose:
      // The viewer's close does nothing if the screen has been closed already or now shows another
      // advertisement.
      if (screen_ && screen_->ad.lock().get() == &ad) CloseShown();
      return;
  }
}

// Shows a loaded advertisement or queues the reason why not. Full-screen ones exclude each other,
// but a banner may open while one is up, and it takes the place of an earlier banner.
void LocalAdNetwork::Open(const std::shared_ptr<LocalAd>& ad) {
  const auto& kind = KindOf(ad->format_);
  const bool banner = ad->format_ == MediatedAd::Format::Banner;
  if (banner && !ad->ready) {
    // A banner view loads itself and appears once it has something to show.
    ad->showWhenLoaded = true;
    ad->Load();
    return;
  }
  if (!ad->ready || (!banner && screen_)) {
    At(0, ad, kNotReady);
    return;
  }
  // One load is good for one showing, and a failed display uses it up as well: Load has to be
  // called again either way.
  ad->ready = false;
  if (random_.Value() < kind.displayFailure) {
    At(kind.displaySeconds, ad, kDisplayFail);
    return;
  }
  auto screen = std::make_unique<Screen>();
  screen->ad = ad;
  screen->openedAt = now();
  screen->watchSeconds = kind.watchSeconds;
  if (banner) {
    banner_ = std::move(screen);
  } else {
    if (settings_.watcher) {
      // Nobody is there: a simulated viewer watches to the end, or gives up early by chance.
      const bool early = random_.Value() < kind.earlyClose;
      // With 10 seconds to watch, an early viewer leaves between 2 and 8 seconds, before the
      // reward is due. Otherwise the close comes at 10.25, just after the countdown, so that it
      // counts as watched.
      screen->autoCloseAt = early ? random_.Range(0.2f, 0.8f) * kind.watchSeconds : kind.watchSeconds + 0.25;
      At(screen->autoCloseAt, ad, kAutoClose);
    }
    screen_ = std::move(screen);
    if (pauseGame_) {
      // The game's own scale is remembered, as it need not be 1; CloseShown puts it back.
      timeScaleBefore_ = engine_->time.timeScale;
      engine_->time.timeScale = 0;
    }
  }
  BuildScreen(*ad);
  Log::Info(std::string("local ad network: showing the ") + FormatName(ad->format_) + " advertisement \"" +
            ad->info.creative + "\"");
  At(kind.displaySeconds, ad, kDisplayReport);
}

// Ends the full-screen advertisement, whether by button, key or simulated viewer. What is needed
// later is read before the screen goes. The screen and the pause are gone before any event is
// emitted, so a listener finds the game running and can open the next advertisement. A reward
// comes before `closed` and only after the full countdown.
void LocalAdNetwork::CloseShown() {
  if (!screen_) return;
  std::shared_ptr<LocalAd> ad = screen_->ad.lock();
  const bool watched = screen_->Watched(now());
  screen_.reset();
  if (pauseGame_) engine_->time.timeScale = timeScaleBefore_;
  if (!ad || ad->destroyed) return;
  Log::Info(std::string("local ad network: the ") + FormatName(ad->format_) + " advertisement was closed " +
            (watched ? "after its countdown" : "early"));
  if (ad->format_ == MediatedAd::Format::Rewarded && watched) ad->rewardEarned.Emit(AdReward{}, ad->info);
  ad->closed.Emit(ad->info);
}

// --- drawing ----------------------------------------------------------------------------------

namespace {
// Makes a child of `parent` with its rectangle filled in; the pivot is the centre unless another
// is given. Everything on an advertisement hangs below its root, the one object that ~Screen
// destroys.
GameObject& UiChild(Scene& scene, const std::string& name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 position, Vec2 size, Vec2 pivot = Vec2(0.5f)) {
  GameObject& o = scene.CreateObject(name, &parent.transform());
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  rt->pivot = pivot;
  return o;
}
Text& Label(GameObject& o, const std::string& text, float size, Text::Alignment align) {
  auto* t = o.AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  return *t;
}
}  // namespace

void LocalAdNetwork::BuildScreen(const LocalAd& ad) {
  Screen* screen = ad.format_ == MediatedAd::Format::Banner ? banner_.get() : screen_.get();
  if (!screen) return;
  Scene& scene = engine_->scene();
  // The range is tested again because Configure may have replaced the list since the index was
  // drawn. Without a creative the screen is still built, with no picture and an empty title.
  const LocalAdSettings::Creative* creative =
      ad.creative >= 0 && static_cast<size_t>(ad.creative) < settings_.creatives.size()
          ? &settings_.creatives[static_cast<size_t>(ad.creative)]
          : nullptr;
  std::shared_ptr<Texture> picture;
  if (creative) {
    std::string error;
    picture = Texture::LoadShared(creative->picture, error);
    if (!picture) Log::Warning("local ad network: " + error);
  }
  scene.BeginBatch();
  GameObject& root = scene.CreateObject(ad.format_ == MediatedAd::Format::Banner ? "AdBanner" : "AdScreen");
  auto* canvas = root.AddComponent<Canvas>();
  canvas->sortingOrder = 1000;
  canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = Vec2(1920, 1080);
  canvas->matchWidthOrHeight = 0.5f;
  if (ad.format_ == MediatedAd::Format::Banner) {
    GameObject& strip = UiChild(scene, "AdBannerStrip", root, {0.5f, 1}, {0.5f, 1}, {0, 0}, {960, 120}, {0.5f, 1});
    strip.AddComponent<Image>()->color = Color{0.08f, 0.08f, 0.1f, 1};
    GameObject& pic = UiChild(scene, "AdBannerPicture", strip, {0, 0}, {0, 1}, {0, 0}, {213, 0}, {0, 0.5f});
    auto* image = pic.AddComponent<Image>();
    if (picture) image->SetSprite(picture);
    GameObject& title = UiChild(scene, "AdBannerTitle", strip, {0, 0}, {1, 1}, {110, 0}, {-240, 0});
    Label(title, creative ? creative->title : "", 36, Text::Alignment::Center);
  } else {
    GameObject& back = UiChild(scene, "AdBackdrop", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back.AddComponent<Image>()->color = Color{0.02f, 0.02f, 0.03f, 1};
    GameObject& pic = UiChild(scene, "AdPicture", back, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1440, 810});
    auto* image = pic.AddComponent<Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    if (picture) image->SetSprite(picture);
    GameObject& title = UiChild(scene, "AdTitle", back, {0, 0}, {1, 0}, {0, 40}, {0, 90}, {0.5f, 0});
    Label(title, creative ? creative->title : "", 52, Text::Alignment::Center);
    GameObject& badge = UiChild(scene, "AdBadge", back, {0, 1}, {0, 1}, {30, -24}, {600, 60}, {0, 1});
    Label(badge, Term("AdLabel", "Advertisement"), 32, Text::Alignment::TopLeft).color = Color{1, 0.85f, 0.3f, 1};
    GameObject& count = UiChild(scene, "AdCountdown", back, {1, 1}, {1, 1}, {-170, -30}, {520, 60}, {1, 1});
    // Only the full-screen layout fills the screen's countdown and close references; on a banner
    // they stay empty.
    screen->countdown = &Label(count, "", 36, Text::Alignment::TopRight);
    GameObject& close = UiChild(scene, "AdCloseButton", back, {1, 1}, {1, 1}, {-24, -20}, {120, 84}, {1, 1});
    close.AddComponent<Image>()->color = Color{0.25f, 0.25f, 0.28f, 0.95f};
    auto* button = close.AddComponent<Button>();
    button->onClick.AddListener([this] { CloseShown(); });
    screen->closeButton = button;
    GameObject& closeText = UiChild(scene, "AdCloseLabel", close, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    screen->closeLabel = &Label(closeText, "X", 40, Text::Alignment::Center);
  }
  scene.EndBatch();
  scene.DontDestroyOnLoad(root);
  screen->root = &root;
  // Fills in the texts and the state of the button at once, instead of leaving them blank until
  // the next frame. Keys are left out, so the press that opened the advertisement cannot also
  // close it.
  UpdateScreen(false);
}

// Brings the full-screen advertisement up to date with the clock and, when `keys` is set, lets the
// keyboard close it. Banners have nothing to update.
void LocalAdNetwork::UpdateScreen(bool keys) {
  if (!screen_) return;
  std::shared_ptr<LocalAd> ad = screen_->ad.lock();
  if (!ad || ad->destroyed) {
    screen_.reset();
    return;
  }
  const bool rewarded = ad->format_ == MediatedAd::Format::Rewarded;
  const bool watched = screen_->Watched(now());
  // Rounded up, so 4.2 seconds left reads as 5 and the number does not reach 0 before the
  // countdown is over.
  const int left = static_cast<int>(std::ceil(std::max(0.f, secondsLeft())));
  if (Text* t = screen_->countdown.Get())
    t->SetText(rewarded ? (watched ? Term("AdRewardEarned", "Reward earned") : WithSeconds(Term("AdRewardIn", "Reward in {0} s"), left))
                        : (watched ? std::string() : WithSeconds(Term("AdCloseIn", "Close in {0} s"), left)));
  if (Text* t = screen_->closeLabel.Get()) t->SetText(watched ? Term("Close", "Close") : "X");
  // An interstitial is closed only once its countdown is over; a rewarded one at any time.
  if (Button* b = screen_->closeButton.Get()) {
    b->interactable = rewarded || watched;
    b->gameObject().SetActive(rewarded || watched);
  }
  // The simulated viewer closes by its own queued step, so key presses must not interfere.
  if (settings_.watcher || !keys) return;
  auto* input = engine_->Get<TouchInput>();
  if (!input) return;
  const bool back = input->GetKeyDown(KeyCode::Escape) || input->GetKeyDown(KeyCode::Backspace) ||
                    input->GetKeyDown(KeyCode::LeftControl);
  const bool confirm = input->GetKeyDown(KeyCode::Return) || input->GetKeyDown(KeyCode::Space);
  // The back keys follow the rule of the button. The confirm keys work only after the countdown,
  // so pressing one too soon cannot cost the player the reward.
  if ((back && (rewarded || watched)) || (confirm && watched)) CloseShown();
}

}  // namespace murkel
