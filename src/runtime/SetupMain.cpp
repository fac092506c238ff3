// The installer stub: reads the package it heads and installs its files.
#include "package/CompressSettings.h"
#include "platform/FileSystem.h"
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "runtime/MessageBoxSink.h"
#include "runtime/PackageInstaller.h"
#include "runtime/SetupOptions.h"
#include "runtime/SystemFolders.h"

#include <windows.h>

namespace qb {
namespace {

constexpr const char* kCaption = "Setup";

// Under wine and in consoles a failure also goes to standard error; a bare Windows GUI
// program has none, and the write does nothing.
void WriteStandardError(const std::string& text)
{
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    const std::string line = "Setup: " + text + "\n";
    DWORD written = 0;
    WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

class CSetup
{
public:
    explicit CSetup(bool silent) : m_silent(silent) {}

    int Fail(int exitCode, const std::string& message)
    {
        WriteStandardError(message);
        if (!m_silent)
            ShowMessage(
                {nullptr, message, kCaption, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
        return exitCode;
    }

    int Run(const SetupOptions& options)
    {
        std::wstring module(32768, L'\0');
        module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
        CPackageInstaller installer;
        if (!installer.Open(NarrowToUtf8(module), kDefaultCompressPassword))
            return Fail(installer.LastExitCode(), installer.LastError());

        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        CInstallTargets targets;
        std::string reason;
        if (!SetSystemFolders(targets, NarrowToUtf8(temp), &reason))
            return Fail(kExitTargetRefused, "The folders of this computer cannot be found: " + reason);
        if (!installer.ChooseInstallDir(targets, options.installDir, ReadRegistryString))
            return Fail(installer.LastExitCode(), installer.LastError());
        const std::string product = installer.GetProductName();
        const std::string* installDir = targets.GetFolder("[InstallDir]");
        if (!m_silent && ShowMessage({nullptr, "Install " + product + " into " + *installDir + "?", kCaption,
                                      MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes}) !=
                             MessageAnswer::Yes)
            return kExitCancelled;
        if (!installer.Plan(targets))
            return Fail(installer.LastExitCode(), installer.LastError());
        CInstallLog log;
        log.SetLanguage(ChooseInstallLanguage(
            installer.GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftLanguage),
            GetUserDefaultUILanguage()));
        if (!installer.Install(log))
            return Fail(installer.LastExitCode(), installer.LastError());
        if (!m_silent)
            ShowMessage({nullptr, product + " has been installed.", kCaption, MessageIcon::Information,
                         MessageButtons::Ok, MessageAnswer::Ok});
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
    qb::SetupOptions options;
    std::string error;
    const std::string tail = qb::NarrowToUtf8(commandLine ? commandLine : L"");
    if (!qb::ParseSetupCommandLine(tail, options, &error)) {
        const bool silent = tail.find("/S") != std::string::npos || tail.find("/s") != std::string::npos;
        return qb::CSetup(silent).Fail(qb::kExitBadCommandLine, "Usage: Setup [/S] [/D=folder]: " + error);
    }
    return qb::CSetup(options.silent).Run(options);
}
