// A gzip file of one member (RFC 1952), as the build packs the stub's built-in texts.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// The bytes of the single member `packed` holds, checked against its stored length and CRC-32.
// False when `packed` is not one whole, intact deflate member (or it would unpack to more than
// 16 MiB).
bool UnpackGzipMember(std::string_view packed, std::string& bytes);

} // namespace qb
