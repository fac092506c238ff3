// The installer stub: reads the package it heads and installs it, silently (/S) or through the
// wizard.
#include "package/PackageLayout.h"
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/ComApartment.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallSession.h"
#include "runtime/InstallerTexts.h"
#include "runtime/MessageBoxSink.h"
#include "runtime/SetupOptions.h"
#include "runtime/SetupWizard.h"
#include "runtime/StandardError.h"
#include "runtime/StubPassword.h"
#include "runtime/SystemFolders.h"
#include "runtime/WindowsActions.h"
#include "runtime/WizardPlan.h"
#include "xml/TextReplace.h"

#include <windows.h>

namespace qb {
namespace {

constexpr const char* kCaption = "Setup";
// The most of the package's language file that is read.
constexpr std::uint64_t kMaxLanguageFile = 64u << 20;

class CSetup
{
public:
    explicit CSetup(bool silent) : m_silent(silent) {}

    // `shown`, when not empty, is the message box's text instead of `message`.
    int Fail(int exitCode, const std::string& message, const std::string& shown = {})
    {
        WriteStandardError(kCaption, message);
        if (!m_silent)
            ShowMessage({nullptr, shown.empty() ? message : shown, kCaption, MessageIcon::Error,
                         MessageButtons::Ok, MessageAnswer::Ok});
        return exitCode;
    }

    // The refusal of another folder in the user's language; empty when the package has no texts.
    static std::string InstalledElsewhereText(CInstallSession& session)
    {
        std::string bytes;
        CInstallerTexts texts;
        if (!session.ReadSideFile(kSideLanguage, bytes, kMaxLanguageFile) || !texts.Parse(bytes))
            return {};
        const int match = MatchLanguage(texts.GetLanguages(), GetUserDefaultUILanguage());
        if (match >= 0)
            texts.SelectLanguage(texts.GetLanguages()[static_cast<std::size_t>(match)]);
        SetProjectValues(session.GetScript(), texts);
        return ReplaceAll(texts.Get("AlreadyInstalledDesc"), "[1]", session.GetInstalledDir());
    }

    int Run(const SetupOptions& options)
    {
        std::wstring module(32768, L'\0');
        module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
        CWindowsActions system;
        CInstallSession session(system);
        if (!session.Open(NarrowToUtf8(module), StubPassword()))
            return Fail(session.LastExitCode(), session.LastError());

        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        CInstallTargets targets;
        std::string reason;
        if (!SetSystemFolders(targets, NarrowToUtf8(temp), &reason))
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
};

} // namespace
} // namespace qb

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    qb::CMessageBoxSink sink;
    qb::SetMessageSink(&sink);
    qb::CComApartment apartment;
    qb::SetupOptions options;
    std::string error;
    const std::string tail = qb::NarrowToUtf8(commandLine ? commandLine : L"");
    int exitCode = 0;
    if (!qb::ParseSetupCommandLine(tail, options, &error)) {
        const bool silent = tail.find("/S") != std::string::npos || tail.find("/s") != std::string::npos;
        exitCode =
            qb::CSetup(silent).Fail(qb::kExitBadCommandLine, "Usage: Setup [/S] [/D=folder]: " + error);
    } else
        exitCode = qb::CSetup(options.silent).Run(options);
    return exitCode;
}
