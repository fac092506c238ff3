// Text encodings at the file boundaries: UTF-8 inside, GB18030 and UTF-16LE on disk.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// GB18030 (a superset of GB2312 and GBK) to UTF-8. Gives false when the input holds
// a byte sequence that is not GB18030; `out` then holds what could be decoded, with
// each undecodable byte replaced by U+FFFD.
bool Gb18030ToUtf8(std::string_view in, std::string& out);

// UTF-8 to GB18030. Gives false when the input is not valid UTF-8.
bool Utf8ToGb18030(std::string_view in, std::string& out);

// GB18030 to UTF-8 that keeps every byte sequence: a byte that does not decode, and a
// character that would not encode back to the same bytes (a real U+EF80..U+EFFF among them),
// is carried as byte escapes (platform/ByteEscape.h). Never fails; Utf8ToGb18030Escaped of
// the result gives back exactly `in`.
std::string Gb18030ToUtf8Escaped(std::string_view in);

// UTF-8 that may hold byte escapes to GB18030: each escape becomes its own byte, the rest is
// encoded. Gives false when the input is not valid UTF-8.
bool Utf8ToGb18030Escaped(std::string_view in, std::string& out);

// UTF-16 little-endian (no byte-order mark) to UTF-8. Gives false on malformed input;
// an unpaired surrogate becomes U+FFFD.
bool Utf16LeToUtf8(std::string_view in, std::string& out);

// UTF-8 to UTF-16 little-endian, without a byte-order mark. Gives false on invalid UTF-8.
bool Utf8ToUtf16Le(std::string_view in, std::string& out);

} // namespace qb
