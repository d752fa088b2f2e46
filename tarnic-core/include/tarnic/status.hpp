#pragma once

/// \file
/// `Status`, the outcome of every operation that can fail on ordinary input.

#include <string>
#include <utility>

/// The tarnic libraries: drawing, PNG screenshots, design tokens and the widget framework in the
/// core library, the audio and video widgets and their scenes in the widget library.
namespace tarnic {

/// The outcome of an operation that can fail on ordinary input: success, or an error text.
class [[nodiscard]] Status {
 public:
  /// A successful outcome.
  Status() = default;

  /// A failed outcome carrying `message`.
  static Status failure(std::string message) { return Status(std::move(message), false); }

  /// Whether the operation succeeded.
  [[nodiscard]] bool ok() const noexcept { return ok_; }
  /// The error text; empty on success.
  [[nodiscard]] const std::string& error() const noexcept { return message_; }

 private:
  Status(std::string message, bool ok) : message_(std::move(message)), ok_(ok) {}

  std::string message_;
  bool ok_ = true;
};

}  // namespace tarnic
