// Number literals that a JSON reader must land on the document parser's
// value to the bit: every form the grammar allows, the cases simdjson reads
// by other paths (more than 19 digits, past 2^53, long fractions), and
// numbers as the program writes them.
#pragma once

#include "base/number.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace kelmor::testsupport {

inline std::vector<std::string> numberLiterals() {
  std::vector<std::string> literals = {
      "0", "-0", "0.0", "-0.0", "0.1", "-0.35", "1500", "0.30000000000000004", "9007199254740992",
      "9007199254740993", "9007199254740992.5", "1234567890123456789", "12345678901234567890",
      "0.1234567890123456789", "1.2345678901234567", "0.000000000000000000001", "0.0000000000000000000000001",
      "12345678.87654321", "99999999.99999999", "1e5", "1.5E-3", "2.5e+10", "123456789012345678901234567890",
      "0.12345678", "0.1234567", "0.123456789",
      // 20 digits, past what 64 bits hold.
      "9.9999999999999999999", "1.8446744073709551616", "-18446744.073709551617",
      // More than 19 significant digits after "0.", which simdjson 3.0 reads
      // from their wrapped sum.
      "0.45312518446744073709551615", "-0.45312518446744073709551615", "0.12345678901234567890123",
      "0.000123456789012345678901234", "0.45312518446744073709551615e30", "0.00000000000000000000000123"};
  std::mt19937_64 random(29);
  for (int i = 0; i < 4000; ++i) {
    double x = 0;
    switch (i % 4) {
      case 0: x = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)); break;
      case 1: x = static_cast<double>(random() % 100000) / 32.0; break;
      case 2: x = std::uniform_real_distribution<double>(-1000, 1000)(random); break;
      default: x = static_cast<double>(static_cast<float>(std::uniform_real_distribution<double>(0, 8000)(random)));
    }
    literals.push_back(jsonNumber(x));
  }
  return literals;
}

}  // namespace kelmor::testsupport
