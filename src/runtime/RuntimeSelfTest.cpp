// Checks of the Win32 platform layer run under wine by the tests; not part of the installer.
//   RuntimeSelfTest gb18030 OUT   writes "code-point hex-bytes" per line for every scalar value
//                                 from U+0080 to U+FFFF and a spread above, encoded to GB18030
//                                 through the Windows API; exits 1 when one does not decode back.
#include "platform/CodePage.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <string>

namespace {

std::string Utf8Of(std::uint32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    const char* digits = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

int Gb18030Table(const char* outPath)
{
    std::string table;
    int failures = 0;
    auto check = [&](std::uint32_t c) {
        std::string gb, back;
        const bool encoded = qb::Utf8ToGb18030(Utf8Of(c), gb);
        const bool decoded = encoded && qb::Gb18030ToUtf8(gb, back);
        char number[16];
        std::snprintf(number, sizeof number, "%04X ", static_cast<unsigned>(c));
        table += number + (encoded ? Hex(gb) : std::string("-")) + "\n";
        if (!decoded || back != Utf8Of(c))
            ++failures;
    };
    for (std::uint32_t c = 0x80; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            check(c);
    for (std::uint32_t c = 0x10000; c <= 0x10FFFF; c += 0x101)
        check(c);
    if (!qb::WriteFileAtomically(outPath, table))
        return 2;
    std::fprintf(stderr, "%d code points do not convert both ways\n", failures);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "gb18030")
        return Gb18030Table(argv[2]);
    std::fprintf(stderr, "usage: RuntimeSelfTest gb18030 OUT\n");
    return 2;
}
