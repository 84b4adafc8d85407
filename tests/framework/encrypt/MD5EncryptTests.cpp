/*
 * Compares MD5 digests of known texts with their expected hexadecimal form, one test run for each
 * pair in the list at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/encrypt/MD5Encrypt.h"

namespace {

struct DigestCase {
  // A std::string, so that a case can be built by length, as std::string(55, 'x') is.
  std::string text;
  const char* digest;
};

class Md5SumCases : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Md5SumCases, GivesTheDigestInLowerCaseHex) {
  EXPECT_EQ(Tallwick::Encrypt::MD5Encrypt::Md5Sum(GetParam().text), GetParam().digest);
}

// Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 fills one block exactly, 56
// bytes spill into a second block, and 64 bytes need a further block that holds nothing but
// padding.
INSTANTIATE_TEST_SUITE_P(
    Texts, Md5SumCases,
    ::testing::Values(
        // The test suite of RFC 1321.
        DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"}, DigestCase{"a", "0cc175b9c0f1b6a831c399e269772661"},
        DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        DigestCase{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        DigestCase{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                   "57edf4a22be3c955ac49da2e2107b67a"},
        // Padding at the block edges: the length still fits the block at 55 bytes, not at 56.
        DigestCase{std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        DigestCase{std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        DigestCase{std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
        // UTF-8 bytes, not characters.
        DigestCase{"\xeb\xb2\xbd\xed\x83\x80\xea\xb8\xb0 \xea\xb1\xb0\xec\x9d\xb8", "5be859b187dd7e697dd7df59a40daa1a"}));

}  // namespace
