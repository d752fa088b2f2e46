// A host that shows its labels: it paints a widget through a text painter, which fits the texts
// into the widget's rectangle, and checks that the caption left ink where the plain canvas leaves
// none, and none outside the widget.
#include <cstdint>
#include <cstdio>

#include "tarnic/mp3.hpp"
#include "tarnic/png.hpp"
#include "tarnic/text.hpp"

int main(int argc, char** argv) {
  tarnic::Typeface typeface;
  const tarnic::Status loaded = tarnic::Typeface::load_default(tarnic::kDefaultPixelSize, typeface);
  if (!loaded.ok()) {
    std::fprintf(stderr, "%s\n", loaded.error().c_str());
    return 1;
  }
  tarnic::Mp3EqSlider slider(10, 10, 60, 200);
  tarnic::Canvas plain(80, 220, 0x111827);
  tarnic::Canvas canvas(80, 220, 0x111827);
  tarnic::TextPainter painter(canvas, typeface);
  tarnic::PaintContext context;
  slider.paint(plain, context);
  painter.begin_widget(10, 10, 60, 200);
  slider.paint(painter, context);
  painter.end_widget();
  int inked = 0;
  int outside = 0;
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (std::int32_t x = 0; x < canvas.width(); ++x) {
      const bool changed = plain.pixel(x, y) != canvas.pixel(x, y);
      inked += changed ? 1 : 0;
      outside += changed && (x < 10 || x >= 70 || y < 10 || y >= 210) ? 1 : 0;
    }
  }
  if (inked == 0 || outside != 0) {
    std::fprintf(stderr, "the slider's texts left %d pixels of ink, %d outside it\n", inked,
                 outside);
    return 1;
  }
  const char* path = argc > 1 ? argv[1] : "slider-text.png";
  if (const tarnic::Status saved = tarnic::write_png(path, canvas); !saved.ok()) {
    std::fprintf(stderr, "%s\n", saved.error().c_str());
    return 1;
  }
  std::printf("%d pixels of text -> %s\n", inked, path);
}
