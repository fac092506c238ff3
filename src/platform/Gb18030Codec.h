// GB18030 in portable code, from tables made with glibc's iconv (Gb18030Table.inc): for systems
// whose own converter lacks it (code page 54936 does not convert under wine 8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// GB18030 to UTF-8. Gives false when the input holds a sequence that is not GB18030; each byte
// that cannot be decoded becomes U+FFFD and decoding goes on at the next byte.
bool DecodeGb18030(std::string_view in, std::string& out);

// UTF-8 to GB18030. Gives false when the input is not valid UTF-8; each invalid byte becomes
// the GB18030 form of U+FFFD.
bool EncodeGb18030(std::string_view in, std::string& out);

// Appends the UTF-8 form of the code point `c` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, std::uint32_t c);

} // namespace qb
