// The shared package layout: trailer bytes, volume names, stream places and file records.
#include "package/PackageLayout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qb {
namespace {

// The fields get distinct values so that a misplaced or byte-swapped field shows up. The tag fills
// bytes 0 to 63 with zero padding. Offset, size, count and number follow as little-endian
// integers.
TEST(PackageLayoutTest, TrailerIsWrittenFieldByFieldLittleEndian)
{
    PackageTrailer trailer;
    trailer.buildTag = "123420240102030405";
    trailer.offset = 0x0102030405060708ull;
    // -2 checks that size is kept as a signed 64-bit two's-complement value, so byte 72 reads 0xFE
    // and bytes 73 to 79 read 0xFF.
    trailer.size = -2;
    trailer.count = 0x11223344;
    trailer.number = 1;
    std::uint8_t bytes[kTrailerSize];
    EncodeTrailer(trailer, bytes);

    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 18), trailer.buildTag);
    // Every byte after the 18 tag characters, up to byte 63, must be zero. Decoding depends on
    // this padding, as the next test shows.
    for (size_t i = 18; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    const std::uint8_t offset[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(0, std::memcmp(bytes + 64, offset, 8));
    for (size_t i = 72; i < 80; ++i)
        EXPECT_EQ(bytes[i], i == 72 ? 0xFE : 0xFF);
    // Bytes 80 to 83 hold count and bytes 84 to 87 hold number, each as four little-endian bytes.
    const std::uint8_t tail[8] = {0x44, 0x33, 0x22, 0x11, 1, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes + 80, tail, 8));

    // Decoding the encoded bytes must give back every field exactly, including the negative size.
    PackageTrailer back;
    ASSERT_TRUE(DecodeTrailer(bytes, back));
    EXPECT_EQ(back.buildTag, trailer.buildTag);
    EXPECT_EQ(back.offset, trailer.offset);
    EXPECT_EQ(back.size, trailer.size);
    EXPECT_EQ(back.count, trailer.count);
    EXPECT_EQ(back.number, trailer.number);
}

// The 64-byte tag area is accepted only when it holds at least one non-zero byte before its first
// zero, and only zeros after that zero.
TEST(PackageLayoutTest, DecodeRefusesTagsThatAreNotZeroEnded)
{
    std::uint8_t bytes[kTrailerSize] = {};
    PackageTrailer trailer;
    EXPECT_FALSE(DecodeTrailer(bytes, trailer)) << "empty tag";
    std::memset(bytes, '7', 64);
    EXPECT_FALSE(DecodeTrailer(bytes, trailer)) << "no zero byte";
    // Zeroing bytes 10 to 63 leaves ten '7' characters as the tag. The stray 'x' at byte 40 makes
    // decoding fail until it is cleared.
    std::memset(bytes + 10, 0, 54);
    bytes[40] = 'x';
    EXPECT_FALSE(DecodeTrailer(bytes, trailer)) << "bytes after the zero";
    bytes[40] = 0;
    EXPECT_TRUE(DecodeTrailer(bytes, trailer));
    EXPECT_EQ(trailer.buildTag, "7777777777");
}

// A volume name is "Setup", a decimal number and ".Cab". Matching ignores letter case but needs at
// least one digit, and nothing may come before, between or after the parts.
TEST(PackageLayoutTest, VolumeFileNames)
{
    EXPECT_EQ(VolumeFileName(2), "Setup2.Cab");
    EXPECT_EQ(VolumeFileName(123), "Setup123.Cab");
    struct Case
    {
        const char* name;
        bool volume;
    };
    const Case kCases[] = {
        {"Setup2.Cab", true},   {"setup17.cab", true},     {"SETUP3.CAB", true},   {"Setup.dll", false},
        {"Setup.Cab", false},   {"Setup2.Cab.bak", false}, {"Setup2a.Cab", false}, {"MySetup2.Cab", false},
        {"Setup-2.Cab", false}, {"Setup2.exe", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsVolumeFileName(c.name), c.volume) << c.name;
}

// Data file 1 is the installer and holds the stream bytes below installerEnd; each later file
// holds volumeSize bytes. For position 2999 with both sizes 1000, the position is 1999 bytes past
// the installer, which is volume index 1 (1999 / 1000), so file 3 at offset 999.
TEST(PackageLayoutTest, StreamPositionsMapToDataFiles)
{
    struct Case
    {
        std::uint64_t position, installerEnd, volumeSize;
        std::uint32_t file;
        std::uint64_t offset;
    };
    // With volumeSize 0 the position stays in file 1. At 5003, with an installerEnd of 5000 and
    // volumes of 1 byte, the position is three volumes on, in file 5 at offset 0. The last case is
    // 7·2^31 + 7 bytes past an installerEnd of 3·2^31, which is two full volumes, so file 4 at
    // offset 2^31 + 7.
    const Case kCases[] = {
        {0, 1000, 1000, 1, 0},
        {999, 1000, 1000, 1, 999},
        {1000, 1000, 1000, 2, 0},
        {2999, 1000, 1000, 3, 999},
        {3000, 1000, 1000, 4, 0},
        {500, 700, 0, 1, 500},
        // A stub larger than V: the installer holds the stub only, volumes of V follow.
        {5000, 5000, 1, 2, 0},
        {5003, 5000, 1, 5, 0},
        {5000, 5000, 3000, 2, 0},
        // Beyond 4 GiB and volumes above 2^31.
        {(5ull << 32) + 7, 3ull << 31, 3ull << 31, 4, (5ull << 32) + 7 - (9ull << 31)},
    };
    for (const Case& c : kCases) {
        StreamPlace place = LocateStreamPosition(c.position, c.installerEnd, c.volumeSize);
        EXPECT_EQ(place.dataFile, c.file) << c.position;
        EXPECT_EQ(place.offset, c.offset) << c.position;
    }
}

// A record is the target, an optional "/H", "/R" or "/HR" suffix, and then position, length, flag
// and time, split by commas. Parsing works from the right, so a target holding commas such as
// "a,b,c.txt" still round-trips. The largest 64-bit values show that no field is narrowed.
TEST(PackageLayoutTest, FileRecordsRoundTripAndParseFromTheRight)
{
    struct Case
    {
        FileRecord record;
        const char* text;
    };
    const Case kCases[] = {
        {{"[InstallDir]\\a.txt", false, false, 6000, 12, "A", "2006-5-9 8:3:7"},
         "[InstallDir]\\a.txt,6000,12,A,2006-5-9 8:3:7"},
        {{"[InstallDir]\\.h", true, true, 1, 0, "N", "2001-11-11 11:11:11"},
         "[InstallDir]\\.h/HR,1,0,N,2001-11-11 11:11:11"},
        {{"[InstallDir]\\r", false, true, 5, 6, "A", "t"}, "[InstallDir]\\r/R,5,6,A,t"},
        {{"[InstallDir]\\.h", true, false, 5, 6, "A", "t"}, "[InstallDir]\\.h/H,5,6,A,t"},
        {{"[InstallDir]\\a,b,c.txt", false, false, 18446744073709551615ull, 4294967296ull, "K", "t"},
         "[InstallDir]\\a,b,c.txt,18446744073709551615,4294967296,K,t"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(FormatFileRecord(c.record), c.text);
        FileRecord back;
        ASSERT_TRUE(ParseFileRecord(c.text, back)) << c.text;
        EXPECT_EQ(back.target, c.record.target);
        EXPECT_EQ(back.hidden, c.record.hidden);
        EXPECT_EQ(back.readOnly, c.record.readOnly);
        EXPECT_EQ(back.position, c.record.position);
        EXPECT_EQ(back.length, c.record.length);
        EXPECT_EQ(back.flag, c.record.flag);
        EXPECT_EQ(back.time, c.record.time);
    }
}

TEST(PackageLayoutTest, MalformedRecordsAreRefused)
{
    // Each text is refused: fewer than five fields, an empty flag or target, a non-digit, signed
    // or space-padded number, a value above 2^64 - 1, or a number with leading zeros, even "00". A
    // lone "0" passes, as the round-trip cases show.
    for (const char* text : {"", "a,1,2,A", "a,1,2,,t", "a,x,2,A,t", "a,1,-2,A,t", ",1,2,A,t", "a/H,1,2,A",
                             "a,18446744073709551616,2,A,t", "a,1,2 ,A,t", "a,01,2,A,t", "a,1,02,A,t",
                             "a,00,0,A,t", "a,0,00,A,t"}) {
        FileRecord record;
        EXPECT_FALSE(ParseFileRecord(text, record)) << text;
    }
}

// A stored checksum is a decimal index without leading zeros, a comma, and exactly eight
// upper-case hex digits.
TEST(PackageLayoutTest, StoredChecksumValues)
{
    EXPECT_EQ(FormatStoredChecksum(0, 0), "0,00000000");
    EXPECT_EQ(FormatStoredChecksum(12, 0xCBF43926u), "12,CBF43926");
    // Starting from 7 shows that a successful parse overwrites both outputs.
    std::uint64_t index = 7;
    std::uint32_t crc = 7;
    ASSERT_TRUE(ParseStoredChecksum("18446744073709551615,0A1B2C3D", index, crc));
    EXPECT_EQ(index, 18446744073709551615ull);
    EXPECT_EQ(crc, 0x0A1B2C3Du);
    ASSERT_TRUE(ParseStoredChecksum("0,FFFFFFFF", index, crc));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(crc, 0xFFFFFFFFu);
    // Each text breaks one rule: a missing part, seven or nine digits, lower-case or non-hex
    // digits, a space, a sign, a trailing comma, or an index of 2^64.
    for (const char* text :
         {"", ",00000000", "1", "1,", "01,00000000", "1,0000000", "1,000000000", "1,abcdef00", "1, 0000000",
          " 1,00000000", "1,0000000G", "-1,00000000", "1,00000000,", "18446744073709551616,00000000"}) {
        EXPECT_FALSE(ParseStoredChecksum(text, index, crc)) << text;
    }
}

} // namespace
} // namespace qb
