// The installer stub: reads the package it heads and installs it, silently (/S) or through the
// wizard.
#include "package/PackageLayout.h"
#include "platform/Clock.h"
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/BuiltInTexts.h"
#include "runtime/ComApartment.h"
#include "runtime/DllSearch.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallSession.h"
#include "runtime/InstallerTexts.h"
#include "runtime/MessageBoxSink.h"
#include "runtime/RunTrace.h"
#include "runtime/SetupOptions.h"
#include "runtime/SetupWizard.h"
#include "runtime/StandardError.h"
#include "runtime/StubPassword.h"
#include "runtime/SystemFolders.h"
#include "runtime/WindowsActions.h"
#include "runtime/WizardPlan.h"
#include "xml/TextReplace.h"

#include <windows.h>

#include <cstdio>

namespace qb {
namespace {

constexpr const char* kCaption = "Setup";
// The most of the package's language file that is read.
constexpr std::uint64_t kMaxLanguageFile = 64u << 20;
// The switches when the package's own texts cannot be read.
constexpr const char* kSwitchesText =
    "Setup accepts these switches:[n]/S or /VERYSILENT: install silently, with the defaults[n]"
    "/D=folder or /DIR=folder: the install folder (must come last)[n]"
    "/LOG or /LOG=file: write a trace of the run to the file, or to a new file in the temporary "
    "folder[n]/NORESTART: accepted; Setup does not restart the computer[n]/?: show this list";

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
    char text[16] = "";
    if (ToLocalCalendarTime(CurrentTimeSeconds(), now))
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

// The message box's text when the package cannot be opened: for a damaged package the stub's
// own texts, since the package's language file is part of what is damaged. Empty otherwise.
std::string OpenFailureText(const CInstallSession& session)
{
    CInstallerTexts texts;
    if (session.LastExitCode() != kExitPackageDamaged || !LoadBuiltInTexts(GetUserDefaultUILanguage(), texts))
        return {};
    return texts.Get("PackageDamagedDesc") + "\n\n" + session.LastError();
}

class CSetup
{
public:
    explicit CSetup(bool silent) : m_silent(silent) {}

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

    // `shown`, when not empty, is the message box's text instead of `message`.
    int Fail(int exitCode, const std::string& message, const std::string& shown = {})
    {
        m_trace.Write("Setup failed: " + message);
        WriteStandardError(kCaption, message);
        if (!m_silent)
            ShowMessage({nullptr, shown.empty() ? message : shown, kCaption, MessageIcon::Error,
                         MessageButtons::Ok, MessageAnswer::Ok});
        return exitCode;
    }

    // The package's texts in the user's language; false when the package has none.
    static bool ReadTexts(CInstallSession& session, CInstallerTexts& texts)
    {
        std::string bytes;
        if (!session.ReadSideFile(kSideLanguage, bytes, kMaxLanguageFile) || !texts.Parse(bytes))
            return false;
        const int match = MatchLanguage(texts.GetLanguages(), GetUserDefaultUILanguage());
        if (match >= 0)
            texts.SelectLanguage(texts.GetLanguages()[static_cast<std::size_t>(match)]);
        SetProjectValues(session.GetScript(), texts);
        return true;
    }

    // The refusal of another folder in the user's language; empty when the package has no texts.
    static std::string InstalledElsewhereText(CInstallSession& session)
    {
        CInstallerTexts texts;
        if (!ReadTexts(session, texts))
            return {};
        return ReplaceAll(texts.Get("AlreadyInstalledDesc"), "[1]", session.GetInstalledDir());
    }

    // /?: the switches, in the package's language when it can be read; in a message box, or on
    // standard error with /S. "[n]" in the text breaks the line.
    int ShowSwitches(const std::string& installerPath)
    {
        CWindowsActions system;
        CInstallSession session(system);
        CInstallerTexts texts;
        std::string text;
        if (session.Open(installerPath, StubPassword()) && ReadTexts(session, texts))
            text = texts.Get("SetupSwitchesDesc");
        text = ReplaceAll(text.empty() ? kSwitchesText : text, "[n]", "\n");
        if (m_silent)
            WriteStandardError(kCaption, text);
        else
            ShowMessage(
                {nullptr, text, kCaption, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
        return kExitInstalled;
    }

    int Run(const SetupOptions& options)
    {
        std::wstring module(32768, L'\0');
        module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
        if (options.help)
            return ShowSwitches(NarrowToUtf8(module));
        CWindowsActions system;
        CInstallSession session(system);
        session.SetTrace(m_trace.Sink());
        if (!session.Open(NarrowToUtf8(module), StubPassword()))
            return Fail(session.LastExitCode(), session.LastError(), OpenFailureText(session));

        CInstallTargets targets;
        std::string reason;
        if (!SetSystemFolders(targets, TemporaryFolder(), &reason))
            return Fail(kExitTargetRefused, "The folders of this computer cannot be found: " + reason);
        InstallChoices choices;
        choices.silent = m_silent;
        choices.installDir = options.installDir;
        choices.language =
            ChooseInstallLanguage(session.GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftLanguage),
                                  GetUserDefaultUILanguage());
        if (!session.Plan(choices, targets, ReadRegistryString)) {
            if (!m_silent && session.IsInstalledElsewhere(options.installDir))
                return Fail(session.LastExitCode(), InstalledElsewhereText(session), session.LastError());
            return Fail(session.LastExitCode(), session.LastError());
        }
        if (!m_silent)
            return RunSetupWizard(session, targets, choices);
        if (!session.RunPreInstallProgram() || !session.InstallFiles())
            return Fail(session.LastExitCode(), session.LastError());
        // A silent install makes none of the optional shortcuts: nobody is there to choose.
        if (!session.ApplyAfterFileSteps())
            return Fail(session.LastExitCode(), session.LastError());
        return kExitInstalled;
    }

private:
    bool m_silent;
    CRunTrace m_trace;
};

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
    const std::string tail = qb::NarrowToUtf8(commandLine ? commandLine : L"");
    int exitCode = 0;
    if (!qb::ParseSetupCommandLine(tail, options, &error)) {
        const bool silent = tail.find("/S") != std::string::npos || tail.find("/s") != std::string::npos;
        exitCode = qb::CSetup(silent).Fail(qb::kExitBadCommandLine,
                                           "Usage: Setup [/S] [/D=folder] [/LOG[=file]] [/?]: " + error);
    } else {
        qb::CSetup setup(options.silent);
        if (!setup.StartTrace(options, tail))
            return setup.Fail(qb::kExitBadCommandLine,
                              "The trace file cannot be made: " + (options.traceFile.empty()
                                                                       ? "in the temporary folder"
                                                                       : options.traceFile));
        exitCode = setup.Run(options);
        setup.Trace("Exit code: " + std::to_string(exitCode));
    }
    return exitCode;
}
