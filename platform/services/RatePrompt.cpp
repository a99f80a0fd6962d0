/*
 * Counts how often the game asks for a rating, decides by those counts whether to show the dialog,
 * and builds the dialog. Request applies the rule, updates and saves the counts, then shows the
 * dialog; a button calls RateNow, Later or NeverAskAgain, which closes it. The counts and the
 * answer live in a small text file that UseDataDirectory loads and Save rewrites, so the directory
 * should be set before the first request, or loading replaces what was counted.
 */
#include "platform/services/RatePrompt.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace fs = std::filesystem;

namespace murkel {

namespace {
// These words go into the state file and must match the ones Load compares with; a word Load does
// not know becomes None.
const char* AnswerName(RatePrompt::Answer a) {
  switch (a) {
    case RatePrompt::Answer::Rated: return "rated";
    case RatePrompt::Answer::Never: return "never";
    default: return "none";
  }
}

std::string Translated(Engine& engine, std::string_view term, const char* fallback) {
  const Localizer* localizer = engine.Get<Localizer>();
  if (!localizer) return fallback;
  const std::string& text = localizer->Translate(term);
  return text.empty() ? fallback : text;
}

RectTransform& Place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
  RectTransform& r = RectTransform::Of(o);
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}
}  // namespace

void RatePrompt::UseDataDirectory(const std::string& dataDir) {
  dataDir_ = dataDir;
  Load();
}

void RatePrompt::Load() {
  // Starting from zero here keeps counts from an earlier directory from leaking in when the file
  // is missing or lacks a key.
  requests_ = showings_ = lastShownAt_ = 0;
  answer_ = Answer::None;
  std::ifstream in(fs::path(dataDir_) / kStateFile);
  if (!in) return;
  std::string key, value;
  while (in >> key >> value) {
    try {
      if (key == "requests") requests_ = std::stoi(value);
      if (key == "showings") showings_ = std::stoi(value);
      if (key == "lastShownAt") lastShownAt_ = std::stoi(value);
    } catch (const std::exception&) {
      Log::Warning("rate prompt: '" + value + "' for " + key + " in " + (fs::path(dataDir_) / kStateFile).string() +
                   " is no number; counting from 0");
    }
    if (key == "answer") answer_ = value == "rated" ? Answer::Rated : value == "never" ? Answer::Never : Answer::None;
  }
}

void RatePrompt::Save() const {
  if (dataDir_.empty()) return;
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  const fs::path file = fs::path(dataDir_) / kStateFile;
  const fs::path temp = fs::path(dataDir_) / (std::string(kStateFile) + ".new");
  {
    // The inner block closes the stream before the rename, so the buffered text is written out
    // before the file takes its final name.
    std::ofstream out(temp, std::ios::trunc);
    out << "requests " << requests_ << "\nshowings " << showings_ << "\nlastShownAt " << lastShownAt_ << "\nanswer "
        << AnswerName(answer_) << "\n";
    if (!out) {
      Log::Warning("rate prompt: cannot write " + file.string());
      return;
    }
  }
  fs::rename(temp, file, ec);
}

// Worked through: requests 1 and 2 are below kFirstRequest, 3 shows, 4 to 10 are less than 8 after
// it, 11 shows and 19 shows; then showings_ is 3 and the rule stays false. An answer or an open
// dialog also blocks it.
bool RatePrompt::WouldShow() const {
  if (answer_ != Answer::None || showings_ >= kMostShowings || isShowing()) return false;
  const int request = requests_ + 1;
  if (request < kFirstRequest) return false;
  return showings_ == 0 || request - lastShownAt_ >= kRequestsBetween;
}

bool RatePrompt::Request(Engine& engine) {
  // Asked before the count goes up, because WouldShow adds the coming request itself.
  const bool show = WouldShow();
  ++requests_;
  if (show) {
    ++showings_;
    lastShownAt_ = requests_;
  }
  // Saved before the dialog opens, so a showing counts even if the run ends with the question
  // unanswered.
  Save();
  Log::Info(std::string("rate prompt: request ") + std::to_string(requests_) + (show ? ", shown" : ", not shown"));
  if (show) ShowDialog(engine);
  return show;
}

void RatePrompt::ShowDialog(Engine& engine) {
  Scene& scene = engine.scene();
  GameObject& root = scene.CreateObject("Rate prompt");
  auto* canvas = root.AddComponent<Canvas>();
  canvas->sortingOrder = 1000;
  canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {1920, 1080};
  canvas->matchWidthOrHeight = 0.5f;
  dialog_ = &root;

  // A dimmed backdrop that takes every press outside the dialog.
  GameObject& shade = scene.CreateObject("Shade", &root.transform());
  Place(shade, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  shade.AddComponent<Image>()->color = {0, 0, 0, 0.6f};

  GameObject& panel = scene.CreateObject("Panel", &root.transform());
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1100, 520});
  panel.AddComponent<Image>()->color = {0.1f, 0.1f, 0.13f, 1};

  GameObject& question = scene.CreateObject("Question", &panel.transform());
  Place(question, {0, 1}, {1, 1}, {0, -150}, {-80, 220});
  auto* text = question.AddComponent<Text>();
  text->SetText(Translated(engine, Term("RateQuestion"), "Enjoying the game? Would you rate it?"));
  text->fontSize = 52;
  text->alignment = Text::Alignment::Center;

  struct Choice {
    const char* name;
    std::string_view term;
    const char* fallback;
    void (RatePrompt::*answer)();
    float x;
  };
  const Choice choices[] = {{"Rate now", Term("RateNow"), "Rate now", &RatePrompt::RateNow, -350},
                            {"Later", Term("RateLater"), "Later", &RatePrompt::Later, 0},
                            {"Never ask again", Term("RateNever"), "Never ask again", &RatePrompt::NeverAskAgain, 350}};
  for (const Choice& c : choices) {
    GameObject& b = scene.CreateObject(c.name, &panel.transform());
    Place(b, {0.5f, 0}, {0.5f, 0}, {c.x, 110}, {320, 110});
    b.AddComponent<Image>()->color = {0.22f, 0.22f, 0.27f, 1};
    auto* button = b.AddComponent<Button>();
    // Copies the member pointer, since `c` is gone when the button is pressed; `this` is captured
    // too, so the prompt must outlive its dialog.
    auto answer = c.answer;
    button->onClick.AddListener([this, answer] { (this->*answer)(); });
    GameObject& label = scene.CreateObject("Label", &b.transform());
    Place(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = label.AddComponent<Text>();
    t->SetText(Translated(engine, c.term, c.fallback));
    t->fontSize = 38;
    t->alignment = Text::Alignment::Center;
  }
}

void RatePrompt::CloseDialog() {
  if (GameObject* d = dialog_.Get()) d->scene().Destroy(*d);
  dialog_ = nullptr;
}

void RatePrompt::RateNow() {
  // The answer is saved before the store page opens, so it is kept even if the player does not
  // come back to this run.
  answer_ = Answer::Rated;
  Save();
  Log::Info("rate prompt: the player chose to rate the game");
  if (openStorePage) openStorePage();
  CloseDialog();
}

// answer_ stays None, so the question may return after kRequestsBetween more requests; Request has
// already saved the counts, so nothing is written here.
void RatePrompt::Later() {
  Log::Info("rate prompt: later");
  CloseDialog();
}

void RatePrompt::NeverAskAgain() {
  answer_ = Answer::Never;
  Save();
  Log::Info("rate prompt: never ask again");
  CloseDialog();
}

}  // namespace murkel
