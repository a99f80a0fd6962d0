/*
 * Builds a small screen from scene text and presses its button, to show that parsing, component
 * set-up, layout and events work together. The text becomes a document, the document becomes
 * objects in the engine's scene, and a press at a screen point then travels through the button's
 * onClick entry to another object's operation.
 */
#include "platform/render/RenderModule.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIModule.h"
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

TEST(UIScene, SceneFilesBuildAWorkingScreen) {
  // Both sets of component types are registered before the scene is built, since the scene text
  // names components by type.
  RegisterRenderComponents();
  RegisterUIComponents();
  Engine engine;
  UISystem ui(engine);
  ui.screenWidth = 800;
  ui.screenHeight = 600;
  FileSceneSource source({});
  std::string error;
  auto doc = source.ParseText(R"({ "objects": [
      { "id": "canvas", "name": "HUD", "components": [ { "type": "Canvas", "sortingOrder": 2 } ] },
      { "id": "label", "name": "Label", "parent": "canvas", "components": [
          { "type": "RectTransform", "sizeDelta": [300, 40], "anchoredPosition": [0, 200] },
          { "type": "Text", "text": "waiting", "alignment": "Center", "fontSize": 24 } ] },
      { "id": "fill", "name": "Fill", "parent": "canvas", "components": [
          { "type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 1.7 } ] },
      { "id": "ok", "name": "OK", "parent": "canvas", "components": [
          { "type": "RectTransform", "sizeDelta": [120, 60], "anchoredPosition": [0, -100] },
          { "type": "Image" },
          { "type": "Button", "onClick": [ { "target": "label", "call": "SetText", "arg": "pressed" } ] } ] } ] })",
                              "scenes/ui.json", error);
  // Fatal checks, because the lines after them dereference the document and the objects built from
  // it.
  ASSERT_TRUE(doc) << error;
  ASSERT_TRUE(source.Build(*doc, engine.scene(), error)) << error;

  GameObject* ok = FindObjectById(engine.scene(), "ok");
  ASSERT_TRUE(ok);
  // OK lists a RectTransform next to an Image and a Button. A second one would leave the listed
  // size and position without effect.
  EXPECT_EQ(ok->GetComponents<RectTransform>().size(), 1u) << "the listed RectTransform is the one used";
  // The text asks for 1.7, which is limited to a full 1.
  EXPECT_FLOAT_EQ(FindObjectById(engine.scene(), "fill")->GetComponent<Image>()->fillAmount(), 1.f);
  // The button sits 100 px below the centre of an 800 x 600 screen.
  UISystem::Hit hit = ui.PressAt({400, 200});
  ASSERT_TRUE(hit.pressed) << hit.reason;
  // The label started as "waiting". The onClick entry finds it by its id and passes "pressed" to
  // SetText.
  EXPECT_EQ(FindObjectById(engine.scene(), "label")->GetComponent<Text>()->text, "pressed");
}

}  // namespace
}  // namespace murkel
