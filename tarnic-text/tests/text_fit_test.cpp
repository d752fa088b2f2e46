// Texts fitted into their widgets: cut at clusters with an ellipsis where they are wider than
// their room, and, over every state the gallery shows, long texts and the three scenes, no ink
// outside a widget and no two texts of a widget overlapping.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/forwarding_painter.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/text.hpp"
#include "tarnic/video.hpp"
#include "text_support.hpp"

namespace tarnic {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

/// The one text fitted into a box whose room, from x = 0, is `room` pixels.
std::string fit_one(const Typeface& typeface, std::string_view text, std::int64_t room) {
  const PlacedText placed{0, 20, std::string(text)};
  const PixelBox box{0, 0, room + kFitEdgeRoom, 40};
  return fit_texts(typeface, box, {&placed, 1}).front();
}

bool ends_with_ellipsis(std::string_view text) {
  return text.size() >= kEllipsis.size() &&
         text.substr(text.size() - kEllipsis.size()) == kEllipsis;
}

TEST(FitTexts, KeepsATextThatFitsAndCutsOneThatDoesNotWithAnEllipsis) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const std::string title = "Midnight Drive";
  const std::int32_t whole = typeface.advance(title);
  EXPECT_EQ(fit_one(typeface, title, whole), title);

  const std::string cut = fit_one(typeface, title, whole - 1);
  ASSERT_TRUE(ends_with_ellipsis(cut)) << cut;
  EXPECT_LE(typeface.advance(cut), whole - 1);
  EXPECT_EQ(title.rfind(cut.substr(0, cut.size() - kEllipsis.size()), 0), 0u) << cut;

  // Just short of "Midnight D…": the cut after the space drops the space.
  EXPECT_EQ(fit_one(typeface, title, typeface.advance("Midnight D\u2026") - 1), "Midnight\u2026");

  const std::int32_t ellipsis = typeface.advance(kEllipsis);
  EXPECT_EQ(fit_one(typeface, title, ellipsis), kEllipsis);
  EXPECT_EQ(fit_one(typeface, title, ellipsis - 1), "");
  EXPECT_EQ(fit_one(typeface, title, 0), "");
}

TEST(FitTexts, NeverSplitsABaseFromItsMarks) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  // "é" as e and a combining acute (3 bytes), then e with a dot below and a circumflex (5 bytes).
  std::string text;
  for (int i = 0; i < 12; ++i) text += "e\u0301e\u0323\u0302";
  const std::int32_t whole = typeface.advance(text);
  for (std::int32_t room = 1; room < whole; ++room) {
    const std::string cut = fit_one(typeface, text, room);
    if (cut.empty() || cut == kEllipsis) continue;
    ASSERT_TRUE(ends_with_ellipsis(cut)) << room;
    const std::size_t kept = cut.size() - kEllipsis.size();
    EXPECT_EQ(kept % 8 == 0 || kept % 8 == 3, true) << "room " << room << " kept " << kept;
    EXPECT_LE(typeface.advance(cut), room);
  }
}

TEST(FitTexts, CutsAGiantTextByWhatCanShow) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const std::string giant(std::size_t{3} << 20, 'n');
  const std::string cut = fit_one(typeface, giant, 200);
  ASSERT_TRUE(ends_with_ellipsis(cut));
  EXPECT_LE(typeface.advance(cut), 200);
  EXPECT_GT(typeface.advance(cut), 200 - 2 * typeface.advance("n"));
}

TEST(FitTexts, KeepsTextsOfALineApartAndLeavesStackedLinesWhole) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const PixelBox box{0, 0, 300, 60};
  const std::vector<PlacedText> line = {{10, 30, "Lanterns Over the Bay (Remastered 2011)"},
                                        {120, 32, "5:55"}};
  const std::vector<std::string> shown = fit_texts(typeface, box, line);
  EXPECT_TRUE(ends_with_ellipsis(shown[0])) << shown[0];
  EXPECT_LE(10 + typeface.advance(shown[0]), 120 - kFitTextGap);
  EXPECT_EQ(shown[1], "5:55");

  // Lines 12 pixels apart share no row of ink, whatever their origins.
  const std::vector<PlacedText> stacked = {{10, 20, "Side one"},
                                           {8, 32, "The Harbour Lights Orchestra"}};
  EXPECT_EQ(fit_texts(typeface, box, stacked),
            (std::vector<std::string>{"Side one", "The Harbour Lights Orchestra"}));

  // Of two texts at one origin on one line, the later keeps the room.
  const std::vector<PlacedText> same = {{10, 30, "first"}, {10, 30, "second"}};
  EXPECT_EQ(fit_texts(typeface, box, same), (std::vector<std::string>{"", "second"}));

  EXPECT_EQ(fit_texts(typeface, PixelBox{0, 0, 0, 60}, line),
            (std::vector<std::string>{"", ""}));
  // Boxes at the ends of 64 bits: the room is measured without overflow.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(fit_texts(typeface, PixelBox{kLeast, kLeast, kLeast + 2, kMost}, line),
            (std::vector<std::string>{"", ""}));
  EXPECT_EQ(fit_texts(typeface, PixelBox{kLeast, kLeast, kMost, kMost}, line)[1], "5:55");
}

// ---- every widget painted with text -------------------------------------------------------------

/// A widget's rectangle and the texts it drew, with their colours, as a TextPainter received them.
struct WidgetTexts {
  PixelBox box;
  std::vector<PlacedText> texts;
  std::vector<Rgb> colors;
};

/// Notes each widget's rectangle, texts and their colours on their way to a TextPainter.
class WidgetNotingPainter final : public ForwardingPainter {
 public:
  WidgetNotingPainter(TextPainter& target, Rgb color)
      : ForwardingPainter(static_cast<Painter&>(target)), color_(color) {}
  std::vector<WidgetTexts> widgets;

  void set_color(Rgb color) override {
    color_ = color;
    ForwardingPainter::set_color(color);
  }
  void begin_widget(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    widgets.push_back({PixelBox{x, y, std::int64_t{x} + std::max(w, 0),
                                std::int64_t{y} + std::max(h, 0)},
                       {},
                       {}});
    ForwardingPainter::begin_widget(x, y, w, h);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    widgets.back().texts.push_back({x, y, std::string(text)});
    widgets.back().colors.push_back(color_);
    ForwardingPainter::draw_text(x, y, text);
  }

 private:
  Rgb color_;
};

/// The box of the pixels that differ between two canvases of one size; empty when none does.
PixelBox changed_box(const Canvas& a, const Canvas& b) {
  PixelBox box{a.width(), a.height(), 0, 0};
  for (std::int32_t y = 0; y < a.height(); ++y) {
    for (std::int32_t x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      box = {std::min<std::int64_t>(box.left, x), std::min<std::int64_t>(box.top, y),
             std::max<std::int64_t>(box.right, x + 1), std::max<std::int64_t>(box.bottom, y + 1)};
    }
  }
  return box.empty() ? PixelBox{} : box;
}

bool overlap(const PixelBox& a, const PixelBox& b) {
  return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

void clip_to(Canvas& canvas, const PixelBox& box) {
  const std::int64_t left = std::clamp<std::int64_t>(box.left, 0, canvas.width());
  const std::int64_t top = std::clamp<std::int64_t>(box.top, 0, canvas.height());
  const std::int64_t right = std::clamp<std::int64_t>(box.right, left, canvas.width());
  const std::int64_t bottom = std::clamp<std::int64_t>(box.bottom, top, canvas.height());
  canvas.set_clip(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                  static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
}

/// Paints `scene` with text and checks that all ink lies in the widgets' rectangles, that the
/// texts of a widget keep apart, and that what was drawn is `fit_texts` clipped to the widget.
void expect_fitted(const Typeface& typeface, const Scene& scene, std::int32_t width,
                   std::int32_t height) {
  const Canvas plain = test::render_scene(scene, width, height);
  Canvas canvas(width, height, test::kSceneBackground);
  TextPainter text_painter(canvas, typeface);
  WidgetNotingPainter painter(text_painter, canvas.color());
  test::paint_scene(scene, painter);

  Canvas expected = plain;
  for (const WidgetTexts& widget : painter.widgets) {
    const std::vector<std::string> shown = fit_texts(typeface, widget.box, widget.texts);
    std::vector<PixelBox> inks;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      Canvas alone = plain;
      clip_to(alone, widget.box);
      alone.set_color(widget.colors[i]);
      typeface.draw(alone, widget.texts[i].x, widget.texts[i].y, shown[i]);
      const PixelBox ink = changed_box(plain, alone);
      for (std::size_t j = 0; j < inks.size(); ++j) {
        EXPECT_FALSE(overlap(ink, inks[j])) << '"' << shown[i] << "\" meets \"" << shown[j] << '"';
      }
      inks.push_back(ink);
      clip_to(expected, widget.box);
      expected.set_color(widget.colors[i]);
      typeface.draw(expected, widget.texts[i].x, widget.texts[i].y, shown[i]);
    }
  }
  expected.reset_clip();
  EXPECT_TRUE(std::ranges::equal(expected.pixels(), canvas.pixels()));

  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      if (plain.pixel(x, y) == canvas.pixel(x, y)) continue;
      const bool inside = std::ranges::any_of(painter.widgets, [&](const WidgetTexts& w) {
        return x >= w.box.left && x < w.box.right && y >= w.box.top && y < w.box.bottom;
      });
      ASSERT_TRUE(inside) << "ink at (" << x << ", " << y << ") outside every widget";
    }
  }
}

// A real track name and more, longer than any widget gives room for.
constexpr std::string_view kLongText =
    "Lanterns Over the Bay (Remastered 2011) - The Harbour Lights Orchestra, side one, live";

/// Sets every number field called `name` of `widget` to `value`, every element of a list.
void set_number(Widget& widget, std::string_view name, double value) {
  for_each_field(widget, [&](std::string_view field, auto& member) {
    using T = std::remove_cvref_t<decltype(member)>;
    if (field != name) return;
    if constexpr (std::is_arithmetic_v<T>) {
      member = static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, std::vector<double>> ||
                         std::is_same_v<T, std::vector<float>>) {
      for (auto& element : member) element = static_cast<typename T::value_type>(value);
    }
  });
  keep_in_step(widget, name);
}

/// The size of the first widget of `type` and `kind` in the combined scene.
Rect scene_size(const WidgetType& type, std::uint8_t kind) {
  for (const std::unique_ptr<Widget>& widget : build_combined_scene()) {
    if (widget->type_name() != type.name) continue;
    bool same_kind = true;
    for_each_field(std::as_const(*widget), [&](std::string_view name, const auto& member) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, std::uint8_t>) {
        if (name == "kind") same_kind = member == kind;
      }
    });
    if (same_kind) return widget->bounds();
  }
  return {};
}

using Change = std::function<void(Widget&)>;

/// The states the gallery paints a type in: default, focused, pressed, its main value at both
/// ends and the middle, each flag turned; and every text of it long.
std::vector<Change> states_of(const WidgetType& type, const Widget& made) {
  std::vector<Change> states = {
      [](Widget&) {}, [](Widget& w) { w.set_focused(true); },
      [](Widget& w) { w.core_mut().pressed = true; }};
  for (const WidgetField& field : type.fields) {
    if (!field.shown) continue;
    for (const double value : {field.shown->lowest, field.shown->middle, field.shown->highest}) {
      states.push_back([name = field.name, value](Widget& w) { set_number(w, name, value); });
    }
  }
  for_each_field(made, [&](std::string_view name, const auto& member) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, bool>) {
      states.push_back([name, turned = !member](Widget& w) {
        for_each_field(w, [&](std::string_view field, auto& m) {
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(m)>, bool>) {
            if (field == name) m = turned;
          }
        });
      });
    }
  });
  states.push_back([](Widget& w) {
    for_each_field(w, [](std::string_view, auto& member) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, std::string>) {
        member = kLongText;
      }
    });
  });
  return states;
}

TEST(TextFit, KeepsEveryGalleryStateAndLongTextsInsideTheirWidgets) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  constexpr std::int32_t kMargin = 16;
  for (const WidgetType& type : widget_types()) {
    const std::uint8_t kind = type.takes_kind() ? type.kinds[type.kinds.size() / 2].code : 0;
    const Rect size = scene_size(type, kind);
    const std::unique_ptr<Widget> made = type.make(kMargin, kMargin, size.width, size.height, kind);
    const std::vector<Change> states = states_of(type, *made);
    for (std::size_t s = 0; s < states.size(); ++s) {
      SCOPED_TRACE(::testing::Message() << type.name << " state " << s);
      Scene scene;
      scene.push_back(type.make(kMargin, kMargin, size.width, size.height, kind));
      states[s](*scene.front());
      expect_fitted(typeface, scene, size.width + 2 * kMargin, size.height + 2 * kMargin);
    }
  }
}

class FittedScenes : public ::testing::TestWithParam<test::SceneCase> {};

TEST_P(FittedScenes, KeepEveryTextInsideItsWidget) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  expect_fitted(typeface, GetParam().build(), GetParam().width, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FittedScenes, ::testing::ValuesIn(test::kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// A widget of no size draws no text, one that starts outside its widget is clipped to it, and
// texts outside a widget draw in full.
TEST(TextPainterFitting, ClipsTextsToTheirWidgetAndDrawsThoseOutsideOneInFull) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  Canvas canvas(200, 40, 0x111827);
  TextPainter painter(canvas, typeface);
  canvas.set_color(0xFFFFFF);
  painter.begin_widget(0, 0, 0, 40);
  painter.draw_text(4, 20, "hidden");
  painter.end_widget();
  EXPECT_TRUE(std::ranges::all_of(canvas.pixels(), [](Rgb p) { return p == 0x111827; }));

  // A text that starts left of its widget and rises above it is cut at the rectangle's edges.
  painter.begin_widget(30, 14, 100, 20);
  painter.draw_text(10, 22, "Harbour dusk");
  painter.end_widget();
  const Canvas empty(200, 40, 0x111827);
  const PixelBox ink = changed_box(empty, canvas);
  EXPECT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 30);
  EXPECT_GE(ink.top, 14);

  canvas.clear(0x111827);
  painter.draw_text(4, 20, std::string(kLongText));
  Canvas direct(200, 40, 0x111827);
  direct.set_color(0xFFFFFF);
  typeface.draw(direct, 4, 20, kLongText);
  EXPECT_TRUE(std::ranges::equal(canvas.pixels(), direct.pixels()));
  EXPECT_EQ(canvas.color(), 0xFFFFFFu);
}

}  // namespace
}  // namespace tarnic
