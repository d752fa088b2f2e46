// input_scripts: prints the line of every seeded input script (see input_script.hpp), which
// tests/reproducible/run.sh compares across builds and input_scripts.expected records.

#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "reproducible/input_script.hpp"
#include "tarnic/internal/console.hpp"

int main() {
  tarnic::detail::use_binary_output();
  for (std::uint64_t seed = 0; seed < tarnic::test::kScriptSeeds; ++seed) {
    std::cout << tarnic::test::script_line(seed) << '\n';
  }
  // The lines are the program's only result: output that cannot be written fails the run.
  if (std::cout.flush()) return EXIT_SUCCESS;
  std::cerr << "cannot print to standard output\n";
  return EXIT_FAILURE;
}
