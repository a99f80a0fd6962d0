#pragma once
// Typed tweens of rendering values: light intensities and colours, material colours. Linked to
// the component's object and targeted at the component (materials: at the material).
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/services/Tweener.h"

namespace murkel::render_tweens {

inline Tween DoIntensity(Tweener& tw, Light& light, float intensity, float duration) {
  Tween t = tw.To([&light] { return light.intensity; }, [&light](float v) { light.intensity = v; }, intensity, duration);
  t.SetLink(light.gameObject()).SetTarget(&light);
  return t;
}

inline Tween DoColor(Tweener& tw, Light& light, const Color& color, float duration) {
  Tween t = tw.To([&light] { return light.color; }, [&light](const Color& c) { light.color = c; }, color, duration);
  t.SetLink(light.gameObject()).SetTarget(&light);
  return t;
}

// `owner`: the object whose destruction ends the tween (the renderer's object).
inline Tween DoColor(Tweener& tw, Material& m, const std::string& property, const Color& color, float duration,
                     GameObject& owner) {
  Tween t = tw.To([&m, property] { return m.GetColor(property); },
                  [&m, property](const Color& c) { m.SetColor(property, c); }, color, duration);
  t.SetLink(owner).SetTarget(&m);
  return t;
}

}  // namespace murkel::render_tweens
