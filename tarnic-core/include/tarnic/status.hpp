#pragma once

#include <string>
#include <utility>

namespace tarnic {

/// The outcome of an operation that can fail on ordinary input: success, or an error text.
class [[nodiscard]] Status {
 public:
  /// A successful outcome.
  Status() = default;

  /// A failed outcome carrying `message`.
  static Status failure(std::string message) { return Status(std::move(message), false); }

  [[nodiscard]] bool ok() const noexcept { return ok_; }
  /// The error text; empty on success.
  [[nodiscard]] const std::string& error() const noexcept { return message_; }

 private:
  Status(std::string message, bool ok) : message_(std::move(message)), ok_(ok) {}

  std::string message_;
  bool ok_ = true;
};

}  // namespace tarnic
