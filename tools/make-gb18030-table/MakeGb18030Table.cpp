// Writes src/platform/Gb18030Table.inc from glibc's iconv: the code point of every two-byte
// GB18030 sequence, and the four-byte sequences of the Basic Multilingual Plane as runs of
// consecutive code points. Run by scripts/make-gb18030-table; the result is committed.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The code point of one GB18030 sequence; 0 when iconv does not decode it to one character.
std::uint32_t Decode(iconv_t cd, const unsigned char* bytes, std::size_t count)
{
    char in[4], out[8];
    for (std::size_t i = 0; i < count; ++i)
        in[i] = static_cast<char>(bytes[i]);
    char* src = in;
    char* dst = out;
    std::size_t srcLeft = count, dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0 ||
        sizeof out - dstLeft != 4)
        return 0;
    return static_cast<std::uint32_t>(
        static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
        static_cast<unsigned char>(out[2]) << 16 | static_cast<unsigned char>(out[3]) << 24);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-gb18030-table OUT\n");
        return 2;
    }
    iconv_t cd = iconv_open("UTF-32LE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 1;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out,
                 "// GB18030 tables made from glibc's iconv by tools/make-gb18030-table; do not edit.\n");
    std::fprintf(out,
                 "// kGb18030TwoByte[(lead - 0x81) * 191 + (trail - 0x40)]: the code point of a two-byte\n");
    std::fprintf(out, "// sequence (trail 0x40 to 0xFE, 0x7F never valid); 0 when it is not valid.\n");
    std::fprintf(out, "static const std::uint16_t kGb18030TwoByte[126 * 191] = {\n");
    int column = 0;
    std::vector<std::pair<int, std::uint32_t>> astral; // two-byte sequences beyond the BMP
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            std::uint32_t c = trail == 0x7F ? 0 : Decode(cd, bytes, 2);
            if (c > 0xFFFF) {
                astral.emplace_back((lead - 0x81) * 191 + (trail - 0x40), c);
                c = 0;
            }
            std::fprintf(out, "0x%04X,%s", c, ++column % 12 == 0 ? "\n" : " ");
        }
    }
    std::fprintf(out, "\n};\n\n");
    std::fprintf(out, "// Two-byte sequences whose code point lies beyond the BMP (0 in the table above).\n");
    std::fprintf(out,
                 "struct Gb18030Astral\n{\n    std::uint16_t offset;\n    std::uint32_t codePoint;\n};\n");
    std::fprintf(out, "static const Gb18030Astral kGb18030TwoByteAstral[] = {\n");
    for (const auto& [offset, c] : astral)
        std::fprintf(out, "    {%d, 0x%X},\n", offset, c);
    std::fprintf(out, "};\n\n");
    std::fprintf(
        out, "// Four-byte sequences of the BMP, by linear index (((b1 - 0x81) * 10 + b2 - 0x30) * 126 +\n");
    std::fprintf(
        out,
        "// b3 - 0x81) * 10 + b4 - 0x30: runs of `count` sequences from `index` that give consecutive\n");
    std::fprintf(
        out, "// code points from `codePoint`, in increasing order; indexes between runs are not valid.\n");
    std::fprintf(out, "struct Gb18030Run\n{\n    std::uint32_t index;\n    std::uint32_t count;\n    "
                      "std::uint16_t codePoint;\n};\n");
    std::fprintf(out, "static const Gb18030Run kGb18030FourByteRuns[] = {\n");
    std::uint32_t index = 0, runIndex = 0, runCount = 0, runStart = 0;
    auto flush = [&] {
        if (runCount > 0)
            std::fprintf(out, "    {%u, %u, 0x%04X},\n", runIndex, runCount, runStart);
        runCount = 0;
    };
    for (int b1 = 0x81; b1 <= 0x84; ++b1)
        for (int b2 = 0x30; b2 <= 0x39; ++b2)
            for (int b3 = 0x81; b3 <= 0xFE; ++b3)
                for (int b4 = 0x30; b4 <= 0x39; ++b4, ++index) {
                    unsigned char bytes[4] = {static_cast<unsigned char>(b1), static_cast<unsigned char>(b2),
                                              static_cast<unsigned char>(b3), static_cast<unsigned char>(b4)};
                    std::uint32_t c = Decode(cd, bytes, 4);
                    if (c == 0 || c > 0xFFFF) {
                        flush();
                        continue;
                    }
                    if (runCount > 0 && c == runStart + runCount && index == runIndex + runCount) {
                        ++runCount;
                        continue;
                    }
                    flush();
                    runIndex = index;
                    runStart = c;
                    runCount = 1;
                }
    flush();
    std::fprintf(out, "};\n");
    std::fclose(out);
    iconv_close(cd);
    return 0;
}
