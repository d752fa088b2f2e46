/*
 * Holds the conversions between floating-point numbers and decimal text to known results: fixed
 * decimals, the shortest text without an exponent, the shorter of the fixed and exponent forms,
 * and reading back. Tables of chosen values come first, picked for ties, signed zeros, range
 * limits and numbers that binary cannot store exactly. Where the library has floating-point
 * to_chars, the printf and strtod paths are then compared with it on powers of two and on a seeded
 * random sample.
 */
#include "tarnic/internal/decimal_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

// Every case runs through the texts this build uses and through the snprintf path that a build
// without floating-point to_chars uses, so that path is held to the known texts everywhere.

namespace tarnic::detail {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(FixedTextTest, RoundsTheExactBinaryValueTiesToEven) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  };
  // Only a value stored exactly halfway is a tie: 0.125 goes to the even 0.12 and 0.375 to the
  // even 0.38. Other values round by what is really stored, whatever their source literal
  // suggests. The sign survives rounding to zero, so -0.04 gives "-0.0".
  const Case cases[] = {
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {2.675, 2, "2.67"},  // stored just below 2.675
      {1.005, 2, "1.00"},  // stored just below 1.005
      {0.45, 1, "0.5"},    // stored just above 0.45
      {1.0, 1, "1.0"},
      {-12.345, 1, "-12.3"},
      {-0.04, 1, "-0.0"},
      {-0.0, 0, "-0"},
      {0.0, 2, "0.00"},
      {99.995, 2, "100.00"},  // stored just above 99.995
      {1e21, 0, "1000000000000000000000"},
      {1e23, 1, "99999999999999991611392.0"},
      {5e-324, 3, "0.000"},
      {std::numeric_limits<double>::max(), 0,
       "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
       "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
       "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
       "168738177180919299881250404026184124858368"},
      {nan, 1, "NaN"},
      {inf, 1, "inf"},
      {-inf, 0, "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixed_text(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(fixed_text_by_printf(c.v, c.decimals), c.text) << c.v;
  }
}

TEST(ShortestFixedTextTest, IsTheShortestTextThatReadsBackWithoutAnExponent) {
  struct Case {
    double v;
    std::string text;
  };
  // 2^-24 is exactly 5.9604644775390625e-08. Cut to 16 digits it is a tie that goes to the even
  // ...062, which reads back as a different double, while ...063 reads back correctly. The
  // smallest double, about 4.94e-324, needs a single digit, 5, in decimal place 324, hence the 323
  // zeros before it.
  const Case cases[] = {
      {0.1, "0.1"},
      {0.5, "0.5"},
      {-1.25, "-1.25"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123.456, "123.456"},
      {1e-7, "0.0000001"},
      {0.0, "0"},
      {-0.0, "-0"},
      {100.0, "100"},
      {9007199254740993.0, "9007199254740992"},  // 2^53 + 1 is not a double
      {1e21, "1000000000000000000000"},
      {1e22, "10000000000000000000000"},
      // An integer keeps its exact digits: they are as short as 1 and 23 zeros, and closer.
      {1e23, "99999999999999991611392"},
      {std::ldexp(1.0, 89), "618970019642690137449562112"},
      // Powers of two whose nearest 16-digit decimal misses them, but the next one up reads back.
      {std::ldexp(1.0, -24), "0.00000005960464477539063"},
      {std::ldexp(1.0, -44), "0.00000000000005684341886080802"},
      {std::ldexp(1.0, -1074), "0." + std::string(323, '0') + "5"},
      {nan, "NaN"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest_fixed_text(c.v), c.text) << c.v;
    EXPECT_EQ(shortest_fixed_text_by_printf(c.v), c.text) << c.v;
  }
}

TEST(ShortestTextTest, TakesTheExponentFormOnlyWhereItIsShorter) {
  struct Case {
    double v;
    const char* text;
  };
  // Exponents have a sign and at least two digits, which decides the comparison: "0.0001" takes
  // six characters against five for "1e-04", so the exponent form wins. The fixed form of
  // 12345678901234567890 takes 20 characters against 22 and stays.
  const Case cases[] = {
      {0.1, "0.1"},
      {-1.25, "-1.25"},
      {0.0, "0"},
      {-0.0, "-0"},
      {1e-7, "1e-07"},
      {1.5e-5, "1.5e-05"},
      {0.001, "0.001"},  // as long as 1e-03: fixed wins the tie
      {0.0001, "1e-04"},
      {123456.0, "123456"},
      {1e15, "1e+15"},
      {1e22, "1e+22"},
      {1e23, "1e+23"},
      {12345678901234567890.0, "12345678901234567168"},  // shorter than 1.2345678901234567e+19
      {std::ldexp(1.0, -24), "5.960464477539063e-08"},
      {std::ldexp(1.0, -1074), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {nan, "NaN"},
      {-inf, "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest_text(c.v), c.text) << c.v;
    EXPECT_EQ(shortest_text_by_printf(c.v), c.text) << c.v;
  }
}

TEST(ShortestTextTest, OfAFloatHasTheDigitsThatReadBackAsThatFloat) {
  struct Case {
    float v;
    const char* text;
  };
  // The digits must come from the float itself. Widened to double first, one third would need
  // 0.3333333432674408 to read back, where 0.33333334 is enough for a float.
  const Case cases[] = {
      {0.1F, "0.1"},
      {16.0F, "16"},
      {1.0F / 3.0F, "0.33333334"},
      {16777217.0F, "16777216"},  // 2^24 + 1 is not a float
      {1e10F, "1e+10"},
      {std::ldexp(1.0F, -149), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest_text(c.v), c.text) << c.v;
    EXPECT_EQ(shortest_text_by_printf(c.v), c.text) << c.v;
  }
}

TEST(ReadRealTest, ReadsWholeDecimalsAndTellsRangeFromFormErrors) {
  struct Case {
    const char* text;
    ReadStatus status;
    double value;  // when Ok
  };
  // Plain strtod accepts a leading plus, leading blanks and hexadecimal, so the path built on it
  // has to refuse those forms itself. 2e-324 is less than half the smallest subnormal and rounds
  // to zero, which counts as out of range, whereas "0e999" is a true zero and reads as one.
  const Case cases[] = {
      {"0.1", ReadStatus::Ok, 0.1},
      {"-1.5e-3", ReadStatus::Ok, -1.5e-3},
      {"1E2", ReadStatus::Ok, 100.0},
      {"-0.0", ReadStatus::Ok, -0.0},
      {"0e999", ReadStatus::Ok, 0.0},
      {"4.9e-324", ReadStatus::Ok, std::ldexp(1.0, -1074)},  // subnormal, not out of range
      {"1.7976931348623157e308", ReadStatus::Ok, std::numeric_limits<double>::max()},
      {"1e309", ReadStatus::OutOfRange, 0},
      {"-1e400", ReadStatus::OutOfRange, 0},
      {"1e-400", ReadStatus::OutOfRange, 0},
      {"2e-324", ReadStatus::OutOfRange, 0},  // rounds to zero
      {"", ReadStatus::Invalid, 0},
      {"+1", ReadStatus::Invalid, 0},
      {" 1", ReadStatus::Invalid, 0},
      {"1.5x", ReadStatus::Invalid, 0},
      {"0x10", ReadStatus::Invalid, 0},
      {"-inf", ReadStatus::Ok, -inf},  // named, not overflowed
  };
  for (const Case& c : cases) {
    for (const bool by_strtod : {false, true}) {
      // The 7 marks an output that was not written: a failed read must leave it as it was.
      double out = 7;
      const ReadStatus status =
          by_strtod ? read_real_by_strtod(c.text, out) : read_real(c.text, out);
      EXPECT_EQ(status, c.status) << c.text << (by_strtod ? " by strtod" : "");
      const double expected = c.status == ReadStatus::Ok ? c.value : 7;
      EXPECT_EQ(out, expected) << c.text;
      // -0.0 compares equal to 0.0, so a lost sign would go unnoticed without this check.
      EXPECT_EQ(std::signbit(out), std::signbit(expected)) << c.text;
    }
  }
  float f = 7;
  // 1e39 fits a double but lies beyond the largest float, about 3.4e38, so the limit has to be
  // that of the target type. Next, 1e-45 reads as the smallest float subnormal, which is a valid
  // result and not an underflow.
  EXPECT_EQ(read_real_by_strtod("1e39", f), ReadStatus::OutOfRange);
  EXPECT_EQ(read_real_by_strtod("1e-45", f), ReadStatus::Ok);
  EXPECT_EQ(f, std::ldexp(1.0F, -149));
  EXPECT_EQ(read_real("0.1", f), ReadStatus::Ok);
  EXPECT_EQ(f, 0.1F);
}

#if defined(__cpp_lib_to_chars)

template <typename Real>
std::string to_chars_shortest(Real v) {
  // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
  // The shortest form needs only a small part of the buffer.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string to_chars_fixed(double v) {
  // Without an exponent the text can grow to 309 digits for the largest doubles and to more than
  // 320 characters for the smallest, which 400 still holds.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string to_chars_fixed(double v, int decimals) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// Where to_chars exists it is the reference: every power of two, whose lopsided gaps trip a
// search that only tries the nearest decimal, and a seeded sample of all finite doubles.
TEST(SnprintfTextsTest, MatchToCharsOnEveryPowerOfTwoAndASampleOfDoubles) {
#if defined(_WIN32)
  GTEST_SKIP() << "the Windows C runtime's printf gives the tiniest doubles a digit too few";
#endif
  // These exponents run from the smallest subnormal to the largest finite power of two in a
  // double; the float loop below does the same with -149 to 127.
  for (int e = -1074; e <= 1023; ++e) {
    const double v = std::ldexp(1.0, e);
    ASSERT_EQ(shortest_fixed_text_by_printf(v), to_chars_fixed(v)) << "2^" << e;
    ASSERT_EQ(shortest_text_by_printf(v), to_chars_shortest(v)) << "2^" << e;
  }
  for (int e = -149; e <= 127; ++e) {
    const float v = std::ldexp(1.0F, e);
    ASSERT_EQ(shortest_text_by_printf(v), to_chars_shortest(v)) << "2^" << e;
  }
  // The fixed seed makes the sample the same on each run, and the messages print the raw bits,
  // from which a failing value can be rebuilt exactly.
  std::mt19937_64 random(22);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double v = 0;
    // Random bits reach all exponents, tiny and huge alike, which a uniform distribution over
    // values would hardly do. They also produce infinities and NaNs, which the next line drops
    // along with the float check of that round.
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(shortest_fixed_text_by_printf(v), to_chars_fixed(v)) << bits;
    ASSERT_EQ(shortest_text_by_printf(v), to_chars_shortest(v)) << bits;
    // The number of decimals cycles through 0 to 3 along the sample.
    ASSERT_EQ(fixed_text_by_printf(v, i % 4), to_chars_fixed(v, i % 4)) << bits;
    double read = 0;
    // The reference text must read back as the same double, which tests the strtod path apart from
    // the printf one.
    ASSERT_EQ(read_real_by_strtod(to_chars_shortest(v), read), ReadStatus::Ok) << bits;
    ASSERT_EQ(read, v) << bits;
    float f = 0;
    // The low half of the same draw serves as a float pattern, with its own check for finiteness,
    // since a finite double says nothing about these bits.
    const auto low_bits = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &low_bits, sizeof f);
    if (std::isfinite(f)) {
      ASSERT_EQ(shortest_text_by_printf(f), to_chars_shortest(f)) << low_bits;
    }
  }
}

#endif

}  // namespace
}  // namespace tarnic::detail
