// Whole builds: records, volumes, cancel points, failures, identical files and reproducible output.
#include "package/build/BuildThread.h"

#include "package/build/BuildTexts.h"
#include "package/build/OutputFolder.h"
#include "package/codec/CompressSettings.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace qb {
namespace {

using test::BuildFixture;
using test::NoiseBytes;
using test::ReadFile;
using test::RecordingObserver;
using test::SetProjectValue;

std::string TextBytes(size_t lines)
{
    std::string text;
    for (size_t i = 0; i < lines; ++i)
        text += "line " + std::to_string(i % 31) + " of some text\n";
    return text;
}

// A payload of a few files: compressible, incompressible, empty, in sub folders.
void WriteSmallPayload(BuildFixture& f)
{
    // Four hundred lines of text compress well, while NoiseBytes gives bytes that barely compress.
    // The readme is 9 bytes and empty.txt has none, so one build covers compressed, incompressible
    // and empty files in two sub folders.
    f.WritePayload("bin/app.exe", TextBytes(400));
    f.WritePayload("bin/data.bin", NoiseBytes(5000, 1));
    f.WritePayload("docs/readme.txt", "read me\r\n");
    f.WritePayload("empty.txt", "");
}

// Many small files with empty and identical ones among them (one right behind a twin of several
// chunks that is still being compressed when it is looked at), files of several chunks, and stored
// files, identical among themselves or to a compressed file.
void WriteManyFilePayload(BuildFixture& f)
{
    // big holds both text and noise, so it spans several chunks. big1 and big2 share it as
    // identical twins, and big2 comes right behind big1.
    const std::string big = TextBytes(150000) + NoiseBytes(300000, 3);
    f.WritePayload("a/big1.dat", big);
    f.WritePayload("a/big2.dat", big);
    for (int i = 0; i < 300; ++i) {
        // Names are three digits with leading zeros: 1000 + i has four digits, and dropping the
        // first leaves i = 7 as "007".
        std::string name = std::to_string(1000 + i).substr(1);
        // The conditions are tried in order. Every 17th file (0, 17, 34, ...) is empty. Of the
        // rest, every 25th gets TextBytes(7), so file025 and file050 are twins. Every 3rd gets
        // noise of i * 37 % 9000 bytes (i = 3 gives 111). The others get text with their own name
        // appended, which keeps each of them unique.
        std::string bytes = i % 17 == 0   ? std::string()
                            : i % 25 == 0 ? TextBytes(7) // identical small files
                            : i % 3 == 0  ? NoiseBytes(static_cast<size_t>(i) * 37 % 9000, i)
                                          : TextBytes(static_cast<size_t>(i) % 50) + name;
        f.WritePayload("many/file" + name + ".txt", bytes);
    }
    // Over 2.5 MB, mostly noise, gives one large file of many chunks.
    f.WritePayload("mixed/large.bin", NoiseBytes(2500000, 9) + TextBytes(40000));
    // s1 and s2 are identical stored files, s3 is a stored copy of the compressed big twins, and
    // s4 is an empty stored file. Listing each install target under the no-compress task is what
    // makes them stored.
    f.WritePayload("stored/s1.bin", NoiseBytes(70000, 4));
    f.WritePayload("stored/s2.bin", NoiseBytes(70000, 4));
    f.WritePayload("stored/s3.bin", big);
    f.WritePayload("stored/s4.bin", "");
    for (const char* name : {"s1.bin", "s2.bin", "s3.bin", "s4.bin"})
        test::AddListValue(f.project, kTaskNoCompress, std::string("[InstallDir]\\stored\\") + name);
}

// A file of the work folder in the output folder, where a build writes before it is complete.
std::string WorkFile(const BuildFixture& f, const std::string& name)
{
    return f.output + "/" + kOutputWorkFolder + "/" + name;
}

// The files of the output folder (not its folders) with their bytes.
std::map<std::string, std::string> OutputSet(const BuildFixture& f)
{
    // Directories are skipped, so a leftover work or publish folder does not show here; the tests
    // check those with exists instead. Comparing two such maps checks the names and bytes of every
    // installer and volume file at once.
    std::map<std::string, std::string> set;
    for (const std::string& name : f.OutputFiles())
        if (!std::filesystem::is_directory(f.output + "/" + name))
            set[name] = ReadFile(f.output + "/" + name);
    return set;
}

// What every ended build must leave: no temporary files beside the project.
void ExpectIdleAndClean(const BuildFixture& f)
{
    // Both names are the project path with a suffix, so they would lie next to the project file,
    // not in the output folder.
    EXPECT_FALSE(std::filesystem::exists(f.projectPath + ".~TempFile"));
    EXPECT_FALSE(std::filesystem::exists(f.projectPath + ".Language"));
}

// After a failed or cancelled build nothing of the package is left in the output folder.
void ExpectNoPackage(const BuildFixture& f)
{
    // Files that are neither the installer nor a volume by IsVolumeFileName may stay, such as a
    // foreign Setup.dll.
    for (const std::string& name : f.OutputFiles()) {
        if (!std::filesystem::is_directory(f.output + "/" + name)) {
            EXPECT_TRUE(name != "Demo.exe" && !IsVolumeFileName(name)) << name << " was left behind";
        }
    }
}

// Every record's bytes equal the file it came from.
void ExpectFilesRoundTrip(BuildFixture& f, CPackageReader& reader, const std::vector<FileRecord>& records,
                          const CInstallProject& script)
{
    // VerifyPackage checks the whole package first. Only records whose target starts with
    // "[InstallDir]\" came from the payload, so only those are compared byte for byte. For
    // example, "[InstallDir]\bin\app.exe" becomes "bin/app.exe" under the payload folder.
    std::vector<std::string> problems;
    EXPECT_TRUE(VerifyPackage(reader, script, records, GetCompressPassword(), problems))
        << (problems.empty() ? "" : problems.front());
    for (const FileRecord& record : records) {
        const std::string prefix = "[InstallDir]\\";
        // The language file, pictures and uninstaller have other targets and no payload file to
        // compare with.
        if (record.target.rfind(prefix, 0) != 0)
            continue;
        std::string relative = record.target.substr(prefix.size());
        std::replace(relative.begin(), relative.end(), '\\', '/');
        EXPECT_EQ(f.Unpack(reader, record), ReadFile(f.PayloadPath(relative))) << record.target;
    }
}

// FindBuildTextKey returns the key of the message's first part. When that key has a file insert,
// it writes the insert through its pointer.
TEST(BuildTextKeyTest, MessagesAreTracedBackToTheirKeyAndFile)
{
    struct Case
    {
        std::string message;
        std::string key;
        std::string file;
    };
    // Some inserts are not reported as a file: SameTarget has two paths and SignError holds a
    // whole sentence. SizeChanged reports only its first insert. The start message, foreign text
    // and empty text give no key at all.
    const Case kCases[] = {
        {BuildText(kMsgReadFileError1, "/p/a [1] b.txt") + "\r\n" + BuildText(kMsgReadFileError2),
         kMsgReadFileError1, "/p/a [1] b.txt"},
        {BuildText(kMsgNeedCompany), kMsgNeedCompany, ""},
        {BuildText(kMsgReadFileError0) + BuildText(kMsgReadFileError2), kMsgReadFileError0, ""},
        {BuildText(kMsgSameTarget, "/a/x", "/a/X"), kMsgSameTarget, ""},
        {BuildText(kMsgSizeChanged, "/p/grows.log", "12"), kMsgSizeChanged, "/p/grows.log"},
        {BuildText(kMsgSignError, "cannot sign /o/Demo.exe"), kMsgSignError, ""},
        // A file name holding a line break is still the message's insert.
        {BuildText(kMsgInvalidSourceName, "/p/two\nlines.txt"), kMsgInvalidSourceName, "/p/two\nlines.txt"},
        {BuildText(kMsgInvalidSourceName, "/p/cr\r\r\nlf") + "\r\nmore", kMsgInvalidSourceName,
         "/p/cr\r\r\nlf"},
        {BuildText(kMsgSourceKindError, "/p/a\nb"), kMsgSourceKindError, "/p/a\nb"},
        {BuildText(kMsgStartBuild), "", ""},
        {"something else entirely", "", ""},
        {"", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        // Starting from "stale" shows that the out-argument is overwritten, with an empty string
        // when the message names no file.
        std::string file = "stale";
        EXPECT_EQ(FindBuildTextKey(c.message, &file), c.key);
        EXPECT_EQ(file, c.file);
    }
}

TEST(BuildTest, PackageHoldsRecordsScriptAndTrailer)
{
    BuildFixture f;
    WriteSmallPayload(f);
    // Both files are made owner-read-only, yet the list below shows .settings as hidden and
    // read-only and locked.txt as read-only alone. The hidden bit therefore follows the leading
    // dot, not the mode.
    f.WritePayload(".settings", "hidden and read-only");
    f.WritePayload("locked.txt", "read-only");
    std::filesystem::permissions(f.PayloadPath(".settings"), std::filesystem::perms::owner_read);
    std::filesystem::permissions(f.PayloadPath("locked.txt"), std::filesystem::perms::owner_read);
    SetProjectValue(f.project, kTaskShortcuts, stGetValue, ftDescription, "Demo Apps");
    RecordingObserver observer;
    ASSERT_EQ(f.Build(&observer), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_TRUE(f.sink.shown.empty()) << f.Messages();
    ExpectIdleAndClean(f);

    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    f.ReadPackage(reader, script, records);
    // The installer begins with the stub's bytes unchanged, and with no volume size set there are
    // no volume files.
    EXPECT_EQ(ReadFile(f.Installer()).substr(0, f.stubBytes.size()), f.stubBytes);
    EXPECT_TRUE(reader.GetVolumes().empty());
    EXPECT_EQ(reader.GetTrailer().count, 2u) << "one data file, opened twice";
    EXPECT_EQ(reader.GetTrailer().number, 1u);

    // Each record becomes "target/attributes,flag", so order, hidden and read-only bits and flag
    // compare in one vector. The language file, two pictures and the uninstaller come first, then
    // the payload files sorted by path.
    std::vector<std::string> targets;
    for (const FileRecord& record : records)
        targets.push_back(record.target + "/" + (record.hidden ? "H" : "") + (record.readOnly ? "R" : "") +
                          "," + record.flag);
    EXPECT_EQ(targets, (std::vector<std::string>{
                           "[TempFileDir]\\~Quillbundle-Language.ini/,K",
                           "[TempFileDir]\\~Quillbundle-TopFramePicture.bmp/,K",
                           "[TempFileDir]\\~Quillbundle-WelcomeWndPicture.bmp/,K",
                           "[Windows Directory]\\Quil-UnInstall.exe/,U",
                           "[InstallDir]\\.settings/HR,A",
                           "[InstallDir]\\bin\\app.exe/,A",
                           "[InstallDir]\\bin\\data.bin/,A",
                           "[InstallDir]\\docs\\readme.txt/,A",
                           "[InstallDir]\\empty.txt/,A",
                           "[InstallDir]\\locked.txt/R,A",
                       }));
    EXPECT_EQ(records[0].time, CFile::FormatLocalTime(kLanguageFileTime)) << "the language file's fixed time";
    struct stat st
    {
    };
    ASSERT_EQ(::stat(f.PayloadPath("bin/app.exe").c_str(), &st), 0);
    // records[5] is bin/app.exe in the list above. A payload file keeps its own modification time,
    // formatted as local time.
    EXPECT_EQ(records[5].time, CFile::FormatLocalTime(st.st_mtime));
    EXPECT_EQ(records[0].position, f.stubBytes.size()) << "the stream starts behind the stub";
    // The language file holds one section per project language, in the project's order.
    EXPECT_EQ(f.Unpack(reader, records[0]), "[804]\r\n[409]\r\n");
    EXPECT_EQ(f.Unpack(reader, records[3]), "uninstaller stand-in");
    ExpectFilesRoundTrip(f, reader, records, script);

    // The software size is the sum of every record's unpacked size, all 10 records included. The
    // file quantity of 7 is the six payload files plus one, as the other tests here also count (4
    // + 1, 5 + 1).
    std::uint64_t total = 0;
    for (const FileRecord& record : records)
        total += f.Unpack(reader, record).size();
    EXPECT_EQ(script.GetFieldValue(kTaskProperties, stGetAllVar, ftSoftwareSize), std::to_string(total));
    EXPECT_EQ(script.GetFieldValue(kTaskProperties, stGetAllVar, ftFileQty), "7");
    std::vector<std::string> folders;
    script.GetFieldValues(kTaskExtractFiles, stFolderList, ftFolder, folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"[InstallDir]\\docs", "[InstallDir]\\bin", "[InstallDir]",
                                                 "[Start Menu]\\Demo Apps"}))
        << "bound folders reversed, then the Start-menu folder";
    // The subtask at index 1 of the extract task carries ID "10002".
    EXPECT_EQ(script.FindTask(kTaskExtractFiles)->GetSubTask(1)->GetID(), "10002");

    // The observer must see one start and one Succeeded end, and progress that never goes back.
    // Its last counts must match the totals: all 10 records as files and every unpacked byte.
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(observer.ended, std::vector<BuildOutcome>{BuildOutcome::Succeeded});
    EXPECT_EQ(observer.captions, (std::vector<std::string>{"Cancel", "Run installer"}));
    EXPECT_EQ(observer.statuses.back(), "The installer is built.");
    EXPECT_NE(std::find(observer.statuses.begin(), observer.statuses.end(), "Packing app.exe"),
              observer.statuses.end());
    EXPECT_FALSE(observer.progressWentBack);
    EXPECT_EQ(observer.lastFiles, 10u);
    EXPECT_EQ(observer.lastFilesTotal, 10u);
    EXPECT_EQ(observer.lastBytes, observer.lastBytesTotal);
    EXPECT_EQ(observer.lastBytesTotal, total);
}

TEST(BuildTest, VolumeSizesAroundTheBoundaries)
{
    // The trailer offset is never below the stub's size: with a volume size of 100, the installer
    // file still holds the whole stub and the first volume starts after it. 1 << 40 bytes exceeds
    // the whole stream, so no volume file is made.
    const std::uint64_t stub = test::MakeStubBytes().size();
    struct Case
    {
        std::uint64_t volumeSize;
        bool volumes;
    };
    // The cases cover sizes far below, just around and well above the stub's size, plus a size no
    // package here reaches.
    const Case kCases[] = {
        {1, true},        {100, true},        {stub - 1, true},    {stub, true},
        {stub + 1, true}, {stub + 997, true}, {stub + 4000, true}, {1ull << 40, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.volumeSize);
        BuildFixture f;
        WriteSmallPayload(f);
        if (c.volumeSize == 1) { // every stream byte is a volume file: keep the stream short
            std::filesystem::remove(f.PayloadPath("bin/data.bin"));
            std::filesystem::remove(f.PayloadPath("bin/app.exe"));
        }
        SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, std::to_string(c.volumeSize));
        ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
        CPackageReader reader;
        CInstallProject script(true);
        std::vector<FileRecord> records;
        f.ReadPackage(reader, script, records);
        EXPECT_EQ(!reader.GetVolumes().empty(), c.volumes);
        if (c.volumes) {
            EXPECT_EQ(reader.GetVolumeSize(), c.volumeSize);
            EXPECT_EQ(reader.GetTrailer().offset, std::max(c.volumeSize, stub))
                << "the installer file is full before the first volume";
            // The trailer's count is the number of volume files plus two; the build without
            // volumes shows 2.
            EXPECT_EQ(reader.GetTrailer().count, reader.GetVolumes().size() + 2);
        }
        ExpectFilesRoundTrip(f, reader, records, script);
    }
}

TEST(BuildTest, OnlyTheReplacedPackagesVolumesGo)
{
    // 30000 noise bytes with 9000-byte volumes give a package that reaches Setup4.Cab. Setup.dll
    // and Setup2.Cab.txt are foreign files whose names only resemble parts of the package.
    BuildFixture f;
    WriteSmallPayload(f);
    f.WritePayload("big.bin", NoiseBytes(30000, 5));
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "9000");
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    ASSERT_TRUE(std::filesystem::exists(f.output + "/Setup4.Cab"));
    for (const char* name : {"Setup.dll", "Setup2.Cab.txt"})
        test::WriteFile(f.output + "/" + name, "old");

    // A smaller package: the earlier build's extra volumes go, other files stay.
    std::filesystem::remove(f.PayloadPath("big.bin"));
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    // Only Setup3.Cab and Setup4.Cab are removed; the foreign files survive with their bytes.
    EXPECT_EQ(f.OutputFiles(),
              (std::vector<std::string>{"Demo.exe", "Setup.dll", "Setup2.Cab", "Setup2.Cab.txt"}));
    EXPECT_EQ(ReadFile(f.output + "/Setup.dll"), "old");

    // Volume files of another package, or orphans, make the build refuse before it writes.
    const std::string installer = ReadFile(f.Installer());
    // setup7.CAB differs from a volume name only in case, and Setup9.Cab leaves a gap after
    // Setup2.Cab. Each stops the build before it begins: the message names the path, and the
    // installer and Setup2.Cab stay untouched.
    for (const char* name : {"setup7.CAB", "Setup9.Cab"}) {
        SCOPED_TRACE(name);
        test::WriteFile(f.output + "/" + name, "another package's volume");
        f.sink.shown.clear();
        EXPECT_EQ(f.Build(), BuildOutcome::NotStarted);
        EXPECT_NE(f.Messages().find(f.output + "/" + name), std::string::npos) << f.Messages();
        EXPECT_EQ(ReadFile(f.Installer()), installer);
        EXPECT_TRUE(std::filesystem::exists(f.output + "/Setup2.Cab"));
        std::filesystem::remove(f.output + "/" + name);
    }
}

TEST(BuildTest, CancelAtEveryPollLeavesNothingBehind)
{
    // Both ways of reading the files must poll at the same points and leave nothing behind.
    for (bool inTurn : {false, true}) {
        SCOPED_TRACE(inTurn ? "files packed in turn" : "files read ahead");
        BuildFixture f;
        WriteSmallPayload(f);
        SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "7000");
        BuildOptions options = test::DeflateBuildOptions();
        options.packFilesInTurn = inTurn;
        RecordingObserver counting;
        ASSERT_EQ(f.Build(&counting, options), BuildOutcome::Succeeded) << f.Messages();
        // Before the components, before the side files, before each of 3 folder fields, before
        // and after each of 8 files, and once the build script is packed, before the trailer.
        ASSERT_EQ(counting.polls, 2 + 3 + 2 * 8 + 1);
        // A cancelled build leaves the package of the first one as it is.
        const std::map<std::string, std::string> before = OutputSet(f);

        // Every poll is cancelled in turn, 2 + 3 + 16 + 1 = 22 of them. The 8 files are the 4
        // payload files plus the language file, two pictures and the uninstaller.
        for (int poll = 1; poll <= counting.polls; ++poll) {
            SCOPED_TRACE(poll);
            RecordingObserver observer;
            observer.cancelAtPoll = poll;
            EXPECT_EQ(f.Build(&observer, options), BuildOutcome::Cancelled);
            EXPECT_EQ(observer.polls, poll) << "nothing is polled after the cancel";
            EXPECT_EQ(observer.ended, std::vector<BuildOutcome>{BuildOutcome::Cancelled});
            EXPECT_TRUE(f.sink.shown.empty()) << "a cancel shows no message";
            EXPECT_EQ(OutputSet(f), before);
            EXPECT_FALSE(std::filesystem::exists(f.output + "/" + kOutputWorkFolder));
            ExpectIdleAndClean(f);
        }
        // The first build's files are removed, so ExpectNoPackage checks the token cancel below
        // against an empty output folder.
        for (const auto& [name, bytes] : before)
            std::filesystem::remove(f.output + "/" + name);

        // The cancel token set from outside (the cancel button, an interrupt) works the same way.
        RecordingObserver observer;
        // The token is set from a status callback, not from a poll, yet the build still ends
        // Cancelled.
        observer.onStatus = [&f](const std::string& text) {
            if (text == "Packing readme.txt")
                f.cancel.Request();
        };
        EXPECT_EQ(f.Build(&observer, options), BuildOutcome::Cancelled);
        ExpectNoPackage(f);
        ExpectIdleAndClean(f);
    }
}

TEST(BuildTest, FailuresReportAndRemoveThePackage)
{
    struct Case
    {
        const char* name;
        // arrange runs before the build and may hook the observer, so the change happens while the
        // build runs.
        std::function<void(BuildFixture&, RecordingObserver&)> arrange;
        const char* message;
    };
    const Case kCases[] = {
        {"unreadable file",
         [](BuildFixture& b, RecordingObserver&) {
             std::filesystem::create_symlink("nowhere", b.PayloadPath("bin/broken.dll"));
         },
         "bin/broken.dll is a link that leads nowhere"},
        {"file vanished after it was found",
         [](BuildFixture& b, RecordingObserver& o) {
             // The last poll before the files are packed (files may be opened ahead of their turn).
             o.onPoll = [&b](int poll) {
                 // Poll 5 is the last of the 2 + 3 polls before the files: the readme has been
                 // found, and it is removed before it can be read.
                 if (poll == 5)
                     std::filesystem::remove(b.PayloadPath("docs/readme.txt"));
             };
         },
         "docs/readme.txt could not be read"},
        // Planted once the build has begun: before, the build refuses them as volume files of
        // another package.
        {"full disk in a volume",
         [](BuildFixture& b, RecordingObserver& o) {
             o.onPoll = [&b](int poll) {
                 // At poll 1 the work folder exists but no volume has been written yet. The link
                 // sends Setup2.Cab's writes to /dev/full, where every write fails for lack of
                 // space.
                 if (poll == 1)
                     std::filesystem::create_symlink("/dev/full", WorkFile(b, "Setup2.Cab"));
             };
         },
         "No space left on device"},
        {"volume file cannot be created",
         [](BuildFixture& b, RecordingObserver& o) {
             o.onPoll = [&b](int poll) {
                 // A directory in the place of the volume file makes creating that file fail.
                 if (poll == 1)
                     std::filesystem::create_directory(WorkFile(b, "Setup2.Cab"));
             };
         },
         "cannot create the volume file"},
        {"missing uninstaller",
         [](BuildFixture& b, RecordingObserver&) {
             // The uninstaller is read from the program folder, so removing it there fails the
             // build with its name.
             std::filesystem::remove(b.programDir + "/Quil-UnInstall.exe");
         },
         "Quil-UnInstall.exe could not be read"},
        {"missing language file",
         [](BuildFixture& b, RecordingObserver&) {
             // The project's language file is read from the program folder's Config folder, so
             // removing it fails the build with its name.
             std::filesystem::remove(b.programDir + "/Config/Installer-804.ini");
         },
         "Installer-804.ini"},
        {"no bound folder",
         [](BuildFixture& b, RecordingObserver&) { test::BindFolder(b.project, "[InstallDir]", ""); },
         "No bound folder has a source folder"},
        {"unusable name", [](BuildFixture& b, RecordingObserver&) { b.WritePayload("docs/what?.txt", "?"); },
         "what?.txt"},
    };
    for (const Case& c : kCases) {
        for (bool inTurn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inTurn ? ", files packed in turn" : ", files read ahead"));
            BuildFixture f;
            WriteSmallPayload(f);
            // With 7000-byte volumes every case writes volume files, so ExpectNoPackage checks
            // those too.
            SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "7000");
            RecordingObserver observer;
            c.arrange(f, observer);
            BuildOptions options;
            options.packFilesInTurn = inTurn;
            EXPECT_EQ(f.Build(&observer, options), BuildOutcome::Failed);
            // Each failure shows exactly one message, and that message must contain the case's
            // text.
            ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
            EXPECT_NE(f.sink.shown[0].text.find(c.message), std::string::npos) << f.sink.shown[0].text;
            EXPECT_EQ(observer.ended, std::vector<BuildOutcome>{BuildOutcome::Failed});
            ExpectNoPackage(f);
            ExpectIdleAndClean(f);
        }
    }
}

TEST(BuildTest, FullDiskOnTheInstallerFileFails)
{
    BuildFixture f;
    WriteSmallPayload(f);
    // The file size limit makes every write past it fail, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE returns an error instead of ending the test
    // process. old keeps the limit so it can be restored.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limit = old;
    // The stub fits under the limit with 3000 bytes to spare, and the 5000 noise bytes alone run
    // past it.
    limit.rlim_cur = f.stubBytes.size() + 3000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    BuildOutcome outcome = f.Build();
    // The old limit is restored before any assertion, so a failing check cannot leave later tests
    // with the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(outcome, BuildOutcome::Failed);
    ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
    EXPECT_NE(f.sink.shown[0].text.find("The package could not be written"), std::string::npos)
        << f.sink.shown[0].text;
    ExpectNoPackage(f);
    ExpectIdleAndClean(f);
}

TEST(BuildTest, VolumeSizeMustBeAPositiveWholeNumber)
{
    // The refused values are empty, non-numeric, zero, negative, with a suffix, fractional, and
    // one above the 64-bit range of about 1.8 * 10^19. Each gives a message about the volume size.
    for (const char* size : {"", "abc", "0", "-5", "12MB", "1.5", "99999999999999999999"}) {
        SCOPED_TRACE(size);
        BuildFixture f;
        WriteSmallPayload(f);
        SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, size);
        EXPECT_EQ(f.Build(), BuildOutcome::Failed);
        ASSERT_EQ(f.sink.shown.size(), 1u);
        EXPECT_NE(f.sink.shown[0].text.find("volume size"), std::string::npos);
        ExpectNoPackage(f);
    }
}

TEST(BuildTest, MoreThanTenThousandVolumeFilesAreRefused)
{
    BuildFixture f;
    WriteSmallPayload(f);
    // 1.1 MB of noise with 100-byte or 1-byte volumes would need more than 10000 volume files. The
    // limit is checked before any file is packed or any output is written.
    f.WritePayload("big.bin", NoiseBytes(1100000, 6));
    for (const char* size : {"100", "1"}) {
        SCOPED_TRACE(size);
        SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, size);
        RecordingObserver observer;
        EXPECT_EQ(f.Build(&observer), BuildOutcome::Failed);
        EXPECT_NE(f.Messages().find("at most 10000"), std::string::npos) << f.Messages();
        EXPECT_EQ(f.OutputFiles(), std::vector<std::string>{}) << "nothing is left, no volume was written";
        EXPECT_EQ(observer.lastBytes, 0u) << "no file was packed";
        f.sink.shown.clear();
    }
    // Just within the limit the build goes ahead.
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "200000");
    EXPECT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
}

TEST(BuildTest, ChecksBeforeTheStubIsPlaced)
{
    struct Case
    {
        const char* name;
        std::function<void(BuildFixture&)> arrange;
        const char* message;
    };
    // Each case breaks one thing that is checked before the stub is written. NotStarted follows,
    // with no output file and no Demo.exe beside the project.
    const Case kCases[] = {
        {"no publisher",
         [](BuildFixture& b) { SetProjectValue(b.project, kTaskProperties, stGetAllVar, ftCompanyDesc, ""); },
         "publisher"},
        {"no languages",
         [](BuildFixture& b) { SetProjectValue(b.project, kTaskProperties, stGetAllVar, ftLanguage, ""); },
         "languages"},
        {"name that leaves the folder", [](BuildFixture& b) { b.project.SetProjectName("../Demo"); },
         "../Demo"},
        {"no stub", [](BuildFixture& b) { std::filesystem::remove(b.programDir + "/Setup.dll"); },
         "The installer file could not be created"},
        // NAME.exe is one name of at most 255 UTF-16 units.
        {"a name of 252 characters", [](BuildFixture& b) { b.project.SetProjectName(std::string(252, 'n')); },
         "is too long"},
        {"a name of 126 characters beyond the Basic Multilingual Plane",
         [](BuildFixture& b) {
             // Each U+1F600 takes two UTF-16 units, so 126 of them make 252 units, and 256 with
             // ".exe". The 252 'n' case reaches the same 256.
             std::string name;
             for (int i = 0; i < 126; ++i)
                 name += "\U0001F600";
             b.project.SetProjectName(name);
         },
         "is too long"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        WriteSmallPayload(f);
        c.arrange(f);
        EXPECT_EQ(f.Build(), BuildOutcome::NotStarted);
        ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
        EXPECT_NE(f.sink.shown[0].text.find(c.message), std::string::npos) << f.sink.shown[0].text;
        EXPECT_TRUE(f.OutputFiles().empty());
        EXPECT_FALSE(std::filesystem::exists(f.dir.File("Demo.exe")));
    }
}

// 251 characters plus ".exe" make 255 UTF-16 units, the longest name allowed.
TEST(BuildTest, AProjectNameOf251CharactersBuilds)
{
    BuildFixture f;
    WriteSmallPayload(f);
    const std::string name(251, 'n');
    f.project.SetProjectName(name);
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_TRUE(std::filesystem::exists(f.output + "/" + name + ".exe"));
}

TEST(BuildTest, InstallerGoesToTheReleaseFolderOrTheOutputFolder)
{
    BuildFixture f;
    WriteSmallPayload(f);
    // An empty output path puts the installer in the project's Release folder.
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftOutPutPath, "");
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_TRUE(std::filesystem::exists(f.dir.File("project/Release/Demo.exe")));

    // A relative output path is resolved from the project folder.
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftOutPutPath, "rel-out/");
    std::filesystem::create_directory(f.dir.File("project/rel-out"));
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_TRUE(std::filesystem::exists(f.dir.File("project/rel-out/Demo.exe"))) << "relative to the project";

    // The options' output folder takes the place of the project's output path, and the job records
    // the installer path it used.
    BuildOptions options;
    options.outputFolder = f.dir.File("cli-out");
    std::filesystem::create_directory(options.outputFolder);
    ASSERT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_TRUE(std::filesystem::exists(options.outputFolder + "/Demo.exe"));
    EXPECT_EQ(f.job.installerPath, options.outputFolder + "/Demo.exe");
}

TEST(BuildTest, ProjectIconGoesIntoTheStub)
{
    BuildFixture f;
    WriteSmallPayload(f);
    // The fixture's stub leaves room for the icon: bytes 1000 to 3216 of the installer equal the
    // icon file past its first 22 bytes.
    test::WriteFile(f.dir.File("project/app.ico"), test::MakeIconBytes('Q'));
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftAppFileIcon, "app.ico");
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_EQ(ReadFile(f.Installer()).substr(1000, 2216), test::MakeIconBytes('Q').substr(22));
}

TEST(BuildTest, ThePasswordGoesIntoTheStub)
{
    constexpr std::uint32_t kOther = 0x12345678;
    // mark is the byte sequence a stub carries where the password goes. MakeStubBytes(6000, 1000,
    // 3000) places it at offset 3000, and the build writes the password as four little-endian
    // bytes at 3016.
    const std::string mark(reinterpret_cast<const char*>(kStubPasswordMark), kStubPasswordMarkSize);
    // A stub with a place: the build writes its password there, and the package reads with it.
    {
        BuildFixture f;
        WriteSmallPayload(f);
        test::WriteFile(f.programDir + "/Setup.dll", test::MakeStubBytes(6000, 1000, 3000));
        f.password = kOther;
        ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
        const std::string bytes = ReadFile(f.Installer());
        EXPECT_EQ(bytes.substr(3000, kStubPasswordMarkSize), mark);
        EXPECT_EQ(GetLittleEndian(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 3016, 4), kOther);
        CPackageReader reader;
        CInstallProject script(true);
        std::vector<FileRecord> records;
        f.ReadPackage(reader, script, records);
        for (const FileRecord& record : records) {
            if (record.target == "[InstallDir]\\docs\\readme.txt") {
                EXPECT_EQ(f.Unpack(reader, record), "read me\r\n");
            }
        }
    }
    // A stub without one decodes with the default password only: another is refused before
    // anything is packed, and so is a stub whose mark comes twice.
    struct Case
    {
        const char* name;
        std::string stub;
        std::uint32_t password;
        BuildOutcome outcome;
    };
    std::string twice = test::MakeStubBytes(6000, 1000, 3000);
    // The slot at 3000 is copied to 4000, so the mark appears twice.
    twice.replace(4000, kStubPasswordSlotSize, twice.substr(3000, kStubPasswordSlotSize));
    // A 3010-byte stub whose last bytes are the mark, leaving no bytes for the password.
    std::string cut = test::MakeStubBytes(3010);
    cut.replace(3010 - kStubPasswordMarkSize, kStubPasswordMarkSize, mark);
    const Case kCases[] = {
        {"no place, another password", test::MakeStubBytes(), kOther, BuildOutcome::Failed},
        {"two places, another password", twice, kOther, BuildOutcome::Failed},
        {"a mark without room for the password", cut, kOther, BuildOutcome::Failed},
        {"no place, the default password", test::MakeStubBytes(), kDefaultCompressPassword,
         BuildOutcome::Succeeded},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        WriteSmallPayload(f);
        test::WriteFile(f.programDir + "/Setup.dll", c.stub);
        f.password = c.password;
        EXPECT_EQ(f.Build(), c.outcome) << f.Messages();
        // Every refused case names the setting in its one message and leaves no package.
        if (c.outcome == BuildOutcome::Failed) {
            ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
            EXPECT_NE(f.sink.shown[0].text.find("has no place for the CompressPassword setting"),
                      std::string::npos)
                << f.sink.shown[0].text;
            ExpectNoPackage(f);
        }
    }
}

TEST(BuildTest, TheBuildTagCoversMethodAndLevelButNotThePassword)
{
    BuildFixture f;
    WriteSmallPayload(f);
    test::WriteFile(f.programDir + "/Setup.dll", test::MakeStubBytes(6000, 1000, 3000));
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "7000");
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    // Builds into its own folder with the given options and returns the build tag from the
    // trailer. SOURCE_DATE_EPOCH is fixed around these calls, so only method, level or password
    // could change the tag.
    auto tagOf = [&f](const std::string& folder, BuildOptions options) {
        options.outputFolder = f.dir.File(folder);
        std::filesystem::create_directories(options.outputFolder);
        EXPECT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
        CPackageReader reader;
        EXPECT_TRUE(reader.Open(options.outputFolder + "/Demo.exe"));
        return reader.GetTrailer().buildTag;
    };
    BuildOptions solid;
    solid.method = CompressMethod::Solid;
    solid.solidLevel = 2;
    const std::string deflate6 = tagOf("deflate6", test::DeflateBuildOptions());
    // Changes only the deflate level for the next build, and it is set back to the default before
    // the solid builds.
    f.deflateLevel = 9;
    const std::string deflate9 = tagOf("deflate9", test::DeflateBuildOptions());
    f.deflateLevel = kDefaultCompressLevel;
    const std::string solid2 = tagOf("solid2", solid);
    solid.solidLevel = 3;
    const std::string solid3 = tagOf("solid3", solid);
    // reset() returns to the default password, and the last build must give deflate6's tag again.
    f.password = 0x12345678;
    const std::string otherPassword = tagOf("password", test::DeflateBuildOptions());
    f.password.reset();
    const std::string again = tagOf("again", test::DeflateBuildOptions());
    ::unsetenv("SOURCE_DATE_EPOCH");
    const std::set<std::string> distinct{deflate6, deflate9, solid2, solid3};
    EXPECT_EQ(distinct.size(), 4u) << "method and level each change the tag";
    EXPECT_EQ(again, deflate6);
    EXPECT_EQ(otherPassword, deflate6) << "the public tag says nothing of the password";

    // So a volume of the solid build does not pass for one of the deflate build made in the
    // same second.
    ASSERT_TRUE(std::filesystem::exists(f.dir.File("solid2/Setup2.Cab")));
    // The solid build's second volume replaces the deflate build's, and the reader refuses the mix
    // by its tag.
    std::filesystem::copy_file(f.dir.File("solid2/Setup2.Cab"), f.dir.File("deflate6/Setup2.Cab"),
                               std::filesystem::copy_options::overwrite_existing);
    CPackageReader mixed;
    std::string error;
    EXPECT_FALSE(mixed.Open(f.dir.File("deflate6/Demo.exe"), &error));
    EXPECT_NE(error.find("belongs to another build"), std::string::npos) << error;
}

TEST(BuildTest, SolidTwinsRestOnTheBytesPacked)
{
    // a.bin is rewritten in place, at its size, after b.bin was found identical to it and
    // before its bytes are packed.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored files" : "compressed files");
        BuildFixture f;
        // bytes and changed have the same 50000-byte size, so the rewrite leaves a.bin's size and
        // the twin found by it unchanged.
        const std::string bytes = NoiseBytes(50000, 3);
        const std::string changed = NoiseBytes(50000, 4);
        f.WritePayload("a.bin", bytes);
        f.WritePayload("b.bin", bytes);
        f.WritePayload("c.txt", "the last file");
        if (stored) {
            test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\a.bin");
            test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\b.bin");
        }
        BuildOptions options;
        options.method = CompressMethod::Solid;
        // The polls: one per file while the blocks are planned, then one per file as they are
        // packed, the first of which comes before the first file is named.
        RecordingObserver counting;
        // packingPoll takes the poll count at the first "Packing " status. The polls before it are
        // the planning polls, one per file.
        int packingPoll = 0;
        counting.onStatus = [&](const std::string& text) {
            if (packingPoll == 0 && text.rfind("Packing ", 0) == 0)
                packingPoll = counting.polls;
        };
        ASSERT_EQ(f.Build(&counting, options), BuildOutcome::Succeeded) << f.Messages();
        ASSERT_GT(packingPoll, 1);
        const std::map<std::string, std::string> before = OutputSet(f);
        RecordingObserver observer;
        observer.onPoll = [&](int poll) {
            if (poll == packingPoll - 1) // planning c.txt, the last file
                f.WritePayload("a.bin", changed);
        };
        const BuildOutcome outcome = f.Build(&observer, options);
        if (!stored) {
            // Its twin would get the new bytes: the build fails, naming the file that changed.
            EXPECT_EQ(outcome, BuildOutcome::Failed);
            ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
            EXPECT_NE(f.sink.shown[0].text.find("a.bin changed while it was packed"), std::string::npos)
                << f.sink.shown[0].text;
            EXPECT_EQ(OutputSet(f), before) << "the previous installer stays as it was";
            continue;
        }
        // Stored files find their twins as they are packed, as the deflate path does: each
        // keeps its own bytes.
        ASSERT_EQ(outcome, BuildOutcome::Succeeded) << f.Messages();
        CPackageReader reader;
        CInstallProject script(true);
        std::vector<FileRecord> records;
        f.ReadPackage(reader, script, records);
        std::map<std::string, std::string> unpacked;
        for (const FileRecord& record : records)
            unpacked[record.target] = f.Unpack(reader, record);
        // a.bin unpacks to its rewritten bytes, and its stored twin b.bin to the bytes it had when
        // it was found.
        EXPECT_TRUE(unpacked["[InstallDir]\\a.bin"] == changed);
        EXPECT_TRUE(unpacked["[InstallDir]\\b.bin"] == bytes);
    }
}

TEST(BuildTest, EmptyFilesGetThePositionsTheFormatDescribes)
{
    // An empty file takes the position of the first empty file packed alike (compressed or
    // stored), where that one was packed; with the solid method empty compressed files take the
    // stub's size. So the first empty stored file has a position of its own.
    for (CompressMethod method : {CompressMethod::Deflate, CompressMethod::Solid}) {
        SCOPED_TRACE(method == CompressMethod::Solid ? "solid" : "deflate");
        BuildFixture f;
        // Empty files a, c, d and f lie around two noise files; c and d are stored, and a and f
        // are compressed.
        f.WritePayload("a-empty.txt", "");
        f.WritePayload("b.txt", NoiseBytes(3000, 2));
        f.WritePayload("c-empty.bin", "");
        f.WritePayload("d-empty.bin", "");
        f.WritePayload("e.txt", NoiseBytes(3000, 5));
        f.WritePayload("f-empty.txt", "");
        test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\c-empty.bin");
        test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\d-empty.bin");
        BuildOptions options;
        options.method = method;
        ASSERT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
        CPackageReader reader;
        CInstallProject script(true);
        std::vector<FileRecord> records;
        f.ReadPackage(reader, script, records);
        std::map<std::string, FileRecord> byName;
        for (const FileRecord& record : records)
            byName[record.target.substr(record.target.rfind('\\') + 1)] = record;
        for (const char* name : {"a-empty.txt", "c-empty.bin", "d-empty.bin", "f-empty.txt"})
            EXPECT_EQ(byName[name].length, 0u) << name;
        // With deflate, a-empty is the first compressed file and takes no bytes, so its position
        // is where b.txt's compressed bytes begin.
        const std::uint64_t compressedEmpty =
            method == CompressMethod::Solid ? f.stubBytes.size() : byName["b.txt"].position;
        EXPECT_EQ(byName["a-empty.txt"].position, compressedEmpty);
        EXPECT_EQ(byName["f-empty.txt"].position, compressedEmpty);
        if (method == CompressMethod::Deflate) {
            EXPECT_EQ(byName["c-empty.bin"].position, byName["b.txt"].position + byName["b.txt"].length)
                << "where it was packed, after b.txt";
        }
        // The first stored empty file gets a position of its own, and d-empty shares it.
        EXPECT_NE(byName["c-empty.bin"].position, byName["a-empty.txt"].position);
        EXPECT_EQ(byName["d-empty.bin"].position, byName["c-empty.bin"].position);
    }
}

TEST(BuildTest, IdenticalFilesAreStoredOnce)
{
    BuildFixture f;
    // shared appears in four files, and other is a different file of the same size. d and e store
    // shared uncompressed.
    std::string shared = NoiseBytes(40000, 7);
    std::string other = NoiseBytes(40000, 8);
    f.WritePayload("a/one.bin", shared);
    f.WritePayload("b/two.bin", shared);
    f.WritePayload("c/same-size.bin", other);
    f.WritePayload("d/stored.bin", shared);
    f.WritePayload("e/stored-too.bin", shared);
    test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\d\\stored.bin");
    test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\e\\stored-too.bin");
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "30000");
    ASSERT_EQ(f.Build(nullptr, test::DeflateBuildOptions()), BuildOutcome::Succeeded) << f.Messages();

    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    f.ReadPackage(reader, script, records);
    // Four records come before the payload (language file, two pictures, uninstaller), then the
    // five files in path order, so records[4] is a/one.bin.
    ASSERT_EQ(records.size(), 9u);
    const FileRecord& one = records[4];
    const FileRecord& two = records[5];
    const FileRecord& sameSize = records[6];
    const FileRecord& stored = records[7];
    const FileRecord& storedToo = records[8];
    // two.bin points at one.bin's bytes and stored-too.bin at stored.bin's, while the compressed
    // and stored copies of shared stay separate.
    EXPECT_EQ(two.position, one.position);
    EXPECT_EQ(two.length, one.length);
    EXPECT_NE(sameSize.position, one.position);
    EXPECT_NE(stored.position, one.position) << "another compression choice is packed again";
    EXPECT_EQ(stored.length, shared.size());
    EXPECT_EQ(storedToo.position, stored.position);
    EXPECT_EQ(storedToo.length, stored.length);
    // Six is the five payload files plus one, though only three copies of bytes are packed.
    EXPECT_EQ(script.GetFieldValue(kTaskProperties, stGetAllVar, ftFileQty), "6");
    ExpectFilesRoundTrip(f, reader, records, script);
    // packed runs from the language file's position, the start of the stream, to its end. Noise
    // barely compresses, so each copy costs about 40000 bytes, and 2000 bytes of slack cover the
    // rest.
    std::uint64_t packed = reader.GetStreamEnd() - records[0].position;
    EXPECT_LT(packed, 3 * shared.size() + 2000) << "three copies are packed, not five";
}

TEST(BuildTest, SourceDateEpochMakesBuildsByteIdentical)
{
    BuildFixture f;
    WriteSmallPayload(f);
    // 3000-byte volumes make several output files, each of which must match byte for byte between
    // the two builds.
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "3000");
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    BuildOptions first;
    first.outputFolder = f.dir.File("first");
    BuildOptions second;
    second.outputFolder = f.dir.File("second");
    std::filesystem::create_directories(first.outputFolder);
    std::filesystem::create_directories(second.outputFolder);
    BuildOutcome a = f.Build(nullptr, first);
    BuildOutcome b = f.Build(nullptr, second);
    ::unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(a, BuildOutcome::Succeeded);
    ASSERT_EQ(b, BuildOutcome::Succeeded);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(first.outputFolder)) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(second.outputFolder + "/" + name)) << name;
        ++files;
    }
    // The installer and at least two volumes.
    EXPECT_GE(files, 3u);
    CPackageReader reader;
    ASSERT_TRUE(reader.Open(first.outputFolder + "/Demo.exe"));
    const std::string tag = reader.GetTrailer().buildTag;
    // The tag's last 14 characters come from SOURCE_DATE_EPOCH; the builds below keep them while
    // other content changes.
    EXPECT_EQ(tag.substr(tag.size() - 14), "20231114221320");

    // Other content at the same time gives another tag: a volume of one build never passes
    // for one of the other. A changed size, write time or project value each count.
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    auto tagOfBuild = [&f](const std::string& folder) {
        BuildOptions options;
        options.outputFolder = f.dir.File(folder);
        std::filesystem::create_directories(options.outputFolder);
        EXPECT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
        CPackageReader other;
        EXPECT_TRUE(other.Open(options.outputFolder + "/Demo.exe"));
        return other.GetTrailer().buildTag;
    };
    // Each step keeps the earlier changes, so each tag is compared with the one before it: first
    // one byte more in the readme, then its write time 30 hours earlier, then the publisher.
    f.WritePayload("docs/readme.txt", "read me!\r\n");
    const std::string sizeChanged = tagOfBuild("third");
    std::filesystem::last_write_time(f.PayloadPath("docs/readme.txt"),
                                     std::filesystem::last_write_time(f.PayloadPath("docs/readme.txt")) -
                                         std::chrono::hours(30));
    const std::string timeChanged = tagOfBuild("fourth");
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftCompanyDesc, "Acme Two");
    const std::string projectChanged = tagOfBuild("fifth");
    const std::string again = tagOfBuild("sixth");
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_NE(sizeChanged, tag);
    EXPECT_NE(timeChanged, sizeChanged);
    EXPECT_NE(projectChanged, timeChanged);
    EXPECT_EQ(again, projectChanged) << "the same build again gives the same tag";
    for (const std::string& other : {sizeChanged, timeChanged, projectChanged})
        EXPECT_EQ(other.substr(other.size() - 14), "20231114221320");
}

TEST(BuildTest, StoredFilesCarryTheirChecksums)
{
    for (bool inTurn : {false, true}) {
        SCOPED_TRACE(inTurn ? "files packed in turn" : "files read ahead");
        BuildFixture f;
        WriteManyFilePayload(f);
        BuildOptions options;
        options.packFilesInTurn = inTurn;
        ASSERT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
        CPackageReader reader;
        CInstallProject script(true);
        std::vector<FileRecord> records;
        f.ReadPackage(reader, script, records);
        // One value per stored record, in record order, with the CRC-32 of the file's bytes.
        std::vector<std::string> expected;
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].flag != "N")
                continue;
            const std::string bytes = f.Unpack(reader, records[i]);
            const auto crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
            // %08X gives eight upper-case hex digits. The empty s4.bin gives 00000000, the CRC-32
            // of no bytes.
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08X", crc);
            expected.push_back(std::to_string(i) + "," + hex);
        }
        // The four stored files s1 to s4 carry flag "N".
        ASSERT_EQ(expected.size(), 4u);
        std::vector<std::string> values;
        script.GetFieldValues(kTaskExtractFiles, stGetValue, ftParameter, values);
        EXPECT_EQ(values, expected);
        const CTask* task = script.FindTask(kTaskExtractFiles);
        ASSERT_NE(task, nullptr);
        // The checksums form a third subtask, of type stGetValue, behind the two lists.
        ASSERT_EQ(task->GetSubTaskCount(), 3u);
        EXPECT_EQ(task->GetSubTask(2)->GetType(), stGetValue) << "after the folder and file lists";
    }

    // Without stored files there is no checksum subtask.
    BuildFixture f;
    WriteSmallPayload(f);
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    f.ReadPackage(reader, script, records);
    EXPECT_EQ(script.FindTask(kTaskExtractFiles)->GetSubTaskCount(), 2u);
}

TEST(BuildTest, AStubCarryingTheUninstallerMakesThePackageNameIt)
{
    const std::string uninstaller = "uninstaller stand-in";
    struct Case
    {
        const char* name;
        std::string carried;   // what the stub's place names; empty: no place
        std::string otherFile; // --uninstaller, when not empty
        bool packedAsCarried;
    };
    // The carried uninstaller is used only when its bytes equal the one to install. Another build,
    // or the same size with other bytes, is packed normally. --uninstaller is matched by content,
    // so a copy of the carried bytes is still carried.
    const Case kCases[] = {
        {"the stub carries this uninstaller", uninstaller, "", true},
        {"the stub carries another build", "another uninstaller", "", false},
        {"the stub carries one of the same size", "uninstaller stand-IN", "", false},
        {"the stub carries none", "", "", false},
        {"--uninstaller names another file", uninstaller, "own uninstaller", false},
        {"--uninstaller names a copy of the carried one", uninstaller, uninstaller, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (bool solid : {false, true}) {
            SCOPED_TRACE(solid ? "solid" : "deflate");
            BuildFixture f;
            WriteSmallPayload(f);
            if (!c.carried.empty())
                f.CarryUninstaller(c.carried);
            BuildOptions options;
            options.method = solid ? CompressMethod::Solid : CompressMethod::Deflate;
            if (!c.otherFile.empty()) {
                options.uninstallerPath = f.dir.File("other/Quil-UnInstall.exe");
                test::WriteFile(options.uninstallerPath, c.otherFile);
            }
            ASSERT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
            CPackageReader reader;
            CInstallProject script(true);
            std::vector<FileRecord> records;
            f.ReadPackage(reader, script, records);
            std::vector<std::string> values;
            script.GetFieldValues(kTaskExtractFiles, stGetValue, ftParameter, values);
            const std::string installed = c.otherFile.empty() ? uninstaller : c.otherFile;
            // In every case exactly one record is an uninstaller, packed or carried.
            std::size_t uninstallers = 0;
            for (const FileRecord& record : records)
                uninstallers += IsUninstallerRecord(record.flag) ? 1 : 0;
            ASSERT_EQ(uninstallers, 1u);
            // Packed normally, the record has flag U and the bytes to install, and there are no
            // checksum values because the small payload has no stored files.
            if (!c.packedAsCarried) {
                auto packed = std::find_if(records.begin(), records.end(),
                                           [](const FileRecord& r) { return r.flag == "U"; });
                ASSERT_NE(packed, records.end());
                EXPECT_EQ(f.Unpack(reader, *packed), installed);
                EXPECT_TRUE(values.empty());
                continue;
            }
            // Named last, with no stream bytes: its size in the record, its CRC-32 in the script.
            const FileRecord& carried = records.back();
            EXPECT_EQ(carried.flag, "C");
            EXPECT_EQ(carried.target, "[Windows Directory]\\Quil-UnInstall.exe");
            EXPECT_EQ(carried.position, 0u);
            EXPECT_EQ(carried.length, uninstaller.size());
            const auto crc =
                static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(uninstaller.data()),
                                                 static_cast<uInt>(uninstaller.size())));
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08X", crc);
            // Its checksum value uses its own record index, the last one.
            EXPECT_EQ(values, std::vector<std::string>{std::to_string(records.size() - 1) + "," + hex});
            // The totals count it as the file it installs.
            std::uint64_t total = 0;
            for (const FileRecord& record : records)
                total += record.flag == "C" ? record.length : f.Unpack(reader, record).size();
            EXPECT_EQ(script.GetFieldValue(kTaskProperties, stGetAllVar, ftSoftwareSize),
                      std::to_string(total));
            // Five is the four payload files plus the uninstaller.
            EXPECT_EQ(script.GetFieldValue(kTaskProperties, stGetAllVar, ftFileQty), "5");
        }
    }
}

TEST(BuildTest, EachBuildKeepsItsOwnInstallerAndObserver)
{
    // Two builds prepared one after the other in one process: each run writes the installer
    // its own preparation placed and reports to its own observer.
    BuildFixture f;
    WriteSmallPayload(f);
    std::string error;
    // PrepareBuild is called directly below, with the project saved first.
    ASSERT_TRUE(f.project.Save(false, &error)) << error;
    BuildOptions first;
    first.outputFolder = f.dir.File("first");
    BuildOptions second;
    second.outputFolder = f.dir.File("second");
    std::filesystem::create_directories(first.outputFolder);
    std::filesystem::create_directories(second.outputFolder);
    RecordingObserver firstObserver;
    RecordingObserver secondObserver;
    BuildJob firstJob;
    firstJob.observer = &firstObserver;
    BuildJob secondJob;
    secondJob.observer = &secondObserver;
    // Both preparations come before either run. Each job keeps its own installer path, work
    // installer and observer.
    ASSERT_TRUE(PrepareBuild(f.project, first, nullptr, firstJob));
    ASSERT_TRUE(PrepareBuild(f.project, second, nullptr, secondJob));
    EXPECT_EQ(firstJob.installerPath, first.outputFolder + "/Demo.exe");
    EXPECT_EQ(secondJob.installerPath, second.outputFolder + "/Demo.exe");

    // RunBuild gets a compressor set to the password the package is read with, and a separate
    // project copy for each run.
    TCCSuperDataCompress compressor;
    compressor.SetPass(GetCompressPassword());
    CInstallProject buildCopy(true);
    ASSERT_EQ(RunBuild(f.project, buildCopy, compressor, first, firstJob, nullptr).outcome,
              BuildOutcome::Succeeded)
        << f.Messages();
    EXPECT_GT(ReadFile(firstJob.installerPath).size(), f.stubBytes.size());
    EXPECT_EQ(ReadFile(secondJob.workInstallerPath), f.stubBytes) << "the other build's stub is untouched";
    EXPECT_FALSE(std::filesystem::exists(secondJob.installerPath)) << "nothing is in place before its run";
    EXPECT_FALSE(firstObserver.statuses.empty());
    EXPECT_TRUE(secondObserver.statuses.empty());
    CInstallProject otherCopy(true);
    ASSERT_EQ(RunBuild(f.project, otherCopy, compressor, second, secondJob, nullptr).outcome,
              BuildOutcome::Succeeded)
        << f.Messages();
    EXPECT_EQ(firstObserver.ended.size(), 1u);
    EXPECT_EQ(secondObserver.ended, std::vector<BuildOutcome>{BuildOutcome::Succeeded});
}

TEST(BuildTest, TheBuildsOwnOutputIsNeverPacked)
{
    // The default layout: the project folder is bound and the installer goes to its Release
    // folder, so the half-written installer lies in a bound folder while it is packed.
    BuildFixture f;
    WriteSmallPayload(f);
    // Binding "." makes the whole project folder, Release included, part of [InstallDir].
    test::BindFolder(f.project, "[InstallDir]", ".");
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftOutPutPath, "");
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    std::vector<std::string> installers;
    RecordingObserver observer;
    for (int build = 0; build < 2; ++build) {
        ASSERT_EQ(f.Build(&observer), BuildOutcome::Succeeded) << f.Messages();
        installers.push_back(ReadFile(f.dir.File("project/Release/Demo.exe")));
        // The project file lies in the bound folder: saving it again could give it another
        // write time, and so another build, when the two builds fall in different seconds.
        f.saveProject = false;
    }
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_TRUE(installers[0] == installers[1]) << "builds under SOURCE_DATE_EPOCH are identical";
    const std::string note = "Left out of the package as the build's own output: ";
    // The status names the path as joined from the bound folder, hence the "./" in it.
    EXPECT_NE(std::find(observer.statuses.begin(), observer.statuses.end(),
                        note + f.dir.File("project/./Release/Demo.exe")),
              observer.statuses.end());

    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    std::string error;
    std::string text;
    ASSERT_TRUE(reader.Open(f.dir.File("project/Release/Demo.exe"), &error)) << error;
    ASSERT_TRUE(reader.ReadScript(text, GetCompressPassword(), &error)) << error;
    ASSERT_TRUE(ParseBuildScript(text, script, records, &error)) << error;
    // No record targets the installer, and the package still verifies.
    for (const FileRecord& record : records)
        EXPECT_EQ(record.target.find("Release\\Demo.exe"), std::string::npos) << record.target;
    std::vector<std::string> problems;
    EXPECT_TRUE(VerifyPackage(reader, script, records, GetCompressPassword(), problems))
        << (problems.empty() ? "" : problems.front());
}

TEST(BuildTest, TemporaryFilesStayInAPrivateFolderOfTheBuild)
{
    BuildFixture f;
    WriteSmallPayload(f);
    const std::string temp = f.dir.File("temp");
    std::filesystem::create_directories(temp);
    // TMPDIR is saved and pointed at a folder of the test, so the build's temporary files can be
    // checked. It is restored before any assertion.
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string savedTemp = oldTemp ? oldTemp : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    std::vector<std::string> created;
    // An observer that records, in order, each path the build reports through OutputCreated.
    struct Observer : RecordingObserver
    {
        std::vector<std::string>* created = nullptr;
        void OutputCreated(const std::string& path) override { created->push_back(path); }
    } observer;
    observer.created = &created;
    std::vector<std::string> besideProject;
    // At each "Packing" status the project folder is listed, so a temporary file there during
    // packing would be caught.
    observer.onStatus = [&](const std::string& text) {
        if (text.rfind("Packing ", 0) != 0)
            return;
        for (const auto& entry : std::filesystem::directory_iterator(f.dir.File("project")))
            besideProject.push_back(entry.path().filename().string());
    };
    BuildOutcome outcome = f.Build(&observer);
    if (oldTemp)
        ::setenv("TMPDIR", savedTemp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    ASSERT_EQ(outcome, BuildOutcome::Succeeded) << f.Messages();
    // Sorted and deduplicated, since the folder is listed once per packed file.
    std::sort(besideProject.begin(), besideProject.end());
    besideProject.erase(std::unique(besideProject.begin(), besideProject.end()), besideProject.end());
    // The build command makes the Release folder; no temporary file appears beside the project.
    EXPECT_EQ(besideProject, (std::vector<std::string>{"Demo.QBS", "Release", "payload"}));
    // The work folder in the output folder and the stub in it, then the private temporary folder
    // and its files.
    ASSERT_GE(created.size(), 5u);
    // The first five created paths come in order. They are the work folder and the stub in it,
    // then a private folder under TMPDIR whose name begins with quillbundle-build-, and two files
    // inside that folder.
    EXPECT_EQ(created[0], f.output + "/" + kOutputWorkFolder);
    EXPECT_EQ(created[1], WorkFile(f, "Demo.exe"));
    EXPECT_EQ(created[2].rfind(temp + "/quillbundle-build-", 0), 0u) << created[2];
    for (size_t i = 3; i < 5; ++i)
        EXPECT_EQ(created[i].rfind(created[2] + "/", 0), 0u) << created[i];
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the private folder is removed after the build";
    ExpectIdleAndClean(f);
}

TEST(BuildTest, CancelStopsTheFileBeingPacked)
{
    for (bool inTurn : {false, true}) {
        SCOPED_TRACE(inTurn ? "files packed in turn" : "files read ahead");
        BuildFixture f;
        // A 12 MiB stored noise file and a large text file, so 2 MiB of progress is passed while
        // one of them is under way.
        const std::string big = NoiseBytes(12 << 20, 8);
        f.WritePayload("big.bin", big);
        test::AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\big.bin");
        f.WritePayload("big.txt", TextBytes(400000));
        struct Cancelling : RecordingObserver
        {
            CCancelToken* cancel = nullptr;
            // start stays 0 until the cancel is requested; afterwards afterCancel tracks how far
            // progress still moves.
            std::uint64_t start = 0;
            std::uint64_t afterCancel = 0;
            void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                          std::uint64_t filesTotal) override
            {
                RecordingObserver::Progress(bytesDone, bytesTotal, filesDone, filesTotal);
                // Cancel once a large file is under way; count what is read after.
                if (start == 0 && bytesDone > (2u << 20)) {
                    start = bytesDone;
                    cancel->Request();
                } else if (start != 0) {
                    afterCancel = bytesDone - start;
                }
            }
        } cancelling;
        cancelling.cancel = &f.cancel;
        BuildOptions options;
        options.packFilesInTurn = inTurn;
        EXPECT_EQ(f.Build(&cancelling, options), BuildOutcome::Cancelled);
        // A 12 MiB file read to its end would pass this 2 MiB bound.
        EXPECT_LT(cancelling.afterCancel, 2u << 20) << "the file being packed stops";
        ExpectNoPackage(f);
        ExpectIdleAndClean(f);
    }
}

TEST(BuildTest, UnusableStartMenuFolderAndLanguagesFailTheBuild)
{
    struct Case
    {
        const char* name;
        const char* taskId;
        std::uint8_t subTask;
        std::uint8_t field;
        const char* value;
        const char* message;
    };
    // The Start menu folder is refused when it is "..", a reserved device name, or holds a colon,
    // and the message shows the whole target. A language code the build does not know is quoted in
    // the message.
    const Case kCases[] = {
        {"start menu ..", kTaskShortcuts, stGetValue, ftDescription, "..", "[Start Menu]\\.."},
        {"start menu CON", kTaskShortcuts, stGetValue, ftDescription, "CON", "[Start Menu]\\CON"},
        {"start menu A:B", kTaskShortcuts, stGetValue, ftDescription, "A:B", "[Start Menu]\\A:B"},
        {"unknown language", kTaskProperties, stGetAllVar, ftLanguage, "999", "\"999\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        WriteSmallPayload(f);
        SetProjectValue(f.project, c.taskId, c.subTask, c.field, c.value);
        EXPECT_EQ(f.Build(), BuildOutcome::Failed);
        EXPECT_NE(f.Messages().find(c.message), std::string::npos) << f.Messages();
        ExpectNoPackage(f);
        ExpectIdleAndClean(f);
    }
}

TEST(BuildTest, FilesReadAheadGiveThePackageOfFilesPackedInTurn)
{
    BuildFixture f;
    WriteManyFilePayload(f);
    // 70001-byte volumes spread the stream over more than 20 output files.
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "70001");
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    BuildOptions inTurn;
    inTurn.outputFolder = f.dir.File("in-turn");
    inTurn.packFilesInTurn = true;
    BuildOptions ahead;
    ahead.outputFolder = f.dir.File("ahead");
    std::filesystem::create_directories(inTurn.outputFolder);
    std::filesystem::create_directories(ahead.outputFolder);
    RecordingObserver inTurnObserver;
    RecordingObserver aheadObserver;
    BuildOutcome a = f.Build(&inTurnObserver, inTurn);
    BuildOutcome b = f.Build(&aheadObserver, ahead);
    ::unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(a, BuildOutcome::Succeeded) << f.Messages();
    ASSERT_EQ(b, BuildOutcome::Succeeded) << f.Messages();

    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(inTurn.outputFolder)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(ReadFile(entry.path().string()) == ReadFile(ahead.outputFolder + "/" + name)) << name;
        ++files;
    }
    EXPECT_EQ(files,
              static_cast<size_t>(std::distance(std::filesystem::directory_iterator(ahead.outputFolder),
                                                std::filesystem::directory_iterator())));
    EXPECT_GT(files, 20u) << "the stream spans many volumes";
    // Reading ahead must not show in the reports either: the same statuses and number of polls,
    // and progress that only goes forward and reaches the total.
    EXPECT_EQ(aheadObserver.statuses, inTurnObserver.statuses);
    EXPECT_EQ(aheadObserver.polls, inTurnObserver.polls);
    EXPECT_FALSE(aheadObserver.progressWentBack);
    EXPECT_EQ(aheadObserver.lastBytes, aheadObserver.lastBytesTotal);

    CPackageReader reader;
    ASSERT_TRUE(reader.Open(ahead.outputFolder + "/Demo.exe"));
    std::string text;
    ASSERT_TRUE(reader.ReadScript(text, GetCompressPassword()));
    CInstallProject script(true);
    std::vector<FileRecord> records;
    ASSERT_TRUE(ParseBuildScript(text, script, records));
    std::map<std::string, FileRecord> byTarget;
    for (const FileRecord& record : records)
        byTarget[record.target] = record;
    const FileRecord& big1 = byTarget["[InstallDir]\\a\\big1.dat"];
    const FileRecord& big2 = byTarget["[InstallDir]\\a\\big2.dat"];
    EXPECT_GT(big1.length, 0u);
    EXPECT_EQ(big2.position, big1.position) << "the twin of a file in flight is not packed again";
    EXPECT_EQ(big2.length, big1.length);
    const FileRecord& s3 = byTarget["[InstallDir]\\stored\\s3.bin"];
    EXPECT_NE(s3.position, big1.position) << "a stored twin of a compressed file is packed again";
    EXPECT_EQ(byTarget["[InstallDir]\\stored\\s2.bin"].position,
              byTarget["[InstallDir]\\stored\\s1.bin"].position);
    // file025 and file050 both hold TextBytes(7), so the second points at the first.
    EXPECT_EQ(byTarget["[InstallDir]\\many\\file050.txt"].position,
              byTarget["[InstallDir]\\many\\file025.txt"].position);
    std::vector<std::string> problems;
    EXPECT_TRUE(VerifyPackage(reader, script, records, GetCompressPassword(), problems))
        << (problems.empty() ? "" : problems.front());
}

TEST(BuildTest, CancelWithFilesReadAheadLeavesNothingBehind)
{
    BuildFixture f;
    WriteManyFilePayload(f);
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "70001");
    // With 5 folder fields, even polls from 8 come before a file and odd ones from 9 after it.
    // Poll 120 comes before the 57th file with (120 - 7) / 2 = 56 done, and poll 121 after it with
    // 57.
    for (int poll : {7, 8, 120, 121, 400}) {
        SCOPED_TRACE(poll);
        RecordingObserver observer;
        observer.cancelAtPoll = poll;
        EXPECT_EQ(f.Build(&observer, test::DeflateBuildOptions()), BuildOutcome::Cancelled);
        EXPECT_EQ(observer.polls, poll);
        // Polls 1 to 7 come before the files (5 folder fields); then two per file.
        EXPECT_EQ(observer.lastFiles, static_cast<std::uint64_t>(poll - 7) / 2) << "files done at the cancel";
        EXPECT_TRUE(f.sink.shown.empty());
        ExpectNoPackage(f);
        ExpectIdleAndClean(f);
    }
}

TEST(BuildTest, ReadFailureOfAFileReadAheadFailsInItsTurn)
{
    // A file that opens but cannot be read, well behind the first files.
    BuildFixture f;
    WriteManyFilePayload(f);
    // The link to /proc/self/mem takes file150's place; the failure must show at file150's turn in
    // both modes.
    std::filesystem::remove(f.PayloadPath("many/file150.txt"));
    ASSERT_EQ(::symlink("/proc/self/mem", f.PayloadPath("many/file150.txt").c_str()), 0);
    RecordingObserver observers[2];
    std::string messages[2];
    for (bool inTurn : {false, true}) {
        SCOPED_TRACE(inTurn ? "files packed in turn" : "files read ahead");
        BuildOptions options = test::DeflateBuildOptions();
        options.packFilesInTurn = inTurn;
        RecordingObserver& observer = observers[inTurn ? 1 : 0];
        EXPECT_EQ(f.Build(&observer, options), BuildOutcome::Failed);
        ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
        std::string& message = messages[inTurn ? 1 : 0];
        message = f.sink.shown[0].text;
        f.sink.shown.clear();
        EXPECT_NE(message.find("many/file150.txt could not be read"), std::string::npos) << message;
        EXPECT_NE(message.find("the input file cannot be read"), std::string::npos) << message;
        EXPECT_EQ(observer.statuses.back(), "Packing file150.txt") << "no file after it is begun";
        ExpectNoPackage(f);
        ExpectIdleAndClean(f);
    }
    // Both modes give the same message, statuses, polls and files done.
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_EQ(observers[0].statuses, observers[1].statuses);
    EXPECT_EQ(observers[0].polls, observers[1].polls);
    EXPECT_EQ(observers[0].lastFiles, observers[1].lastFiles) << "the files before it are all done";

    // Solid blocks never read an empty file's bytes, yet one that cannot be read fails too.
    RecordingObserver solid;
    BuildOptions options;
    options.method = CompressMethod::Solid;
    // The solid build fails on the same file with the same two phrases.
    EXPECT_EQ(f.Build(&solid, options), BuildOutcome::Failed);
    ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
    EXPECT_NE(f.sink.shown[0].text.find("many/file150.txt could not be read"), std::string::npos)
        << f.sink.shown[0].text;
    EXPECT_NE(f.sink.shown[0].text.find("the input file cannot be read"), std::string::npos)
        << f.sink.shown[0].text;
    ExpectNoPackage(f);
    ExpectIdleAndClean(f);
}

TEST(BuildTest, FailedOrCancelledRebuildsLeaveThePreviousPackage)
{
    BuildFixture f;
    WriteSmallPayload(f);
    f.WritePayload("big.bin", NoiseBytes(30000, 5));
    // 9000-byte volumes give a package up to Setup4.Cab, which every case must leave as it is.
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "9000");
    RecordingObserver counting;
    ASSERT_EQ(f.Build(&counting), BuildOutcome::Succeeded) << f.Messages();
    const std::map<std::string, std::string> before = OutputSet(f);
    ASSERT_EQ(before.count("Setup4.Cab"), 1u);
    // A rebuild that went through would change every file of the set.
    f.WritePayload("big.bin", NoiseBytes(31000, 6));

    struct Case
    {
        const char* name;
        std::function<void(BuildFixture&, RecordingObserver&)> arrange;
        BuildOutcome outcome;
    };
    // lastPoll is the first build's poll count. The rebuild packs the same files, so its last poll
    // comes at the same count.
    const int lastPoll = counting.polls;
    const Case kCases[] = {
        {"a volume cannot be written",
         [](BuildFixture& b, RecordingObserver& o) {
             o.onPoll = [&b](int poll) {
                 if (poll == 1)
                     std::filesystem::create_directory(WorkFile(b, "Setup3.Cab"));
             };
         },
         BuildOutcome::Failed},
        {"a file cannot be read",
         [](BuildFixture& b, RecordingObserver&) {
             std::filesystem::create_symlink("nowhere", b.PayloadPath("docs/broken.txt"));
         },
         BuildOutcome::Failed},
        {"cancelled once everything is written",
         [lastPoll](BuildFixture&, RecordingObserver& o) { o.cancelAtPoll = lastPoll; },
         BuildOutcome::Cancelled},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingObserver observer;
        c.arrange(f, observer);
        f.sink.shown.clear();
        EXPECT_EQ(f.Build(&observer, test::DeflateBuildOptions()), c.outcome) << f.Messages();
        EXPECT_EQ(OutputSet(f), before) << "the previous installer and its volumes are as they were";
        EXPECT_FALSE(std::filesystem::exists(f.output + "/" + kOutputWorkFolder));
        EXPECT_FALSE(std::filesystem::exists(f.output + "/" + kOutputPublishFolder));
        // Removed after each case so the broken link affects only its own case; removing a file
        // that is not there raises no error.
        std::filesystem::remove(f.PayloadPath("docs/broken.txt"));
    }
    // The package in place still reads whole.
    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    f.ReadPackage(reader, script, records);
    std::vector<std::string> problems;
    EXPECT_TRUE(VerifyPackage(reader, script, records, GetCompressPassword(), problems));
}

TEST(BuildTest, OneBuildAtATimeWritesIntoAnOutputFolder)
{
    BuildFixture f;
    WriteSmallPayload(f);
    std::string error;
    ASSERT_TRUE(f.project.Save(false, &error)) << error;
    BuildOptions options;
    BuildJob first;
    ASSERT_TRUE(PrepareBuild(f.project, options, nullptr, first)) << f.Messages();
    BuildJob second;
    // The first prepared build holds the output folder until its run ends. A second preparation
    // for the same folder is refused with the busy message and gets no output.
    EXPECT_FALSE(PrepareBuild(f.project, options, nullptr, second));
    ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
    EXPECT_EQ(f.sink.shown[0].text, BuildText(kMsgOutputFolderBusy, f.output));
    EXPECT_EQ(FindBuildTextKey(f.sink.shown[0].text), kMsgOutputFolderBusy);
    EXPECT_EQ(second.output, nullptr);

    // The refused build touched nothing of the first one, which ends well and frees the folder.
    TCCSuperDataCompress compressor;
    compressor.SetPass(GetCompressPassword());
    CInstallProject buildCopy(true);
    f.sink.shown.clear();
    ASSERT_EQ(RunBuild(f.project, buildCopy, compressor, options, first, nullptr).outcome,
              BuildOutcome::Succeeded)
        << f.Messages();
    // Once the first run has ended the folder is free again. A new build succeeds, and with no
    // volume size only Demo.exe is there.
    EXPECT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_EQ(f.OutputFiles(), std::vector<std::string>{"Demo.exe"});
}

TEST(BuildTest, WhatKilledBuildsLeftIsTidiedByTheNextBuild)
{
    BuildFixture f;
    WriteSmallPayload(f);
    f.WritePayload("big.bin", NoiseBytes(30000, 5));
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "9000");
    // The package in place has more volumes than the one that replaces it.
    f.WritePayload("extra.bin", NoiseBytes(20000, 9));
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    ASSERT_TRUE(std::filesystem::exists(f.output + "/Setup6.Cab"));
    std::filesystem::remove(f.PayloadPath("extra.bin"));
    BuildOptions elsewhere;
    elsewhere.outputFolder = f.dir.File("elsewhere");
    std::filesystem::create_directory(elsewhere.outputFolder);
    ASSERT_EQ(f.Build(nullptr, elsewhere), BuildOutcome::Succeeded) << f.Messages();
    // Finds the last volume number of the elsewhere package: the loop starts from Setup2.Cab and
    // stops at the first missing number.
    int last = 2;
    while (std::filesystem::exists(elsewhere.outputFolder + "/" + VolumeFileName(last + 1)))
        ++last;
    ASSERT_GE(last, 3);
    ASSERT_TRUE(std::filesystem::exists(f.output + "/" + VolumeFileName(last + 1)));

    // Killed while it put that package in place: Setup2.Cab moved, the rest still waiting.
    const std::string publish = f.output + "/" + kOutputPublishFolder;
    std::filesystem::create_directory(publish);
    std::map<std::string, std::string> expected;
    // Number 1 is the installer itself and the rest are volumes named by VolumeFileName. Only
    // volume 2 is already in the output folder; the others wait in the publish folder.
    for (std::uint32_t number = 1; number <= static_cast<std::uint32_t>(last); ++number) {
        const std::string name = number == 1 ? std::string("Demo.exe") : VolumeFileName(number);
        expected[name] = ReadFile(elsewhere.outputFolder + "/" + name);
        test::WriteFile((number == 2 ? f.output : publish) + "/" + name, expected[name]);
    }
    // The publish list gives the installer's name and the last volume number.
    test::WriteFile(publish + "/" + kPublishListName, "Demo.exe\n" + std::to_string(last) + "\n");
    COutputFolder folder(f.output);
    std::string error;
    ASSERT_TRUE(folder.TidyLeftovers("Demo.exe", &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(publish));
    EXPECT_EQ(OutputSet(f), expected)
        << "the set is whole again; the replaced package's further volumes are gone";

    // Killed before that: its work folder, and the signed file of an older version, go.
    for (const char* name : {"Demo.exe", "Setup2.Cab", "Demo.exe.signing"})
        test::WriteFile(WorkFile(f, name), "partial");
    test::WriteFile(f.output + "/Demo.exe.signing", "partial");
    // The next build clears the work folder and the stale signing file before it succeeds.
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    EXPECT_FALSE(std::filesystem::exists(f.output + "/" + kOutputWorkFolder));
    EXPECT_FALSE(std::filesystem::exists(f.output + "/Demo.exe.signing"));
    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    f.ReadPackage(reader, script, records);
    std::vector<std::string> problems;
    EXPECT_TRUE(VerifyPackage(reader, script, records, GetCompressPassword(), problems));
}

TEST(BuildTest, ASourceReplacedByAFifoIsRefusedWithoutWaiting)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way == 0 ? "files packed in turn" : way == 1 ? "files read ahead" : "solid");
        BuildFixture f;
        WriteSmallPayload(f);
        BuildOptions options = test::DeflateBuildOptions();
        options.packFilesInTurn = way == 0;
        if (way == 2)
            options.method = CompressMethod::Solid;
        // The readme is swapped for a FIFO at poll 5, after the files were found and before they
        // are opened.
        const std::string fifo = f.PayloadPath("docs/readme.txt");
        // Were the FIFO opened for reading, this writer would let the open return (and the
        // build fail otherwise) rather than let the test hang.
        std::thread writer;
        RecordingObserver observer;
        observer.onPoll = [&](int poll) {
            if (poll != 5) // the last poll before the files are opened
                return;
            std::filesystem::remove(fifo);
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            writer = std::thread([fifo] {
                // This open blocks until some reader opens the FIFO.
                const int end = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
                if (end >= 0)
                    ::close(end);
            });
        };
        EXPECT_EQ(f.Build(&observer, options), BuildOutcome::Failed);
        // A non-blocking reader opens at once and releases the writer's blocked open, so the join
        // below returns.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer.joinable())
            writer.join();
        if (reader >= 0)
            ::close(reader);
        ASSERT_EQ(f.sink.shown.size(), 1u) << f.Messages();
        // In all three ways the build refuses the FIFO by its kind and names the path.
        EXPECT_EQ(FindBuildTextKey(f.sink.shown[0].text), kMsgSourceKindError) << f.sink.shown[0].text;
        EXPECT_NE(f.sink.shown[0].text.find("docs/readme.txt"), std::string::npos) << f.sink.shown[0].text;
        ExpectNoPackage(f);
        ExpectIdleAndClean(f);
    }
}

} // namespace
} // namespace qb
