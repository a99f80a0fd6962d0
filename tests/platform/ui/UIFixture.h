#pragma once
// A 1000 x 1000 pixel screen with one canvas at scale 1, and helpers that make elements on it.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace murkel {

struct UIStage {
  Engine engine;
  UISystem ui{engine};
  Canvas* canvas = nullptr;

  UIStage() {
    ui.screenWidth = 1000;
    ui.screenHeight = 1000;
    canvas = engine.scene().CreateObject("Canvas").AddComponent<Canvas>();
  }

  // An element whose centre sits at `centre` pixels from the screen's bottom-left, `size` big.
  GameObject& Element(const char* name, GameObject* parent, Vec2 centre, Vec2 size) {
    GameObject& go = engine.scene().CreateObject(name, &(parent ? parent : &canvas->gameObject())->transform());
    RectTransform& rt = RectTransform::Of(go);
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.sizeDelta = size;
    // Anchored to the parent's bottom-left corner; the position is relative to it.
    Vec2 parentCorner{0, 0};
    if (parent) parentCorner = RectTransform::Of(*parent).screenRect().min();
    rt.anchoredPosition = centre - parentCorner;
    return go;
  }
  Image* Panel(const char* name, GameObject* parent, Vec2 centre, Vec2 size) {
    return Element(name, parent, centre, size).AddComponent<Image>();
  }
  Button* MakeButton(const char* name, GameObject* parent, Vec2 centre, Vec2 size, int* presses) {
    GameObject& go = Element(name, parent, centre, size);
    go.AddComponent<Image>();
    auto* b = go.AddComponent<Button>();
    if (presses) b->onClick.AddListener([presses] { ++*presses; });
    return b;
  }
};

struct UIFixture : ::testing::Test, UIStage {};

}  // namespace murkel
