// The user's locale as a Windows locale identifier (0x0804 for Simplified Chinese, ...).
#pragma once

#include <cstdint>
#include <string_view>

namespace qb {

// Environment variable that overrides the locale: a hexadecimal identifier ("804")
// or a locale name ("zh_CN.UTF-8").
inline constexpr const char* kLocaleOverrideVariable = "QUILLBUNDLE_LOCALE";

// The identifier for a POSIX locale name such as "zh_TW.UTF-8"; 0x0409 for C, POSIX,
// empty and unknown names.
std::uint32_t LocaleIdFromName(std::string_view name);

// The identifier of the running process: QUILLBUNDLE_LOCALE, else LC_ALL, LC_MESSAGES, LANG.
std::uint32_t GetSystemLocaleId();

} // namespace qb
