// The package reader on good and damaged packages, and the targets it lets extraction write.
#include "package/reader/PackageReader.h"

#include "package/reader/PackageValidation.h"

#include "package/codec/CompressSettings.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace qb {
namespace {

using test::BuildFixture;
using test::ReadFile;
using test::WriteFile;

void Patch(const std::string& path, std::uint64_t offset, const std::string& bytes)
{
    // Opening with both in and out keeps the existing bytes. An out-only stream would truncate the
    // file before the write.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Truncate(const std::string& path, std::uint64_t size)
{
    // resize_file cuts the file to `size`. It would pad with zero bytes if `size` were larger.
    std::filesystem::resize_file(path, size);
}

// Where the trailer of a file starts.
std::uint64_t TrailerAt(const std::string& path)
{
    // The file must hold at least kTrailerSize bytes or the subtraction wraps. Each damage case
    // calls this before it shortens the same file.
    return std::filesystem::file_size(path) - kTrailerSize;
}

// A minimal 32-bit Windows program of 1024 bytes: headers and one section, no security directory.
std::string MakePeStub()
{
    // The lambda writes `value` little-endian in `width` bytes at `at`. For example, put(0x3C,
    // 0x40, 4) stores 40 00 00 00, so the PE offset field points at the signature placed at 0x40.
    std::string bytes(1024, '\0');
    auto put = [&bytes](std::size_t at, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put(0x3C, 0x40, 4);
    // The PE signature takes 4 bytes at 0x40, so the file header fields that follow start at 0x44.
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    put(0x44, 0x14C, 2);  // i386
    put(0x46, 1, 2);      // one section
    put(0x54, 224, 2);    // optional header size
    put(0x56, 0x0102, 2); // executable, 32-bit
    const std::size_t opt = 0x58;
    put(opt, 0x10B, 2); // PE32
    put(opt + 4, 0x200, 4);
    put(opt + 16, 0x1000, 4); // entry point
    put(opt + 20, 0x1000, 4);
    put(opt + 24, 0x1000, 4);
    put(opt + 28, 0x400000, 4); // image base
    put(opt + 32, 0x1000, 4);   // section alignment
    put(opt + 36, 0x200, 4);    // file alignment
    put(opt + 40, 4, 2);
    put(opt + 48, 4, 2);
    put(opt + 56, 0x2000, 4); // image size
    put(opt + 60, 0x200, 4);  // header size
    put(opt + 68, 2, 2);      // GUI
    put(opt + 72, 0x100000, 4);
    put(opt + 76, 0x1000, 4);
    put(opt + 80, 0x100000, 4);
    put(opt + 84, 0x1000, 4);
    put(opt + 92, 16, 4); // data directories
    // The section table follows the optional header, whose size was set to 224 above. That places
    // it at 0x58 + 224.
    const std::size_t section = opt + 224;
    bytes.replace(section, 5, ".text");
    put(section + 8, 0x200, 4);
    put(section + 12, 0x1000, 4);
    put(section + 16, 0x200, 4);
    put(section + 20, 0x200, 4);
    // Per the PE format, these characteristics mark the section as code that may be executed and
    // read.
    put(section + 36, 0x60000020, 4);
    // The section's raw data starts at file offset 0x200 and maps to the entry point 0x1000. That
    // first byte is the x86 return instruction, so the program returns at once.
    bytes[0x200] = '\xC3';
    return bytes;
}

// Signs an installer the way signing tools lay it out: zero bytes up to a multiple of 8, then a
// certificate table of `tableSize` bytes, named by the security directory of the PE header.
void AppendCertificateTable(const std::string& path, std::size_t tableSize)
{
    // The certificate table must start on an 8-byte boundary. A 1030-byte file gets (8 - 6) % 8 =
    // 2 zero bytes and the table starts at 1032. A 1024-byte file gets (8 - 0) % 8 = 0 bytes.
    std::string bytes = ReadFile(path);
    bytes.append((8 - bytes.size() % 8) % 8, '\0');
    const std::uint64_t start = bytes.size();
    bytes += test::NoiseBytes(tableSize, 3);
    // The optional header starts at 0x58 and its data directories start 96 bytes in. Each
    // directory is 8 bytes, and entry 4 is the security directory.
    const std::size_t entry = 0x58 + 96 + 4 * 8;
    for (int i = 0; i < 4; ++i) {
        // Its two 32-bit little-endian fields are the table's file offset and its size. Only the
        // low 32 bits of each are written.
        bytes[entry + static_cast<std::size_t>(i)] = static_cast<char>(start >> (8 * i));
        bytes[entry + 4 + static_cast<std::size_t>(i)] = static_cast<char>(tableSize >> (8 * i));
    }
    WriteFile(path, bytes);
}

// Builds one deflate package per test, spread over volume files, and keeps the records read from
// its build script. Each test damages its own copy, never the built output.
class PackageReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.WritePayload("text.txt", std::string(30000, 't'));
        f.WritePayload("noise.bin", test::NoiseBytes(20000, 5));
        // A disk size of 9000 for 50,000 bytes of payload splits the package into several volumes.
        // SetUp then asserts that there are at least two.
        test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "9000");
        // Damage is made to the streams of single files.
        ASSERT_EQ(f.Build(nullptr, test::DeflateBuildOptions()), BuildOutcome::Succeeded) << f.Messages();
        CPackageReader reader;
        CInstallProject script(true);
        // Parses the intact package's script into m_records, the records the tests look up by
        // index.
        f.ReadPackage(reader, script, m_records);
        ASSERT_GE(reader.GetVolumes().size(), 2u);
        // Counts volume files only. With the installer as data file 1, the last volume is file
        // m_volumes + 1.
        m_volumes = reader.GetVolumes().size();
    }

    // A fresh copy of the package in its own folder; gives its installer path.
    std::string Copy(const std::string& name)
    {
        // Each case gets its own folder, so damage made in one case never reaches another.
        // copy_file throws if a name already exists there, so each `name` must be new.
        std::string folder = f.dir.File("case-" + name);
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(f.output))
            std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
        return folder + "/Demo.exe";
    }

    BuildFixture f;
    std::vector<FileRecord> m_records;
    size_t m_volumes = 0;
};

TEST_F(PackageReaderTest, DamagedContainersAreRefused)
{
    // A damage step gets the installer path and its folder. `reason` is a text that Open's error
    // message must contain.
    struct Case
    {
        const char* name;
        std::function<void(const std::string& installer, const std::string& folder)> damage;
        const char* reason;
    };
    const Case kCases[] = {
        {"installer cut by a byte",
         [](const std::string& i, const std::string&) { Truncate(i, TrailerAt(i) + 87); }, "Demo.exe"},
        {"smaller than a trailer", [](const std::string& i, const std::string&) { Truncate(i, 40); },
         "no package trailer"},
        {"tag without zero byte",
         [](const std::string& i, const std::string&) { Patch(i, TrailerAt(i), std::string(64, '1')); },
         "no package trailer"},
        {"trailer of a volume",
         [](const std::string& i, const std::string&) {
             // Writes 2 into the 32-bit field at offset 84 of the installer's trailer. The reader
             // then takes it for a volume's trailer rather than an installer's.
             Patch(i, TrailerAt(i) + 84, std::string("\2\0\0\0", 4));
         },
         "not that of an installer"},
        {"script offset wrong",
         [](const std::string& i, const std::string&) { Patch(i, TrailerAt(i) + 64, std::string("\1", 1)); },
         "does not end where the trailer begins"},
        {"missing volume",
         [](const std::string&, const std::string& d) { std::filesystem::remove(d + "/Setup3.Cab"); },
         "missing volume file"},
        {"volume without trailer",
         [](const std::string&, const std::string& d) { Truncate(d + "/Setup2.Cab", 50); }, "cut short"},
        {"volume of another build",
         [](const std::string&, const std::string& d) {
             // One changed byte at the start of volume 2's trailer is enough for the reader to tie
             // that volume to another build.
             Patch(d + "/Setup2.Cab", TrailerAt(d + "/Setup2.Cab"), "x");
         },
         "belongs to another build"},
        {"volume with the wrong number",
         [](const std::string&, const std::string& d) {
             // Volume 2's trailer now carries 3 in the field the installer case patched, which no
             // longer matches the file's place in the series.
             Patch(d + "/Setup2.Cab", TrailerAt(d + "/Setup2.Cab") + 84, std::string("\3", 1));
         },
         "has no trailer of volume 2"},
        {"last volume cut short",
         [this](const std::string&, const std::string& d) {
             // The last volume is cut by 8 bytes. That removes the end of its trailer, not the
             // stream.
             std::string path = d + "/" + VolumeFileName(static_cast<std::uint32_t>(m_volumes + 1));
             Truncate(path, std::filesystem::file_size(path) - 8);
         },
         "cut short"},
        {"volume short of its size",
         [](const std::string&, const std::string& d) {
             std::string path = d + "/Setup2.Cab";
             std::string bytes = ReadFile(path);
             // Dropping one byte near the start keeps the trailer whole at the end. The reader
             // then passes the trailer checks and finds the stream short by a byte.
             bytes.erase(100, 1);
             WriteFile(path, bytes);
         },
         "stream bytes"},
        {"not a package at all",
         [](const std::string& i, const std::string&) { WriteFile(i, test::NoiseBytes(300, 1)); },
         "no package trailer"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The case's index names its folder, so the third case works in "case-2".
        std::string installer = Copy(std::to_string(&c - kCases));
        c.damage(installer, installer.substr(0, installer.rfind('/')));
        CPackageReader reader;
        std::string error;
        // Every case must make Open fail, with an error that contains the case's reason.
        EXPECT_FALSE(reader.Open(installer, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(PackageReaderTest, DamagedDataIsFoundByVerify)
{
    // A byte inside the compressed text file, and one inside the build script.
    const FileRecord& text = m_records[5];
    ASSERT_EQ(text.target, "[InstallDir]\\text.txt");
    std::string installer = Copy("data");
    CPackageReader good;
    ASSERT_TRUE(good.Open(installer));
    // Maps the stream position of a byte halfway through the text file's bytes to a data file and
    // an offset in it. The installer's script offset and the volume size are used for the mapping.
    StreamPlace place =
        LocateStreamPosition(text.position + text.length / 2, good.GetTrailer().offset, good.GetVolumeSize());
    // Data file 1 is the installer itself. Higher numbers are volume files in the same folder.
    std::string file = place.dataFile == 1
                           ? installer
                           : installer.substr(0, installer.rfind('/') + 1) + VolumeFileName(place.dataFile);
    std::string bytes = ReadFile(file);
    // Flipping bit 0x20 of one byte keeps every trailer and size intact, so Open and ReadScript
    // still succeed. Only decoding the file's data can notice it.
    Patch(file, place.offset, std::string(1, static_cast<char>(bytes[place.offset] ^ 0x20)));

    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    std::string error;
    std::string scriptText;
    ASSERT_TRUE(reader.Open(installer, &error)) << error;
    ASSERT_TRUE(reader.ReadScript(scriptText, GetCompressPassword(), &error)) << error;
    ASSERT_TRUE(ParseBuildScript(scriptText, script, records, &error)) << error;
    std::vector<std::string> problems;
    EXPECT_FALSE(VerifyPackage(reader, script, records, GetCompressPassword(), problems));
    ASSERT_FALSE(problems.empty());
    // The first problem reported must name the damaged file.
    EXPECT_NE(problems[0].find("text.txt"), std::string::npos) << problems[0];

    std::string damagedScript = Copy("script");
    CPackageReader scriptReader;
    // The first Open only learns where the script stream starts.
    ASSERT_TRUE(scriptReader.Open(damagedScript));
    // Two bytes 20 bytes into the script stream are overwritten. The package is then opened again,
    // so the reader sees the patched file.
    Patch(damagedScript, scriptReader.GetTrailer().offset + 20, "\x55\xAA");
    // The container checks still pass, because only the script's content changed.
    ASSERT_TRUE(scriptReader.Open(damagedScript));
    EXPECT_FALSE(scriptReader.ReadScript(scriptText, GetCompressPassword(), &error));
    // A wrong password must fail on an undamaged reader. The next read with the right password
    // then shows the reader still works after a failed read.
    EXPECT_FALSE(good.ReadScript(scriptText, GetCompressPassword() + 1, &error)) << "another password";
    EXPECT_TRUE(good.ReadScript(scriptText, GetCompressPassword(), &error)) << error;
}

TEST_F(PackageReaderTest, RecordsOutsideTheStreamAreRefused)
{
    CPackageReader reader;
    ASSERT_TRUE(reader.Open(f.Installer()));
    // The sink accepts and discards every block, so only the range checks decide the result.
    auto sink = [](const std::uint8_t*, std::size_t) { return true; };
    struct Case
    {
        std::uint64_t position, length;
        const char* flag;
    };
    const std::uint64_t end = reader.GetStreamEnd();
    // end, 1 starts at the stream end, and end - 1, 2 crosses it by one byte. UINT64_MAX, 2 wraps
    // to a sum of 1, and 1 with UINT64_MAX wraps as well. A zero-length record 5 bytes past the
    // end is refused too. Each must be refused with an error text.
    const Case kCases[] = {
        {end, 1, "N"}, {end - 1, 2, "N"}, {UINT64_MAX, 2, "N"}, {1, UINT64_MAX, "A"}, {end + 5, 0, "A"},
    };
    for (const Case& c : kCases) {
        FileRecord record{"[InstallDir]\\x", false, false, c.position, c.length, c.flag, "t"};
        std::string error;
        EXPECT_FALSE(reader.ReadPackedFile(record, GetCompressPassword(), sink, nullptr, &error))
            << c.position;
        EXPECT_FALSE(error.empty());
    }
    // A zero-length record that sits exactly at the stream end is accepted, with the optional
    // arguments left out.
    FileRecord empty{"[InstallDir]\\x", false, false, end, 0, "A", "t"};
    EXPECT_TRUE(reader.ReadPackedFile(empty, GetCompressPassword(), sink));
}

TEST(PackageReaderScriptTest, ScriptsMustBeCurrentProjectsWithWellFormedRecords)
{
    // The declaration, its GB2312 encoding and the CR LF line ends match what the parser accepts.
    // The version line goes in between.
    const std::string head = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<InstallProject>\r\n";
    const std::string task =
        "<Task ID=\"2412\" Type=\"ExtractFiles\" IsExec=\"0\">\r\n"
        "<SubTask ID=\"10001\" Type=\"FolderList\">\r\n</SubTask>\r\n"
        "<SubTask ID=\"10002\" Type=\"FileList\">\r\n<File>RECORD</File>\r\n</SubTask>\r\n"
        "</Task>\r\n";
    // Puts `record` in place of the six-letter RECORD placeholder and the version line after the
    // head. This builds a script with one ExtractFiles task.
    auto script = [&](const std::string& version, const std::string& record) {
        std::string text = task;
        text.replace(text.find("RECORD"), 6, record);
        return head + version + "\r\n" + text + "</InstallProject>\r\n";
    };
    CInstallProject project(true);
    std::vector<FileRecord> records;
    std::string error;
    ASSERT_TRUE(
        ParseBuildScript(script(kCurrentVersionLine, "[InstallDir]\\a,b,9,8,A,t"), project, records, &error))
        << error;
    ASSERT_EQ(records.size(), 1u);
    // Fields are split off at the record's last four commas, so a comma in the target stays part
    // of it.
    EXPECT_EQ(records[0].target, "[InstallDir]\\a,b");
    // A script of another version is refused even though its record is shaped right.
    EXPECT_FALSE(ParseBuildScript(script("<Version>Quillbundle5.39</Version>", "a,1,2,A,t"), project, records,
                                  &error));
    // Three commas leave one field short. The error counts records from 1.
    EXPECT_FALSE(ParseBuildScript(script(kCurrentVersionLine, "a,1,A,t"), project, records, &error));
    EXPECT_NE(error.find("record 1"), std::string::npos) << error;
    EXPECT_FALSE(ParseBuildScript("", project, records, &error));
    // The first line is the declaration every project file of the program starts with.
    std::string other = script(kCurrentVersionLine, "[InstallDir]\\a,9,8,A,t");
    // Swaps only the first line, up to its CR LF, for a declaration without the encoding.
    other.replace(0, other.find("\r\n"), "<?xml version=\"1.0\"?>");
    EXPECT_FALSE(ParseBuildScript(other, project, records, &error));
}

TEST(PackageReaderScriptTest, TargetsStayBelowTheExtractionFolder)
{
    struct Case
    {
        // `relative` is the expected relative path, or null when the target must be refused.
        const char* target;
        const char* relative; // null: refused
    };
    const Case kCases[] = {
        {"[InstallDir]\\a\\b.txt", "InstallDir/a/b.txt"},
        {"[Program Files]\\Demo\\x", "Program Files/Demo/x"},
        {"[TempFileDir]\\~Quillbundle-Language.ini", "TempFileDir/~Quillbundle-Language.ini"},
        {"[InstallDir]", nullptr},
        {"[InstallDir]\\", nullptr},
        {"InstallDir\\a", nullptr},
        {"[]\\a", nullptr},
        {"[..]\\a", nullptr},
        {"[a/b]\\c", nullptr},
        {"[a\\b]\\c", nullptr},
        {"[InstallDir]\\..\\x", nullptr},
        {"[InstallDir]\\a\\..\\..\\x", nullptr},
        {"[InstallDir]\\a\\.\\b", nullptr},
        {"[InstallDir]\\\\a", nullptr},
        {"[InstallDir]\\C:\\x", nullptr},
        {"[InstallDir]\\a/../../b", nullptr},
        {"[InstallDir]\\/etc/passwd", nullptr},
        {"[InstallDir]x", nullptr},
        {"[Absolute Directory]\\D:\\Some\\app.ini", "Absolute Directory/D/Some/app.ini"},
        {"[Absolute Directory]\\d:\\a", "Absolute Directory/d/a"},
        {"[Absolute Directory]\\D:", nullptr},
        {"[Absolute Directory]\\Some\\app.ini", nullptr},
        {"[Absolute Directory]\\DD:\\a", nullptr},
        {"[Absolute Directory]\\1:\\a", nullptr},
        {"[Absolute Directory]\\D:\\..\\a", nullptr},
        {"[Absolute Directory]\\D:\\E:\\a", nullptr},
    };
    for (const Case& c : kCases) {
        std::string relative;
        std::string error;
        bool ok = TargetToRelativePath(c.target, relative, &error);
        EXPECT_EQ(ok, c.relative != nullptr) << c.target;
        if (c.relative) {
            EXPECT_EQ(relative, c.relative);
        } else {
            EXPECT_FALSE(error.empty()) << c.target;
        }
    }
    std::string relative;
    // The fourth argument allows a folder target, which may be the token alone. A null error
    // pointer is accepted.
    EXPECT_TRUE(TargetToRelativePath("[InstallDir]", relative, nullptr, true))
        << "a folder may be the token alone";
    EXPECT_EQ(relative, "InstallDir");
    // Folder mode still refuses a ".." part.
    EXPECT_FALSE(TargetToRelativePath("[InstallDir]\\..", relative, nullptr, true));
    EXPECT_TRUE(TargetToRelativePath("[Absolute Directory]\\D:", relative, nullptr, true))
        << "a folder may be a drive alone";
    EXPECT_EQ(relative, "Absolute Directory/D");
}

TEST(PackageReaderSignedTest, SignedInstallersAreReadUpToTheirCertificateTable)
{
    // Packages of several sizes, so that the table is aligned with and without zero bytes.
    std::set<std::uint64_t> paddings;
    // The noise file grows by one byte per round, so the installer's length modulo 8 changes. The
    // padding before the table then varies, which the check after the loop asserts.
    for (std::size_t extra = 0; extra < 8; ++extra) {
        SCOPED_TRACE(extra);
        BuildFixture f;
        // The stub replaces the program's Setup.dll. The built installer then starts with the
        // stub's PE header, whose security directory AppendCertificateTable sets.
        WriteFile(f.programDir + "/Setup.dll", MakePeStub());
        f.WritePayload("noise.bin", test::NoiseBytes(20000 + extra, 5));
        f.WritePayload("text.txt", std::string(30000, 't'));
        test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "9000");
        ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
        const std::uint64_t size = std::filesystem::file_size(f.Installer());
        paddings.insert((8 - size % 8) % 8);
        AppendCertificateTable(f.Installer(), 1464);

        CPackageReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(f.Installer(), &error)) << error;
        // The reader stops at the package's own end, the size before signing, not at the end of
        // the file.
        EXPECT_EQ(reader.GetPackageEnd(), size);
        EXPECT_FALSE(reader.GetVolumes().empty());
        CInstallProject script(true);
        ValidatedPackage package;
        std::vector<std::string> problems;
        EXPECT_TRUE(ValidatePackage(reader, GetCompressPassword(), script, package, problems))
            << (problems.empty() ? "" : problems.front());

        // A security directory that does not reach the end of the file names no signature.
        WriteFile(f.Installer(), ReadFile(f.Installer()) + "x");
        // After one more byte the table no longer reaches the end of the file. The bytes after the
        // package are then not taken for a signature, and no trailer is found.
        EXPECT_FALSE(reader.Open(f.Installer(), &error));
        EXPECT_NE(error.find("no package trailer"), std::string::npos) << error;
    }
    EXPECT_GT(paddings.size(), 1u);
}

TEST(PackageReaderSignedTest, InstallersSignedByOsslsigncodeAreRead)
{
    // The test needs both tools on the PATH and is skipped otherwise.
    if (std::system("command -v osslsigncode >/dev/null 2>&1 && command -v openssl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "osslsigncode or openssl is not installed";
    BuildFixture f;
    WriteFile(f.programDir + "/Setup.dll", MakePeStub());
    f.WritePayload("text.txt", std::string(30000, 't'));
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    const std::string key = f.dir.File("key.pem"), cert = f.dir.File("cert.pem");
    const std::string signedPath = f.output + "/Signed.exe";
    // Makes a self-signed certificate with an RSA key and signs the built installer into
    // Signed.exe, so the installer is signed by a real signing tool. The paths are quoted for the
    // shell.
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
        "' -days 2 -subj /CN=QuillbundleTest >/dev/null 2>&1 && osslsigncode sign -certs '" + cert +
        "' -key '" + key + "' -in '" + f.Installer() + "' -out '" + signedPath + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Signing must have appended a certificate table.
    ASSERT_GT(std::filesystem::file_size(signedPath), std::filesystem::file_size(f.Installer()));
    CPackageReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(signedPath, &error)) << error;
    // As with the hand-made table, the package ends where the unsigned installer ended.
    EXPECT_EQ(reader.GetPackageEnd(), std::filesystem::file_size(f.Installer()));
    CInstallProject script(true);
    ValidatedPackage package;
    std::vector<std::string> problems;
    EXPECT_TRUE(ValidatePackage(reader, GetCompressPassword(), script, package, problems))
        << (problems.empty() ? "" : problems.front());
}

} // namespace
} // namespace qb
