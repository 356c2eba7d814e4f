// Numbers to and from text: the portable forms the browser build uses give
// what GCC's std::to_chars and std::from_chars give on the desktop.
#include "platform/number_text.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace bd {
namespace {

// The shorter of plain and exponent form wins, and plain wins a tie: 1e10 is 5 characters as 1e+10
// against 11 digits, while 0.001 ties with 1e-03 at 5. Negative zero keeps its sign.
TEST(NumberText, ShortestDecimalOfTypicalValues) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.5f, "0.5"},   {0.1f, "0.1"},   {1.0f, "1"},         {100.0f, "100"},       {-2.25f, "-2.25"},
      {0.0f, "0"},     {-0.0f, "-0"},   {1e10f, "1e+10"},    {1.5e-7f, "1.5e-07"},  {123456.7f, "123456.7"},
      {0.001f, "0.001"}, {3.4028235e38f, "3.4028235e+38"}, {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_text::shortestPortable(c.value), c.text) << c.text;
    EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
  }
}

// A valid start is not enough: "1.5.2" and "1 " fail although a number could be read from their
// front.
TEST(NumberText, ParsesTheWholeTextOnly) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},  {"-3", true, -3.0},   {"2e3", true, 2000.0}, {".5", true, 0.5},  {"", false, 0},
      {"+1", false, 0},    {" 1", false, 0},     {"1 ", false, 0},      {"0x10", false, 0}, {"abc", false, 0},
      {"1e999", false, 0}, {"1.5.2", false, 0},  {"-", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects 42, so a parse that reports success without writing its result is caught.
    double portable = 42.0;
    EXPECT_EQ(number_text::parsePortable(c.text, portable), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(portable, c.value) << c.text;
    }
    double either = 42.0;
    EXPECT_EQ(parseDecimal(c.text, either), c.ok) << c.text;
    // Refused text must leave the caller's number as it was, here 42.
    EXPECT_EQ(either, c.ok ? c.value : 42.0) << c.text;
  }
}

#if defined(__cpp_lib_to_chars)
// The fixed seed repeats the same bit patterns on each run, and the failure message prints the
// pattern to reproduce.
TEST(NumberText, PortableShortestMatchesToCharsForManyFloats) {
  std::mt19937 gen(5);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = gen();
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isnan(v)) continue;
    char buf[32];
    // to_chars writes no terminating zero, so the string is cut at res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    ASSERT_EQ(number_text::shortestPortable(v), std::string(buf, res.ptr)) << bits;
  }
}
#endif

}  // namespace
}  // namespace bd
