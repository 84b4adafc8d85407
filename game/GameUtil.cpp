/*
 * Formats a number as fixed-point text, then copies its whole digits with a comma before each
 * remaining group of three.
 */
#include "game/GameUtil.h"

#include <cmath>

#include <fmt/format.h>

namespace game_util {

std::string FormatGrouped(double value, int decimals) {
  std::string digits = fmt::format("{:.{}f}", std::fabs(value), decimals);
  const std::size_t dot = digits.find('.');
  const std::size_t wholeDigits = dot == std::string::npos ? digits.size() : dot;
  // At 4 decimals, -0.00004 scales to 0.4, below one half, so it prints without a sign.
  const bool negative = std::signbit(value) && std::fabs(value) * std::pow(10.0, decimals) >= 0.5;
  std::string grouped = negative ? "-" : "";
  for (std::size_t i = 0; i < wholeDigits; ++i) {
    if (i > 0 && (wholeDigits - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  grouped.append(digits, wholeDigits, std::string::npos);
  return grouped;
}

}  // namespace game_util
