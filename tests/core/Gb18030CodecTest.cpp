// The portable GB18030 codec against glibc's iconv (the POSIX code-page functions).
#include "platform/Gb18030Codec.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace qb {
namespace {

std::string Utf8Of(std::uint32_t c)
{
    std::string out;
    qb::AppendUtf8(out, c);
    return out;
}

// Both decoders on one byte sequence: the same result and the same verdict.
void ExpectSameDecoding(const std::string& bytes)
{
    std::string ours, theirs;
    // DecodeGb18030 is the portable codec; Gb18030ToUtf8 goes through iconv. Output is compared
    // only when iconv accepts the bytes, because replacement text may differ.
    const bool ourVerdict = DecodeGb18030(bytes, ours);
    const bool theirVerdict = Gb18030ToUtf8(bytes, theirs);
    ASSERT_EQ(ourVerdict, theirVerdict) << testing::PrintToString(bytes);
    if (theirVerdict) {
        ASSERT_EQ(ours, theirs) << testing::PrintToString(bytes);
    }
}

TEST(Gb18030CodecTest, EveryTwoByteSequenceDecodesAsIconvDoes)
{
    // 126 lead bytes times 208 trail bytes make 26208 pairs. A digit trail starts a four-byte
    // form, which the 'x' then cuts off, so both decoders must reject it alike.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x30; trail <= 0xFF; ++trail)
            ExpectSameDecoding(std::string{static_cast<char>(lead), static_cast<char>(trail), 'x'});
}

TEST(Gb18030CodecTest, EveryFourByteSequenceOfTheBmpDecodesAsIconvDoes)
{
    // 4 x 10 x 126 x 10 = 50400 sequences. The range also runs past the last one that maps into
    // the BMP, so both decoders must reject those too.
    for (int b1 = 0x81; b1 <= 0x84; ++b1)
        for (int b2 = 0x30; b2 <= 0x39; ++b2)
            for (int b3 = 0x81; b3 <= 0xFE; ++b3)
                for (int b4 = 0x30; b4 <= 0x39; ++b4)
                    ExpectSameDecoding(std::string{static_cast<char>(b1), static_cast<char>(b2),
                                                   static_cast<char>(b3), static_cast<char>(b4)});
}

TEST(Gb18030CodecTest, SupplementaryPlanesDecodeAsIconvDoes)
{
    // First and last sequences of the range, and a spread between them.
    for (int b1 : {0x90, 0x91, 0xA0, 0xC7, 0xE3})
        for (int b2 : {0x30, 0x35, 0x39})
            for (int b3 : {0x81, 0x9A, 0xC0, 0xFE})
                for (int b4 : {0x30, 0x35, 0x39})
                    ExpectSameDecoding(std::string{static_cast<char>(b1), static_cast<char>(b2),
                                                   static_cast<char>(b3), static_cast<char>(b4)});
}

TEST(Gb18030CodecTest, EveryCodePointEncodesAsIconvDoes)
{
    // Every BMP code point is tried, and above U+FFFF every 0x3F-th one. Surrogates are skipped
    // because they have no valid UTF-8 form to encode.
    for (std::uint32_t c = 1; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 0x3F) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string ours, theirs;
        const std::string text = Utf8Of(c);
        const bool verdict = Utf8ToGb18030(text, theirs);
        ASSERT_EQ(EncodeGb18030(text, ours), verdict) << std::hex << c;
        // A code point without a GB18030 form becomes one replacement here, one per byte in iconv.
        if (verdict) {
            ASSERT_EQ(ours, theirs) << std::hex << c;
        }
    }
}

TEST(Gb18030CodecTest, DamagedInputIsReportedAndReplaced)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case kCases[] = {
        {"lone 0x80", "a\x80"
                      "b"},
        {"lone 0xFF", "\xFF"},
        {"lead byte at the end", "ab\x81"},
        {"0x7F trail", "\x81\x7F"},
        {"four-byte sequence cut short", "\x81\x30\x81"},
        {"four-byte sequence with a bad third byte", "\x81\x30\x20\x30"},
        {"beyond U+10FFFF", "\xE3\x32\x9A\x36"},
        {"four-byte lead above the planes", "\xFE\x39\xFE\x39"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_FALSE(DecodeGb18030(c.bytes, out));
        // Each damaged input must still produce U+FFFD (EF BF BD in UTF-8) in the output, not be
        // dropped.
        EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
        ExpectSameDecoding(c.bytes);
    }
    std::string out;
    EXPECT_FALSE(EncodeGb18030("a\xC0\xAF"
                               "b",
                               out)); // an overlong form
    // Each of the two bytes of the overlong form becomes its own copy of the same four-byte
    // sequence between "a" and "b".
    EXPECT_EQ(out, "a\x84\x31\xA4\x37\x84\x31\xA4\x37"
                   "b");
    EXPECT_FALSE(EncodeGb18030("\xED\xA0\x80", out)); // a surrogate
}

} // namespace
} // namespace qb
