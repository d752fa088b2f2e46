/*
 * Puts error lines on standard error, apart from the pictures and results a command prints.
 */
#include "console.hpp"

#include <iostream>
#include <string>

namespace tarnic::tool {

int usage_error(std::string_view command, std::string_view text) {
  std::cerr << "tarnic " << command << ": " << text << "\n(run 'tarnic help " << command
            << "' for its usage)\n";
  return kInputError;
}

int input_error(std::string_view command, std::string_view text) {
  std::cerr << "tarnic " << command << ": " << text << '\n';
  return kInputError;
}

int finish_printing(int status) {
  // An earlier failed write leaves the stream in error, so this also catches output lost before
  // the flush.
  if (std::cout.flush()) return status;
  std::cerr << "tarnic: cannot print to standard output\n";
  return kInputError;
}

}  // namespace tarnic::tool
