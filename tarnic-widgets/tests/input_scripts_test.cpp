// Every seeded input script of tests/reproducible/input_script.hpp still gives the line recorded
// in tests/reproducible/input_scripts.expected. The scripts press, drag, turn the wheel and type
// on every widget of the three scenes, through the hit test with and without rounded corners, so
// a change in how a widget answers input, where the hit test sends it, or what a widget paints
// after it shows as the first seed whose line differs. After an intended change, renew the file
// with the input_scripts program (configure with -DTARNIC_BUILD_REPRODUCIBLE=ON):
//   build/input_scripts > tests/reproducible/input_scripts.expected

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reproducible/input_script.hpp"

namespace tarnic {
namespace {

constexpr const char* kRecorded = TARNIC_SOURCE_DIR "/tests/reproducible/input_scripts.expected";

std::vector<std::string> recorded_lines() {
  std::vector<std::string> lines;
  std::ifstream file(kRecorded);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(InputScripts, EverySeedGivesItsRecordedLine) {
  const std::vector<std::string> recorded = recorded_lines();
  ASSERT_EQ(recorded.size(), test::kScriptSeeds) << "lines in " << kRecorded;
  std::uint64_t differing = 0;
  for (std::uint64_t seed = 0; seed < test::kScriptSeeds; ++seed) {
    const std::string line = test::script_line(seed);
    if (line == recorded[seed] || differing++ != 0) continue;
    ADD_FAILURE() << "the first seed whose line differs from " << kRecorded << "\n  recorded: "
                  << recorded[seed] << "\n  now:      " << line;
  }
  EXPECT_EQ(differing, 0u) << "seeds whose line differs";
}

}  // namespace
}  // namespace tarnic
