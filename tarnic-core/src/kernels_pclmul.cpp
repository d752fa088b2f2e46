// The carry-less multiplication CRC-32: four 16-byte lanes fold over 64 bytes per step.

#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

namespace tarnic::detail {

#if TARNIC_X86_64_KERNELS
namespace {

// Four lanes advance together, so each one jumps 4 * 128 = 512 bits per step: exponent 576 for its
// low half, 512 for its high half.
constexpr std::uint64_t kFold4Low = fold_constant(4 * kLaneBits + 64);
constexpr std::uint64_t kFold4High = fold_constant(4 * kLaneBits);

// Selector 0x00 multiplies the two low halves and 0x11 the two high ones, so `constants` must hold
// the Low multiplier in its low half. The result is congruent to `lane` followed by `next` modulo
// the CRC polynomial, not equal to those bytes.
TARNIC_PCLMUL __m128i fold(__m128i lane, __m128i constants, __m128i next) noexcept {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__m128i load_lane(const std::uint8_t* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TARNIC_PCLMUL __m128i fold_by_one_lane() noexcept {
  return _mm_set_epi64x(static_cast<long long>(kFold1High), static_cast<long long>(kFold1Low));
}

}  // namespace

// The CRC register of the lane's 16 bytes from zero is the register so far.
TARNIC_PCLMUL std::uint32_t crc_finish_lane(__m128i lane, const std::uint8_t* p,
                                            std::size_t n) noexcept {
  const __m128i by1 = fold_by_one_lane();
  for (; n >= 16; n -= 16, p += 16) lane = fold(lane, by1, load_lane(p));
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), lane);
  // The inner call starts from 0 because the incoming register is already folded into the lane;
  // the outer one takes the 0 to 15 bytes left.
  return crc_register_portable(crc_register_portable(0, last, sizeof last), p, n);
}

// Four lanes fold independently over 64 bytes per step, then into one.
TARNIC_PCLMUL std::uint32_t crc_register_clmul(std::uint32_t crc, const std::uint8_t* p,
                                               std::size_t n) noexcept {
  if (n < 64) return crc_register_portable(crc, p, n);
  // XORing the register into the first four message bytes equals starting from it, so only the
  // earliest lane takes it.
  __m128i x0 = _mm_xor_si128(load_lane(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = load_lane(p + 16);
  __m128i x2 = load_lane(p + 32);
  __m128i x3 = load_lane(p + 48);
  p += 64;
  n -= 64;
  const __m128i by4 =
      _mm_set_epi64x(static_cast<long long>(kFold4High), static_cast<long long>(kFold4Low));
  // For 150 bytes, 86 remain here: one step leaves 22, which crc_finish_lane takes as one lane and
  // 6 bytes.
  for (; n >= 64; n -= 64, p += 64) {
    x0 = fold(x0, by4, load_lane(p));
    x1 = fold(x1, by4, load_lane(p + 16));
    x2 = fold(x2, by4, load_lane(p + 32));
    x3 = fold(x3, by4, load_lane(p + 48));
  }
  const __m128i by1 = fold_by_one_lane();
  // The earliest lane goes first: x0 moves 16 bytes onto x1, that result onto x2, then onto x3.
  return crc_finish_lane(fold(fold(fold(x0, by1, x1), by1, x2), by1, x3), p, n);
}
#endif

}  // namespace tarnic::detail
