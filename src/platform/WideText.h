// UTF-8 and the UTF-16 text of the Windows API. Windows only: implemented in win32/WideText.cpp
// for the installer runtime.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// UTF-8 to UTF-16 for the W functions; invalid UTF-8 bytes become U+FFFD.
std::wstring WidenUtf8(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string NarrowToUtf8(std::wstring_view text);

} // namespace qb
