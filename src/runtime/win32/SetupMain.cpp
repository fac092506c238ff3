// The installer stub: reads the package it heads and installs it, silently (/S) or through the
// wizard.
#include "package/PackageLayout.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallSession.h"
#include "runtime/InstallerTexts.h"
#include "runtime/LoaderHandoff.h"
#include "runtime/PaddedNumber.h"
#include "runtime/RunTrace.h"
#include "runtime/SetupOptions.h"
#include "runtime/WizardPlan.h"
#include "runtime/win32/BuiltInTexts.h"
#include "runtime/win32/ComApartment.h"
#include "runtime/win32/DllSearch.h"
#include "runtime/win32/MessageBoxSink.h"
#include "runtime/win32/SetupWizard.h"
#include "runtime/win32/StandardError.h"
#include "runtime/win32/StubPassword.h"
#include "runtime/win32/SystemFolders.h"
#include "runtime/win32/WindowsActions.h"

#include <windows.h>

namespace qb {
namespace {

// The most of the package's language file that is read.
constexpr std::uint64_t kMaxLanguageFile = 64u << 20;

std::string TemporaryFolder()
{
    std::wstring temp(MAX_PATH + 1, L'\0');
    temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
    return NarrowToUtf8(temp);
}

// Today as "2026-12-15", for the name of a trace file.
std::string Today()
{
    CalendarTime now;
    if (!ToLocalCalendarTime(CurrentTimeSeconds(), now))
        return {};
    return PaddedNumber(now.year, 4) + "-" + PaddedNumber(now.month, 2) + "-" + PaddedNumber(now.day, 2);
}

class CSetup
{
public:
    // Every message is told in the user's language: the built-in texts until the package's own
    // are read.
    explicit CSetup(bool silent) : m_silent(silent)
    {
        LoadBuiltInTexts(LanguageCode(GetUserDefaultUILanguage()), m_builtIn);
        m_texts = m_builtIn;
    }
    const CInstallerTexts& Texts() const { return m_texts; }

    // Starts the trace /LOG asks for. False, with the reason as a failure, when its file cannot
    // be made: the administrator asked for it.
    bool StartTrace(const SetupOptions& options, const std::string& commandLine)
    {
        if (!options.trace)
            return true;
        const bool opened = options.traceFile.empty() ? m_trace.OpenUnique(TemporaryFolder(), Today())
                                                      : m_trace.Open(options.traceFile);
        if (!opened)
            return false;
        m_trace.Write("Command line: " + commandLine);
        return true;
    }
    void Trace(const std::string& line) { m_trace.Write(line); }

    int Fail(int exitCode, const std::string& message)
    {
        m_trace.Write("Setup failed: " + message);
        const std::string caption = m_texts.Get("InstallDesc");
        WriteStandardError(caption, message);
        if (!m_silent)
            ShowMessage(
                {nullptr, message, caption, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
        return exitCode;
    }

    // Takes the package's texts in the user's language, completed from the built-in ones, with
    // the project's values; false (the built-in texts stay) when the package has none.
    bool ReadTexts(CInstallSession& session)
    {
        std::string bytes;
        CInstallerTexts texts;
        if (!session.ReadSideFile(kSideLanguage, bytes, kMaxLanguageFile) || !texts.Parse(bytes))
            return false;
        texts.AddMissing(m_builtIn);
        const int match = MatchLanguage(texts.GetLanguages(), GetUserDefaultUILanguage());
        if (match >= 0)
            texts.SelectLanguage(texts.GetLanguages()[static_cast<std::size_t>(match)]);
        SetProjectValues(session.GetScript(), texts);
        m_texts = std::move(texts);
        return true;
    }

    // /?: the switches, in the package's language when it can be read; in a message box, or on
    // standard error with /S. "[n]" in the text breaks the line.
    int ShowSwitches(const LoaderHandoff& package)
    {
        CWindowsActions system;
        CInstallSession session(system);
        session.SetCarriedUninstaller(package.carriedUninstaller);
        if (session.Open(package.installerFile, package.password))
            ReadTexts(session);
        const std::string text = m_texts.Format("SetupSwitchesDesc"), caption = m_texts.Get("InstallDesc");
        if (m_silent)
            WriteStandardError(caption, text);
        else
            ShowMessage(
                {nullptr, text, caption, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
        return kExitInstalled;
    }

    // `package`: the installer file and its password, from the loader or this program's own.
    int Run(const SetupOptions& options, const LoaderHandoff& package)
    {
        if (options.help)
            return ShowSwitches(package);
        CWindowsActions system;
        CInstallSession session(system);
        session.SetTrace(m_trace.Sink());
        session.SetTexts(&m_texts);
        session.SetCarriedUninstaller(package.carriedUninstaller);
        if (!session.Open(package.installerFile, package.password))
            return Fail(session.LastExitCode(), session.LastError());
        // The wizard cannot show its pages without the package's texts.
        if (!ReadTexts(session) && !m_silent)
            return Fail(kExitPackageDamaged, m_texts.Get("PackageDamagedDesc"));

        CInstallTargets targets;
        std::string reason;
        if (!SetSystemFolders(targets, TemporaryFolder(), &reason))
            return Fail(kExitTargetRefused, m_texts.Format("SystemFoldersErrorDesc", {reason}));
        InstallChoices choices;
        choices.silent = m_silent;
        choices.installDir = options.installDir;
        choices.language =
            ChooseInstallLanguage(session.GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftLanguage),
                                  GetUserDefaultUILanguage());
        if (!session.Plan(choices, targets, ReadRegistryString))
            return Fail(session.LastExitCode(), session.LastError());
        if (!m_silent)
            return RunSetupWizard(session, targets, choices, m_texts);
        if (!session.RunPreInstallProgram() || !session.InstallFiles())
            return Fail(session.LastExitCode(), session.LastError());
        // A silent install makes none of the optional shortcuts: nobody is there to choose.
        if (!session.ApplyAfterFileSteps())
            return Fail(session.LastExitCode(), session.LastError());
        return kExitInstalled;
    }

private:
    bool m_silent;
    CInstallerTexts m_builtIn, m_texts;
    CRunTrace m_trace;
};

// The package this run installs: the installer file the loader names, when it started this
// program; else this program's own file, which the package follows.
HandoffResult TakePackage(std::string& tail, LoaderHandoff& package)
{
    std::string_view rest;
    const HandoffResult result = TakeLoaderHandoff(tail, package, rest);
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    if (result == HandoffResult::Taken) {
        tail = std::string(rest);
        // The loader wrote the uninstaller it carries into this program's private folder.
        const std::string program = NarrowToUtf8(module);
        package.carriedUninstaller =
            JoinPath(program.substr(0, program.find_last_of(kPathSeparators)), kUninstallerFileName);
    }
    if (result != HandoffResult::None)
        return result;
    package.installerFile = NarrowToUtf8(module);
    package.password = StubPassword();
    return result;
}

} // namespace
} // namespace qb

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    qb::RestrictDllSearch();
    qb::CMessageBoxSink sink;
    qb::SetMessageSink(&sink);
    qb::CComApartment apartment;
    qb::SetupOptions options;
    std::string error;
    std::string tail = qb::NarrowToUtf8(commandLine ? commandLine : L"");
    qb::LoaderHandoff package;
    int exitCode = 0;
    const bool handedOver = qb::TakePackage(tail, package) != qb::HandoffResult::Malformed;
    if (!handedOver)
        error = std::string(qb::kLoaderSwitch);
    if (!handedOver || !qb::ParseSetupCommandLine(tail, options, &error)) {
        const bool silent = tail.find("/S") != std::string::npos || tail.find("/s") != std::string::npos;
        qb::CSetup setup(silent);
        exitCode =
            setup.Fail(qb::kExitBadCommandLine, setup.Texts().Format("CommandLineErrorDesc", {error}) +
                                                    "\n\n" + setup.Texts().Format("SetupSwitchesDesc"));
    } else {
        qb::CSetup setup(options.silent);
        if (!setup.StartTrace(options, tail))
            return setup.Fail(qb::kExitBadCommandLine,
                              setup.Texts().Format(
                                  "TraceFileErrorDesc",
                                  {options.traceFile.empty() ? qb::TemporaryFolder() : options.traceFile}));
        exitCode = setup.Run(options, package);
        setup.Trace("Exit code: " + std::to_string(exitCode));
    }
    return exitCode;
}
