// The package reader on good and damaged packages, and the targets it lets extraction write.
#include "package/PackageReader.h"

#include "PackageFixture.h"
#include "package/CompressSettings.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qb {
namespace {

using test::BuildFixture;
using test::ReadFile;
using test::WriteFile;

void Patch(const std::string& path, std::uint64_t offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Truncate(const std::string& path, std::uint64_t size)
{
    std::filesystem::resize_file(path, size);
}

// Where the trailer of a file starts.
std::uint64_t TrailerAt(const std::string& path)
{
    return std::filesystem::file_size(path) - kTrailerSize;
}

class PackageReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.WritePayload("text.txt", std::string(30000, 't'));
        f.WritePayload("noise.bin", test::NoiseBytes(20000, 5));
        test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "9000");
        ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
        CPackageReader reader;
        CInstallProject script(true);
        f.ReadPackage(reader, script, m_records);
        ASSERT_GE(reader.GetVolumes().size(), 2u);
        m_volumes = reader.GetVolumes().size();
    }

    // A fresh copy of the package in its own folder; gives its installer path.
    std::string Copy(const std::string& name)
    {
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
             Patch(d + "/Setup2.Cab", TrailerAt(d + "/Setup2.Cab"), "x");
         },
         "belongs to another build"},
        {"volume with the wrong number",
         [](const std::string&, const std::string& d) {
             Patch(d + "/Setup2.Cab", TrailerAt(d + "/Setup2.Cab") + 84, std::string("\3", 1));
         },
         "has no trailer of volume 2"},
        {"last volume cut short",
         [this](const std::string&, const std::string& d) {
             std::string path = d + "/" + VolumeFileName(static_cast<std::uint32_t>(m_volumes + 1));
             Truncate(path, std::filesystem::file_size(path) - 8);
         },
         "cut short"},
        {"volume short of its size",
         [](const std::string&, const std::string& d) {
             std::string path = d + "/Setup2.Cab";
             std::string bytes = ReadFile(path);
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
        std::string installer = Copy(std::to_string(&c - kCases));
        c.damage(installer, installer.substr(0, installer.rfind('/')));
        CPackageReader reader;
        std::string error;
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
    StreamPlace place =
        LocateStreamPosition(text.position + text.length / 2, good.GetTrailer().offset, good.GetVolumeSize());
    std::string file = place.dataFile == 1
                           ? installer
                           : installer.substr(0, installer.rfind('/') + 1) + VolumeFileName(place.dataFile);
    std::string bytes = ReadFile(file);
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
    EXPECT_NE(problems[0].find("text.txt"), std::string::npos) << problems[0];

    std::string damagedScript = Copy("script");
    CPackageReader scriptReader;
    ASSERT_TRUE(scriptReader.Open(damagedScript));
    Patch(damagedScript, scriptReader.GetTrailer().offset + 20, "\x55\xAA");
    ASSERT_TRUE(scriptReader.Open(damagedScript));
    EXPECT_FALSE(scriptReader.ReadScript(scriptText, GetCompressPassword(), &error));
    EXPECT_FALSE(good.ReadScript(scriptText, GetCompressPassword() + 1, &error)) << "another password";
    EXPECT_TRUE(good.ReadScript(scriptText, GetCompressPassword(), &error)) << error;
}

TEST_F(PackageReaderTest, RecordsOutsideTheStreamAreRefused)
{
    CPackageReader reader;
    ASSERT_TRUE(reader.Open(f.Installer()));
    auto sink = [](const std::uint8_t*, std::size_t) { return true; };
    struct Case
    {
        std::uint64_t position, length;
        const char* flag;
    };
    const std::uint64_t end = reader.GetStreamEnd();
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
    FileRecord empty{"[InstallDir]\\x", false, false, end, 0, "A", "t"};
    EXPECT_TRUE(reader.ReadPackedFile(empty, GetCompressPassword(), sink));
}

TEST(PackageReaderScriptTest, ScriptsMustBeCurrentProjectsWithWellFormedRecords)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<InstallProject>\r\n";
    const std::string task =
        "<Task ID=\"2412\" Type=\"ExtractFiles\" IsExec=\"0\">\r\n"
        "<SubTask ID=\"10002\" Type=\"FileList\">\r\n<File>RECORD</File>\r\n</SubTask>\r\n"
        "</Task>\r\n";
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
    EXPECT_EQ(records[0].target, "[InstallDir]\\a,b");
    EXPECT_FALSE(ParseBuildScript(script("<Version>Quillbundle5.39</Version>", "a,1,2,A,t"), project, records,
                                  &error));
    EXPECT_FALSE(ParseBuildScript(script(kCurrentVersionLine, "a,1,A,t"), project, records, &error));
    EXPECT_NE(error.find("record 1"), std::string::npos) << error;
    EXPECT_FALSE(ParseBuildScript("", project, records, &error));
}

TEST(PackageReaderScriptTest, TargetsStayBelowTheExtractionFolder)
{
    struct Case
    {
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
    EXPECT_TRUE(TargetToRelativePath("[InstallDir]", relative, nullptr, true))
        << "a folder may be the token alone";
    EXPECT_EQ(relative, "InstallDir");
    EXPECT_FALSE(TargetToRelativePath("[InstallDir]\\..", relative, nullptr, true));
}

} // namespace
} // namespace qb
