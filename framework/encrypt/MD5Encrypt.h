#pragma once
/// MD5 digests of texts.

#include <string>
#include <string_view>

namespace Tallwick::Encrypt {

class MD5Encrypt {
 public:
  /// The MD5 digest (RFC 1321) of the UTF-8 bytes of `strToEncrypt` as 32 lower-case
  /// hexadecimal digits, in digest byte order. A checksum, not a protection: MD5 is broken for
  /// anything that must resist forgery.
  static std::string Md5Sum(std::string_view strToEncrypt);
};

}  // namespace Tallwick::Encrypt
