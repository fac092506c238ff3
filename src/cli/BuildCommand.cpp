// quillbundle-cli build PROJECT.QBS [-o OUTDIR] [--stub FILE] [--uninstaller FILE] [--method deflate|solid]
//                      [--level N] [--sign CERT.pfx [--sign-password-file FILE] [--timestamp URL]]
#include "cli/CliBuildView.h"
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/JsonBuildView.h"

#include "common/EscapedText.h"
#include "common/MessageSink.h"
#include "common/ProgramDir.h"
#include "package/PackageLayout.h"
#include "package/build/BuildPreparation.h"
#include "package/build/BuildSummary.h"
#include "package/build/BuildThread.h"
#include "package/build/CancelToken.h"
#include "package/build/CodeSigning.h"
#include "package/codec/CompressSettings.h"
#include "package/codec/DataCompress.h"
#include "platform/Console.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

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

// What the command line asks for.
struct BuildRequest
{
    std::string projectPath;
    BuildOptions options;
    int level = 0; // 0: the level of the settings
};

// Reads the arguments into `request` and checks the level and the signing options; 0, or the
// exit code after the message.
int ParseBuildArguments(const Args& args, BuildRequest& request)
{
    BuildOptions& options = request.options;
    int& level = request.level;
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
        else if (request.projectPath.empty() && !arg.empty() && arg.front() != '-')
            request.projectPath = arg;
        else
            return UsageError("unexpected argument '" + arg + "'");
    }
    if (request.projectPath.empty())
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
    return CheckSigningOptions(options.signing, passwordFile);
}

// The project first: a damaged one is refused whatever else is missing. 0, or the exit code
// after the message.
int LoadBuildProject(const std::string& path, CInstallProject& edited)
{
    std::string reason;
    edited.NewProject();
    if (!LoadProjectFile(edited, path, reason))
        return Fail(reason);
    // What a damaged file lost would be missing from the installer without a word.
    if (std::string damage = DamageNotice(edited, path); !damage.empty())
        return Fail(damage + "; open it in the window and save it under a new name first");
    return 0;
}

// A program file of the build: `given`, or `defaultName` in the program folder, which the build
// makes when mingw-w64 is installed; say plainly what is missing. 0, or the exit code after the
// message.
int CheckProgramFile(const std::string& given, const char* defaultName, const char* what, const char* option)
{
    if (given.empty()) {
        if (GetFileKind(JoinPath(GetProgramDir(), defaultName)) != FileKind::Regular)
            return Fail(std::string(defaultName) +
                        " not found in the program folder; the build makes it when mingw-w64 is installed "
                        "(scripts/setup) \xE2\x80\x94 or pass " +
                        option);
    } else if (GetFileKind(given) != FileKind::Regular) {
        return Fail(std::string(what) + " " + given + " is not a readable file");
    }
    return 0;
}

// The stub, the uninstaller and the output folder. 0, or the exit code after the message.
int CheckBuildFiles(const BuildOptions& options)
{
    if (int failed = CheckProgramFile(options.stubPath, kStubFileName, "the stub", "--stub FILE"))
        return failed;
    if (int failed = CheckProgramFile(options.uninstallerPath, kUninstallerFileName, "the uninstaller",
                                      "--uninstaller FILE"))
        return failed;
    std::string reason;
    if (!options.outputFolder.empty() && !CreateFolders(options.outputFolder, &reason))
        return Fail(reason);
    return 0;
}

// For the command's lifetime the view takes the core's messages and an interrupt cancels the
// build; after it, the cleanup paths of the interrupt are forgotten.
class BuildSession
{
public:
    explicit BuildSession(IMessageSink& sink)
    {
        SetMessageSink(&sink);
        SetInterruptCancel(&OnInterrupt);
    }
    ~BuildSession()
    {
        SetInterruptCancel(nullptr);
        ClearInterruptCleanupPaths();
        SetMessageSink(nullptr);
    }
    BuildSession(const BuildSession&) = delete;
    BuildSession& operator=(const BuildSession&) = delete;
};

void PrintNotice(const std::string& notice, bool json)
{
    if (!notice.empty() && json)
        PrintJsonMessage("warning", {}, notice);
    else if (!notice.empty())
        std::fprintf(stderr, "quillbundle-cli: warning: %s\n", EscapeControlsKeepingLines(notice).c_str());
}

// The figures of a successful build (the same as the window's summary), or what ended it; the
// exit code.
int ReportBuildResult(const BuildResult& result, bool json)
{
    const std::string& installer = result.installerPath;
    switch (result.outcome) {
    case BuildOutcome::Succeeded: {
        if (g_interrupted.load())
            std::fprintf(stderr, "quillbundle-cli: the interrupt came after the package was complete; the "
                                 "installer is kept\n");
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

} // namespace

int RunBuildCommand(const Args& args)
{
    BuildRequest request;
    if (int code = ParseBuildArguments(args, request); code != 0)
        return code;
    CInstallProject edited;
    if (int code = LoadBuildProject(request.projectPath, edited); code != 0)
        return code;
    if (int code = CheckBuildFiles(request.options); code != 0)
        return code;

    CliBuildView textView(IsStandardErrorTerminal(), g_interrupted);
    JsonBuildView jsonView(g_interrupted);
    const bool json = IsJsonOutput();
    BuildSession session(json ? static_cast<IMessageSink&>(jsonView) : textView);
    BuildJob job;
    job.observer = json ? static_cast<IBuildObserver*>(&jsonView) : &textView;
    job.cancel = &g_cancel;
    std::string notice;
    if (!PrepareBuild(edited, request.options, nullptr, job, &notice))
        return kExitFailed;
    PrintNotice(notice, json);

    const BuildOptions& options = request.options;
    TCCSuperDataCompress compressor;
    compressor.SetPass(GetCompressPassword());
    compressor.SetLevel(request.level != 0 && options.method == CompressMethod::Deflate ? request.level
                                                                                        : GetCompressLevel());
    CInstallProject buildCopy(true);
    return ReportBuildResult(qb::RunBuild(edited, buildCopy, compressor, options, job, nullptr), json);
}

} // namespace qb::cli
