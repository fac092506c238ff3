// The installer's write path under failures: a refusal at any step leaves the computer as it
// was, replaced files put back; an install killed at any step is undone by its journal; solid
// blocks decoded two at a time give the same files and log as deflate.
#include "runtime/InstallJournal.h"
#include "runtime/PackageInstaller.h"
#include "runtime/ProductRecord.h"

#include "package/codec/CompressSettings.h"
#include "platform/FileSystem.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "support/PackageEditing.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace qb {
namespace {

namespace fs = std::filesystem;
using Step = CPackageInstaller::Step;

std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        files[relative] = entry.is_regular_file() ? test::ReadFile(entry.path().string()) : "<folder>";
    }
    return files;
}

const char* StepName(Step step)
{
    switch (step) {
    case Step::MakeFolder:
        return "make folder";
    case Step::OpenJournal:
        return "open journal";
    case Step::MoveAside:
        return "move aside";
    case Step::CreateFile:
        return "create file";
    case Step::WriteFile:
        return "write file";
    case Step::FinishFile:
        return "finish file";
    case Step::WriteLog:
        return "write log";
    }
    return "?";
}

constexpr Step kSteps[] = {Step::MakeFolder, Step::OpenJournal, Step::MoveAside, Step::CreateFile,
                           Step::WriteFile,  Step::FinishFile,  Step::WriteLog};

class InstallRollbackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        f.WritePayload("readme.txt", "read me\r\n");
        f.WritePayload("bin/app.exe", test::NoiseBytes(300000, 7));
        f.WritePayload("docs/guide.txt", std::string(5000, 'g'));
        f.WritePayload("locked.txt", "read only");
        test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftInstallPath,
                              "[Program Files]\\Demo");
        root = f.dir.File("target");
        installDir = root + "/Program Files/Demo";
        targets.SetFolder(SpecialFolderToken(sfWindowsDirectory), root + "/Windows");
        targets.SetFolder(SpecialFolderToken(sfProgramFiles), root + "/Program Files");
        targets.SetFolder(SpecialFolderToken(sfTempFileDir), root + "/Temp");
        fs::create_directories(root + "/Windows");
        fs::create_directories(root + "/Program Files");
    }

    // Opens, plans and installs with `hook` on the steps; the exit code (0 on success).
    int Install(CInstallLog& log, std::function<bool(Step, const std::string&)> hook = {})
    {
        CPackageInstaller installer;
        installer.SetStepHook(std::move(hook));
        if (!installer.Open(f.Installer(), kDefaultCompressPassword) ||
            !installer.ChooseInstallDir(targets, {}, {}) || !installer.Plan(targets) ||
            !installer.Install(log)) {
            error = installer.LastError();
            return installer.LastExitCode();
        }
        return kExitInstalled;
    }

    // How often each step happens in a whole install from the present state (undone after).
    std::map<Step, int> CountSteps()
    {
        const auto before = Snapshot(root);
        std::map<Step, int> counts;
        CInstallLog log;
        EXPECT_EQ(Install(log, [&](Step step, const std::string&) { return ++counts[step] > 0; }),
                  kExitInstalled)
            << error;
        // Back to the state before: a refusal of the log undoes everything.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& [name, bytes] : before) {
            if (bytes == "<folder>")
                fs::create_directories(root + "/" + name);
            else
                test::WriteFile(root + "/" + name, bytes);
        }
        return counts;
    }

    std::string JournalPath() const { return InstallJournalPath(installDir, InstallLogFileName("Demo")); }

    test::BuildFixture f;
    CInstallTargets targets;
    std::string root, installDir, error;
};

TEST_F(InstallRollbackTest, ARefusalAtAnyStepLeavesEverythingAsItWas)
{
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    struct Case
    {
        const char* name;
        bool earlierFiles; // an older install is there: files are moved aside
    };
    const Case kCases[] = {{"fresh", false}, {"over an older install", true}};
    for (const Case& c : kCases) {
        fs::remove_all(installDir);
        fs::remove(root + "/Windows/Quil-UnInstall.exe");
        if (c.earlierFiles) {
            test::WriteFile(installDir + "/readme.txt", "an older readme");
            test::WriteFile(installDir + "/bin/app.exe", "an older program");
            test::WriteFile(root + "/Windows/Quil-UnInstall.exe", "an older uninstaller");
        }
        const auto before = Snapshot(root);
        const std::map<Step, int> counts = CountSteps();
        ASSERT_EQ(Snapshot(root), before);
        for (Step step : kSteps) {
            const int total = counts.count(step) ? counts.at(step) : 0;
            // The first and the last time the step happens.
            std::vector<int> nths;
            if (total > 0)
                nths.push_back(1);
            if (total > 1)
                nths.push_back(total);
            for (int nth : nths) {
                SCOPED_TRACE(std::string(c.name) + ": " + StepName(step) + " #" + std::to_string(nth) +
                             " of " + std::to_string(total));
                int seen = 0;
                CInstallLog log;
                EXPECT_EQ(
                    Install(log, [&](Step at, const std::string&) { return at != step || ++seen != nth; }),
                    kExitWriteFailed);
                EXPECT_EQ(Snapshot(root), before);
            }
        }
        if (c.earlierFiles) {
            EXPECT_GT(counts.count(Step::MoveAside) ? counts.at(Step::MoveAside) : 0, 2);
        }
    }
}

// A kill is simulated by a child process that ends at the chosen step without any cleanup.
TEST_F(InstallRollbackTest, AKilledInstallIsUndoneByItsJournal)
{
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    test::WriteFile(installDir + "/readme.txt", "an older readme");
    const auto before = Snapshot(root);
    struct Case
    {
        Step step;
        int nth;
    };
    // After the first moves and files, between the journal entry of a move and the move, with
    // a file open, and with every file in place but no log.
    const Case kCases[] = {
        {Step::CreateFile, 3}, {Step::MoveAside, 1}, {Step::FinishFile, 2}, {Step::WriteLog, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(StepName(c.step)) + " #" + std::to_string(c.nth));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            CInstallLog log;
            Install(log, [&](Step at, const std::string&) {
                if (at == c.step && ++seen == c.nth)
                    _exit(0);
                return true;
            });
            _exit(1); // the step never came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(GetFileKind(JournalPath()), FileKind::Regular);
        EXPECT_NE(Snapshot(root), before);
        EXPECT_TRUE(UndoInstallJournal(JournalPath(), [](const std::string&) { return true; }));
        EXPECT_EQ(Snapshot(root), before);
    }

    // The next install undoes a killed one by itself and completes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CInstallLog log;
        Install(log, [](Step at, const std::string&) {
            if (at == Step::WriteLog)
                _exit(0);
            return true;
        });
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    CInstallLog log;
    ASSERT_EQ(Install(log), kExitInstalled) << error;
    EXPECT_EQ(test::ReadFile(installDir + "/readme.txt"), "read me\r\n");
    for (const auto& [name, bytes] : Snapshot(root))
        EXPECT_EQ(name.find(".~qb"), std::string::npos) << name;
}

// A journal planted by a user who can write the install folder touches nothing but the
// package's own targets: the next install undoes only what it could have made itself.
TEST_F(InstallRollbackTest, AJournalActsOnlyInsideTheInstallFolder)
{
    ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages();
    fs::create_directories(installDir + "/sub");
    const std::string outside = root + "/victim.txt", outsideFolder = root + "/empty";
    const std::string inside = installDir + "/sub/left.txt";
    test::WriteFile(outside, "keep");
    test::WriteFile(outside + kOldFileSuffix, "planted");
    fs::create_directories(outsideFolder);
    test::WriteFile(inside, "made by the killed install");
    test::WriteFile(JournalPath(), "D " + outsideFolder + "\nN " + outside + "\nR " + outside + "\nN " +
                                       installDir + "/sub/../../victim.txt\nN " + inside + "\n");
    CInstallLog log;
    ASSERT_EQ(Install(log), kExitInstalled) << error;
    EXPECT_EQ(test::ReadFile(outside), "keep");
    EXPECT_TRUE(fs::exists(outside + kOldFileSuffix));
    EXPECT_TRUE(fs::exists(outsideFolder));
    EXPECT_TRUE(fs::exists(inside)); // not a target of the package: the user's file stays
    EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(InstallRollbackTest, SolidBlocksDecodedAtOnceGiveTheFilesAndLogOfDeflate)
{
    // Two blocks at level 1 (8 MiB each) and more files after them.
    std::string big(5u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>("quillbundle solid blocks "[i % 25] + (i >> 20));
    f.WritePayload("a/big1.bin", big);
    f.WritePayload("a/big2.bin", big.substr(1000) + "end");
    f.WritePayload("z/after.txt", "after the blocks");
    std::map<std::string, std::vector<CInstallLog::Entry>> logs;
    for (CompressMethod method : {CompressMethod::Deflate, CompressMethod::Solid}) {
        const char* name = method == CompressMethod::Solid ? "solid" : "deflate";
        SCOPED_TRACE(name);
        BuildOptions options;
        options.method = method;
        options.solidLevel = 1;
        ASSERT_EQ(f.Build(nullptr, options), BuildOutcome::Succeeded) << f.Messages();
        if (method == CompressMethod::Solid) {
            // Two blocks with several members each: the installer decodes them at once.
            CPackageReader reader;
            CInstallProject script;
            std::vector<FileRecord> records;
            f.ReadPackage(reader, script, records);
            std::map<std::uint64_t, int> members;
            for (const FileRecord& record : records)
                if (reader.IsSolidRecord(record))
                    ++members[record.position];
            EXPECT_GE(
                std::count_if(members.begin(), members.end(), [](const auto& m) { return m.second > 1; }), 2);
        }
        fs::remove_all(installDir);
        CInstallLog log;
        ASSERT_EQ(Install(log), kExitInstalled) << error;
        for (const char* file : {"a/big1.bin", "a/big2.bin", "z/after.txt", "bin/app.exe", "readme.txt"})
            EXPECT_EQ(test::ReadFile(installDir + "/" + file), test::ReadFile(f.PayloadPath(file))) << file;
        logs[name] = log.GetEntries();
    }
    ASSERT_EQ(logs["solid"].size(), logs["deflate"].size());
    for (std::size_t i = 0; i < logs["solid"].size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logs["solid"][i].kind, logs["deflate"][i].kind);
        EXPECT_EQ(logs["solid"][i].path, logs["deflate"][i].path);
        EXPECT_EQ(logs["solid"][i].size, logs["deflate"][i].size);
        EXPECT_EQ(logs["solid"][i].crc32, logs["deflate"][i].crc32);
    }
}

} // namespace
} // namespace qb
