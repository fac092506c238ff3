// The packager: volume splitting, volume trailers, compressed and stored data, write failures.
#include "package/build/FileCompress.h"
#include "package/codec/ChunkEncoder.h"

#include "package/codec/CompressSettings.h"
#include "package/codec/DataDecompress.h"
#include "support/PackageFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

using test::NoiseBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Build tag put into the trailer before the installer is opened; StreamOf expects every volume
// trailer to carry it unchanged.
constexpr const char* kTag = "4242420240101000000";

class FileCompressTest : public ::testing::Test
{
protected:
    // DecompressBuffer is later called with kDefaultCompressPassword, so the compressor must use
    // the same password or the decode test fails.
    FileCompressTest() { m_compressor.SetPass(kDefaultCompressPassword); }

    // Starts a package: a stub of `stubSize` bytes and the packager opened on it.
    void Start(TFileCompress& packer, size_t stubSize, std::uint64_t volumeSize)
    {
        // The stub stands in for the installer's code; its bytes begin the expected stream.
        m_stub = std::string(stubSize, 'S');
        WriteFile(Installer(), m_stub);
        // The trailer fields are filled before OpenVolume, because StreamOf checks them in every
        // volume written later.
        packer.Trailer().buildTag = kTag;
        packer.Trailer().size = static_cast<std::int64_t>(volumeSize);
        // With the base offset at the stub size, GetNextOffset starts at the stub size.
        // StoredFilesSplitAcrossVolumesOfAnySize checks this before its first file.
        packer.SetBaseOffset(stubSize);
        ASSERT_TRUE(packer.OpenVolume(Installer(), volumeSize, false)) << packer.LastError();
    }

    // Writes `bytes` to a new source file and packs it with its exact size. The result is the
    // number of stream bytes written, or -1 on failure.
    std::int64_t Pack(TFileCompress& packer, const std::string& bytes, bool compress)
    {
        // The counter gives each call its own file name, so no earlier source is reused.
        std::string path = m_dir.File("source" + std::to_string(m_sources++));
        WriteFile(path, bytes);
        CFile source;
        EXPECT_TRUE(source.Open(path, CFile::kRead));
        return packer.PackFile(source.GetHandle(), compress, bytes.size());
    }

    std::string Installer() const { return m_dir.File("Demo.exe"); }
    // The failure test plants Volume(2) and expects "Setup2.Cab" in the error, so VolumeFileName
    // is expected to yield that name for number 2.
    std::string Volume(std::uint32_t number) const { return m_dir.File(VolumeFileName(number)); }

    // The stream: the installer file followed by the data of each volume, checking each
    // volume's size and trailer on the way.
    std::string StreamOf(std::uint64_t volumeSize, std::uint32_t volumes)
    {
        // The installer is taken whole, because it gets no trailer.
        std::string stream = ReadFile(Installer());
        // Volumes are numbered from 2 up to volumes + 1. With `volumes` at 0 the loop does not
        // run.
        for (std::uint32_t number = 2; number < volumes + 2; ++number) {
            std::string bytes = ReadFile(Volume(number));
            EXPECT_GT(bytes.size(), kTrailerSize) << number;
            // Stops early, so the trailer pointer and the substr below never go before the start
            // of a file that is too short.
            if (bytes.size() <= kTrailerSize)
                return stream;
            PackageTrailer trailer;
            // The trailer is the last kTrailerSize bytes of the volume file.
            EXPECT_TRUE(DecodeTrailer(
                reinterpret_cast<const std::uint8_t*>(bytes.data()) + bytes.size() - kTrailerSize, trailer));
            EXPECT_EQ(trailer.buildTag, kTag);
            // In a volume trailer, offset is 0, size is the volume size, and count and number both
            // equal the volume's own number; volume 3, for example, has count 3 and number 3.
            EXPECT_EQ(trailer.offset, 0u);
            EXPECT_EQ(trailer.size, static_cast<std::int64_t>(volumeSize));
            EXPECT_EQ(trailer.count, number);
            EXPECT_EQ(trailer.number, number);
            std::uint64_t data = bytes.size() - kTrailerSize;
            EXPECT_LE(data, volumeSize) << number;
            // True for every volume but the last, which alone may be short.
            if (number + 1 < volumes + 2) {
                EXPECT_EQ(data, volumeSize) << "every volume but the last is full: " << number;
            }
            stream += bytes.substr(0, data);
        }
        // When the stream ends exactly at a volume boundary, no empty volume may follow.
        EXPECT_FALSE(std::filesystem::exists(Volume(volumes + 2))) << "no empty volume after the last";
        return stream;
    }

    TempDir m_dir;
    TCCSuperDataCompress m_compressor;
    std::string m_stub;
    int m_sources = 0;
};

// Worked case "chunk spans many volumes": the stub is 10 and V is 16, so the installer takes 6 of
// the 100 bytes. The other 94 bytes fill five 16-byte volumes and 14 bytes of a sixth, giving 6
// volumes. In "stub larger than V", the 4-byte limit is already passed, so the 9 bytes become
// volumes of 4, 4 and 1.
TEST_F(FileCompressTest, StoredFilesSplitAcrossVolumesOfAnySize)
{
    struct Case
    {
        const char* name;
        size_t stub;
        std::uint64_t volumeSize;
        std::vector<size_t> files;
        std::uint32_t volumes;
        // The size of the installer file after closing: the stub plus whatever data fit under V.
        // It never drops below the stub.
        std::uint64_t installerSize;
    };
    const Case kCases[] = {
        {"everything fits", 10, 1000, {5, 7}, 0, 22},
        {"V of one byte", 3, 1, {2, 0, 3}, 5, 3},
        {"stub larger than V", 10, 4, {9}, 3, 10},
        {"file ends exactly at V", 10, 16, {6, 5}, 1, 16},
        {"stream ends exactly at V", 10, 16, {6}, 0, 16},
        {"chunk spans many volumes", 10, 16, {100}, 6, 16},
        {"chunk larger than a copy block", 100, 50000, {150000}, 3, 50000},
        {"volume size above 2^31", 10, 3ull << 31, {20}, 0, 30},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; otherwise volumes left by the last case would
        // break StreamOf's checks, including its no-extra-volume check.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            std::filesystem::remove(entry.path());
        TFileCompress packer(m_compressor);
        Start(packer, c.stub, c.volumeSize);
        std::string expected = m_stub;
        for (size_t i = 0; i < c.files.size(); ++i) {
            std::string bytes = NoiseBytes(c.files[i], static_cast<std::uint32_t>(i + 1));
            // A stored file takes exactly its own size in the stream, so the next offset is the
            // stub plus all earlier files.
            EXPECT_EQ(packer.GetNextOffset(), expected.size());
            EXPECT_EQ(Pack(packer, bytes, false), static_cast<std::int64_t>(bytes.size()));
            expected += bytes;
        }
        ASSERT_TRUE(packer.CloseVolume()) << packer.LastError();
        EXPECT_EQ(std::filesystem::file_size(Installer()), c.installerSize)
            << "the installer gets no trailer here";
        EXPECT_EQ(StreamOf(c.volumeSize, c.volumes), expected);
        // The counter is one more than the volumes created; for "everything fits" it is 1 with no
        // volume files.
        EXPECT_EQ(packer.GetVolumeCounter(), c.volumes + 1);
        EXPECT_EQ(packer.GetCreatedVolumes().size(), c.volumes);
    }
}

TEST_F(FileCompressTest, CompressedFilesAcrossVolumesDecodeToTheSource)
{
    TFileCompress packer(m_compressor);
    // Volume size 7000 with a 100-byte stub: the 30000 noise bytes, which hardly compress, alone
    // need at least four volumes.
    Start(packer, 100, 7000);
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "line " + std::to_string(i % 97) + " of a text that compresses\n";
    std::string noise = NoiseBytes(30000, 9);
    std::uint64_t first = packer.GetNextOffset();
    std::int64_t textLength = Pack(packer, text, true);
    std::int64_t noiseLength = Pack(packer, noise, true);
    ASSERT_GT(textLength, 0);
    ASSERT_GT(noiseLength, 0);
    // The repeated lines must shrink to under a quarter, which shows the data was really
    // compressed rather than stored.
    EXPECT_LT(static_cast<size_t>(textLength), text.size() / 4);
    // The returned lengths are stream bytes, so the offset advances by their sum. GetTotalInput
    // counts source bytes instead.
    EXPECT_EQ(packer.GetNextOffset(), first + static_cast<std::uint64_t>(textLength + noiseLength));
    EXPECT_EQ(packer.GetTotalInput(), text.size() + noise.size());
    ASSERT_TRUE(packer.CloseVolume());

    size_t volumes = packer.GetCreatedVolumes().size();
    ASSERT_GE(volumes, 4u);
    std::string stream = StreamOf(7000, static_cast<std::uint32_t>(volumes));
    ASSERT_EQ(stream.size(), first + static_cast<std::uint64_t>(textLength + noiseLength));
    std::vector<std::uint8_t> decoded;
    std::string error;
    // Each file's compressed bytes are one contiguous slice of the joined stream, even when they
    // cross volume files, so each file decodes on its own from its offset.
    ASSERT_TRUE(DecompressBuffer(reinterpret_cast<const std::uint8_t*>(stream.data()) + first,
                                 static_cast<size_t>(textLength), kDefaultCompressPassword, decoded, &error))
        << error;
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), text);
    ASSERT_TRUE(DecompressBuffer(reinterpret_cast<const std::uint8_t*>(stream.data()) + first + textLength,
                                 static_cast<size_t>(noiseLength), kDefaultCompressPassword, decoded, &error))
        << error;
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), noise);
}

TEST_F(FileCompressTest, EmptyFilesTakeNoStreamBytes)
{
    TFileCompress packer(m_compressor);
    Start(packer, 10, 100);
    // An empty file yields 0 in both modes, and the offset stays at the 10-byte stub.
    EXPECT_EQ(Pack(packer, "", true), 0);
    EXPECT_EQ(Pack(packer, "", false), 0);
    EXPECT_EQ(packer.GetNextOffset(), 10u);
    // One byte asked to compress gives 17 stream bytes. Per the message, that is a 16-byte chunk
    // header plus the byte stored as it is.
    EXPECT_EQ(Pack(packer, "x", true), 17) << "one stored chunk: header and byte";
}

TEST_F(FileCompressTest, WriteFailuresAndUncreatableVolumesFailThePacking)
{
    struct Case
    {
        const char* name;
        bool compress;
        bool volumeIsFolder; // else the next volume is the full device
        const char* reason;
    };
    const Case kCases[] = {
        {"full disk, stored", false, false, "No space left"},
        {"full disk, compressed", true, false, "No space left"},
        {"volume cannot be created, stored", false, true, "cannot create the volume file"},
        {"volume cannot be created, compressed", true, true, "cannot create the volume file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // remove_all, because an earlier case may have left Volume(2) as a folder.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            std::filesystem::remove_all(entry.path());
        if (c.volumeIsFolder)
            std::filesystem::create_directory(Volume(2));
        else
            std::filesystem::create_symlink("/dev/full", Volume(2));
        TFileCompress packer(m_compressor);
        Start(packer, 10, 1000);
        // 3000 bytes against a 1000-byte limit and a 10-byte stub force a write into volume 2,
        // where the planted entry makes it fail.
        EXPECT_EQ(Pack(packer, NoiseBytes(3000, 3), c.compress), -1);
        EXPECT_NE(packer.LastError().find(c.reason), std::string::npos) << packer.LastError();
        EXPECT_NE(packer.LastError().find("Setup2.Cab"), std::string::npos) << packer.LastError();
        // After one failure, even a 5-byte file is refused.
        EXPECT_EQ(Pack(packer, "later", false), -1) << "a failed packager packs nothing more";
    }
}

TEST_F(FileCompressTest, FullDiskOnTheInstallerFileFails)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TFileCompress packer(m_compressor);
    // Opening /dev/full succeeds; only the first write fails.
    ASSERT_TRUE(packer.OpenVolume("/dev/full", 1000, false));
    EXPECT_EQ(Pack(packer, "some bytes", false), -1);
    EXPECT_NE(packer.LastError().find("No space left"), std::string::npos) << packer.LastError();
}

TEST_F(FileCompressTest, SourcesThatDoNotHoldTheirSizeFail)
{
    // Exactly the given size is packed: fewer bytes, or more that remain, fail the file.
    struct Case
    {
        const char* name;
        std::size_t actual;
        std::uint64_t given;
    };
    // Both directions count. In "longer by blocks", 199995 bytes remain after the given 5, and
    // they still have to be noticed.
    const Case kCases[] = {
        {"shorter", 5, 9},
        {"longer by one byte", 10, 9},
        {"longer by blocks", 200000, 5},
        {"empty but given a size", 0, 3},
        {"longer than an empty size", 4, 0},
    };
    for (bool compress : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (compress ? ", compressed" : ", stored"));
            TFileCompress packer(m_compressor);
            Start(packer, 10, 1000000);
            std::string path = m_dir.File("changed");
            WriteFile(path, NoiseBytes(c.actual, 3));
            CFile source;
            ASSERT_TRUE(source.Open(path, CFile::kRead));
            EXPECT_EQ(packer.PackFile(source.GetHandle(), compress, c.given), -1);
            EXPECT_TRUE(packer.SourceSizeChanged());
            EXPECT_EQ(packer.LastError(), kSourceSizeChanged);
        }
    }

    TFileCompress other(m_compressor);
    Start(other, 10, 1000);
    // An invalid handle also fails, but SourceSizeChanged stays false, which tells it apart from a
    // size mismatch.
    EXPECT_EQ(other.PackFile(kInvalidFileHandle, true, 0), -1);
    EXPECT_FALSE(other.SourceSizeChanged());
    TFileCompress closed(m_compressor);
    std::string path = m_dir.File("short");
    WriteFile(path, "12345");
    CFile source;
    ASSERT_TRUE(source.Open(path, CFile::kRead));
    // OpenVolume was never called on this packer, so it has nowhere to write.
    EXPECT_EQ(closed.PackFile(source.GetHandle(), false, 5), -1) << "no data file open";
}

TEST_F(FileCompressTest, CancelStopsAFileWhileItIsPacked)
{
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "stored");
        TFileCompress packer(m_compressor);
        Start(packer, 10, 100000000);
        std::uint64_t checks = 0;
        // The check returns true from its fourth call onward, so packing stops after three checks
        // pass.
        packer.SetCancelCheck([&checks] { return ++checks > 3; });
        // The volume limit of 100000000 is far above 8 MiB, so no volume switch plays a part.
        const std::string bytes = NoiseBytes(8 << 20, 4);
        EXPECT_EQ(Pack(packer, bytes, compress), -1);
        EXPECT_EQ(packer.LastError(), "cancelled");
        // GetFileOutput counts the bytes written for this file. Staying under half shows the
        // packer stopped early and did not just report the cancel at the end.
        EXPECT_LT(packer.GetFileOutput(), bytes.size() / 2) << "the rest of the file was not packed";
    }
}

TEST_F(FileCompressTest, OpeningTheInstallerCountsOpensInTheTrailer)
{
    TFileCompress packer(m_compressor);
    Start(packer, 10, 20);
    // Opening the installer in Start counts as the first open.
    EXPECT_EQ(packer.Trailer().count, 1u);
    // Stub 10 with V 20: the installer takes 10 of the 25 bytes, and 15 go to a newly opened
    // volume 2.
    Pack(packer, NoiseBytes(25, 1), false);
    EXPECT_EQ(packer.Trailer().count, 2u) << "one volume opened";
    ASSERT_TRUE(packer.CloseVolume());
    // Reopening the installer counts again. Count and number both become 3, the next number after
    // volume 2.
    ASSERT_TRUE(packer.OpenVolume(Installer(), kUnlimitedVolumeSize, false));
    EXPECT_EQ(packer.Trailer().count, 3u);
    EXPECT_EQ(packer.Trailer().number, 3u);
    ASSERT_TRUE(packer.CloseVolume());
    // The installer holds only the 10-byte stub and its 10 bytes of data.
    EXPECT_EQ(std::filesystem::file_size(Installer()), 20u) << "closing the installer writes no trailer";
}

} // namespace
} // namespace qb
