// The installer's start-up check: a package damaged in its volumes, its chunk headers or its
// build script is refused when it is opened, before any page or any write; damage only the
// chunks' CRC-32 can show is still found while the files are installed, and rolled back.
#include "package/reader/PackageStructure.h"

#include "InstallSessionFixture.h"
#include "package/ChunkFormat.h"
#include "package/codec/CompressSettings.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "support/PackageEditing.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace qb {
namespace {

namespace fs = std::filesystem;

// Every file and folder below `folder`, with the bytes of the files.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    // Keys are whole path strings, so comparing two snapshots shows any entry added, removed or
    // changed; entries that are not regular files (folders, links) map to "/", so an empty folder
    // still counts.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? test::ReadFile(entry.path().string()) : "/";
    return files;
}

// Opening for both reading and writing keeps the file's length and its other bytes; a stream
// opened for output alone would truncate the file first.
void Patch(const std::string& path, std::uint64_t offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class PackageStructureTest : public test::InstallSessionFixture
{
protected:
    // Noise of two full chunk inputs plus 5000 bytes gives two full chunks and a 5000-byte last
    // one; words.txt is a single short chunk.
    void SetUp() override
    {
        InstallSessionFixture::SetUp();
        // Three chunks that do not compress, across volumes of 400000 bytes.
        f.WritePayload("noise.bin", test::NoiseBytes(2 * kChunkInputSize + 5000, 3));
        f.WritePayload("words.txt", std::string(5000, 'w'));
        // The disk size sets the 400000-byte volume limit, so the stream spreads over several
        // volume files.
        test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "400000");
    }

    // Builds and reads the package's records.
    void Build()
    {
        ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
        // Only the reader and the records are kept; the script read alongside them is discarded.
        CInstallProject script;
        f.ReadPackage(reader, script, records);
    }

    // Returns the first record whose target ends with `name` and is strictly longer than it. When
    // none matches, the failure is recorded and the first record is handed back so the caller can
    // go on.
    const FileRecord& Record(const std::string& name) const
    {
        for (const FileRecord& record : records)
            if (record.target.size() > name.size() &&
                record.target.compare(record.target.size() - name.size(), name.size(), name) == 0)
                return record;
        ADD_FAILURE() << "no record of " << name;
        return records.front();
    }

    // The file and offset that hold a stream position.
    std::pair<std::string, std::uint64_t> Place(std::uint64_t position) const
    {
        // Data file 1 is the installer itself; any other number names a volume file in the output
        // folder.
        const StreamPlace place =
            LocateStreamPosition(position, reader.GetTrailer().offset, reader.GetVolumeSize());
        return {place.dataFile == 1 ? f.Installer() : f.output + "/" + VolumeFileName(place.dataFile),
                place.offset};
    }

    // Writes `bytes` over the stream from `position`, across volume files where they meet.
    void PatchStream(std::uint64_t position, const std::string& bytes) const
    {
        // Byte by byte, so a run that crosses a volume boundary puts each byte in the file that
        // holds it.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto [path, offset] = Place(position + i);
            Patch(path, offset, bytes.substr(i, 1));
        }
    }

    // The chunk header at a stream position, as its 16 bytes.
    std::string HeaderAt(std::uint64_t position)
    {
        std::string bytes(kChunkHeaderSize, '\0');
        EXPECT_TRUE(reader.ReadStream(position, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
        return bytes;
    }

    // Both are refilled by every Build, so each case of a test sees only its own package.
    CPackageReader reader;
    std::vector<FileRecord> records;
};

std::string Le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    // The four bytes that chunk::PutLe32 writes for `value`, ready to be patched into a header.
    chunk::PutLe32(reinterpret_cast<std::uint8_t*>(bytes.data()), value);
    return bytes;
}

std::uint32_t Le32At(const std::string& bytes, std::size_t at)
{
    // The caller must leave at least four bytes from `at` to the end of `bytes`.
    return chunk::GetLe32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

// Each case builds a fresh package, damages it one way, and expects Open to fail with the
// package-damaged exit code. The error must contain the case's reason, and no file under root and
// no fake registry value or key may change.
TEST_F(PackageStructureTest, DamagedPackagesAreRefusedWhenOpenedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        // Alters the built output in place; `reason` is a piece of text that LastError must
        // contain.
        std::function<void()> damage;
        const char* reason;
    };
    const Case kCases[] = {
        {"a volume cut short",
         [this] {
             const std::string volume = f.output + "/Setup2.Cab";
             // The volume loses its last 1000 bytes.
             fs::resize_file(volume, fs::file_size(volume) - 1000);
         },
         "cut short"},
        {"a volume of another build",
         [this] {
             const std::string volume = f.output + "/Setup3.Cab";
             // The tag is digits: a letter is never the byte that was there.
             Patch(volume, fs::file_size(volume) - kTrailerSize, "x");
         },
         "belongs to another build"},
        {"a missing volume", [this] { fs::remove(f.output + "/Setup3.Cab"); }, "Setup3.Cab"},
        {"a chunk header in a volume damaged",
         [this] {
             // The second chunk of the noise file: after the first one's header and payload.
             const FileRecord& noise = Record("noise.bin");
             // The 32-bit field at offset 8 of the first header is added past that header. If it
             // held 5000, the second header would start at position + kChunkHeaderSize + 5000.
             const std::uint64_t second =
                 noise.position + kChunkHeaderSize + Le32At(HeaderAt(noise.position), 8);
             PatchStream(second, "X");
         },
         "damaged chunk header"},
        {"a chunk longer than its file",
         [this] {
             const FileRecord& words = Record("words.txt");
             const std::string header = HeaderAt(words.position);
             // The field at offset 8 grows by one, so the single chunk of words.txt ends one byte
             // past the record.
             PatchStream(words.position + 8, Le32(Le32At(header, 8) + 1));
         },
         "reach past the file's end"},
        {"a full chunk that claims to be the last",
         [this] {
             const FileRecord& noise = Record("noise.bin");
             // Byte 3 of the first noise header becomes kChunkFlagLast alone, so a full chunk with
             // two more after it claims to end the file.
             PatchStream(noise.position + 3, std::string(1, static_cast<char>(kChunkFlagLast)));
         },
         "data follows the last chunk"},
        {"the last chunk unmarked",
         [this] {
             const FileRecord& words = Record("words.txt");
             // Clearing byte 3 of the only words.txt chunk drops its last mark, so a short chunk
             // stands where only full ones may.
             PatchStream(words.position + 3, std::string(1, '\0'));
         },
         "a chunk before the last one is not full"},
        {"a record that reaches past the stream",
         [this] {
             // The words.txt record line holds its length between commas; it is swapped for
             // 99999999 so the record runs past the data stream.
             std::vector<std::string> lines = test::ScriptLines(test::ReadScriptBytes(f.Installer()));
             for (std::string& line : lines)
                 if (line.find("words.txt,") != std::string::npos) {
                     const FileRecord& words = Record("words.txt");
                     const std::string old = "," + std::to_string(words.length) + ",";
                     line.replace(line.find(old), old.size(), ",99999999,");
                 }
             ASSERT_TRUE(test::WriteScriptBytes(f.Installer(), test::JoinScriptLines(lines)));
         },
         "outside the data stream"},
        {"a record with an unknown flag",
         [this] {
             std::vector<std::string> lines = test::ScriptLines(test::ReadScriptBytes(f.Installer()));
             // rfind picks the last ",A," on the line, and only that flag is changed to ",Z,".
             for (std::string& line : lines)
                 if (line.find("words.txt,") != std::string::npos)
                     line.replace(line.rfind(",A,"), 3, ",Z,");
             ASSERT_TRUE(test::WriteScriptBytes(f.Installer(), test::JoinScriptLines(lines)));
         },
         "unknown flag"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Rebuilding from an empty output folder keeps one case's damage out of the next.
        fs::remove_all(f.output);
        fs::create_directories(f.output);
        Build();
        // At least four volumes make sure Setup2.Cab and Setup3.Cab, which the cases touch, exist.
        ASSERT_GE(reader.GetVolumes().size(), 4u);
        c.damage();
        // Taken after the damage, so any difference afterwards can only come from the session.
        const auto before = Snapshot(root);
        // A new fake for each case, so its values and keys hold only what this Open did.
        test::FakeSystemActions fresh;
        CInstallSession session(fresh);
        EXPECT_FALSE(session.Open(f.Installer(), kDefaultCompressPassword));
        EXPECT_EQ(session.LastExitCode(), kExitPackageDamaged);
        EXPECT_NE(session.LastError().find(c.reason), std::string::npos) << session.LastError();
        EXPECT_EQ(Snapshot(root), before);
        EXPECT_TRUE(fresh.values.empty() && fresh.keys.empty());
    }
}

TEST_F(PackageStructureTest, DamageOnlyTheChecksumsShowIsFoundWhileInstallingAndRolledBack)
{
    Build();
    // A payload byte of the noise file's last chunk, in a volume: its header stays sound.
    const FileRecord& noise = Record("noise.bin");
    // One payload byte ten bytes before the record's end leaves every header and record bound
    // intact. Open and Plan therefore pass, and only the CRC-32 check during InstallFiles can find
    // the change.
    PatchStream(noise.position + noise.length - 10, "?");
    const auto before = Snapshot(root);
    CInstallSession session(system);
    ASSERT_TRUE(session.Open(f.Installer(), kDefaultCompressPassword)) << session.LastError();
    InstallChoices choices;
    choices.silent = true;
    ASSERT_TRUE(session.Plan(choices, targets, {})) << session.LastError();
    EXPECT_FALSE(session.InstallFiles());
    EXPECT_EQ(session.LastExitCode(), kExitPackageDamaged);
    EXPECT_NE(session.LastError().find("CRC-32"), std::string::npos) << session.LastError();
    // Rollback must leave root exactly as it was before the session started.
    EXPECT_EQ(Snapshot(root), before);
}

TEST_F(PackageStructureTest, SoundPackagesPassTheDeflateAndTheSolidWalk)
{
    // Both methods are checked against the same payloads, each on a fresh output folder.
    for (const CompressMethod method : {CompressMethod::Deflate, CompressMethod::Solid}) {
        SCOPED_TRACE(static_cast<int>(method));
        fs::remove_all(f.output);
        fs::create_directories(f.output);
        BuildOptions options;
        options.method = method;
        ASSERT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
        CInstallProject script;
        f.ReadPackage(reader, script, records);
        std::vector<std::string> problems;
        // problems.front() is only evaluated when the check fails.
        EXPECT_TRUE(CheckPackageStructure(reader, script, records, problems)) << problems.front();
    }
}

} // namespace
} // namespace qb
