// Encoding conversions through glibc's iconv.
#include "platform/CodePage.h"

#include "platform/ByteEscape.h"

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
    if (cd == reinterpret_cast<iconv_t>(-1))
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

// One iconv conversion descriptor, reset before each use.
class Converter
{
public:
    Converter(const char* from, const char* to) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input, appending to `out`; false, with `out` partly appended, when
    // any of it does not convert.
    bool Append(std::string_view in, std::string& out)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        return true;
    }

private:
    iconv_t m_cd;
};

// The careful reading: character by character, each kept only when it decodes alone, is no
// escape code point and encodes back to the very same bytes; anything else becomes escapes.
std::string DecodeEachCharacter(std::string_view in)
{
    Converter decoder("GB18030", "UTF-8");
    Converter encoder("UTF-8", "GB18030");
    std::string out;
    size_t at = 0;
    while (at < in.size()) {
        auto byte = static_cast<unsigned char>(in[at]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        bool taken = false;
        for (size_t length : {size_t{2}, size_t{4}}) {
            if (at + length > in.size())
                break;
            std::string_view bytes = in.substr(at, length);
            std::string character;
            std::string back;
            if (!decoder.IsOpen() || !decoder.Append(bytes, character) || character.empty() ||
                HasByteEscape(character) || !encoder.IsOpen() || !encoder.Append(character, back) ||
                back != bytes)
                continue;
            out += character;
            at += length;
            taken = true;
            break;
        }
        if (!taken) {
            AppendByteEscape(out, byte);
            ++at;
        }
    }
    return out;
}

} // namespace

std::string Gb18030ToUtf8Escaped(std::string_view in)
{
    // Usually the whole text decodes and encodes back unchanged; only otherwise is it read
    // character by character.
    std::string out;
    std::string back;
    if (Gb18030ToUtf8(in, out) && !HasByteEscape(out) && Utf8ToGb18030(out, back) && back == in)
        return out;
    return DecodeEachCharacter(in);
}

bool Utf8ToGb18030Escaped(std::string_view in, std::string& out)
{
    out.clear();
    Converter encoder("UTF-8", "GB18030");
    if (!encoder.IsOpen())
        return false;
    size_t start = 0;
    for (size_t at = 0; at < in.size(); ++at) {
        int byte = ByteEscapeAt(in, at);
        if (byte < 0)
            continue;
        if (!encoder.Append(in.substr(start, at - start), out))
            return false;
        out += static_cast<char>(byte);
        at += 2;
        start = at + 1;
    }
    return encoder.Append(in.substr(start), out);
}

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
