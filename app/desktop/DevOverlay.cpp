/*
 * Draws a Dear ImGui window of live figures over a finished game frame, and works out which named
 * room holds the player. The constructor registers a log sink, so lines are gathered before Init
 * and while the overlay is hidden. Init makes the ImGui context and sets ready_; until then, or
 * while visible is false, HandleEvent and Draw return at once. HandleEvent feeds ImGui the input
 * that the next Draw turns into widget actions. CurrentRoom searches the scene afresh on each call
 * and uses none of the overlay's state.
 */
#include "app/desktop/DevOverlay.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <mutex>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/FieldPeek.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/services/TouchInput.h"

#if MURKEL_OVERLAY_GAME_STATE
#include "core/GameManagerNew.h"
#include "enemy/MurkelAI.h"
#endif

namespace murkel {

// Holds the newest 200 formatted lines: pushing the 201st drops the oldest, so a long run cannot
// grow it without end.
struct DevOverlay::Tail : LogSink {
  std::deque<std::string> lines;
  void Write(const LogEntry& entry) override {
    lines.push_back(FormatLogLine(entry));
    if (lines.size() > 200) lines.pop_front();
  }
};

DevOverlay::DevOverlay() : tail_(std::make_shared<Tail>()) { Log::AddSink(tail_); }

// ImGui is torn down only if Init succeeded, and the backends go before the context they belong
// to. Their shutdown frees GL objects, so the overlay must be destroyed while the window's GL
// context still exists.
DevOverlay::~DevOverlay() {
  Log::RemoveSink(tail_);
  if (ready_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
}

bool DevOverlay::Init(SDL_Window* window, SDL_GLContext context, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // With no ini file ImGui neither loads nor saves a layout, so the FirstUseEver position and size
  // in Draw apply on every start.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 300 es")) {
    error = "the developer overlay could not start";
    ImGui::DestroyContext();
    return false;
  }
  ready_ = true;
  return true;
}

// ImGui sees every event while shown, but only buttons, the wheel and keys can be claimed. Mouse
// motion returns false, so it still reaches the game even with the pointer over the overlay.
bool DevOverlay::HandleEvent(const SDL_Event& e) {
  if (!ready_ || !visible) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
  bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

std::string CurrentRoom(DesktopSession& session) {
  Scene& scene = session.engine().scene();
  // The player's eyes: the main camera, or the player object a metre above its feet.
  Vec3 p;
  if (Camera* eyes = session.world()->mainCamera()) {
    p = eyes->transform().position();
  } else if (GameObject* player = scene.FindWithTag("Player")) {
    p = player->transform().position() + Vec3(0, 1, 0);
  } else {
    return "";
  }
  // Room volumes are trigger boxes grouped under objects named "Rooms".
  for (auto& o : scene.objects()) {
    // Only direct children of an object named "Rooms" count; a collider deeper in the tree is
    // passed over. Where rooms overlap, the first in scene order wins.
    Transform* parent = o->transform().parent();
    if (!parent || parent->gameObject().name != "Rooms" || !o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      if (c->typeName() != "BoxCollider") continue;
      // The point is moved into the object's own space, so the plain box test below also holds for
      // rotated or scaled rooms. The w of 1 makes the translation count.
      Vec3 local = glm::inverse(o->transform().localToWorld()) * Vec4(p, 1.f);
      // A collider that lists no such fields is tested as a unit box about its origin.
      Vec3 size{1}, center{0};
      // Sizes are read through the collider's fields, as the scene file set them.
      class Vec3Peek : public FieldVisitor {
       public:
        Vec3* size;
        Vec3* center;
        void Visit(std::string_view name, FieldSlot slot) override {
          if (slot.kind != FieldSlot::Kind::Vec3) return;
          if (name == "size") *size = *static_cast<Vec3*>(slot.ptr);
          if (name == "center") *center = *static_cast<Vec3*>(slot.ptr);
        }
      } peek;
      peek.size = &size;
      peek.center = &center;
      c->Fields(peek);
      // Half the size is allowed either way from the centre, faces included: size 4 and centre 1
      // on x cover -1 to 3, so a local x of 2.5 gives 1.5 <= 2 and is inside.
      Vec3 d = glm::abs(local - center);
      if (d.x <= size.x * 0.5f && d.y <= size.y * 0.5f && d.z <= size.z * 0.5f) return o->name;
    }
  }
  return "";
}

void DevOverlay::Draw(DesktopSession& session, double frameSeconds, int width, int height) {
  if (!ready_ || !visible) return;
  // A ring of 120 samples in milliseconds. After the index moves on, it points at the oldest
  // sample, which is where the plot below starts.
  frameTimes_[frameIndex_] = static_cast<float>(frameSeconds * 1000.0);
  frameIndex_ = (frameIndex_ + 1) % 120;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // A hidden window (screenshots) may report no size: use the target's.
  if (width > 0 && height > 0) {
    // The SDL backend's NewFrame has just written the window's size here, so the override has to
    // come after it and before ImGui::NewFrame, which uses it.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
  }
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(460, 520), ImGuiCond_FirstUseEver);
  ImGui::Begin("Murkel developer overlay (F3)");
  Engine& engine = session.engine();
  const RenderStats& st = session.renderer().stats();
  ImGui::Text("frame %.2f ms (%.0f fps)  submit %.2f ms", frameSeconds * 1000.0,
              frameSeconds > 0 ? 1.0 / frameSeconds : 0.0, st.submitSeconds * 1000.0);
  // The scale is fixed at 0 to 50 ms, so slower frames are drawn at the top edge.
  ImGui::PlotLines("##frames", frameTimes_, 120, frameIndex_, "frame ms", 0.f, 50.f, ImVec2(0, 50));
  ImGui::Text("drawn %d of %d renderers (%d culled), %lld triangles, %d draw calls", st.renderersDrawn,
              st.renderersConsidered, st.renderersCulled, static_cast<long long>(st.triangles), st.drawCalls);
  // The box shows the level the renderer is using, while a choice is written to the engine's
  // setting.
  int quality = session.renderer().qualityLevel();
  auto names = GlesRenderer::QualityNames();
  if (ImGui::BeginCombo("quality", names[static_cast<size_t>(quality)].c_str())) {
    for (size_t i = 0; i < names.size(); ++i)
      if (ImGui::Selectable(names[i].c_str(), static_cast<int>(i) == quality)) engine.qualityLevel = static_cast<int>(i);
    ImGui::EndCombo();
  }
  ImGui::Text("scene %s  frame %lld  time scale %.2f", engine.activeSceneName().c_str(),
              static_cast<long long>(engine.time.frameCount), engine.time.timeScale);
#if MURKEL_OVERLAY_GAME_STATE
  if (MurkelAI* ai = MurkelAI::instance) {
    ImGui::Text("enemy %s  anger %.1f%s", MurkelAI::StateName(ai->currentState()), ai->anger,
                ai->aiPaused ? "  (paused)" : "");
  } else {
    ImGui::TextUnformatted("enemy: none in this scene");
  }
  if (GameManagerNew* gm = GameManagerNew::instance) {
    ImGui::Text("night %d  clock %.1f s", gm->currentNight, gm->elapsedNightTime);
  } else {
    ImGui::TextUnformatted("night: no night controller in this scene");
  }
#else
  ImGui::TextUnformatted("enemy and clock: the game modules are not in this build");
#endif
  std::string room = CurrentRoom(session);
  ImGui::Text("room %s", room.empty() ? "(none)" : room.c_str());
  if (TouchInput* in = session.input())
    ImGui::Text("input H %.2f V %.2f  look %.2f %.2f", in->GetAxis("Horizontal"), in->GetAxis("Vertical"),
                in->GetAxisRaw("Mouse X"), in->GetAxisRaw("Mouse Y"));
  ImGui::Separator();
  ImGui::BeginChild("log", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
  // Unformatted, so a percent sign in a log line is not taken as a format.
  for (const std::string& line : tail_->lines) ImGui::TextUnformatted(line.c_str());
  // Follows new lines only while the view is already at the bottom; a reader who has scrolled up
  // stays put.
  if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace murkel
