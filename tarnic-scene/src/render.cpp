// Applying a scene's events through a SceneHost, then painting or tracing the result.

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

void apply_events(std::span<const SceneEvent> events, SceneHost& host) {
  for (const SceneEvent& event : events) {
    switch (event.kind) {
      case SceneEvent::Kind::Press: host.press(event.x, event.y, event.button); break;
      case SceneEvent::Kind::Release: host.release(event.x, event.y, event.button); break;
      case SceneEvent::Kind::Motion: host.motion(event.x, event.y); break;
      case SceneEvent::Kind::Key: host.key(event.key); break;
      case SceneEvent::Kind::FocusNext: host.focus_next(); break;
      case SceneEvent::Kind::FocusPrevious: host.focus_previous(); break;
    }
  }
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
