// Prints, for each of the library's elementary functions, a digest of its results' bits over a
// million seeded arguments: every build must print tests/reproducible/elementary_digests.expected.

#include <iostream>

#include "support/elementary_inputs.hpp"
#include "tarnic/internal/console.hpp"

int main() {
  tarnic::detail::use_binary_output();
  for (const tarnic::test::NamedFunction& function : tarnic::test::kElementaryFunctions) {
    std::cout << tarnic::test::digest_line(function, tarnic::test::kDigestArguments) << '\n';
  }
  return 0;
}
