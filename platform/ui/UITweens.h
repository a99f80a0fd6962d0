#pragma once
// Typed tweens of user-interface values: fades, colours, fill amounts and anchored positions.
// Each tween is linked to the element's object (it stops when the object is destroyed) and
// targeted at the component, so Kill(&component) stops the tweens on it.
#include "platform/services/Tweener.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace murkel::ui_tweens {

inline Tween DoFade(Tweener& tw, CanvasGroup& group, float alpha, float duration) {
  Tween t = tw.To([&group] { return group.alpha; }, [&group](float a) { group.alpha = a; }, alpha, duration);
  t.SetLink(group.gameObject()).SetTarget(&group);
  return t;
}

inline Tween DoFade(Tweener& tw, Graphic& g, float alpha, float duration) {
  Tween t = tw.To([&g] { return g.color.a; }, [&g](float a) { g.color.a = a; }, alpha, duration);
  t.SetLink(g.gameObject()).SetTarget(&g);
  return t;
}

inline Tween DoColor(Tweener& tw, Graphic& g, const Color& color, float duration) {
  Tween t = tw.To([&g] { return g.color; }, [&g](const Color& c) { g.color = c; }, color, duration);
  t.SetLink(g.gameObject()).SetTarget(&g);
  return t;
}

inline Tween DoFillAmount(Tweener& tw, Image& image, float amount, float duration) {
  Tween t = tw.To([&image] { return image.fillAmount(); }, [&image](float a) { image.SetFillAmount(a); }, amount,
                  duration);
  t.SetLink(image.gameObject()).SetTarget(&image);
  return t;
}

inline Tween DoAnchorPos(Tweener& tw, RectTransform& rt, const Vec2& position, float duration) {
  Tween t = tw.To([&rt] { return rt.anchoredPosition; }, [&rt](const Vec2& p) { rt.anchoredPosition = p; }, position,
                  duration);
  t.SetLink(rt.gameObject()).SetTarget(&rt);
  return t;
}

}  // namespace murkel::ui_tweens
