#pragma once
/// UTF-8 sequence lengths, shared by text entry and text drawing.

#include <cstddef>
#include <string_view>

namespace eng {

/// The length (1 to 4) of the UTF-8 sequence that the byte `lead` starts; 0 when it cannot
/// start one (a continuation byte or an invalid byte).
inline std::size_t Utf8LeadLength(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
}

/// The length of the well-formed UTF-8 sequence starting at `s[i]`: a valid lead byte followed
/// by its continuation bytes, all inside `s`; 0 when the bytes there are not one.
inline std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const std::size_t n = Utf8LeadLength(static_cast<unsigned char>(s[i]));
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace eng
