// The library's elementary functions give the recorded bits on this build: a digest per function
// over a million seeded arguments, the table every build and platform must match.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/elementary_inputs.hpp"

namespace tarnic::test {
namespace {

TEST(ElementaryDigestsTest, MatchTheRecordedTable) {
  std::ifstream recorded(TARNIC_SOURCE_DIR "/tests/reproducible/elementary_digests.expected");
  ASSERT_TRUE(recorded) << "tests/reproducible/elementary_digests.expected is missing";
  for (const NamedFunction& function : kElementaryFunctions) {
    std::string expected;
    std::getline(recorded, expected);
    EXPECT_EQ(digest_line(function, kDigestArguments), expected);
  }
}

}  // namespace
}  // namespace tarnic::test
