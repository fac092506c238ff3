// UTF-8 and UTF-16 through the Windows API, and file times.
#include "platform/WideText.h"
#include "platform/win32/FileTime.h"

#include <windows.h>

namespace qb {
namespace {

// Between 1601 and 1970 lie 369 years with 89 leap days, which is 134774 days × 86400 seconds.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr std::uint64_t kFileTimeStepsPerSecond = 10000000ULL;

} // namespace

std::wstring WidenUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    // No error flag is passed, so invalid UTF-8 does not fail the call; a size of 0 gives an empty
    // string.
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string NarrowToUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    // As in WidenUtf8, no error flag is passed, and a size of 0 gives an empty result.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                            nullptr, nullptr);
    return narrow;
}

std::int64_t FileTimeToUnixSeconds(std::uint64_t fileTime)
{
    // The division drops sub-second steps: 116444736000000000 gives 0, and 116444736009999999
    // gives 0 as well.
    return static_cast<std::int64_t>(fileTime / kFileTimeStepsPerSecond) - kSecondsFrom1601To1970;
}

std::uint64_t UnixSecondsToFileTime(std::int64_t seconds, std::uint32_t nanoseconds)
{
    // For example, 1 second and 500 nanoseconds give (1 + 11644473600) × 10000000 + 5 =
    // 116444736010000005; nanoseconds below 100 are lost.
    return static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kFileTimeStepsPerSecond +
           nanoseconds / 100;
}

} // namespace qb
