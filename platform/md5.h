// MD5 digests (RFC 1321), used to name entries of the thumbnail cache. Not
// for anything that needs collision resistance.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The digest of `bytes` as 32 lower-case hexadecimal characters.
std::string md5_hex(std::string_view bytes);

}  // namespace platform
