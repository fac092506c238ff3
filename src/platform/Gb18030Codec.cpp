// The portable GB18030 codec: a two-byte table, four-byte runs for the BMP, and the linear
// four-byte range of the supplementary planes.
#include "platform/Gb18030Codec.h"

#include <cstdint>
#include <vector>

namespace qb {
namespace {

#include "platform/Gb18030Table.inc"

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr int kTrailCount = 191; // 0x40 to 0xFE
// Linear index of the four-byte sequence 0x90 0x30 0x81 0x30, the first of U+10000 onwards.
constexpr std::uint32_t kSupplementaryBase = ((0x90 - 0x81) * 10 * 126) * 10;

std::uint32_t FourByteIndex(int b1, int b2, int b3, int b4)
{
    return ((static_cast<std::uint32_t>(b1 - 0x81) * 10 + static_cast<std::uint32_t>(b2 - 0x30)) * 126 +
            static_cast<std::uint32_t>(b3 - 0x81)) *
               10 +
           static_cast<std::uint32_t>(b4 - 0x30);
}

// The two-byte table unpacked (see the packing in Gb18030Table.inc), made on first use: the
// packed form is less than half the size in the installer program.
const std::uint16_t* TwoByteTable()
{
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> codes;
        codes.reserve(126 * kTrailCount);
        int previous = 0;
        const std::uint8_t* at = kGb18030TwoBytePacked;
        const std::uint8_t* const end = at + std::size(kGb18030TwoBytePacked);
        while (at < end) {
            const int token = *at++;
            if (token < 0x80) {
                for (int i = 0; i <= token; ++i)
                    codes.push_back(static_cast<std::uint16_t>(++previous));
            } else if (token < 0xC0) {
                previous += token - 0x80 + 2;
                codes.push_back(static_cast<std::uint16_t>(previous));
            } else if (token < 0xE0) {
                codes.insert(codes.end(), static_cast<std::size_t>(token) - 0xC0 + 1, 0);
            } else if (token < 0xFF && at < end) {
                previous += (((token - 0xE0) << 8) | *at++) - 3968;
                codes.push_back(static_cast<std::uint16_t>(previous));
            } else if (token == 0xFF && end - at >= 2) {
                previous = (at[0] << 8) | at[1];
                at += 2;
                codes.push_back(static_cast<std::uint16_t>(previous));
            } else {
                break;
            }
        }
        codes.resize(126 * kTrailCount,
                     0); // a generator fault reads as invalid sequences, never past the end
        return codes;
    }();
    return table.data();
}

// The code point of a two-byte sequence; 0 when it is not valid.
std::uint32_t TwoByte(int lead, int trail)
{
    if (trail < 0x40 || trail > 0xFE || trail == 0x7F)
        return 0;
    const int offset = (lead - 0x81) * kTrailCount + (trail - 0x40);
    if (std::uint32_t c = TwoByteTable()[offset])
        return c;
    for (const Gb18030Astral& entry : kGb18030TwoByteAstral)
        if (entry.offset == offset)
            return entry.codePoint;
    return 0;
}

// The code point of a four-byte sequence of linear index `index`; 0 when it is not valid.
std::uint32_t FourByte(std::uint32_t index)
{
    if (index >= kSupplementaryBase) {
        const std::uint32_t c = 0x10000 + (index - kSupplementaryBase);
        return c <= 0x10FFFF ? c : 0;
    }
    std::size_t low = 0, high = std::size(kGb18030FourByteRuns);
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const Gb18030Run& run = kGb18030FourByteRuns[middle];
        if (index < run.index)
            high = middle;
        else if (index >= run.index + run.count)
            low = middle + 1;
        else
            return run.codePoint + (index - run.index);
    }
    return 0;
}

// The two bytes, packed big-endian, of the two-byte code at `offset` of the two-byte table.
std::uint32_t TwoByteCode(int offset)
{
    return static_cast<std::uint32_t>(((0x81 + offset / kTrailCount) << 8) | (0x40 + offset % kTrailCount));
}

// The four bytes, packed big-endian, of the four-byte code with linear index `index`.
std::uint32_t FourByteCode(std::uint32_t index)
{
    const std::uint32_t b4 = 0x30 + index % 10;
    index /= 10;
    const std::uint32_t b3 = 0x81 + index % 126;
    index /= 126;
    const std::uint32_t b2 = 0x30 + index % 10;
    const std::uint32_t b1 = 0x81 + index / 10;
    return (b1 << 24) | (b2 << 16) | (b3 << 8) | b4;
}

// GB18030 bytes of every BMP code point, most significant byte first (1, 2 or 4 bytes: the
// count is in the top byte's place); 0 for none. Made on first use.
const std::vector<std::uint32_t>& BmpEncodings()
{
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> codes(0x10000, 0);
        for (const Gb18030Run& run : kGb18030FourByteRuns) {
            for (std::uint32_t i = 0; i < run.count; ++i) {
                codes[run.codePoint + i] = FourByteCode(run.index + i);
            }
        }
        for (int offset = 0; offset < 126 * kTrailCount; ++offset)
            if (std::uint32_t c = TwoByteTable()[offset])
                codes[c] = TwoByteCode(offset);
        return codes;
    }();
    return table;
}

void AppendGb18030(std::string& out, std::uint32_t code)
{
    if (code > 0xFFFFFF) {
        out += static_cast<char>(code >> 24);
        out += static_cast<char>(code >> 16);
    }
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code);
}

bool EncodeCodePoint(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
        return true;
    }
    if (c >= 0x10000) {
        for (const Gb18030Astral& entry : kGb18030TwoByteAstral)
            if (entry.codePoint == c) {
                AppendGb18030(out, TwoByteCode(entry.offset));
                return true;
            }
        AppendGb18030(out, FourByteCode(kSupplementaryBase + (c - 0x10000)));
        return true;
    }
    const std::uint32_t code = BmpEncodings()[c];
    if (code == 0)
        return false;
    AppendGb18030(out, code);
    return true;
}

// Reads one UTF-8 character at `at`; 0 bytes used means an invalid byte.
std::size_t ReadUtf8(std::string_view in, std::size_t at, std::uint32_t& c)
{
    const unsigned char b = static_cast<unsigned char>(in[at]);
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > in.size())
        return 0;
    c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(in[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    static const std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

void AppendUtf8(std::string& out, std::uint32_t c)
{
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
}

bool DecodeGb18030(std::string_view in, std::string& out)
{
    out.clear();
    out.reserve(in.size() * 3 / 2);
    bool clean = true;
    std::size_t at = 0;
    auto byte = [&in](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(in[i])); };
    while (at < in.size()) {
        const int b1 = byte(at);
        if (b1 < 0x80) {
            out += static_cast<char>(b1);
            ++at;
            continue;
        }
        std::uint32_t c = 0;
        std::size_t used = 0;
        if (b1 >= 0x81 && b1 <= 0xFE && at + 1 < in.size()) {
            const int b2 = byte(at + 1);
            if (b2 >= 0x30 && b2 <= 0x39) {
                if (at + 3 < in.size()) {
                    const int b3 = byte(at + 2), b4 = byte(at + 3);
                    if (b3 >= 0x81 && b3 <= 0xFE && b4 >= 0x30 && b4 <= 0x39) {
                        c = FourByte(FourByteIndex(b1, b2, b3, b4));
                        used = 4;
                    }
                }
            } else {
                c = TwoByte(b1, b2);
                used = 2;
            }
        }
        if (c == 0) {
            clean = false;
            AppendUtf8(out, kReplacement);
            ++at;
            continue;
        }
        AppendUtf8(out, c);
        at += used;
    }
    return clean;
}

bool EncodeGb18030(std::string_view in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    bool clean = true;
    std::size_t at = 0;
    while (at < in.size()) {
        std::uint32_t c = 0;
        const std::size_t used = ReadUtf8(in, at, c);
        if (used == 0 || !EncodeCodePoint(out, c)) {
            clean = false;
            EncodeCodePoint(out, kReplacement);
            at += used == 0 ? 1 : used;
            continue;
        }
        at += used;
    }
    return clean;
}

} // namespace qb
