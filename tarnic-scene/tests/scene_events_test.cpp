// A scene file's events: clicks taken apart, drags kept whole and played as their press, motions
// and release, positions made absolute, keys by name, number or character; then applied through a
// SceneHost.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/host.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"

namespace tarnic {

// Found by argument lookup, so it must live in the namespace of SceneEvent.
void PrintTo(const SceneEvent& event, std::ostream* out) {
  *out << "{kind " << static_cast<int>(event.kind) << " at " << event.x << ", " << event.y
       << " button " << event.button << " key " << static_cast<std::uint32_t>(event.key.tag)
       << "/" << event.key.payload << " to " << event.to_x << ", " << event.to_y << " steps "
       << event.steps << "}";
}

namespace {

using Kind = SceneEvent::Kind;

// Widget 0 "play" on (10, 20, 40, 30), widget 1 "bar" on (100, 50, 238, 60), then `events`.
std::string scene_with_events(std::string_view events) {
  return R"({"width": 400, "height": 200, "widgets": [)"
         R"({"type": "Mp3TransportButton", "id": "play", "kind": 1,)"
         R"( "x": 10, "y": 20, "w": 40, "h": 30},)"
         R"({"type": "VidTransportBar", "id": "bar", "x": 100, "y": 50, "w": 238, "h": 60}],)"
         R"( "events": [)" +
         std::string(events) + "]}";
}

std::vector<SceneEvent> events_of(std::string_view events) {
  SceneFile scene;
  const Status status = parse_scene(scene_with_events(events), "events.json", scene);
  EXPECT_TRUE(status.ok()) << status.error();
  return scene.events;
}

SceneEvent pointer(Kind kind, std::int32_t x, std::int32_t y, std::int32_t button = 1) {
  SceneEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
}

SceneEvent key(Kind kind, KeyTag tag = KeyTag::Left, std::uint32_t payload = 0) {
  SceneEvent event;
  event.kind = kind;
  event.key = {tag, payload};
  return event;
}

SceneEvent drag(std::int32_t x, std::int32_t y, std::int32_t to_x, std::int32_t to_y,
                std::int32_t steps, std::int32_t button = 1) {
  SceneEvent event = pointer(Kind::Drag, x, y, button);
  event.to_x = to_x;
  event.to_y = to_y;
  event.steps = steps;
  return event;
}

// The events as read, and as a host receives them: the same but for drags.
struct EventCase {
  std::string_view events;
  std::vector<SceneEvent> expected;
  std::vector<SceneEvent> played = {};  // Empty where it is `expected`.
};

std::vector<SceneEvent> played(std::span<const SceneEvent> events) {
  std::vector<SceneEvent> out;
  play_events(events, [&out](const SceneEvent& event) { out.push_back(event); });
  return out;
}

void PrintTo(const EventCase& event_case, std::ostream* out) { *out << event_case.events; }

const EventCase kEventCases[] = {
    {R"({"type": "press", "at": [5, 6]})", {pointer(Kind::Press, 5, 6)}},
    {R"({"type": "release", "at": [5, 6], "button": 3})", {pointer(Kind::Release, 5, 6, 3)}},
    {R"({"type": "motion", "at": [-7, 2147483647]})", {pointer(Kind::Motion, -7, 2147483647)}},
    // Relative to a widget by index or id: from its top-left corner, or its centre without one.
    {R"({"type": "click", "widget": 0})",
     {pointer(Kind::Press, 30, 35), pointer(Kind::Release, 30, 35)}},
    {R"({"type": "click", "widget": "bar", "at": [-1, 2], "button": 2})",
     {pointer(Kind::Press, 99, 52, 2), pointer(Kind::Release, 99, 52, 2)}},
    {R"({"type": "motion", "widget": 1})", {pointer(Kind::Motion, 219, 80)}},
    // A drag: one event, played as a press, evenly spaced motions ending at `to`, a release there.
    {R"({"type": "drag", "from": [0, 0], "to": [10, -10], "steps": 3, "button": 5})",
     {drag(0, 0, 10, -10, 3, 5)},
     {pointer(Kind::Press, 0, 0, 5), pointer(Kind::Motion, 3, -3), pointer(Kind::Motion, 6, -6),
      pointer(Kind::Motion, 10, -10), pointer(Kind::Release, 10, -10, 5)}},
    {R"({"type": "drag", "widget": "play", "to": [0, 0]})",
     {drag(30, 35, 10, 20, 4)},
     {pointer(Kind::Press, 30, 35), pointer(Kind::Motion, 25, 32), pointer(Kind::Motion, 20, 28),
      pointer(Kind::Motion, 15, 24), pointer(Kind::Motion, 10, 20),
      pointer(Kind::Release, 10, 20)}},
    {R"({"type": "drag", "widget": 0, "from": [0, 0], "to": [2147483607, 0], "steps": 1})",
     {drag(10, 20, 2147483617, 20, 1)},
     {pointer(Kind::Press, 10, 20), pointer(Kind::Motion, 2147483617, 20),
      pointer(Kind::Release, 2147483617, 20)}},
    // Between other events, a drag plays in its place; the extremes of int32 meet within 64 bits.
    {R"({"type": "key", "key": "tab"},)"
     R"( {"type": "drag", "from": [-2147483648, 2147483647], "to": [2147483647, -2147483648],)"
     R"( "steps": 2}, {"type": "motion", "at": [1, 2]})",
     {key(Kind::FocusNext), drag(-2147483648, 2147483647, 2147483647, -2147483648, 2),
      pointer(Kind::Motion, 1, 2)},
     {key(Kind::FocusNext), pointer(Kind::Press, -2147483648, 2147483647),
      pointer(Kind::Motion, -1, 0), pointer(Kind::Motion, 2147483647, -2147483648),
      pointer(Kind::Release, 2147483647, -2147483648), pointer(Kind::Motion, 1, 2)}},
    // Keys by name, by number, by character.
    {R"({"type": "key", "key": "left"}, {"type": "key", "key": "right"},)"
     R"( {"type": "key", "key": "up"}, {"type": "key", "key": "down"})",
     {key(Kind::Key, KeyTag::Left), key(Kind::Key, KeyTag::Right), key(Kind::Key, KeyTag::Up),
      key(Kind::Key, KeyTag::Down)}},
    {R"({"type": "key", "key": "tab"}, {"type": "key", "key": "shift+tab"})",
     {key(Kind::FocusNext), key(Kind::FocusPrevious)}},
    {R"({"type": "key", "key": 9}, {"type": "key", "key": 4294967295, "payload": 7})",
     {key(Kind::Key, KeyTag{9}), key(Kind::Key, KeyTag{4294967295u}, 7)}},
    {R"({"type": "key", "char": "m"}, {"type": "key", "char": " "},)"
     R"( {"type": "key", "char": "\u00e9"}, {"type": "key", "char": "\ud83c\udfb5"})",
     {key(Kind::Key, KeyTag::Char, 'm'), key(Kind::Key, KeyTag::Char, ' '),
      key(Kind::Key, KeyTag::Char, 0xE9), key(Kind::Key, KeyTag::Char, 0x1F3B5)}},
};

class SceneEvents : public testing::TestWithParam<EventCase> {};

TEST_P(SceneEvents, AreReadWithClicksTakenApart) {
  EXPECT_EQ(events_of(GetParam().events), GetParam().expected);
}

TEST_P(SceneEvents, PlayAsTheHostsEvents) {
  const EventCase& event_case = GetParam();
  EXPECT_EQ(played(events_of(event_case.events)),
            event_case.played.empty() ? event_case.expected : event_case.played);
}

// What a scene file writes for its events reads back as the same events.
TEST_P(SceneEvents, ReadBackFromTheWrittenScene) {
  SceneFile scene;
  ASSERT_TRUE(parse_scene(scene_with_events(GetParam().events), "events.json", scene).ok());
  SceneFile again;
  const Status status = parse_scene(write_scene(scene), "again.json", again);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(again.events, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneEvents, testing::ValuesIn(kEventCases));

TEST(SceneEventWriting, GivesKeysWithoutANameOrCharacterByNumber) {
  SceneFile scene;
  scene.width = 1;
  scene.height = 1;
  scene.events = {key(Kind::Key, KeyTag::Up, 3), key(Kind::Key, KeyTag::Char, 0xD800),
                  key(Kind::Key, KeyTag::Char, 0x110000)};
  const std::string text = write_scene(scene);
  EXPECT_NE(text.find(R"({"type": "key", "key": 2, "payload": 3})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"type": "key", "key": 17, "payload": 55296})"), std::string::npos);
  SceneFile again;
  ASSERT_TRUE(parse_scene(text, "keys.json", again).ok());
  EXPECT_EQ(again.events, scene.events);
}

// The most drags of the most steps that the cap on played events lets through are read as one
// event each, not the million events they play.
TEST(SceneEventsRead, KeepLongDragsWhole) {
  std::string events;
  for (int i = 0; i < 1000; ++i) {
    events += std::string(i == 0 ? "" : ",") +
              R"({"type": "drag", "from": [0, 0], "to": [300, 100], "steps": 998})";
  }
  const std::vector<SceneEvent> read = events_of(events);
  ASSERT_EQ(read.size(), 1000u);
  EXPECT_EQ(read.back(), drag(0, 0, 300, 100, 998));
  std::size_t count = 0;
  play_events(read, [&count](const SceneEvent&) { ++count; });
  EXPECT_EQ(count, 1000000u);
}

// A drag made in code with no steps plays one motion, and writes as a drag of one step.
TEST(SceneEventWriting, GivesADragOfNoStepsOneStep) {
  SceneFile scene;
  scene.width = 1;
  scene.height = 1;
  scene.events = {drag(1, 2, 3, 4, 0, 2)};
  EXPECT_EQ(played(scene.events),
            (std::vector<SceneEvent>{pointer(Kind::Press, 1, 2, 2), pointer(Kind::Motion, 3, 4),
                                     pointer(Kind::Release, 3, 4, 2)}));
  const std::string text = write_scene(scene);
  EXPECT_NE(text.find(R"({"type": "drag", "from": [1, 2], "to": [3, 4], "steps": 1, "button": 2})"),
            std::string::npos)
      << text;
  SceneFile again;
  ASSERT_TRUE(parse_scene(text, "drag.json", again).ok());
  EXPECT_EQ(played(again.events), played(scene.events));
}

// The events reach the widgets through the host: a click toggles the play/pause button, and a
// press focuses the transport bar, whose "m" key then mutes it.
TEST(SceneEventsApplied, ChangeTheWidgetsTheyReach) {
  SceneFile scene;
  ASSERT_TRUE(parse_scene(scene_with_events(R"({"type": "click", "widget": "play"},)"
                                            R"( {"type": "click", "widget": "bar"},)"
                                            R"( {"type": "key", "char": "m"})"),
                          "events.json", scene)
                  .ok());
  SceneHost host(std::move(scene.widgets), scene.width, scene.height, scene.background);
  apply_events(scene.events, host);
  const auto& button = dynamic_cast<const Mp3TransportButton&>(*host.scene()[0]);
  const auto& bar = dynamic_cast<const VidTransportBar&>(*host.scene()[1]);
  EXPECT_TRUE(button.playing);
  EXPECT_EQ(button.clicks, 1u);
  EXPECT_FALSE(button.core().focused);
  EXPECT_TRUE(bar.core().focused);
  EXPECT_TRUE(bar.muted);
}

// What orbitrace prints for the same scene.
std::string orbitrace(std::string_view name) {
  const std::string command = std::string(TARNIC_ORBITRACE) + " --" + std::string(name);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 65536> buffer{};
  std::size_t read = 0;
  while (pipe && (read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
    out.append(buffer.data(), read);
  }
  return out;
}

TEST(SceneTrace, IsOrbitracesTraceForEachBuiltinScene) {
  for (const std::string_view name : builtin_scene_names()) {
    const std::string trace = trace_scene(*builtin_scene(name));
    EXPECT_TRUE(trace == orbitrace(name)) << name;
  }
}

}  // namespace
}  // namespace tarnic
