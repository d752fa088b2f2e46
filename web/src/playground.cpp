// The browser playground's module: a scene read from a scene file or built in, hosted by a
// SceneHost on a canvas, and the few C functions the page calls. Each handled event repaints the
// damage and refreshes the RGBA copy of the pixels that the page puts on its canvas. Every event
// is also recorded, so that the page can export the scene as a file that `tarnic render` paints
// as the canvas shows it.
//
// Built twice: without text, small enough to show the first picture at once, and with
// TARNIC_PLAYGROUND_TEXT, which draws the texts with tarnic-text in the font the page hands it,
// as `tarnic render --text` does.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/forwarding_painter.hpp"
#include "tarnic/png.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"
#ifdef TARNIC_PLAYGROUND_TEXT
#include "tarnic/text.hpp"
#endif

namespace {

using tarnic::SceneEvent;
using tarnic::SceneFile;
using tarnic::Widget;

/// A hosted scene's start: a built-in scene by name, or a scene file's text (the loaded one, or
/// the one written from the widgets a field edit left) with the file name it is read under.
struct Origin {
  std::string builtin;
  std::string text;
  std::string file_name;
};

/// The scene `origin` gives, with its widgets as they started and its own events. It was read
/// once when it was hosted, so it reads again.
SceneFile origin_scene(const Origin& origin) {
  if (!origin.builtin.empty()) return std::move(*tarnic::builtin_scene(origin.builtin));
  SceneFile scene;
  static_cast<void>(tarnic::parse_scene(origin.text, origin.file_name, scene));
  return scene;
}

/// One loaded scene with everything the page reads back; the page holds a pointer to it.
struct Playground {
  std::unique_ptr<tarnic::ScopedPalette> palette;
  std::unique_ptr<tarnic::SceneHost> host;
  tarnic::Canvas canvas{1, 1};
  std::vector<std::uint8_t> rgba;  // width x height x 4, as ImageData holds it
  // What the last event changed in `rgba` (x, y, width, height), for the page to put.
  std::array<std::int32_t, 4> dirty{};
  std::vector<std::uint8_t> png;
  std::string text;  // the last error, or the last answer of playground_focus_json
  // Where the hosted scene came from, read again for an export; its canvas, palette, name and
  // ids (without widgets); and every event given to the host since: what an export writes.
  Origin origin;
  SceneFile settings;
  std::vector<SceneEvent> played;
#ifdef TARNIC_PLAYGROUND_TEXT
  tarnic::Typeface typeface;  // empty until the page hands over the font
#endif
};

/// Notes whether any call draws a text with characters; draws nothing itself.
class TextFinder final : public tarnic::ForwardingPainter {
 public:
  TextFinder() : tarnic::ForwardingPainter(sink_) {}
  bool found = false;

  void draw_text(std::int32_t, std::int32_t, std::string_view text) override {
    found = found || !text.empty();
  }

 private:
  tarnic::Canvas sink_{1, 1};
};

/// Paints the hosted scene onto a new canvas, with its texts where a font is loaded, as
/// `tarnic render` (`--text`) paints it.
void paint_whole(Playground& p) {
  p.canvas = tarnic::Canvas(p.host->width(), p.host->height(), p.host->background());
#ifdef TARNIC_PLAYGROUND_TEXT
  if (!p.typeface.empty()) {
    tarnic::TextPainter painter(p.canvas, p.typeface);
    p.host->paint(static_cast<tarnic::Painter&>(painter));
    return;
  }
#endif
  p.host->paint(p.canvas);
}

/// Repaints the host's damage onto the canvas, with texts where a font is loaded.
void repaint_damage(Playground& p) {
#ifdef TARNIC_PLAYGROUND_TEXT
  if (!p.typeface.empty()) {
    tarnic::TextPainter painter(p.canvas, p.typeface);
    p.host->repaint_damage(p.canvas, painter);
    return;
  }
#endif
  p.host->repaint_damage(p.canvas);
}

/// A widget of the same type with every field of `widget`, as reading its scene-file text back
/// makes it: the scene-file round trip is what keeps the copy's pixels those of the original.
/// Every hosted widget comes from a scene file or a built-in scene, so its type is registered.
std::unique_ptr<Widget> copy_widget(const tarnic::Widget& widget) {
  const tarnic::WidgetType* type = tarnic::find_widget_type(widget.type_name());
  const auto fields = tarnic::describe_fields(widget);
  std::uint8_t kind = 0;
  for (const auto& [name, value] : fields) {
    if (name == "kind") std::from_chars(value.data(), value.data() + value.size(), kind);
  }
  const tarnic::WidgetCore& core = widget.core();
  std::unique_ptr<Widget> copy = type->make(core.x, core.y, core.w, core.h, kind);
  for (const auto& [name, value] : fields) {
    // The text is what the writer wrote, which the reader takes back.
    static_cast<void>(tarnic::set_field(*copy, name, value, "copy"));
  }
  return copy;
}

tarnic::Scene copy_widgets(const tarnic::Scene& widgets) {
  tarnic::Scene copies;
  copies.reserve(widgets.size());
  for (const auto& widget : widgets) copies.push_back(copy_widget(*widget));
  return copies;
}

/// `scene`'s canvas, palette, name and ids with `widgets` and no events.
SceneFile with_widgets(const SceneFile& scene, tarnic::Scene widgets) {
  SceneFile out;
  out.name = scene.name;
  out.width = scene.width;
  out.height = scene.height;
  out.background = scene.background;
  out.palette = scene.palette;
  out.ids = scene.ids;
  out.widgets = std::move(widgets);
  return out;
}

/// `text` as a JSON string: quotes, backslashes and control characters escaped, the other bytes
/// as they are.
std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr std::string_view kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

/// Copies the pixels of `area` (inside the canvas) into `rgba`, opaque.
void refresh_rgba(Playground& p, tarnic::Rect area) {
  const auto width = static_cast<std::size_t>(p.canvas.width());
  p.rgba.resize(width * static_cast<std::size_t>(p.canvas.height()) * 4);
  for (std::int32_t y = area.y; y < area.y + area.height; ++y) {
    const auto row = p.canvas.row(y).subspan(static_cast<std::size_t>(area.x),
                                             static_cast<std::size_t>(area.width));
    std::uint8_t* out = p.rgba.data() + (static_cast<std::size_t>(y) * width +
                                         static_cast<std::size_t>(area.x)) * 4;
    for (const tarnic::Rgb pixel : row) {
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
      *out++ = 0xFF;
    }
  }
  p.dirty = {area.x, area.y, area.width, area.height};
}

/// The smallest rectangle holding every rectangle of `damage` (none empty), or an empty one.
tarnic::Rect bounds(std::span<const tarnic::Rect> damage) {
  if (damage.empty()) return {};
  std::int32_t left = damage[0].x;
  std::int32_t top = damage[0].y;
  std::int32_t right = left;
  std::int32_t bottom = top;
  for (const tarnic::Rect& r : damage) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    // Inside the canvas, so these sums stay small.
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  return {left, top, right - left, bottom - top};
}

/// Hosts `scene` after its events, as `tarnic render` paints it, and paints it whole.
void host_scene(Playground& p, SceneFile scene, Origin origin) {
  p.origin = std::move(origin);
  p.settings = with_widgets(scene, {});
  p.played.clear();
  p.host.reset();
  // The old palette goes first: it restores the one before it, which would undo the new one.
  p.palette.reset();
  p.palette = std::make_unique<tarnic::ScopedPalette>(scene.palette);
  p.host = std::make_unique<tarnic::SceneHost>(std::move(scene.widgets), scene.width,
                                                scene.height, scene.background);
  tarnic::apply_events(scene.events, *p.host);
  paint_whole(p);
  refresh_rgba(p, {0, 0, p.canvas.width(), p.canvas.height()});
}

/// A press, release or motion at (x, y), with `button` for the first two.
SceneEvent pointer_event(SceneEvent::Kind kind, int x, int y, int button) {
  SceneEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
}

/// Records `event` for the export, when a scene is hosted to receive it.
bool record(Playground& p, const SceneEvent& event) {
  if (!p.host) return false;
  p.played.push_back(event);
  return true;
}

/// Repaints what the last event damaged; answers `handled` with bit 1 set when pixels changed.
int after_event(Playground& p, bool handled) {
  const tarnic::Rect area = bounds(p.host->damage());
  const bool damaged = area.width > 0;
  p.dirty = {};
  if (damaged) {
    repaint_damage(p);
    refresh_rgba(p, area);
  }
  return (handled ? 1 : 0) | (damaged ? 2 : 0);
}

}  // namespace

extern "C" {

/// A new, empty playground, or null when out of memory.
EMSCRIPTEN_KEEPALIVE Playground* playground_new() { return new Playground(); }

/// Frees `p` and whatever it hosts.
EMSCRIPTEN_KEEPALIVE void playground_free(Playground* p) { delete p; }

/// Hosts the built-in scene `name` ("mp3", "video", "combined"); answers 0, or 1 for another name.
EMSCRIPTEN_KEEPALIVE int playground_load_builtin(Playground* p, const char* name) {
  std::optional<SceneFile> scene = tarnic::builtin_scene(name);
  if (!scene) {
    p->text = std::string("no built-in scene '") + name + "'";
    return 1;
  }
  host_scene(*p, std::move(*scene), {name, {}, {}});
  return 0;
}

/// Hosts the scene file `text` named `file_name`; answers 0, or 1 with the reader's error in
/// playground_text. A failed load keeps the scene hosted before.
EMSCRIPTEN_KEEPALIVE int playground_load_scene(Playground* p, const char* text,
                                               const char* file_name) {
  SceneFile scene;
  if (const tarnic::Status read = tarnic::parse_scene(text, file_name, scene); !read.ok()) {
    p->text = read.error();
    return 1;
  }
  host_scene(*p, std::move(scene), {{}, text, file_name});
  return 0;
}

/// Whether the hosted scene draws any text: the page then fetches the module with text.
EMSCRIPTEN_KEEPALIVE int playground_has_text(Playground* p) {
  if (!p->host) return 0;
  TextFinder finder;
  p->host->paint(static_cast<tarnic::Painter&>(finder));
  return finder.found ? 1 : 0;
}

#ifdef TARNIC_PLAYGROUND_TEXT
/// Loads the font file of `size` bytes at `bytes` (copied; the page may free them) for the
/// texts, at the size `tarnic render --text` draws them, and repaints a hosted scene with them;
/// answers 0, or 1 with the error in playground_text.
EMSCRIPTEN_KEEPALIVE int playground_set_font(Playground* p, const std::uint8_t* bytes, int size,
                                             const char* file_name) {
  const std::span<const std::uint8_t> file(bytes, size > 0 ? static_cast<std::size_t>(size) : 0);
  if (const tarnic::Status loaded = tarnic::Typeface::load_memory(
          file, file_name, tarnic::kDefaultPixelSize, p->typeface);
      !loaded.ok()) {
    p->text = loaded.error();
    return 1;
  }
  if (p->host) {
    paint_whole(*p);
    refresh_rgba(*p, {0, 0, p->canvas.width(), p->canvas.height()});
  }
  return 0;
}
#endif

/// The last error, or the last answer of playground_focus_json.
EMSCRIPTEN_KEEPALIVE const char* playground_text(Playground* p) { return p->text.c_str(); }

/// Canvas width in pixels.
EMSCRIPTEN_KEEPALIVE int playground_width(Playground* p) { return p->canvas.width(); }
/// Canvas height in pixels.
EMSCRIPTEN_KEEPALIVE int playground_height(Playground* p) { return p->canvas.height(); }
/// The pixels as RGBA bytes, row after row; valid until the next load or event.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* playground_rgba(Playground* p) { return p->rgba.data(); }
/// What the last load or event changed in those bytes: x, y, width, height (4 ints); width 0
/// when nothing changed.
EMSCRIPTEN_KEEPALIVE const std::int32_t* playground_dirty(Playground* p) {
  return p->dirty.data();
}

// Events: each answers bit 0 for handled and bit 1 for repainted pixels.

/// A pointer press of `button` (1 to 5; 4 and 5 are the wheel) at (x, y).
EMSCRIPTEN_KEEPALIVE int playground_press(Playground* p, int x, int y, int button) {
  if (!record(*p, pointer_event(SceneEvent::Kind::Press, x, y, button))) return 0;
  return after_event(*p, p->host->press(x, y, button));
}
/// A pointer release of `button` at (x, y).
EMSCRIPTEN_KEEPALIVE int playground_release(Playground* p, int x, int y, int button) {
  if (!record(*p, pointer_event(SceneEvent::Kind::Release, x, y, button))) return 0;
  return after_event(*p, p->host->release(x, y, button));
}
/// A pointer motion to (x, y).
EMSCRIPTEN_KEEPALIVE int playground_motion(Playground* p, int x, int y) {
  if (!record(*p, pointer_event(SceneEvent::Kind::Motion, x, y, 1))) return 0;
  return after_event(*p, p->host->motion(x, y));
}
/// A key: `tag` 0-3 the arrows Left, Right, Up, Down, 17 a character whose code is `payload`.
EMSCRIPTEN_KEEPALIVE int playground_key(Playground* p, int tag, unsigned payload) {
  SceneEvent event;
  event.kind = SceneEvent::Kind::Key;
  event.key = {static_cast<tarnic::KeyTag>(tag), payload};
  if (!record(*p, event)) return 0;
  return after_event(*p, p->host->key(event.key));
}
/// Tab (`forwards`) or Shift+Tab: the focus moves to the next or previous focusable widget.
EMSCRIPTEN_KEEPALIVE int playground_focus_step(Playground* p, int forwards) {
  SceneEvent event;
  event.kind = forwards != 0 ? SceneEvent::Kind::FocusNext : SceneEvent::Kind::FocusPrevious;
  if (!record(*p, event)) return 0;
  return after_event(*p, forwards != 0 ? p->host->focus_next() : p->host->focus_previous());
}

/// The focused widget as JSON text: {"index", "type", "fields": [[name, value, field type,
/// range]...], "trace"},
/// or "null" without one. Valid until the next call that sets playground_text.
EMSCRIPTEN_KEEPALIVE const char* playground_focus_json(Playground* p) {
  const std::optional<std::size_t> index = p->host ? p->host->focused() : std::nullopt;
  if (!index) return (p->text = "null").c_str();
  const tarnic::Widget& widget = *p->host->scene()[*index];
  tarnic::RecordingPainter painter;
  tarnic::PaintContext context;
  widget.paint(painter, context);
  const tarnic::WidgetType* type = tarnic::find_widget_type(widget.type_name());
  const auto registered = type != nullptr ? tarnic::scene_fields(*type)
                                          : std::span<const tarnic::WidgetField>();
  const auto described = tarnic::describe_fields(widget);
  std::string fields;
  for (std::size_t i = 0; i < described.size(); ++i) {
    const auto& [name, value] = described[i];
    const bool known = i < registered.size() && registered[i].name == name;
    const std::string_view field_type = known ? tarnic::field_type_name(registered[i].type) : "";
    const std::string_view range = known ? registered[i].range : "";
    fields += std::string(i > 0 ? ",[" : "[") + json_text(name) + "," + json_text(value) + "," +
              json_text(field_type) + "," + json_text(range) + "]";
  }
  p->text = "{\"index\":" + std::to_string(*index) + ",\"type\":" +
            json_text(widget.type_name()) + ",\"fields\":[" + fields +
            "],\"trace\":" + json_text(painter.text()) + "}";
  return p->text.c_str();
}

/// Sets field `name` of the focused widget from `value`, its JSON as a scene file gives it, and
/// repaints the canvas whole; answers 0, or 1 with the scene reader's error in playground_text
/// ("widgets[3].gain_db: ...") and nothing changed. The scene an export writes starts from the
/// widgets as the edit leaves them, as no event can make the edit.
EMSCRIPTEN_KEEPALIVE int playground_set_field(Playground* p, const char* name, const char* value) {
  const std::optional<std::size_t> index = p->host ? p->host->focused() : std::nullopt;
  if (!index) {
    p->text = "no widget is focused";
    return 1;
  }
  tarnic::Scene widgets = copy_widgets(p->host->scene());
  const std::string where = "widgets[" + std::to_string(*index) + "]";
  if (const tarnic::Status set = tarnic::set_field(*widgets[*index], name, value, where);
      !set.ok()) {
    p->text = set.error();
    return 1;
  }
  SceneFile edited = with_widgets(p->settings, std::move(widgets));
  Origin origin{{}, tarnic::write_scene(edited), edited.name + ".json"};
  host_scene(*p, std::move(edited), std::move(origin));
  return 0;
}

/// The hosted scene's name: the scene file's stem, or the built-in scene's name.
EMSCRIPTEN_KEEPALIVE const char* playground_name(Playground* p) {
  return p->settings.name.c_str();
}

/// The scene as a scene file: the widgets it started from and its events, then every event given
/// since, which `tarnic render` paints as the canvas shows it. Valid until the next call that
/// sets playground_text.
EMSCRIPTEN_KEEPALIVE const char* playground_export_scene(Playground* p) {
  SceneFile scene = origin_scene(p->origin);
  scene.events.insert(scene.events.end(), p->played.begin(), p->played.end());
  p->text = tarnic::write_scene(scene);
  return p->text.c_str();
}

/// Encodes the picture as the core's write_png writes it; answers its size in bytes.
EMSCRIPTEN_KEEPALIVE int playground_encode_png(Playground* p) {
  tarnic::encode_png_into(p->canvas, p->png);
  return static_cast<int>(p->png.size());
}
/// The bytes of the last playground_encode_png.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* playground_png(Playground* p) { return p->png.data(); }

}  // extern "C"
