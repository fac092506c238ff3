// The loader's carried runtime: packed as `xz --format=raw --x86 --lzma2` packs it (liblzma here),
// unpacked by our decoder and x86 filter, and refused when damaged.
#include "runtime/loader/CarriedRuntime.h"

#include "package/codec/RawInflater.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <random>
#include <vector>

namespace qb {
namespace {

// Packs as the build does: the x86 filter first, then LZMA2 at preset 6, as a raw stream with no
// container header.
std::vector<std::uint8_t> PackLikeTheBuild(const std::vector<std::uint8_t>& bytes)
{
    lzma_options_lzma options;
    // lzma_lzma_preset returns false on success, hence EXPECT_FALSE.
    EXPECT_FALSE(lzma_lzma_preset(&options, 6));
    lzma_filter filters[] = {
        {LZMA_FILTER_X86, nullptr}, {LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Room for the input plus half again plus 4096 bytes, since these partly random bytes can grow
    // when packed; resize then trims the buffer to the real length.
    std::vector<std::uint8_t> packed(bytes.size() + bytes.size() / 2 + 4096);
    std::size_t size = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, bytes.data(), bytes.size(), packed.data(), &size,
                                     packed.size()),
              LZMA_OK);
    packed.resize(size);
    return packed;
}

// Bytes dense in what the x86 filter looks at: E8 and E9 in runs and alone, displacements whose
// top byte is 00 or FF, and those bytes right after a call, at the very end too.
std::vector<std::uint8_t> CodeLikeBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    const std::uint8_t kCommon[] = {0xE8, 0xE9, 0x00, 0xFF, 0x48, 0x8B, 0xC3, 0x90};
    std::vector<std::uint8_t> bytes(size);
    // About one byte in three is fully random; the rest come from the table, so E8 and E9 followed
    // by 00 or FF turn up often.
    for (std::uint8_t& b : bytes)
        b = random() % 3 == 0 ? static_cast<std::uint8_t>(random()) : kCommon[random() % sizeof kCommon];
    return bytes;
}

std::uint32_t ZlibCrc(const std::vector<std::uint8_t>& bytes)
{
    // Named for zlib's CRC-32, which the next test checks LoaderCrc32 against.
    return ComputeCrc32(bytes.data(), bytes.size());
}

TEST(CarriedRuntimeTest, UnpacksWhatXzPacksWithTheX86Filter)
{
    // Sizes from 1 to 10 bytes put a call opcode and its four displacement bytes right against the
    // end of the data; the larger sizes test long streams.
    const std::size_t kSizes[] = {1, 4, 5, 6, 9, 10, 4096, 300000};
    for (std::size_t size : kSizes)
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << size << " bytes, seed " << seed);
            const std::vector<std::uint8_t> bytes = CodeLikeBytes(size, seed);
            const std::vector<std::uint8_t> packed = PackLikeTheBuild(bytes);
            std::vector<std::uint8_t> out(size);
            // Both the expected length and the CRC-32 of the original bytes are passed, and the
            // output must then match byte for byte.
            ASSERT_TRUE(UnpackCarriedRuntime(packed.data(), packed.size(), out.data(),
                                             static_cast<std::uint32_t>(size), ZlibCrc(bytes)));
            ASSERT_EQ(out, bytes);
        }
}

TEST(CarriedRuntimeTest, CrcIsZlibs)
{
    const std::vector<std::uint8_t> bytes = CodeLikeBytes(70000, 7);
    EXPECT_EQ(LoaderCrc32(bytes.data(), bytes.size()), ZlibCrc(bytes));
    // The third argument carries a running CRC: the CRC of the first 1000 bytes, continued over
    // the rest, equals the CRC of all the bytes.
    EXPECT_EQ(LoaderCrc32(bytes.data() + 1000, bytes.size() - 1000, LoaderCrc32(bytes.data(), 1000)),
              ZlibCrc(bytes));
}

TEST(CarriedRuntimeTest, RefusesDamagedOrMislabelledData)
{
    const std::vector<std::uint8_t> bytes = CodeLikeBytes(50000, 11);
    const std::vector<std::uint8_t> packed = PackLikeTheBuild(bytes);
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size()), crc = ZlibCrc(bytes);
    // Sixteen spare bytes let the size + 1 case run without writing past the buffer.
    std::vector<std::uint8_t> out(size + 16);
    // Each of these is refused: a CRC off by one bit, a length one byte short or long, a stream
    // cut by one byte, and a zero length.
    EXPECT_FALSE(UnpackCarriedRuntime(packed.data(), packed.size(), out.data(), size, crc ^ 1));
    EXPECT_FALSE(UnpackCarriedRuntime(packed.data(), packed.size(), out.data(), size - 1, crc));
    EXPECT_FALSE(UnpackCarriedRuntime(packed.data(), packed.size(), out.data(), size + 1, crc));
    EXPECT_FALSE(UnpackCarriedRuntime(packed.data(), packed.size() - 1, out.data(), size, crc));
    EXPECT_FALSE(UnpackCarriedRuntime(packed.data(), packed.size(), out.data(), 0, crc));
    // Every tenth byte flipped in turn, each alone.
    for (std::size_t at = 0; at < packed.size(); at += packed.size() / 10) {
        SCOPED_TRACE(at);
        std::vector<std::uint8_t> damaged = packed;
        // One bit is flipped per position, each time on a fresh copy, so each refusal shows damage
        // at that one place alone is caught.
        damaged[at] ^= 0x10;
        EXPECT_FALSE(UnpackCarriedRuntime(damaged.data(), damaged.size(), out.data(), size, crc));
    }
}

TEST(CarriedRuntimeTest, TheRuntimeAndTheUninstallerUnpackFromOneStream)
{
    const std::vector<std::uint8_t> runtime = CodeLikeBytes(60000, 21);
    const std::vector<std::uint8_t> uninstaller = CodeLikeBytes(20001, 22);
    std::vector<std::uint8_t> joined = runtime;
    joined.insert(joined.end(), uninstaller.begin(), uninstaller.end());
    const std::vector<std::uint8_t> packed = PackLikeTheBuild(joined);
    const auto runtimeSize = static_cast<std::uint32_t>(runtime.size());
    const auto uninstallerSize = static_cast<std::uint32_t>(uninstaller.size());
    // One packed stream holds both parts back to back; each part's size marks where it ends, and
    // its CRC-32 is checked over just those bytes.
    const CarriedPart parts[] = {{runtimeSize, ZlibCrc(runtime)}, {uninstallerSize, ZlibCrc(uninstaller)}};
    std::vector<std::uint8_t> out(joined.size());
    ASSERT_TRUE(UnpackCarriedParts(packed.data(), packed.size(), out.data(), parts, 2));
    EXPECT_EQ(out, joined);
    // Each part is checked on its own: sizes that move the cut, or one part's CRC-32 wrong.
    struct Case
    {
        const char* name;
        CarriedPart first, second;
    };
    const Case kCases[] = {
        {"the uninstaller's CRC-32", parts[0], {uninstallerSize, parts[1].crc ^ 1}},
        {"the runtime's CRC-32", {runtimeSize, parts[0].crc ^ 1}, parts[1]},
        {"the cut one byte early", {runtimeSize - 1, parts[0].crc}, {uninstallerSize + 1, parts[1].crc}},
        {"an empty uninstaller", {static_cast<std::uint32_t>(joined.size()), ZlibCrc(joined)}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const CarriedPart wrong[] = {c.first, c.second};
        EXPECT_FALSE(UnpackCarriedParts(packed.data(), packed.size(), out.data(), wrong, 2));
    }
}

} // namespace
} // namespace qb
