// The file version of a program read from the fixed part of its version resource.
#include "runtime/FileVersion.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Emits four 32-bit words, least significant byte first: the signature, the structure version,
// then the high and low version words. The expected value is high << 32 | low, e.g. 0x00050004 and
// 0x00010000 give 0x0005000400010000.
std::string FixedPart(std::uint32_t high, std::uint32_t low)
{
    std::string bytes;
    for (std::uint32_t word : {0xFEEF04BDu, 0x00010000u, high, low})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(word >> (8 * i));
    return bytes;
}

TEST(FileVersionTest, ReadsTheFixedPartWhereverItLies)
{
    test::TempDir dir;
    const std::string path = dir.File("program.exe");
    struct Case
    {
        const char* name;
        std::string bytes;
        std::uint64_t version;
    };
    // With 65536 - 8 filler bytes, the first 8 of the 16 bytes fall in the first read and the rest
    // in the second. The last row follows the signature with structure version word 0x00020000 and
    // yields 0, so that word is checked too.
    const Case kCases[] = {
        {"at the start", FixedPart(0x00050004, 0x00010000), 0x0005000400010000ull},
        {"after other bytes", std::string(1024, 'x') + FixedPart(0x00010002, 0x00030004),
         0x0001000200030004ull},
        // Across the border of two reads of 64 KiB.
        {"across a read border", std::string(65536 - 8, 'x') + FixedPart(0x00070000, 0x00000009),
         0x0007000000000009ull},
        {"none", std::string(100000, 'x'), 0},
        {"a signature of another structure version",
         std::string("\xBD\x04\xEF\xFE\x00\x00\x02\x00", 8) + std::string(8, '\x01'), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(path, c.bytes);
        EXPECT_EQ(ReadFileVersion(path), c.version);
    }
    // A file that cannot be opened reads as version 0, the same as one without the fixed part.
    EXPECT_EQ(ReadFileVersion(dir.File("missing.exe")), 0u);
}

} // namespace
} // namespace qb
