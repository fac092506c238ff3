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

// The packing of the two-byte table that the header comment of the output describes: most of
// the table is runs of consecutive code points, the rest small or medium steps.
std::vector<std::uint8_t> PackTwoByteTable(const std::vector<std::uint16_t>& table)
{
    std::vector<std::uint8_t> packed;
    int previous = 0;
    for (std::size_t i = 0; i < table.size();) {
        const int c = table[i];
        std::size_t n = 0;
        if (c == 0) {
            while (i + n < table.size() && table[i + n] == 0 && n < 32)
                ++n;
            packed.push_back(static_cast<std::uint8_t>(0xC0 + n - 1));
            i += n;
            continue;
        }
        while (i + n < table.size() && table[i + n] == previous + 1 + static_cast<int>(n) && n < 128)
            ++n;
        if (n > 0) {
            packed.push_back(static_cast<std::uint8_t>(n - 1));
            previous += static_cast<int>(n);
            i += n;
            continue;
        }
        const int step = c - previous;
        if (step >= 2 && step <= 65) {
            packed.push_back(static_cast<std::uint8_t>(0x80 + step - 2));
        } else if (step >= -3968 && step < 3968) {
            const int biased = step + 3968;
            packed.push_back(static_cast<std::uint8_t>(0xE0 + (biased >> 8)));
            packed.push_back(static_cast<std::uint8_t>(biased & 0xFF));
        } else {
            packed.push_back(0xFF);
            packed.push_back(static_cast<std::uint8_t>(c >> 8));
            packed.push_back(static_cast<std::uint8_t>(c & 0xFF));
        }
        previous = c;
        ++i;
    }
    return packed;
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
    std::vector<std::uint16_t> twoByte;                // [(lead - 0x81) * 191 + (trail - 0x40)]
    std::vector<std::pair<int, std::uint32_t>> astral; // two-byte sequences beyond the BMP
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            std::uint32_t c = trail == 0x7F ? 0 : Decode(cd, bytes, 2);
            if (c > 0xFFFF) {
                astral.emplace_back((lead - 0x81) * 191 + (trail - 0x40), c);
                c = 0;
            }
            twoByte.push_back(static_cast<std::uint16_t>(c));
        }
    }
    const std::vector<std::uint8_t> packed = PackTwoByteTable(twoByte);
    std::fprintf(out,
                 "// kGb18030TwoBytePacked: the code points of the two-byte sequences, in the order\n"
                 "// (lead - 0x81) * 191 + (trail - 0x40) (trail 0x40 to 0xFE, 0x7F never valid; 0 when\n"
                 "// not valid), packed as steps from the previous non-zero code point (0 at first):\n"
                 "//   0x00-0x7F n: n + 1 entries, each one above the previous;\n"
                 "//   0x80-0xBF n: one entry, n + 2 above the previous;\n"
                 "//   0xC0-0xDF n: n + 1 entries of 0;\n"
                 "//   0xE0-0xFE h, l: one entry, ((h - 0xE0) << 8 | l) - 3968 from the previous;\n"
                 "//   0xFF h, l: one entry, (h << 8) | l.\n");
    std::fprintf(out, "static const std::uint8_t kGb18030TwoBytePacked[%zu] = {\n", packed.size());
    int column = 0;
    for (std::uint8_t b : packed)
        std::fprintf(out, "0x%02X,%s", b, ++column % 16 == 0 ? "\n" : " ");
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
