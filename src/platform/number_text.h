#pragma once
// Floating-point numbers to and from text the same way on every toolchain the
// game builds with. GCC's library has std::to_chars and std::from_chars for
// floating point; the browser build's libc++ does not yet, so it uses the
// portable forms below, which give the same text and the same numbers.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace bd {

namespace number_text {

// The shortest decimal that reads back as `v`, fixed or scientific, whichever
// is shorter (fixed on a tie): what std::to_chars(first, last, v) writes.
inline std::string shortestPortable(float v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0.0f) return sign + "0";
  char buf[48];
  int precision = 1;
  for (; precision < 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(std::fabs(v)));
  // buf is "d.ddde±XX": gather the digits and the exponent of the first one.
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number in fixed form is written with all its exact digits.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(v)));
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  const std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + exp;
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

// Reads the whole of `text` as a decimal number as std::from_chars does: no
// leading blanks or '+', no hexadecimal; "inf" and "nan" are numbers. False
// for anything else and for a value out of range.
inline bool parsePortable(std::string_view text, double& out) {
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
      text.front() == '\r' || text.front() == '\f' || text.front() == '\v') {
    return false;
  }
  if (text.find_first_of("xXpP") != std::string_view::npos) return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  out = value;
  return true;
}

}  // namespace number_text

inline std::string shortestDecimal(float v) {
#if defined(__cpp_lib_to_chars)
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
#else
  return number_text::shortestPortable(v);
#endif
}

// The whole text as a number (see parsePortable); `out` is kept on failure.
inline bool parseDecimal(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
#else
  return number_text::parsePortable(text, out);
#endif
}

}  // namespace bd
