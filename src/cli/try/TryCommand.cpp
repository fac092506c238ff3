// quillbundle-cli try INSTALLER.exe: installs the package silently in a throwaway wine prefix,
// reports what the install did, uninstalls it and reports what stayed.
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/PackageCommon.h"
#include "cli/try/ExpectedFiles.h"
#include "cli/try/PrivateDisplay.h"
#include "cli/try/TryOutput.h"
#include "cli/try/TryReport.h"
#include "cli/try/WinePrefix.h"
#include "cli/try/WizardRun.h"

#include "common/RegistryRoots.h"
#include "platform/Console.h"
#include "platform/ProgramRun.h"
#include "platform/TempFolder.h"
#include "project/DefaultTasks.h"
#include "project/RegistryInfo.h"
#include "project/TaskTypes.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qb::cli {
namespace fs = std::filesystem;
namespace {

// The total time in seconds for the whole run, shared by every wine step through SecondsLeft;
// --timeout replaces it.
constexpr int kDefaultTimeoutSeconds = 600;
// The folder of drive C where the installer and its volume files are put; not part of the report.
constexpr const char* kStageFolder = "C:\\quillbundle-try";
// Test only: a Windows path of a file whose first byte is changed after the install, so the
// tests can show a damaged file and what its uninstall leaves.
constexpr const char* kDamageHook = "QUILLBUNDLE_TRY_TEST_DAMAGE";

// Set by OnInterrupt, which RunTryCommand registers with SetInterruptCancel. Run checks it between
// steps and Wine checks it after each program, so a cancel ends the run at the next step with
// kExitCancelled. It is atomic because the interrupt callback writes it while the run reads it.
std::atomic<bool> g_interrupted{false};

void OnInterrupt()
{
    g_interrupted.store(true);
}

// The parsed command line. TryRun keeps a reference to it, so it must outlive the run.
struct TryOptions
{
    // The one argument not starting with '-'. Its file name is what gets run from the stage
    // folder.
    std::string installer;
    // Empty unless --dir is given. When set, it is passed to the installer as /D= and used to
    // place the expected files.
    std::string installDir;
    std::string screenshotFolder; // --wizard-screenshots
    // Leaves the work folder and its prefix in place instead of Finish removing them.
    bool keep = false;
    int timeoutSeconds = kDefaultTimeoutSeconds;
};

// False, with `error` set, for options that are not understood.
bool ParseOptions(const Args& args, TryOptions& options, std::string& error)
{
    // An option that takes a value consumes the next argument through ++i, so "--dir --keep" takes
    // "--keep" as the folder.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--dir" || arg == "--timeout" || arg == "--wizard-screenshots") {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            if (arg == "--dir") {
                options.installDir = value;
                continue;
            }
            if (arg == "--wizard-screenshots") {
                options.screenshotFolder = value;
                if (value.empty()) {
                    error = "--wizard-screenshots needs a folder";
                    return false;
                }
                continue;
            }
            // Only --timeout reaches here. from_chars must consume the whole text and the number
            // must be above 0: "90" gives 90, while "90s", "0", "-5" and values beyond int are
            // rejected.
            int seconds = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (ec != std::errc() || end != value.data() + value.size() || seconds <= 0) {
                error = "--timeout needs a number of seconds above 0, not '" + value + "'";
                return false;
            }
            options.timeoutSeconds = seconds;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (options.installer.empty()) {
            options.installer = arg;
        } else {
            error = "more than one installer given";
            return false;
        }
    }
    if (options.installer.empty()) {
        error = "usage: try INSTALLER.exe [--dir C:\\Folder] [--keep] [--timeout SECONDS] "
                "[--wizard-screenshots DIR] [--json]";
        return false;
    }
    // Only the shape "X:\..." is checked: "C:\Apps" passes, while "C:", "C:/Apps" and "Apps" fail.
    // The drive letter itself is not checked.
    if (!options.installDir.empty() &&
        (options.installDir.size() < 3 || options.installDir[1] != ':' || options.installDir[2] != '\\')) {
        error = "--dir needs a full Windows path such as C:\\Folder, not '" + options.installDir + "'";
        return false;
    }
    return true;
}

// The kept-files list and the registry entries not marked for removal, as Windows paths.
KeptItems ReadKeptItems(const CInstallProject& script, const std::string& installDir, const std::string& user)
{
    KeptItems kept;
    // Each file field of the kept-files task is placed like an expected file, with the same
    // install folder and user, to get its Windows path. Fields that cannot be placed are dropped.
    if (const CTask* task = script.FindTask(kTaskKeptFiles)) {
        for (std::size_t s = 0; s < task->GetSubTaskCount(); ++s) {
            const CSubTask* subTask = task->GetSubTask(s);
            for (std::size_t f = 0; f < subTask->GetFieldCount(); ++f) {
                const CTaskField* field = subTask->GetField(f);
                if (field->GetType() != ftFile)
                    continue;
                // A one-element list, since PlaceExpectedFiles works on lists. Only the target is
                // filled; the size and CRC stay 0.
                std::vector<ExpectedFile> place{{field->GetValue(), {}, 0, 0}};
                PlaceExpectedFiles(place, installDir, user);
                if (!place[0].windowsPath.empty())
                    kept.files.push_back(RegistryKeyId(place[0].windowsPath));
            }
        }
    }
    if (const CTask* task = script.FindTask(kTaskRegistry)) {
        for (std::size_t s = 0; s < task->GetSubTaskCount(); ++s) {
            CRegistryInfo info;
            info.LoadFromSubTask(*task->GetSubTask(s));
            // Only write operations that are not marked for deletion are counted as kept.
            if (info.IsToDelete() || info.GetOperationType() != rotWrite)
                continue;
            std::string root = info.GetRootKey();
            std::string sub = info.GetSubKey();
            // The first root of kRegistryRoots is rewritten under
            // HKEY_LOCAL_MACHINE\Software\Classes. For example, a subkey "\.abc" becomes
            // "HKEY_LOCAL_MACHINE\Software\Classes\.abc".
            if (root == kRegistryRoots[0].name) {
                root = "HKEY_LOCAL_MACHINE";
                sub.insert(0, "\\Software\\Classes");
            }
            const std::string key = RegistryKeyId(root + sub);
            // A key-only entry keeps the whole key. Any other entry keeps one value, written as
            // "key|name" with both parts in RegistryKeyId form.
            if (info.IsOnlyToKey())
                kept.keys.push_back(key);
            else
                kept.values.push_back(key + "|" + RegistryKeyId(info.GetValueName()));
        }
    }
    return kept;
}

// The ANSI code page wine gives its programs: the one of the locale they run in.
LinkCodePage AnsiCodePage()
{
    // The first of these variables that is set and not empty decides. So LC_ALL=C with
    // LANG=zh_CN.UTF-8 gives Latin1. Only locales starting with zh_CN or zh_SG give Gb18030;
    // zh_TW, or no variable set, gives Latin1.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        const std::string locale = value;
        return locale.rfind("zh_CN", 0) == 0 || locale.rfind("zh_SG", 0) == 0 ? LinkCodePage::Gb18030
                                                                              : LinkCodePage::Latin1;
    }
    return LinkCodePage::Latin1;
}

// Changes the first byte of a file (the test hook).
void DamageFile(const std::string& hostPath)
{
    // The file is opened for reading and writing without truncation, so only the first byte
    // changes. A missing or empty file is left as it is.
    std::fstream file(hostPath, std::ios::binary | std::ios::in | std::ios::out);
    char byte = 0;
    if (!file.get(byte))
        return;
    file.seekp(0);
    // XOR with 0x5A always changes the byte: 0x4D becomes 0x17, for example.
    file.put(static_cast<char>(byte ^ 0x5A));
}

// One try. Prepare builds the prefix and the first snapshot. Install and Uninstall each run wine
// and then snapshot again. WalkWizards is optional, and Finish cleans up. Each step writes into
// m_report, which Run prints at the end.
class TryRun
{
public:
    TryRun(const TryOptions& options, CInstallProject& script, const ValidatedPackage& package,
           std::vector<ExpectedFile> expected)
        : m_options(options), m_script(script), m_package(package), m_expected(std::move(expected)),
          m_start(std::chrono::steady_clock::now())
    {
    }
    // Finish is guarded by m_finished, so after Run has already called it this call does nothing.
    // It still cleans up when Run is left by an exception.
    ~TryRun() { Finish(); }

    // Gives the exit code of the command.
    int Run(const std::vector<std::string>& packageFiles);

private:
    // The part of the overall time limit that is left, at least 1 second. With a 600 s limit and
    // 650 s used it gives 1, so no step is given a zero or negative timeout.
    int SecondsLeft() const
    {
        auto used =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_start);
        return std::max(1, m_options.timeoutSeconds - static_cast<int>(used.count()));
    }
    bool Prepare(const std::vector<std::string>& packageFiles, std::string& error);
    void Install(const std::string& name);
    void Uninstall();
    bool StageFiles(const std::string& prefix, std::string& error) const;
    void WalkWizards(const std::string& name);
    int Wine(const std::vector<std::string>& arguments, const std::string& log, std::string& problem);
    void Finish();

    const TryOptions& m_options;
    CInstallProject& m_script;
    const ValidatedPackage& m_package;
    // The package's files with their sizes and CRCs. Install places them by the real install
    // folder and then checks them.
    std::vector<ExpectedFile> m_expected;
    std::vector<std::string> m_packageFiles;
    // The template prefix for this wine version. It is copied for the run and also handed to the
    // wizard walk.
    std::string m_template;
    // Filled by the wizard walk with the prefix it made, so that Finish can stop it.
    std::string m_walkPrefix;
    std::chrono::steady_clock::time_point m_start;
    PrivateDisplay m_display;
    std::string m_work;
    std::string m_prefix;
    // The state before the install. The install and the uninstall are both compared against it, so
    // remnants are what differs from that state.
    PrefixSnapshot m_before;
    PrefixSnapshot m_afterInstall;
    TryReport m_report;
    // Set when any wine step hits the limit. Run then skips the uninstall and the wizard walk.
    bool m_timedOut = false;
    bool m_finished = false;
};

// Runs one program in the run's prefix, with its output logged to `log`. On a time-out, `problem`
// is replaced by a message naming the limit. It returns the program's code, which callers treat as
// a failure to run when negative.
int TryRun::Wine(const std::vector<std::string>& arguments, const std::string& log, std::string& problem)
{
    bool timedOut = false;
    int code = RunInPrefix(m_prefix, arguments, log, SecondsLeft(), &timedOut, &problem);
    if (timedOut) {
        m_timedOut = true;
        problem = "stopped after the time limit of " + std::to_string(m_options.timeoutSeconds) + " s";
    }
    // After an interrupt nothing of the prefix is waited for: its programs are ended at once.
    if (g_interrupted.load())
        StopPrefix(m_prefix);
    else
        WaitForPrefix(m_prefix, 60);
    return code;
}

bool TryRun::Prepare(const std::vector<std::string>& packageFiles, std::string& error)
{
    // Start() decides whether a private display is used. The display stays up until Finish stops
    // it.
    ShowTryStep("display", m_display.Start() ? "private display " + m_display.Name() : "no display needed");
    const std::string cache = TryCacheFolder();
    if (cache.empty()) {
        error = "cannot find a cache folder: set XDG_CACHE_HOME or HOME";
        return false;
    }
    const std::string version = WineVersion();
    if (version.empty()) {
        error = "wine --version failed: is wine installed completely (Debian packages wine and wine64)?";
        return false;
    }
    ShowTryStep("template", "template prefix of " + version + " in " + cache);
    // The template prefix is built or reused in the cache, and this counts against the same time
    // limit. The path is empty on failure, with `error` set.
    m_template = EnsureTemplatePrefix(cache, version, SecondsLeft(), &error);
    if (m_template.empty())
        return false;
    m_packageFiles = packageFiles;
    // A new private folder holds the prefix and the logs. Finish removes it unless --keep is
    // given.
    m_work = CreatePrivateTempFolder("quillbundle-try-", &error);
    if (m_work.empty())
        return false;
    m_prefix = m_work + "/prefix";
    ShowTryStep("prefix", "prefix " + m_prefix);
    const auto copyStart = std::chrono::steady_clock::now();
    PrefixCopy copied;
    // The installer and its volumes are staged right after the copy and before the first snapshot.
    if (!CopyPrefix(m_template, m_prefix, &error, &copied) || !StageFiles(m_prefix, error))
        return false;
    const auto copyTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - copyStart);
    // The buffer holds 160 bytes, and snprintf cuts anything longer. `bytes >> 20` gives whole
    // MiB: 157,286,400 bytes shows as 150.
    char shown[160];
    std::snprintf(
        shown, sizeof shown, "template copied: %llu files, %llu MB, %llu shared with it, in %.1f s",
        static_cast<unsigned long long>(copied.files), static_cast<unsigned long long>(copied.bytes >> 20),
        static_cast<unsigned long long>(copied.cloned), static_cast<double>(copyTime.count()) / 1000);
    ShowTryStep("prefix", shown);
    // A first program in the prefix lets wine adapt it to this run's locale (its language and
    // font settings), so the comparison starts after that.
    ShowTryStep("prefix", "starting wine in the prefix");
    std::string problem;
    // A nonzero exit fails Prepare only when it was a time-out. Any other failure of this first
    // run is ignored.
    if (Wine({"cmd", "/c", "exit"}, m_work + "/start.txt", problem) != 0 && m_timedOut) {
        error = problem;
        return false;
    }
    // The stage folder is passed with it, as with each later snapshot.
    return TakeSnapshot(m_prefix, kStageFolder, m_before, &error);
}

bool TryRun::StageFiles(const std::string& prefix, std::string& error) const
{
    // kStageFolder is a Windows path, and HostPathOf gives where it lies in `prefix`. That prefix
    // can also be the wizard walk's.
    const fs::path stage = fs::path(HostPathOf(prefix, kStageFolder));
    std::error_code ec;
    // An error here is not reported. A missing folder shows up as a failing copy below.
    fs::create_directories(stage, ec);
    // Files are copied by file name only, so two files with the same name overwrite each other.
    for (const std::string& file : m_packageFiles) {
        fs::copy_file(file, stage / fs::path(file).filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + file + " into the prefix: " + ec.message();
            return false;
        }
    }
    return true;
}

void TryRun::Install(const std::string& name)
{
    // The installer runs from the stage folder with /S for a silent install, plus /D= when --dir
    // is set: C:\quillbundle-try\setup.exe /S /D=C:\Apps.
    std::vector<std::string> arguments{std::string(kStageFolder) + "\\" + name, "/S"};
    if (!m_options.installDir.empty())
        arguments.push_back("/D=" + m_options.installDir);
    std::string shown = "installing:";
    for (const std::string& argument : arguments)
        shown += " " + argument;
    ShowTryStep("install", shown);
    std::string problem;
    m_report.installExitCode = Wine(arguments, m_work + "/install.txt", problem);
    // A negative code means the program could not be run or was stopped. Only then is the problem
    // kept, and Run then skips the uninstall.
    if (m_report.installExitCode < 0)
        m_report.installProblem = problem;
    // Test hook: it damages a file after the install but before the snapshot, so the report shows
    // the file as differing.
    if (const char* damage = std::getenv(kDamageHook); damage && *damage)
        DamageFile(HostPathOf(m_prefix, damage));
    std::string error;
    if (!TakeSnapshot(m_prefix, kStageFolder, m_afterInstall, &error)) {
        m_report.installProblem = error;
        return;
    }
    // AnsiCodePage gives the code page of the ANSI texts that wine writes.
    DescribeInstall(m_prefix, CompareSnapshots(m_before, m_afterInstall), m_afterInstall, AnsiCodePage(),
                    m_report);
    // Files are placed by the install location of the first uninstall entry when it has one,
    // otherwise by --dir.
    std::string installDir = m_options.installDir;
    if (!m_report.entries.empty() && !m_report.entries.front().installLocation.empty())
        installDir = m_report.entries.front().installLocation;
    const char* user = std::getenv("USER");
    // Without USER, the user is taken as "root".
    PlaceExpectedFiles(m_expected, installDir, user && *user ? user : "root");
    CheckExpectedFiles(m_prefix, m_expected, m_report.files);
}

void TryRun::Uninstall()
{
    // Only the first uninstall entry the install made is used.
    if (m_report.entries.empty()) {
        m_report.uninstallProblem = "the package made no uninstall entry";
        return;
    }
    const UninstallEntry& entry = m_report.entries.front();
    std::vector<std::string> command = SplitWindowsCommand(entry.quietCommand);
    if (command.empty()) {
        // Without a quiet command: the plain one with the uninstaller's silent switch.
        command = SplitWindowsCommand(entry.command);
        if (!command.empty())
            command.insert(command.begin() + 1, "/S");
    }
    if (command.empty()) {
        m_report.uninstallProblem = "the uninstall entry has no command";
        return;
    }
    ShowTryStep("uninstall",
                "uninstalling: " + (entry.quietCommand.empty() ? entry.command : entry.quietCommand));
    std::string problem;
    // Set before running, so an uninstall that fails still shows as run, together with its
    // problem.
    m_report.uninstallRan = true;
    m_report.uninstallExitCode = Wine(command, m_work + "/uninstall.txt", problem);
    if (m_report.uninstallExitCode < 0)
        m_report.uninstallProblem = problem;
    PrefixSnapshot after;
    std::string error;
    if (!TakeSnapshot(m_prefix, kStageFolder, after, &error)) {
        m_report.uninstallProblem = error;
        return;
    }
    const char* user = std::getenv("USER");
    // Kept items are placed by the entry's install location, with the same USER rule as Install.
    const KeptItems kept = ReadKeptItems(m_script, entry.installLocation, user && *user ? user : "root");
    // The state after the uninstall is compared with the state before the install. SortRemnants
    // then sorts what differs, using the kept list.
    SortRemnants(CompareSnapshots(m_before, after), after, kept, m_report);
}

// The walk gets the template, the work folder and the stage folder. Its callbacks share this run's
// staging, remaining time and interrupt flag.
void TryRun::WalkWizards(const std::string& name)
{
    WalkRun walk;
    walk.templatePath = m_template;
    walk.work = m_work;
    walk.installerName = name;
    walk.stageFolder = kStageFolder;
    walk.outFolder = m_options.screenshotFolder;
    walk.stage = [this](const std::string& prefix, std::string& error) { return StageFiles(prefix, error); };
    walk.secondsLeft = [this] { return SecondsLeft(); };
    walk.stop = [] { return g_interrupted.load(); };
    walk.timeoutSeconds = m_options.timeoutSeconds;
    qb::cli::WalkWizards(walk, m_script, m_package, m_walkPrefix, m_report);
}

// Idempotent. The first call stops the programs in both prefixes, then the display, and then
// removes the work folder unless --keep is given.
void TryRun::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_prefix.empty())
        StopPrefix(m_prefix);
    if (!m_walkPrefix.empty())
        StopPrefix(m_walkPrefix);
    m_display.Stop();
    // Nothing needs removing when Prepare stopped before creating the work folder.
    if (m_work.empty())
        return;
    if (m_options.keep) {
        ShowTryStep("keep", "the prefix is kept in " + m_prefix);
        return;
    }
    std::error_code ec;
    fs::remove_all(m_work, ec);
}

// An interrupt between steps ends the run at once with kExitCancelled and no report. The uninstall
// runs only after an install without problem or time-out, and the walk only without a time-out.
int TryRun::Run(const std::vector<std::string>& packageFiles)
{
    std::string error;
    if (!Prepare(packageFiles, error)) {
        Finish();
        // When the flag is set, the result is a cancel rather than the error Prepare reported.
        return g_interrupted.load() ? kExitCancelled : Fail(error);
    }
    if (g_interrupted.load()) {
        Finish();
        return kExitCancelled;
    }
    Install(fs::path(m_options.installer).filename().string());
    if (g_interrupted.load()) {
        Finish();
        return kExitCancelled;
    }
    if (m_report.installProblem.empty() && !m_timedOut)
        Uninstall();
    if (g_interrupted.load()) {
        Finish();
        return kExitCancelled;
    }
    if (!m_options.screenshotFolder.empty() && !m_timedOut)
        WalkWizards(fs::path(m_options.installer).filename().string());
    if (g_interrupted.load()) {
        Finish();
        return kExitCancelled;
    }
    // Finish runs before printing, so the keep message comes before the report.
    Finish();
    PrintTryReport(m_options.installer, m_report);
    // Passed() decides between 0 and kExitFailed.
    return m_report.Passed() ? 0 : kExitFailed;
}

} // namespace

// The tool checks, the package reading and the wine check can all fail before any folder or prefix
// is made. The interrupt callback is set only around the run.
int RunTryCommand(const Args& args)
{
    TryOptions options;
    std::string error;
    if (!ParseOptions(args, options, error))
        return UsageError(error);
    if (!options.screenshotFolder.empty()) {
        const std::string missing = MissingWalkPackages();
        if (!missing.empty())
            return UsageError(
                "--wizard-screenshots needs xdotool, ImageMagick's import and convert, and Xvfb "
                "when no display is set: install the Debian packages " +
                missing + " (apt-get install " + missing + ")");
    }
    CPackageReader reader;
    CInstallProject script(true);
    ValidatedPackage package;
    if (!OpenValidPackage(options.installer, reader, script, package, error))
        return Fail(error);
    std::vector<ExpectedFile> expected;
    if (!ReadExpectedFiles(reader, package, expected, &error))
        return Fail(error);
    // Both wine and wineserver must be found.
    if (FindProgram("wine").empty() || FindProgram("wineserver").empty())
        return Fail("wine is not installed: install the Debian packages wine and wine64 "
                    "(apt-get install wine wine64)");
    // The installer and each volume of its package are staged together.
    std::vector<std::string> packageFiles{options.installer};
    for (const VolumeInfo& volume : reader.GetVolumes())
        packageFiles.push_back(volume.path);
    SetQuietWineEnvironment();
    SetInterruptCancel(&OnInterrupt);
    TryRun run(options, script, package, std::move(expected));
    const int code = run.Run(packageFiles);
    // Run has already called Finish, so the destructor later does nothing.
    SetInterruptCancel(nullptr);
    return code;
}

} // namespace qb::cli
