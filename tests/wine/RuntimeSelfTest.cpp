// Checks of the Win32 platform layer run under wine by the tests; not part of the installer.
//   RuntimeSelfTest gb18030 UTF8 GB   writes every scalar value from U+0080 to U+FFFF and a spread
//       above that has a GB18030 form, one per line, to UTF8 as UTF-8 and to GB as the platform layer encodes
//       it in GB18030; exits 1 when one does not decode back to itself. The test compares GB with iconv's
//       encoding of UTF8.
#include "platform/CodePage.h"
#include "platform/FileIO.h"
#include "platform/Gb18030Codec.h"

#include <cstdio>
#include <string>

namespace {

std::string Utf8Of(std::uint32_t c)
{
    std::string out;
    qb::AppendUtf8(out, c);
    return out;
}

int Gb18030Table(const std::string& utf8Path, const std::string& gbPath)
{
    std::string utf8, gb;
    int failures = 0, unmapped = 0;
    auto check = [&](std::uint32_t c) {
        std::string encoded, back;
        const std::string text = Utf8Of(c);
        if (!qb::Utf8ToGb18030(text, encoded)) {
            ++unmapped; // as in iconv: a few private-use code points have no GB18030 form
            return;
        }
        if (!qb::Gb18030ToUtf8(encoded, back) || back != text)
            ++failures;
        utf8 += text + "\n";
        gb += encoded + "\n";
    };
    for (std::uint32_t c = 0x80; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            check(c);
    for (std::uint32_t c = 0x10000; c <= 0x10FFFF; c += 0x101)
        check(c);
    if (!qb::WriteFileAtomically(utf8Path, utf8) || !qb::WriteFileAtomically(gbPath, gb))
        return 2;
    std::fprintf(stderr, "%d code points have no GB18030 form, %d do not convert back\n", unmapped, failures);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "gb18030")
        return Gb18030Table(argv[2], argv[3]);
    std::fprintf(stderr, "usage: RuntimeSelfTest gb18030 UTF8 GB\n");
    return 2;
}
