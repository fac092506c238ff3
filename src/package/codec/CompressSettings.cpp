// Reads the compression settings from the program's settings store.
#include "package/codec/CompressSettings.h"

#include "platform/SettingsStore.h"

#include <charconv>
#include <string>

namespace qb {
namespace {

// True when the whole text is a decimal number that fits `value`.
template <typename T> bool ParseDecimal(const std::string& text, T& value)
{
    // A leading digit is required because from_chars accepts a minus sign for a signed T. Trailing
    // text fails through the ptr check: "12x" stops at x.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A value too large for T gives result_out_of_range, so "4294967296" fails for the password.
    return ec == std::errc() && ptr == end;
}

} // namespace

std::uint32_t GetCompressPassword()
{
    std::uint32_t password = 0;
    if (!ParseDecimal(ReadProgramSetting(kCompressPasswordSetting), password))
        return kDefaultCompressPassword;
    return password;
}

int GetCompressLevel()
{
    int level = 0;
    // Numbers that parse but fall outside the range also fall back: "13" gives 6, not 12.
    if (!ParseDecimal(ReadProgramSetting(kCompressLevelSetting), level) || level < kMinCompressLevel ||
        level > kMaxCompressLevel)
        return kDefaultCompressLevel;
    return level;
}

CompressMethod GetCompressMethod()
{
    CompressMethod method = kDefaultCompressMethod;
    // A missing or unknown name leaves method at the default, since ParseCompressMethod assigns
    // only on a match.
    ParseCompressMethod(ReadProgramSetting(kCompressMethodSetting), method);
    return method;
}

bool ParseCompressMethod(const std::string& text, CompressMethod& method)
{
    // Names match exactly, case included, so "Solid" is rejected.
    if (text == kMethodDeflateName)
        method = CompressMethod::Deflate;
    else if (text == kMethodSolidName)
        method = CompressMethod::Solid;
    else
        return false;
    return true;
}

int MinCompressLevel(CompressMethod method)
{
    return method == CompressMethod::Solid ? kMinSolidCompressLevel : kMinCompressLevel;
}

int MaxCompressLevel(CompressMethod method)
{
    return method == CompressMethod::Solid ? kMaxSolidCompressLevel : kMaxCompressLevel;
}

int DefaultCompressLevel(CompressMethod method)
{
    return method == CompressMethod::Solid ? kDefaultSolidCompressLevel : kDefaultCompressLevel;
}

int GetCompressLevel(CompressMethod method)
{
    int level = 0;
    // This works like the other overload but with the method's bounds: for Solid, a stored 12
    // exceeds 9 and yields 2.
    if (!ParseDecimal(ReadProgramSetting(kCompressLevelSetting), level) || level < MinCompressLevel(method) ||
        level > MaxCompressLevel(method))
        return DefaultCompressLevel(method);
    return level;
}

} // namespace qb
