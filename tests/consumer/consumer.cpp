// A host that builds one widget, feeds it a click and a drag, paints it and writes a PNG.
#include <cstdio>

#include "tarnic/mp3.hpp"
#include "tarnic/png.hpp"

int main(int argc, char** argv) {
  tarnic::Mp3EqSlider slider(10, 10, 60, 200);
  slider.on_button_press(40, 110, 1);   // focuses the slider and sets the gain from the height
  slider.on_motion(40, 60);             // a drag while pressed moves the knob up
  slider.on_button_release(40, 60, 1);  // a release inside completes the click

  tarnic::Canvas canvas(80, 220);
  canvas.clear(0x111827);
  tarnic::PaintContext context;
  slider.paint(canvas, context);

  const tarnic::Status status = tarnic::write_png(argc > 1 ? argv[1] : "slider.png", canvas);
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", status.error().c_str());
    return 1;
  }
  std::printf("gain %+.0f dB after %u click\n", slider.gain_db, slider.click_count());
}
