// The one validation of a whole package: what it accepts, what it refuses, and that each problem
// is reported once with its real cause.
#include "package/reader/PackageValidation.h"

#include "package/codec/CompressSettings.h"
#include "platform/CodePage.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "support/PackageEditing.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace qb {
namespace {

using test::BuildFixture;
using test::ReadFile;
using test::WriteFile;

// One problem per line, so a search finds a cause anywhere in the list and a failure message shows
// them all.
std::string Joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& problem : problems)
        text += problem + "\n";
    return text;
}

// `utf8` in the build script's code page.
std::string Gb(const std::string& utf8)
{
    std::string bytes;
    // On a failed conversion the failure is recorded and the partial bytes are still returned.
    EXPECT_TRUE(Utf8ToGb18030(utf8, bytes)) << utf8;
    return bytes;
}

// Builds one package per test with a compressed text file and a twin of identical content, noise,
// a stored file and an empty file in a subfolder. Stored checksums are then added to it.
class PackageValidationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.WritePayload("text.txt", std::string(30000, 't'));
        f.WritePayload("noise.bin", test::NoiseBytes(20000, 5));
        f.WritePayload("raw.bin", test::NoiseBytes(5000, 9));
        // The same 30,000 bytes as text.txt, so the build lets the two records share one range.
        f.WritePayload("twin.txt", std::string(30000, 't'));
        f.WritePayload("sub/empty.txt", "");
        // raw.bin goes to the no-compress list, which makes it the one stored record. That record
        // is the one that carries a checksum.
        test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\raw.bin");
        // Damage is made to the streams of single files.
        ASSERT_EQ(f.Build(nullptr, test::DeflateBuildOptions()), BuildOutcome::Succeeded) << f.Messages();
        ASSERT_TRUE(test::AddStoredChecksums(f.Installer()));
    }

    // A fresh copy of the package; gives its installer path.
    std::string Copy(const std::string& name)
    {
        std::string folder = f.dir.File("case-" + name);
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(f.output))
            std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
        return folder + "/Demo.exe";
    }

    // Validates a package; gives the problems.
    std::vector<std::string> Validate(const std::string& installer, ValidatedPackage* result = nullptr,
                                      std::size_t* ranges = nullptr)
    {
        CPackageReader reader;
        std::string error;
        // A container that does not open yields its error as the only problem, so callers search
        // one list either way.
        if (!reader.Open(installer, &error))
            return {error};
        CInstallProject script(true);
        ValidatedPackage package;
        std::vector<std::string> problems;
        // `ranges` keeps the total from the last progress call, the number of ranges the
        // validation decodes.
        auto progress = [ranges](std::size_t, std::size_t total) {
            if (ranges)
                *ranges = total;
        };
        bool ok = ValidatePackage(reader, GetCompressPassword(), script, package, problems, progress);
        // The result and the problem list must agree: the package passes exactly when no problem
        // is reported.
        EXPECT_EQ(ok, problems.empty());
        if (result)
            *result = package;
        return problems;
    }

    // The line of the script that holds `text`; asserts that there is one.
    static std::size_t LineWith(const std::vector<std::string>& lines, const std::string& text)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return i;
        ADD_FAILURE() << "no line holds " << text;
        return 0;
    }

    BuildFixture f;
};

TEST_F(PackageValidationTest, ABuiltPackagePassesWithItsSizes)
{
    ValidatedPackage package;
    std::vector<std::string> problems = Validate(f.Installer(), &package);
    ASSERT_TRUE(problems.empty()) << Joined(problems);
    std::map<std::string, std::uint64_t> sizes;
    for (std::size_t i = 0; i < package.records.size(); ++i)
        sizes[package.recordPaths[i]] = package.fileSizes[i];
    EXPECT_EQ(sizes["InstallDir/text.txt"], 30000u);
    EXPECT_EQ(sizes["InstallDir/raw.bin"], 5000u);
    EXPECT_EQ(sizes["InstallDir/sub/empty.txt"], 0u);
    std::uint64_t total = 0;
    for (std::uint64_t size : package.fileSizes)
        total += size;
    // softwareSize is the sum over records, so text.txt and its twin both count although they
    // share bytes.
    EXPECT_EQ(total, package.softwareSize);
}

TEST_F(PackageValidationTest, HostileScriptsAreRefused)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char* name;
        std::function<void(Lines&)> edit;
        const char* problem;
    };
    // ASSERT_NE inside the lambda returns only from the lambda. The case then goes on and fails on
    // its expected problem.
    auto replaceIn = [](Lines& lines, std::size_t at, const std::string& from, const std::string& to) {
        std::size_t pos = lines[at].find(from);
        ASSERT_NE(pos, std::string::npos) << lines[at];
        lines[at].replace(pos, from.size(), to);
    };
    const Case kCases[] = {
        {"unknown token",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), "[InstallDir]", "[Bogus]"); },
         "unknown folder token"},
        {"token in another case",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), "[InstallDir]", "[installdir]"); },
         "unknown folder token"},
        {"two records for one target",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", "text.txt"); },
         "the same target as record"},
        {"one target in two letter cases",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", "TEXT.txt"); },
         "the same target as record"},
        {"a file where the package has a folder",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", "sub"); }, "also a folder"},
        {"a time that is no time",
         [&](Lines& l) {
             std::size_t at = LineWith(l, "\\noise.bin,");
             // Keeps everything up to the record's last comma and puts a time with no real month,
             // day or clock in the last field.
             l[at] = l[at].substr(0, l[at].rfind(',') + 1) + "2026-13-45 99:99:99</File>";
         },
         "is not a time"},
        {"unknown flag", [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), ",A,", ",Z,"); },
         "unknown flag"},
        {"compressed record marked stored",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), ",A,", ",N,"); },
         "a stored file without a checksum"},
        {"stream bytes of no record",
         [&](Lines& l) {
             // Both files of the shared range go, and the totals are mended to match.
             l.erase(l.begin() + static_cast<std::ptrdiff_t>(LineWith(l, "\\twin.txt,")));
             l.erase(l.begin() + static_cast<std::ptrdiff_t>(LineWith(l, "\\text.txt,")));
         },
         "belong to no record"},
        {"a folder outside its token",
         [&](Lines& l) { l[LineWith(l, "<Folder>")] = "<Folder>[InstallDir]\\..\\x</Folder>"; }, "folder 1"},
        {"a folder of an unknown token",
         [&](Lines& l) { l[LineWith(l, "<Folder>")] = "<Folder>[Bogus]\\x</Folder>"; },
         "unknown folder token"},
        {"a folder with a drive",
         [&](Lines& l) { l[LineWith(l, "<Folder>")] = "<Folder>[InstallDir]\\a:b</Folder>"; }, "folder 1"},
        {"a checksum of a compressed file",
         [&](Lines& l) {
             // Checksum lines read "index,CRC". Index 0 names a record that is not stored, here a
             // compressed one.
             l.insert(l.begin() + static_cast<std::ptrdiff_t>(LineWith(l, "<Parameter>")),
                      "<Parameter>0,00000000</Parameter>");
         },
         "names no stored file"},
        {"a checksum given twice",
         [&](Lines& l) {
             std::size_t at = LineWith(l, "<Parameter>");
             l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), l[at]);
         },
         "two stored-file checksums"},
        {"a malformed checksum",
         [&](Lines& l) {
             std::size_t at = LineWith(l, "<Parameter>");
             // Puts an x before the CRC digits, so the value is no longer a hex number.
             replaceIn(l, at, ",", ",x");
         },
         "malformed"},
        {"a stored file without its checksum",
         [&](Lines& l) {
             // The whole checksum subtask goes: a package without stored files has none.
             const auto at = l.begin() + static_cast<std::ptrdiff_t>(LineWith(l, "<Parameter>"));
             // Removes the subtask's opening line, its one Parameter line and its closing line.
             // This relies on the package having a single stored file.
             l.erase(at - 1, at + 2);
         },
         "a stored file without a checksum"},
        {"an empty checksum subtask",
         [&](Lines& l) { l.erase(l.begin() + static_cast<std::ptrdiff_t>(LineWith(l, "<Parameter>"))); },
         "holds no checksum"},
        {"FileQty wrong",
         [&](Lines& l) {
             std::size_t at = LineWith(l, "<FileQty>");
             l[at] = "<FileQty>1</FileQty>";
         },
         "FileQty is 1"},
        // Letter case as Windows compares it, beyond ASCII.
        {"one target as Ä and ä",
         [&](Lines& l) {
             // Encoded in GB18030 like the rest of the script, so the parser sees two spellings of
             // one name that differ only in case.
             replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", Gb("Ä.txt"));
             replaceIn(l, LineWith(l, "\\twin.txt,"), "twin.txt", Gb("ä.txt"));
         },
         "the same target as record"},
        {"one target as ΣΦ and σφ",
         [&](Lines& l) {
             replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", Gb("ΣΦ"));
             replaceIn(l, LineWith(l, "\\twin.txt,"), "twin.txt", Gb("σφ"));
         },
         "the same target as record"},
        {"a file where the package has a folder of another case",
         [&](Lines& l) {
             l[LineWith(l, "<Folder>")] = Gb("<Folder>[InstallDir]\\ΣΦ</Folder>");
             replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", Gb("σφ"));
         },
         "also a folder"},
        // Names longer than Windows allows.
        {"a name of 256 characters",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", std::string(256, 'n')); },
         "unusable part"},
        {"a name of 256 UTF-16 units in 128 characters",
         [&](Lines& l) {
             std::string name;
             for (int i = 0; i < 128; ++i)
                 name += "\U0001F600";
             replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin", Gb(name));
         },
         "unusable part"},
        {"a folder name of 256 characters",
         [&](Lines& l) {
             l[LineWith(l, "<Folder>")] = "<Folder>[InstallDir]\\" + std::string(256, 'f') + "</Folder>";
         },
         "folder 1"},
        // Numbers and shapes that no builder wrote.
        {"a position with a leading zero",
         [&](Lines& l) { replaceIn(l, LineWith(l, "\\noise.bin,"), "noise.bin,", "noise.bin,0"); },
         "is malformed"},
        {"a length with a leading zero",
         [&](Lines& l) {
             std::size_t at = LineWith(l, "\\noise.bin,");
             // The search starts past the ten characters of "noise.bin,", so it finds the comma
             // that ends the position. The 0 goes in front of the length.
             std::size_t second = l[at].find(',', l[at].find("noise.bin,") + 10);
             l[at].insert(second + 1, "0");
         },
         "is malformed"},
        {"a stored record in a compressed file's range",
         [&](Lines& l) {
             const std::string& noise = l[LineWith(l, "\\noise.bin,")];
             // Takes ",position,length" from the noise record and gives it to raw.bin, keeping
             // raw.bin's target and its N flag.
             std::string range = noise.substr(noise.find(','), noise.find(",A,") - noise.find(','));
             std::size_t at = LineWith(l, "\\raw.bin,");
             l[at] = l[at].substr(0, l[at].find(',')) + range + l[at].substr(l[at].find(",N,"));
         },
         "a stored and a compressed file share"},
        {"another first line", [&](Lines& l) { l[0] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; },
         "not a project of the current version"},
        {"the folder list under another ID",
         [&](Lines& l) { replaceIn(l, LineWith(l, "Type=\"FolderList\""), "10001", "10005"); },
         "is not the subtask 10001"},
        {"a folder in the file list",
         [&](Lines& l) {
             l.insert(l.begin() + static_cast<std::ptrdiff_t>(LineWith(l, "\\noise.bin,")),
                      "<Folder>[InstallDir]\\x</Folder>");
         },
         "holds a field that is not"},
        {"a fourth subtask",
         [&](Lines& l) {
             // Parameter is followed by its subtask's closing line. Two lines on is just after the
             // third subtask, where a fourth is added.
             std::size_t at = LineWith(l, "<Parameter>") + 2;
             l.insert(l.begin() + static_cast<std::ptrdiff_t>(at),
                      {"<SubTask ID=\"10004\" Type=\"GetValue\">", "</SubTask>"});
         },
         "has 4 subtasks"},
        {"the task executed",
         [&](Lines& l) {
             replaceIn(l, LineWith(l, "Type=\"ExtractFiles\""), "IsExec=\"0\"", "IsExec=\"1\"");
         },
         "IsExec 0"},
    };
    // The script is read once. Each case edits a fresh set of lines and writes it into its own
    // copy's installer.
    const std::string original = test::ReadScriptBytes(f.Installer());
    ASSERT_FALSE(original.empty());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string installer = Copy(std::to_string(&c - kCases));
        Lines lines = test::ScriptLines(original);
        c.edit(lines);
        ASSERT_TRUE(test::WriteScriptBytes(installer, test::JoinScriptLines(lines)));
        std::vector<std::string> problems = Validate(installer);
        EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
    }
}

TEST_F(PackageValidationTest, TheCarriedUninstallerIsNamedOnlyAsTheBuildNamesIt)
{
    BuildFixture g;
    g.WritePayload("text.txt", std::string(30000, 't'));
    // The carried uninstaller's content is the 20-byte text given here, which the size check below
    // expects.
    g.CarryUninstaller("uninstaller stand-in");
    ASSERT_EQ(g.Build(), BuildOutcome::Succeeded) << g.Messages();
    ValidatedPackage package;
    std::vector<std::string> problems = Validate(g.Installer(), &package);
    ASSERT_TRUE(problems.empty()) << Joined(problems);
    // The carried file is the last record, flagged C and given a checksum.
    ASSERT_EQ(package.records.back().flag, "C");
    EXPECT_EQ(package.fileSizes.back(), 20u);
    EXPECT_TRUE(package.hasChecksum.back());

    using Lines = std::vector<std::string>;
    auto carriedLine = [](Lines& l) { return LineWith(l, ",C,"); };
    struct Case
    {
        const char* name;
        std::function<void(Lines&)> edit;
        const char* problem;
    };
    const Case kCases[] = {
        {"the checksum given to another record",
         [](Lines& l) {
             std::string& line = l[LineWith(l, "<Parameter>")];
             // Replaces the index before the comma with 0, so the checksum names record 0 and the
             // carried record is left without one.
             line.replace(line.find(">") + 1, line.find(",") - line.find(">") - 1, "0");
         },
         "without a checksum"},
        {"another target",
         [&](Lines& l) {
             std::string& line = l[carriedLine(l)];
             // 18 is the length of "Quil-UnInstall.exe".
             line.replace(line.find("Quil-UnInstall.exe"), 18, "Other.exe");
         },
         "only the uninstaller can be carried"},
        {"a stream position",
         [&](Lines& l) {
             std::string& line = l[carriedLine(l)];
             // The carried record's position is 0, and here it gets 7 instead.
             line.replace(line.find(".exe,0,"), 7, ".exe,7,");
         },
         "only the uninstaller can be carried"},
        {"the flag of a packed file",
         [&](Lines& l) {
             std::string& line = l[LineWith(l, "\\text.txt,")];
             line.replace(line.rfind(",A,"), 3, ",C,");
         },
         "only the uninstaller can be carried"},
    };
    const std::string original = test::ReadScriptBytes(g.Installer());
    ASSERT_FALSE(original.empty());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // This package is built without a disk size, and only its installer is copied into the
        // case's folder.
        const std::string folder = g.dir.File("carried-" + std::to_string(&c - kCases));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(g.Installer(), folder + "/Demo.exe");
        Lines lines = test::ScriptLines(original);
        c.edit(lines);
        ASSERT_TRUE(test::WriteScriptBytes(folder + "/Demo.exe", test::JoinScriptLines(lines)));
        problems = Validate(folder + "/Demo.exe");
        EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
    }
}

TEST_F(PackageValidationTest, NamesUpToTheWindowsLimitPass)
{
    // 255 UTF-16 units, in ASCII and in characters beyond the Basic Multilingual Plane; and
    // names that differ in case beyond that plane, which Windows keeps apart.
    std::string astral;
    // 127 characters of two UTF-16 units plus one x make 255 units, the most a name may have.
    for (int i = 0; i < 127; ++i)
        astral += "\U0001F600";
    astral += "x";
    const std::string original = test::ReadScriptBytes(f.Installer());
    std::vector<std::string> lines = test::ScriptLines(original);
    std::size_t noise = LineWith(lines, "\\noise.bin,");
    lines[noise].replace(lines[noise].find("noise.bin"), 9, std::string(255, 'n'));
    std::size_t twin = LineWith(lines, "\\twin.txt,");
    lines[twin].replace(lines[twin].find("twin.txt"), 8, Gb(astral));
    std::size_t raw = LineWith(lines, "\\raw.bin,");
    // U+10400 and U+10428 are the capital and small form of one Deseret letter. Both lie beyond
    // the Basic Multilingual Plane.
    lines[raw].replace(lines[raw].find("raw.bin"), 7, Gb("\U00010400"));
    std::size_t text = LineWith(lines, "\\text.txt,");
    lines[text].replace(lines[text].find("text.txt"), 8, Gb("\U00010428"));
    std::string installer = Copy("longest");
    ASSERT_TRUE(test::WriteScriptBytes(installer, test::JoinScriptLines(lines)));
    std::vector<std::string> problems = Validate(installer);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(PackageValidationTest, AScriptInSolidChunksIsRefused)
{
    // The builder packs the script as a deflate stream; solid chunks decode, but never came
    // from a builder.
    std::string installer = Copy("solid-script");
    // Encodes the script's own bytes in solid chunks with the package password. Only the encoding
    // differs from the original stream.
    std::vector<std::uint8_t> stream =
        test::SolidBytes(test::ReadScriptBytes(f.Installer()), GetCompressPassword());
    ASSERT_FALSE(stream.empty());
    ASSERT_TRUE(test::WriteScriptStream(installer, stream));
    std::vector<std::string> problems = Validate(installer);
    EXPECT_NE(Joined(problems).find("solid block (chunk method 2)"), std::string::npos) << Joined(problems);
}

TEST_F(PackageValidationTest, ScriptsWithOtherLineEndsAreRefused)
{
    const std::string original = test::ReadScriptBytes(f.Installer());
    for (const char* lineEnd : {"\n", "\r"}) {
        std::string installer = Copy(lineEnd[0] == '\n' ? "lf" : "cr");
        std::string script = original;
        // Each CR LF becomes one character, so the next search starts one past it. For example,
        // "a\r\nb" becomes "a\nb", and the search goes on at index 2.
        for (std::size_t at = script.find("\r\n"); at != std::string::npos; at = script.find("\r\n", at + 1))
            script.replace(at, 2, lineEnd);
        ASSERT_TRUE(test::WriteScriptBytes(installer, script));
        std::vector<std::string> problems = Validate(installer);
        EXPECT_NE(Joined(problems).find("CR LF"), std::string::npos) << Joined(problems);
    }
}

TEST_F(PackageValidationTest, DamagedBytesAreReportedOnceWithTheirCause)
{
    CPackageReader reader;
    ASSERT_TRUE(reader.Open(f.Installer()));
    ValidatedPackage package;
    ASSERT_TRUE(Validate(f.Installer(), &package).empty());
    for (const char* name : {"raw.bin", "noise.bin"}) {
        SCOPED_TRACE(name);
        std::size_t index = 0;
        // Finds the record by its relative path.
        while (package.recordPaths[index] != std::string("InstallDir/") + name)
            ++index;
        const FileRecord& record = package.records[index];
        std::string installer = Copy(name);
        std::string bytes = ReadFile(installer);
        // Positions are installer offsets here, as the fixture's package is one data file. One bit
        // is flipped in the middle of the file's bytes.
        bytes[record.position + record.length / 2] ^= 0x01;
        WriteFile(installer, bytes);
        std::vector<std::string> problems = Validate(installer);
        // The damage must surface as exactly one problem. A stored file's is a checksum mismatch,
        // and a compressed file's names a chunk.
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        EXPECT_NE(problems[0].find(name), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(record.flag == "N" ? "checksum" : "chunk"), std::string::npos)
            << problems[0];
    }
}

TEST_F(PackageValidationTest, EachSharedRangeIsDecodedOnce)
{
    // 2,000 records of one range, as a hostile package would carry them: each one is a file of
    // 30,000 bytes, but the range is read once.
    std::vector<std::string> lines = test::ScriptLines(test::ReadScriptBytes(f.Installer()));
    std::size_t text = LineWith(lines, "\\text.txt,");
    // Everything from the first comma on: the shared range's position, length, flag and time.
    std::string record = lines[text].substr(lines[text].find(','));
    ValidatedPackage before;
    ASSERT_TRUE(Validate(f.Installer(), &before).empty());
    // Added after the last record, so no checksum index moves.
    std::size_t last = text;
    // Stops at the last File line of the list, so the copies follow every existing record.
    while (lines[last + 1].rfind("<File>", 0) == 0)
        ++last;
    for (int i = 0; i < 2000; ++i)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                     "<File>[InstallDir]\\copy" + std::to_string(i) + ".txt" + record);
    // The totals are raised by 2,000 files of 30,000 bytes, so only range handling could make the
    // package fail.
    lines[LineWith(lines, "<SoftwareSize>")] =
        "<SoftwareSize>" + std::to_string(before.softwareSize + 2000 * 30000ull) + "</SoftwareSize>";
    lines[LineWith(lines, "<FileQty>")] = "<FileQty>" + std::to_string(before.fileQty + 2000) + "</FileQty>";
    std::string installer = Copy("shared");
    ASSERT_TRUE(test::WriteScriptBytes(installer, test::JoinScriptLines(lines)));
    std::size_t ranges = 0;
    ValidatedPackage package;
    std::vector<std::string> problems = Validate(installer, &package, &ranges);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    EXPECT_EQ(package.records.size(), before.records.size() + 2000);
    // The fixture has 5 records, two of which share a range. With 2,005 records, the total stays
    // below 5 only if shared ranges are decoded once.
    EXPECT_LT(ranges, before.records.size()) << "one read per distinct range";
}

TEST_F(PackageValidationTest, AScriptThatExpandsFarBeyondItsSizeIsRefused)
{
    // 48 MiB of one line compress to a few dozen kilobytes.
    std::string installer = Copy("bomb");
    std::string script = test::ReadScriptBytes(f.Installer());
    // 48u << 20 is 48 MiB of one repeated byte, on a line of its own before the closing tag.
    script.insert(script.find("</InstallProject>"), std::string(48u << 20, 'x') + "\r\n");
    ASSERT_TRUE(test::WriteScriptBytes(installer, script));
    CPackageReader reader;
    ASSERT_TRUE(reader.Open(installer));
    // The stored script stream stays under 1 MiB, so only its decoded size can be refused.
    ASSERT_LT(static_cast<std::uint64_t>(reader.GetTrailer().size), 1u << 20);
    std::string text;
    std::string error;
    EXPECT_FALSE(reader.ReadScript(text, GetCompressPassword(), &error));
    EXPECT_NE(error.find("decodes to more than"), std::string::npos) << error;
    // A refused script leaves no partial text behind.
    EXPECT_TRUE(text.empty());
}

TEST_F(PackageValidationTest, StoredChecksumsReadIndependently)
{
    // Without the task model or the reader: the script's lines, the records' fields split at
    // their last four commas, the stored bytes taken from the installer file (one data file
    // here) and zlib's CRC-32.
    std::vector<std::string> lines = test::ScriptLines(test::ReadScriptBytes(f.Installer()));
    const std::string installer = ReadFile(f.Installer());
    std::vector<std::string> records;
    std::map<std::string, std::string> checksums; // index -> crc text
    bool inFileList = false;
    for (const std::string& line : lines) {
        // Record lines are taken only between the FileList subtask line and the next closing
        // subtask line.
        if (line.find("Type=\"FileList\"") != std::string::npos)
            inFileList = true;
        else if (line == "</SubTask>")
            inFileList = false;
        else if (inFileList && line.rfind("<File>", 0) == 0)
            records.push_back(line.substr(6, line.size() - 13));
        if (line.rfind("<Parameter>", 0) == 0) {
            // 11 is the length of the opening tag, and 23 adds the 12 of the closing tag. The
            // value splits at its comma into record index and CRC text.
            std::string value = line.substr(11, line.size() - 23);
            checksums[value.substr(0, value.find(','))] = value.substr(value.find(',') + 1);
        }
    }
    std::size_t stored = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::vector<std::string> parts;
        std::string rest = records[i];
        // Splitting at the last four commas gives position, length, flag and time. For example,
        // "[InstallDir]\a,b,9,8,A,t" gives {9, 8, A, t}.
        for (int k = 0; k < 4; ++k) {
            parts.insert(parts.begin(), rest.substr(rest.rfind(',') + 1));
            rest.erase(rest.rfind(','));
        }
        if (parts[2] != "N") {
            // A record that is not stored must have no checksum line.
            EXPECT_EQ(checksums.count(std::to_string(i)), 0u) << records[i];
            continue;
        }
        ++stored;
        // With one data file, the record's position is an offset into the installer file itself.
        const std::size_t position = std::stoul(parts[0]), length = std::stoul(parts[1]);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(installer.data() + position), static_cast<uInt>(length));
        char text[9];
        // The CRC is written as 8 uppercase hex digits with leading zeros, as the script stores
        // it.
        std::snprintf(text, sizeof text, "%08lX", crc);
        EXPECT_EQ(checksums[std::to_string(i)], text) << records[i];
    }
    // Only raw.bin is stored, and every checksum line belongs to a stored record.
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(checksums.size(), stored);
}

TEST(PackageValidationTimeTest, RecordTimesMustBeRealTimes)
{
    // Fields carry no leading zeros, the year may have more than four digits, and leap days follow
    // the calendar. Years from 1601 to 30827 are accepted.
    for (const char* good : {"2006-5-9 8:3:7", "2001-11-11 11:11:11", "2024-2-29 23:59:59", "1970-1-1 0:0:0",
                             "1601-1-1 0:0:0", "10000-1-1 0:0:0", "30827-12-31 23:59:59"})
        EXPECT_TRUE(IsRecordTimeText(good)) << good;
    // Refused are text that is empty or not a time, fields out of range, leading zeros, a trailing
    // space, a T separator, a missing second, a sign, and years 1600 and 30828.
    for (const char* bad :
         {"", "t", "2026-13-45 99:99:99", "2023-2-29 1:1:1", "2006-05-09 8:3:7", "2006-5-9 24:0:0",
          "2006-5-9 8:60:7", "2006-5-9 8:3:7 ", "2006-5-9T8:3:7", "2006-5-0 8:3:7", "1600-1-1 0:0:0",
          "2006-5-9 8:3", "-2006-5-9 8:3:7", "30828-1-1 0:0:0"})
        EXPECT_FALSE(IsRecordTimeText(bad)) << bad;
}

} // namespace
} // namespace qb
