// Encoding conversions through glibc's iconv.
#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>

namespace qb {
namespace {

constexpr const char kReplacementUtf8[] = "\xEF\xBF\xBD";

// Converts with iconv; an undecodable input byte is replaced by `replacement` (already
// in the target encoding) and skipped. Gives false when any byte had to be replaced.
bool Convert(const char* from, const char* to, std::string_view in, std::string& out,
             std::string_view replacement)
{
    out.clear();
    iconv_t cd = iconv_open(to, from);
    // iconv_open's documented failure value is (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
        return false;
    bool clean = true;
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a truncated sequence at the end): replace one byte and go on.
        clean = false;
        out.append(replacement);
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, sizeof buffer - dstLeft);
    iconv_close(cd);
    return clean;
}

} // namespace

bool Gb18030ToUtf8(std::string_view in, std::string& out)
{
    return Convert("GB18030", "UTF-8", in, out, kReplacementUtf8);
}

bool Utf8ToGb18030(std::string_view in, std::string& out)
{
    // U+FFFD in GB18030.
    return Convert("UTF-8", "GB18030", in, out, "\x84\x31\xA4\x37");
}

bool Utf16LeToUtf8(std::string_view in, std::string& out)
{
    std::string_view whole = in.substr(0, in.size() & ~static_cast<size_t>(1));
    bool clean = Convert("UTF-16LE", "UTF-8", whole, out, kReplacementUtf8);
    return clean && whole.size() == in.size();
}

bool Utf8ToUtf16Le(std::string_view in, std::string& out)
{
    return Convert("UTF-8", "UTF-16LE", in, out, "\xFD\xFF");
}

} // namespace qb
