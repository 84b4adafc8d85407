#pragma once
/// Raw deflate straight through zlib, independent of the client's own codec, so that tests
/// check packets against the format itself rather than against the code that wrote them.

#include <cstdint>
#include <vector>

namespace wftest {

/// Raw deflate (windowBits -15) of `data` at the given zlib level.
std::vector<std::uint8_t> ReferenceDeflate(const std::vector<std::uint8_t>& data, int level = 6);
/// Raw inflate of a whole stream; empty when it does not inflate.
std::vector<std::uint8_t> ReferenceInflate(const std::vector<std::uint8_t>& data);

}  // namespace wftest
