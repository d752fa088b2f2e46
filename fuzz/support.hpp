#pragma once

// What every fuzz target shares: a reader that turns the fuzz input into the argument values where
// arithmetic tends to break, and the check that ends a run on a wrong result.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>

namespace tarnic::fuzz {

/// Ends the run so that the fuzzer keeps the input, when `holds` is false.
inline void expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

namespace limits {
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHuge = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::min();
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();
constexpr float kNaN32 = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf32 = std::numeric_limits<float>::infinity();
constexpr float kHuge32 = std::numeric_limits<float>::max();
constexpr float kTiny32 = std::numeric_limits<float>::min();
constexpr float kDenormal32 = std::numeric_limits<float>::denorm_min();
}  // namespace limits

// The special values, ordinary ones first so that an exhausted input reads as 0.
inline constexpr std::int32_t kSpecialCoordinates[] = {
    0, 1, -1, 2, limits::kMin, limits::kMin + 1, limits::kMax, limits::kMax - 1,
    limits::kMin / 2, limits::kMax / 2, 1 << 30, -(1 << 30), 65535, -65536, 1 << 24,
    limits::kMax - 64};
inline constexpr double kSpecialReals[] = {
    0.0, 1.0, -1.0, 0.5, limits::kNaN, -limits::kNaN, limits::kInf, -limits::kInf, -0.0,
    limits::kHuge, -limits::kHuge, limits::kTiny, limits::kDenormal, 2147483648.0, -2147483649.0,
    1e300};
// -2147483904 is the float just below INT32_MIN.
inline constexpr float kSpecialReals32[] = {
    0.0f, 1.0f, -1.0f, 0.5f, limits::kNaN32, -limits::kNaN32, limits::kInf32, -limits::kInf32,
    -0.0f, limits::kHuge32, -limits::kHuge32, limits::kTiny32, limits::kDenormal32, 2147483648.0f,
    -2147483904.0f, 1e30f};

/// Reads the input from front to back. A value starts with one selector byte that picks an entry
/// of a table of limits and special values, a small number, or a raw value from the bytes that
/// follow, so that short inputs already reach the 32-bit limits, NaN and the infinities. An
/// exhausted input reads as zero bytes.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

  [[nodiscard]] bool empty() const { return data_.empty(); }

  std::uint8_t byte() {
    if (data_.empty()) return 0;
    const std::uint8_t value = data_.front();
    data_ = data_.subspan(1);
    return value;
  }

  bool flag() { return (byte() & 1) != 0; }

  /// A value of T from the next sizeof(T) bytes, little end first, zero-filled at the end.
  template <typename T>
  T raw() {
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::uint8_t& b : bytes) b = byte();
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  std::int32_t coordinate() {
    return pick(kSpecialCoordinates, [](int small) { return small; });
  }

  /// A coordinate whose positive values are folded into [0, largest]; negative ones stay as read.
  std::int32_t extent(std::int32_t largest) {
    const std::int32_t value = coordinate();
    return value > largest ? value % (largest + 1) : value;
  }

  double real() {
    return pick(kSpecialReals, [](int small) { return small / 8.0; });
  }

  float real32() {
    return pick(kSpecialReals32, [](int small) { return static_cast<float>(small) / 64.0f; });
  }

  /// A text of up to 239 bytes taken from the input, or a long one of 1 to 16 KiB repeating two
  /// bytes: any bytes, so also control characters and broken UTF-8.
  std::string text() {
    const std::uint8_t selector = byte();
    if (selector < kRawSelector) {
      const std::size_t length = std::min<std::size_t>(selector, data_.size());
      std::string value(reinterpret_cast<const char*>(data_.data()), length);
      data_ = data_.subspan(length);
      return value;
    }
    const char pattern[2] = {static_cast<char>(byte()), static_cast<char>(byte())};
    std::string value(std::size_t{1024} * (selector - kRawSelector + 1), pattern[0]);
    for (std::size_t i = 1; i < value.size(); i += 2) value[i] = pattern[1];
    return value;
  }

  /// A list length: up to 239, or 256 to 4096 in steps of 256.
  std::size_t count() {
    const std::uint8_t selector = byte();
    if (selector < kRawSelector) return selector;
    return std::size_t{256} * (selector - kRawSelector + 1);
  }

 private:
  static constexpr std::uint8_t kRawSelector = 240;

  // Selectors below the table's size pick a special value, those up to kRawSelector a small one
  // (selector - 128, scaled by `small`), the rest a raw value.
  template <typename T, std::size_t N, typename Small>
  T pick(const T (&special)[N], Small small) {
    const std::uint8_t selector = byte();
    if (selector < N) return special[selector];
    if (selector < kRawSelector) return small(selector - 128);
    return raw<T>();
  }

  std::span<const std::uint8_t> data_;
};

}  // namespace tarnic::fuzz
