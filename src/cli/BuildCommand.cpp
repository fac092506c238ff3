// quillbundle-cli build PROJECT.QBS [-o OUTDIR] [--stub FILE] [--uninstaller FILE] [--method deflate|solid]
//                      [--level N] [--sign CERT.pfx [--sign-password-file FILE] [--timestamp URL]]
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/JsonBuildView.h"

#include "common/EscapedText.h"
#include "common/MessageSink.h"
#include "common/ProgramDir.h"
#include "package/BuildPreparation.h"
#include "package/BuildSummary.h"
#include "package/BuildThread.h"
#include "package/CancelToken.h"
#include "package/CodeSigning.h"
#include "package/CompressSettings.h"
#include "package/DataCompress.h"
#include "package/PackageLayout.h"
#include "platform/Console.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace qb::cli {
namespace {

std::atomic<bool> g_interrupted{false};
// The build's token; the interrupt's signal handler sets it.
CCancelToken g_cancel;

void OnInterrupt()
{
    g_interrupted.store(true);
    g_cancel.Request();
}

std::string Megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// Shows the build on standard error: a redrawn bar on a terminal, a line per tenth otherwise.
// Messages of the core come through the same object so they never land inside the bar.
class CliBuildView : public IBuildObserver, public IMessageSink
{
public:
    explicit CliBuildView(bool terminal) : m_terminal(terminal), m_columns(TerminalColumns()) {}

    void SetStatus(const std::string& text) override
    {
        std::lock_guard lock(m_mutex);
        m_status = text;
        Draw(false);
    }

    void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                  std::uint64_t filesTotal) override
    {
        std::lock_guard lock(m_mutex);
        m_bytesDone = bytesDone;
        m_bytesTotal = bytesTotal;
        m_filesDone = filesDone;
        m_filesTotal = filesTotal;
        Draw(false);
    }

    bool IsCancelled() override { return g_interrupted.load(); }

    void Note(const std::string& text) override
    {
        std::lock_guard lock(m_mutex);
        ClearLine();
        std::fprintf(stderr, "quillbundle-cli: note: %s\n", text.c_str());
    }

    // Whatever the build creates is removed by a second interrupt too, which ends the process
    // before the build could remove it itself.
    void OutputCreated(const std::string& path) override { AddInterruptCleanupPath(path); }

    void BuildEnded(BuildOutcome outcome) override
    {
        std::lock_guard lock(m_mutex);
        if (outcome == BuildOutcome::Succeeded)
            Draw(true);
        ClearLine();
    }

    MessageAnswer Show(const MessageRequest& request) override
    {
        std::lock_guard lock(m_mutex);
        ClearLine();
        std::string text = request.text;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.replace(at, 2, "\n  ");
        std::fprintf(stderr, "quillbundle-cli: %s%s\n",
                     request.icon == MessageIcon::Warning ? "warning: " : "",
                     EscapeControlsKeepingLines(text).c_str());
        return request.defaultAnswer;
    }

private:
    int Percent() const
    {
        if (m_bytesTotal == 0)
            return m_filesTotal == 0 ? 0 : static_cast<int>(100 * m_filesDone / m_filesTotal);
        return static_cast<int>(100 * m_bytesDone / m_bytesTotal);
    }

    void Draw(bool force)
    {
        int percent = Percent();
        if (!m_terminal) {
            int tenth = percent / 10;
            if (m_filesTotal > 0 && tenth > m_lastTenth) {
                m_lastTenth = tenth;
                std::fprintf(stderr, "%3d%%  %llu/%llu files  %s/%s MB\n", tenth * 10,
                             static_cast<unsigned long long>(m_filesDone),
                             static_cast<unsigned long long>(m_filesTotal), Megabytes(m_bytesDone).c_str(),
                             Megabytes(m_bytesTotal).c_str());
            }
            return;
        }
        auto now = std::chrono::steady_clock::now();
        if (!force && now - m_lastDraw < std::chrono::milliseconds(100))
            return;
        m_lastDraw = now;
        constexpr int kBarWidth = 24;
        int filled = percent * kBarWidth / 100;
        std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                           std::string(static_cast<size_t>(kBarWidth - filled), ' ') + "] ";
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%3d%%  %llu/%llu files  %s/%s MB  ", percent,
                      static_cast<unsigned long long>(m_filesDone),
                      static_cast<unsigned long long>(m_filesTotal), Megabytes(m_bytesDone).c_str(),
                      Megabytes(m_bytesTotal).c_str());
        line += numbers;
        line += EscapeControls(m_status);
        size_t width = static_cast<size_t>(std::max(m_columns - 1, 20));
        if (line.size() > width)
            line.resize(width);
        std::fprintf(stderr, "\r%s\033[K", line.c_str());
        std::fflush(stderr);
        m_lineShown = true;
    }

    void ClearLine()
    {
        if (m_terminal && m_lineShown) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            m_lineShown = false;
        }
    }

    std::mutex m_mutex;
    bool m_terminal;
    int m_columns;
    bool m_lineShown = false;
    int m_lastTenth = 0;
    std::string m_status;
    std::uint64_t m_bytesDone = 0;
    std::uint64_t m_bytesTotal = 0;
    std::uint64_t m_filesDone = 0;
    std::uint64_t m_filesTotal = 0;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

bool ParseLevel(const std::string& text, int& level)
{
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    level = std::stoi(text);
    return true;
}

// The certificate must be a file and the password is read from its file here, so the signer
// never sees it on its command line.
int CheckSigningOptions(SigningOptions& signing, const std::string& passwordFile)
{
    if (!signing.Enabled()) {
        if (!passwordFile.empty() || !signing.timestampUrl.empty())
            return UsageError("--sign-password-file and --timestamp need --sign CERT.pfx");
        return 0;
    }
    if (GetFileKind(signing.certificate) != FileKind::Regular)
        return Fail("the certificate " + signing.certificate + " is not a readable file");
    if (!passwordFile.empty()) {
        std::string reason;
        if (!ReadPasswordFile(passwordFile, signing.password, &reason))
            return Fail(reason);
        signing.hasPassword = true;
        signing.passwordFile = passwordFile;
    }
    return 0;
}

} // namespace

int RunBuildCommand(const Args& args)
{
    std::string projectPath;
    BuildOptions options;
    int level = 0;
    std::string passwordFile;
    CompressMethod method = GetCompressMethod();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "-o" && hasValue)
            options.outputFolder = args[++i];
        else if (arg == "--stub" && hasValue)
            options.stubPath = args[++i];
        else if (arg == "--uninstaller" && hasValue)
            options.uninstallerPath = args[++i];
        else if (arg == "--method" && hasValue) {
            if (!ParseCompressMethod(args[++i], method))
                return UsageError("--method takes deflate or solid");
        } else if (arg == "--level" && hasValue) {
            if (!ParseLevel(args[++i], level))
                level = -1;
        } else if (arg == "--sign" && hasValue)
            options.signing.certificate = args[++i];
        else if (arg == "--sign-password-file" && hasValue)
            passwordFile = args[++i];
        else if (arg == "--timestamp" && hasValue)
            options.signing.timestampUrl = args[++i];
        else if (projectPath.empty() && !arg.empty() && arg.front() != '-')
            projectPath = arg;
        else
            return UsageError("unexpected argument '" + arg + "'");
    }
    if (projectPath.empty())
        return UsageError("usage: build FILE.QBS [-o OUTDIR] [--stub FILE] [--uninstaller FILE] "
                          "[--method deflate|solid] [--level N] "
                          "[--sign CERT.pfx [--sign-password-file FILE] [--timestamp URL]]");
    // Each method has its own range of levels.
    if (level != 0 && (level < MinCompressLevel(method) || level > MaxCompressLevel(method)))
        return UsageError("--level takes a number from " + std::to_string(MinCompressLevel(method)) + " to " +
                          std::to_string(MaxCompressLevel(method)) + " with the " +
                          (method == CompressMethod::Solid ? kMethodSolidName : kMethodDeflateName) +
                          " method");
    options.method = method;
    options.solidLevel = level != 0 ? level : GetCompressLevel(CompressMethod::Solid);
    if (int code = CheckSigningOptions(options.signing, passwordFile); code != 0)
        return code;

    // The project first: a damaged one is refused whatever else is missing.
    std::string reason;
    CInstallProject edited;
    edited.NewProject();
    if (!LoadProjectFile(edited, projectPath, reason))
        return Fail(reason);
    // What a damaged file lost would be missing from the installer without a word.
    if (std::string damage = DamageNotice(edited, projectPath); !damage.empty())
        return Fail(damage + "; open it in the window and save it under a new name first");

    // The build makes the installer runtime when mingw-w64 is installed; say plainly what is missing.
    if (options.stubPath.empty()) {
        if (GetFileKind(JoinPath(GetProgramDir(), kStubFileName)) != FileKind::Regular)
            return Fail(std::string(kStubFileName) +
                        " not found in the program folder; the build makes it when mingw-w64 is installed "
                        "(scripts/setup) \xE2\x80\x94 or pass --stub FILE");
    } else if (GetFileKind(options.stubPath) != FileKind::Regular) {
        return Fail("the stub " + options.stubPath + " is not a readable file");
    }
    if (options.uninstallerPath.empty()) {
        if (GetFileKind(JoinPath(GetProgramDir(), kUninstallerFileName)) != FileKind::Regular)
            return Fail(std::string(kUninstallerFileName) +
                        " not found in the program folder; the build makes it when mingw-w64 is installed "
                        "(scripts/setup) \xE2\x80\x94 or pass --uninstaller FILE");
    } else if (GetFileKind(options.uninstallerPath) != FileKind::Regular) {
        return Fail("the uninstaller " + options.uninstallerPath + " is not a readable file");
    }
    if (!options.outputFolder.empty() && !CreateFolders(options.outputFolder, &reason))
        return Fail(reason);

    CliBuildView textView(IsStandardErrorTerminal());
    JsonBuildView jsonView(g_interrupted);
    const bool json = IsJsonOutput();
    IBuildObserver* view = json ? static_cast<IBuildObserver*>(&jsonView) : &textView;
    SetMessageSink(json ? static_cast<IMessageSink*>(&jsonView) : &textView);
    struct SinkGuard
    {
        ~SinkGuard() { SetMessageSink(nullptr); }
    } sinkGuard;
    SetInterruptCancel(&OnInterrupt);
    struct CleanupGuard
    {
        ~CleanupGuard()
        {
            SetInterruptCancel(nullptr);
            ClearInterruptCleanupPaths();
        }
    } cleanupGuard;
    std::string notice;
    BuildJob job;
    job.observer = view;
    job.cancel = &g_cancel;
    if (!PrepareBuild(edited, options, nullptr, job, &notice))
        return kExitFailed;
    if (!notice.empty() && json)
        PrintJsonMessage("warning", {}, notice);
    else if (!notice.empty())
        std::fprintf(stderr, "quillbundle-cli: warning: %s\n", EscapeControlsKeepingLines(notice).c_str());

    TCCSuperDataCompress compressor;
    compressor.SetPass(GetCompressPassword());
    compressor.SetLevel(level != 0 && method == CompressMethod::Deflate ? level : GetCompressLevel());
    CInstallProject buildCopy(true);
    const BuildResult result = qb::RunBuild(edited, buildCopy, compressor, options, job, nullptr);
    const std::string& installer = result.installerPath;
    switch (result.outcome) {
    case BuildOutcome::Succeeded: {
        if (g_interrupted.load())
            std::fprintf(stderr, "quillbundle-cli: the interrupt came after the package was complete; the "
                                 "installer is kept\n");
        // The same figures as the window's summary.
        BuildSummary summary;
        SummarizeBuild(result, summary);
        if (json) {
            JsonEndFields()
                .Add("installer", installer)
                .Add("files", summary.files)
                .Add("input_bytes", summary.inputBytes)
                .Add("output_bytes", summary.totalBytes)
                .Add("volumes", static_cast<std::uint64_t>(summary.volumes));
            return 0;
        }
        std::printf("%s: %llu files, %llu bytes packed into %llu bytes", EscapeControls(installer).c_str(),
                    static_cast<unsigned long long>(summary.files),
                    static_cast<unsigned long long>(summary.inputBytes),
                    static_cast<unsigned long long>(summary.totalBytes));
        if (summary.volumes > 0)
            std::printf(" (the installer and %u volume files)", summary.volumes);
        std::printf("\n");
        return 0;
    }
    case BuildOutcome::Cancelled:
        std::fprintf(stderr, "quillbundle-cli: the build was cancelled; no installer was left behind\n");
        return kExitCancelled;
    case BuildOutcome::Failed:
    case BuildOutcome::NotStarted:
        break;
    }
    return kExitFailed;
}

} // namespace qb::cli
