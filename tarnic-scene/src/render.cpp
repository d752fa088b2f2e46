// Applying a scene's events through a SceneHost, then painting or tracing the result.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

SceneHost host_after_events(SceneFile& scene) {
  SceneHost host(std::move(scene.widgets), scene.width, scene.height, scene.background);
  apply_events(scene.events, host);
  return host;
}

}  // namespace

SceneEvent drag_step(const SceneEvent& drag, std::int32_t step) noexcept {
  const std::int32_t steps = drag_motions(drag);
  SceneEvent event;
  event.button = drag.button;
  if (step <= 0) {
    event.x = drag.x;
    event.y = drag.y;
    return event;
  }
  if (step > steps) {
    event.kind = SceneEvent::Kind::Release;
    event.x = drag.to_x;
    event.y = drag.to_y;
    return event;
  }
  // Every point lies between the two ends, so it fits an int32 as they do; the product fits in
  // 64 bits, a distance being below 2^32 and a step below 2^31.
  const auto between = [&](std::int32_t from, std::int32_t to) {
    const std::int64_t distance = std::int64_t{to} - from;
    return static_cast<std::int32_t>(from + distance * step / steps);
  };
  event.kind = SceneEvent::Kind::Motion;
  event.button = 1;
  event.x = between(drag.x, drag.to_x);
  event.y = between(drag.y, drag.to_y);
  return event;
}

void apply_events(std::span<const SceneEvent> events, SceneHost& host) {
  play_events(events, [&host](const SceneEvent& event) {
    switch (event.kind) {
      case SceneEvent::Kind::Press: host.press(event.x, event.y, event.button); break;
      case SceneEvent::Kind::Release: host.release(event.x, event.y, event.button); break;
      case SceneEvent::Kind::Motion: host.motion(event.x, event.y); break;
      case SceneEvent::Kind::Key: host.key(event.key); break;
      case SceneEvent::Kind::FocusNext: host.focus_next(); break;
      case SceneEvent::Kind::FocusPrevious: host.focus_previous(); break;
      // play_events hands a drag over as its press, motions and release.
      case SceneEvent::Kind::Drag: break;
    }
  });
  // Only the final picture is wanted: the damage of each event is of no use here.
  (void)host.take_damage();
}

ScopedPalette::ScopedPalette(const std::optional<Palette>& palette)
    : previous_(current_palette()) {
  set_active_palette(palette ? std::make_shared<const Palette>(*palette) : nullptr);
}

ScopedPalette::~ScopedPalette() { set_active_palette(std::move(previous_)); }

Canvas render_scene(SceneFile scene) {
  Canvas canvas(scene.width, scene.height, scene.background);
  render_scene(std::move(scene), canvas);
  return canvas;
}

void render_scene(SceneFile scene, Canvas& canvas) {
  const SceneHost host = host_after_events(scene);
  host.paint(canvas);
}

void paint_scene(SceneFile scene, Painter& painter) {
  const SceneHost host = host_after_events(scene);
  host.paint(painter);
}

// orbitrace's format: each widget's header line, then its calls on a painter of its own.
std::string trace_scene(SceneFile scene) {
  const SceneHost host = host_after_events(scene);
  PaintContext context;
  std::string out;
  std::size_t number = 0;
  for (const auto& widget : host.scene()) {
    const WidgetCore& core = widget->core();
    out += "widget " + std::to_string(++number) + ' ' + std::string(widget->type_name()) + ' ' +
           std::to_string(core.x) + ' ' + std::to_string(core.y) + ' ' + std::to_string(core.w) +
           ' ' + std::to_string(core.h) + '\n';
    RecordingPainter painter;
    widget->paint(painter, context);
    out += painter.text();
  }
  return out;
}

}  // namespace tarnic
