#pragma once

// Seeded input scripts over the three scenes, one line of digests per seed. For each seed a
// script of pointer presses, releases, motions and keys is played over one of the scenes, which
// is then painted onto a canvas and through a RecordingPainter; its line reads
//
//   SEED SCENE THEME pixels=HEX trace=HEX clicks=N answers=CHARS
//
// HEX is an FNV-1a 64 digest of the pixels (four bytes each, lowest first, in eight interleaved
// lanes) or of the trace text, N the scene's completed clicks, and CHARS one character per event:
// 1 or 0 for what the handler answered, - for an event no widget received. What this adds to the
// libraries (the generator, the routing of events, the digests) uses fixed-width integers and a
// fixed order of evaluation only, so that a line differing between two builds points at the
// libraries. The input_scripts program prints the lines, tests/reproducible/run.sh compares them
// across five builds, and input_scripts_test against input_scripts.expected beside this file.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/tokens.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::test {

/// Seeds 0 to kScriptSeeds - 1 have a line each.
inline constexpr std::uint64_t kScriptSeeds = 960;

namespace scripts {

// A seed costs mostly its two paints, so scripts can be long enough to chain several gestures.
inline constexpr std::uint32_t kFewestEvents = 6;
inline constexpr std::uint32_t kMostEvents = 40;

/// splitmix64: the same sequence from every standard library, unlike the std distributions.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  /// A number in [0, n) for n >= 1; the modulo's slight bias does not matter here.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

  /// A number in [low, high] for low <= high.
  std::int32_t between(std::int32_t low, std::int32_t high) {
    const auto span = static_cast<std::uint64_t>(std::int64_t{high} - low) + 1;
    return static_cast<std::int32_t>(std::int64_t{low} + static_cast<std::int64_t>(next() % span));
  }

  /// True with probability numerator / denominator.
  bool chance(std::uint32_t numerator, std::uint32_t denominator) {
    return below(denominator) < numerator;
  }

  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& choices) {
    return choices[below(static_cast<std::uint32_t>(N))];
  }

 private:
  std::uint64_t state_;
};

inline constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325u;
inline constexpr std::uint64_t kFnvPrime = 0x100000001B3u;

/// FNV-1a 64 steps for the low `bytes` bytes of `value`, lowest first whatever the byte order.
inline std::uint64_t fnv1a(std::uint64_t hash, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * kFnvPrime;
  return hash;
}

/// Lower-case hex digits of `hash`, sixteen of them.
inline std::string hex(std::uint64_t hash) {
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), hash, 16).ptr;
  const auto length = static_cast<std::size_t>(end - digits.data());
  return std::string(16 - length, '0') + std::string(digits.data(), length);
}

struct SceneChoice {
  std::string_view name;
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

// The scenes and canvas sizes orbisnap paints.
inline const std::array<SceneChoice, 3> kScenes = {{
    {"mp3", &build_mp3_scene, 1024, 640},
    {"video", &build_video_scene, 1024, 640},
    {"combined", &build_combined_scene, 1536, 960},
}};

/// With a palette active the hit test rounds the corners by the derived radius tokens and makes
/// badges and chips pills, which puts float arithmetic into every routing decision.
inline Palette script_palette() {
  Palette palette{"dusk", {}, true};
  palette.colors[0] = {17, 24, 39};
  palette.colors[1] = {229, 231, 235};
  palette.colors[2] = {56, 189, 248};
  palette.colors[3] = {31, 41, 55};
  return palette;
}

enum class Action { Press, Release, Motion, Key };

struct Event {
  Action action;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t button = 0;
  Key key{KeyTag::Left};
  /// The widget a key goes to when no widget has the focus.
  std::size_t target = 0;
};

// Button 1 presses and drags; 4 and 5 are the wheel; 2, 3 and 0 only focus.
inline constexpr std::array<std::int32_t, 8> kButtons = {1, 1, 1, 1, 2, 3, 4, 5};
inline constexpr std::array<std::int32_t, 3> kOddButtons = {0, -1, 9};
// Every named tag, and codes the widgets must ignore.
inline constexpr std::array<KeyTag, 5> kTags = {KeyTag::Left, KeyTag::Right, KeyTag::Up,
                                                KeyTag::Down, KeyTag::Char};
inline constexpr std::array<std::uint32_t, 3> kUnnamedTags = {4, 16, 0xFFFFFFFFu};
inline constexpr std::array<std::uint32_t, 6> kCharacters = {' ', 'm', 'M', '+', '0', 0x10FFFF};

/// Writes a script as gestures on a widget it picks and mostly keeps: clicks and drags (a press,
/// a few motions, the release of the same button), hovering, keys, and a lone press or release.
/// Points land in or near the widget, and now and then anywhere, so that most events reach it.
class ScriptWriter {
 public:
  ScriptWriter(Generator& random, const Scene& scene, std::int32_t width, std::int32_t height)
      : random_(random), scene_(scene), width_(width), height_(height) {}

  /// At least `events` events: the last gesture is finished.
  std::vector<Event> write(std::uint32_t events) {
    std::vector<Event> script;
    while (script.size() < events) add_gesture(script);
    return script;
  }

 private:
  void add_gesture(std::vector<Event>& script) {
    if (random_.chance(1, 4)) target_ = random_.below(static_cast<std::uint32_t>(scene_.size()));
    const std::uint32_t roll = random_.below(10);
    if (roll < 5) {
      const std::int32_t button = pick_button();
      script.push_back(pointer(Action::Press, button));
      add_motions(script, random_.below(4));
      script.push_back(pointer(Action::Release, button));
    } else if (roll < 7) {
      add_motions(script, 1 + random_.below(3));
    } else if (roll < 9) {
      script.push_back(key());
    } else {
      // Separate statements: the order in which arguments are evaluated differs between compilers.
      const Action action = random_.chance(1, 2) ? Action::Press : Action::Release;
      script.push_back(pointer(action, pick_button()));
    }
  }

  void add_motions(std::vector<Event>& script, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) script.push_back(pointer(Action::Motion, 0));
  }

  std::int32_t pick_button() {
    return random_.chance(1, 16) ? random_.pick(kOddButtons) : random_.pick(kButtons);
  }

  Event pointer(Action action, std::int32_t button) {
    Event event{action};
    event.button = button;
    if (random_.chance(1, 8)) {
      event.x = random_.between(-16, width_ + 16);
      event.y = random_.between(-16, height_ + 16);
    } else {
      const Rect r = scene_[target_]->bounds();
      event.x = random_.between(r.x - 6, r.x + r.width + 6);
      event.y = random_.between(r.y - 6, r.y + r.height + 6);
    }
    return event;
  }

  Event key() {
    Event event{Action::Key};
    event.target = target_;
    const bool unnamed = random_.chance(1, 10);
    event.key.tag = unnamed ? static_cast<KeyTag>(random_.pick(kUnnamedTags)) : random_.pick(kTags);
    event.key.payload = random_.pick(kCharacters);
    return event;
  }

  Generator& random_;
  const Scene& scene_;
  std::int32_t width_;
  std::int32_t height_;
  std::size_t target_ = 0;
};

/// Routes events as a host would: a press to the topmost widget under the pointer, which holds the
/// focus once it accepts and, for button 1, the pointer until the release; motions and releases to
/// the widget holding the pointer, else the one under it; keys to the focused widget, or without
/// one to the script's widget, which the host focuses.
class Host {
 public:
  explicit Host(Scene& scene) : scene_(scene) {}

  /// '1' or '0' for the handler's answer, '-' when no widget receives the event.
  char deliver(const Event& event) {
    switch (event.action) {
      case Action::Press:
        return press(event);
      case Action::Release:
        return release(event);
      case Action::Motion: {
        const std::size_t to = grab_ != kNobody ? grab_ : topmost(event.x, event.y);
        return to == kNobody ? '-' : answer(scene_[to]->on_motion(event.x, event.y));
      }
      default:
        if (focus_ == kNobody) {
          focus_ = event.target;
          scene_[focus_]->set_focused(true);
        }
        return answer(scene_[focus_]->on_key(event.key));
    }
  }

 private:
  // An index instead of std::optional, over which g++ -O3 warns of a maybe-uninitialised read.
  static constexpr std::size_t kNobody = SIZE_MAX;

  static char answer(bool handled) { return handled ? '1' : '0'; }

  char press(const Event& event) {
    const std::size_t to = topmost(event.x, event.y);
    if (to == kNobody) return '-';
    const bool accepted = scene_[to]->on_button_press(event.x, event.y, event.button);
    if (accepted) {
      // The widget focuses itself; the host only unfocuses the one that had the focus.
      note_focus(to);
      if (event.button == 1) grab_ = to;
    }
    return answer(accepted);
  }

  char release(const Event& event) {
    const std::size_t to = grab_ != kNobody ? grab_ : topmost(event.x, event.y);
    if (event.button == 1) grab_ = kNobody;
    return to == kNobody ? '-'
                         : answer(scene_[to]->on_button_release(event.x, event.y, event.button));
  }

  void note_focus(std::size_t to) {
    if (focus_ != kNobody && focus_ != to) scene_[focus_]->set_focused(false);
    focus_ = to;
  }

  /// The last widget in paint order that contains (x, y), or kNobody.
  [[nodiscard]] std::size_t topmost(std::int32_t x, std::int32_t y) const {
    for (std::size_t i = scene_.size(); i-- > 0;) {
      if (scene_[i]->contains(x, y)) return i;
    }
    return kNobody;
  }

  Scene& scene_;
  std::size_t grab_ = kNobody;
  std::size_t focus_ = kNobody;
};

/// FNV-1a 64 of the pixels (four bytes each) in eight lanes, pixel i in lane i mod 8, then of the
/// lanes: eight independent chains of multiplies instead of one, as each seed digests up to 1.5
/// million pixels. The steps and the plain array are written out because the -O0 builds would
/// spend most of their run calling helpers and accessors for each pixel.
inline std::string pixel_digest(const Canvas& canvas) {
  std::uint64_t lanes[8];
  for (std::uint64_t& lane : lanes) lane = kFnvOffset;
  // Pixel i is the i-th of the rows side by side, without the padding after each row.
  const auto width = static_cast<std::size_t>(canvas.width());
  std::size_t i = 0;
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    const Rgb* pixel = canvas.row(y).data();
    for (std::size_t x = 0; x < width; ++x, ++i) {
      const std::uint32_t p = pixel[x];
      std::uint64_t h = lanes[i % 8];
      h = (h ^ (p & 0xFF)) * kFnvPrime;
      h = (h ^ ((p >> 8) & 0xFF)) * kFnvPrime;
      h = (h ^ ((p >> 16) & 0xFF)) * kFnvPrime;
      lanes[i % 8] = (h ^ (p >> 24)) * kFnvPrime;
    }
  }
  std::uint64_t hash = kFnvOffset;
  for (const std::uint64_t lane : lanes) hash = fnv1a(hash, lane, 8);
  return hex(hash);
}

inline std::string trace_digest(const Scene& scene) {
  RecordingPainter painter;
  PaintContext context;
  for (const auto& widget : scene) widget->paint(painter, context);
  std::uint64_t hash = kFnvOffset;
  for (const char c : painter.text()) hash = fnv1a(hash, static_cast<unsigned char>(c), 1);
  return hex(hash);
}

inline std::uint64_t total_clicks(const Scene& scene) {
  std::uint64_t clicks = 0;
  for (const auto& widget : scene) clicks += widget->click_count();
  return clicks;
}

}  // namespace scripts

/// The line of `seed`: its scene by seed modulo 3, with a palette active for every other triple of
/// seeds. Leaves no palette active.
inline std::string script_line(std::uint64_t seed) {
  using namespace scripts;
  const SceneChoice& choice = kScenes[seed % kScenes.size()];
  const bool themed = (seed / kScenes.size()) % 2 == 1;
  set_active_palette(themed ? std::make_shared<const Palette>(script_palette()) : nullptr);

  Generator random(seed);
  Scene scene = choice.build();
  ScriptWriter writer(random, scene, choice.width, choice.height);
  Host host(scene);
  std::string answers;
  const std::uint32_t events = kFewestEvents + random.below(kMostEvents - kFewestEvents + 1);
  for (const Event& event : writer.write(events)) answers += host.deliver(event);
  set_active_palette(nullptr);

  const Canvas canvas = render_scene(scene, choice.width, choice.height);
  return std::to_string(seed) + ' ' + std::string(choice.name) + (themed ? " palette" : " plain") +
         " pixels=" + pixel_digest(canvas) + " trace=" + trace_digest(scene) +
         " clicks=" + std::to_string(total_clicks(scene)) + " answers=" + answers;
}

}  // namespace tarnic::test
