// The uninstaller: removes the product whose install log its command line names. One copy in
// the Windows folder serves every product; silent (/S), or with a window framed as the wizard.
#include "platform/WideText.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallerTexts.h"
#include "runtime/UnInstallOptions.h"
#include "runtime/UnInstaller.h"
#include "runtime/win32/BuiltInTexts.h"
#include "runtime/win32/ComApartment.h"
#include "runtime/win32/DllSearch.h"
#include "runtime/win32/MessageBoxSink.h"
#include "runtime/win32/ProtectedFolders.h"
#include "runtime/win32/StandardError.h"
#include "runtime/win32/UnInstallWindow.h"
#include "runtime/win32/WindowsActions.h"

#include <windows.h>

#include <shellapi.h>

namespace qb {
namespace {

int Run(const UnInstallOptions& options, CInstallerTexts& texts)
{
    auto fail = [&](int exitCode, const std::string& message) {
        const std::string caption = texts.Get("UninstallTitle");
        WriteStandardError(caption, message);
        if (!options.silent)
            ShowMessage(
                {nullptr, message, caption, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
        return exitCode;
    };
    CWindowsActions system;
    CUnInstaller uninstaller(system);
    uninstaller.SetTexts(&texts);
    uninstaller.SetProtectedFolders(ProtectedFolders());
    // Until the log is read, and when it cannot be trusted, in the user's language: the log's
    // own language line may be anything then.
    if (!uninstaller.Open(options.logPath)) {
        texts.SetValue("ProjectName", uninstaller.GetProductName());
        return fail(uninstaller.LastExitCode(), uninstaller.LastError());
    }
    // Then in the language the product was installed in.
    LoadBuiltInTexts(uninstaller.GetLog().GetLanguage(), texts);
    texts.SetValue("ProjectName", uninstaller.GetProductName());
    if (!options.silent)
        return RunUnInstallWindow(uninstaller, texts);
    const bool removed = uninstaller.Run();
    std::string left;
    for (const LeftBehind& item : uninstaller.GetLeftBehind()) {
        const std::string line = texts.Format("UninstallLeftLine", {item.path, item.reason});
        WriteStandardError(texts.Get("UninstallTitle"), line);
        left += "\n" + line;
    }
    if (!removed)
        return fail(uninstaller.LastExitCode(), uninstaller.LastError() + left);
    return kUnInstallDone;
}

} // namespace
} // namespace qb

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    qb::RestrictDllSearch();
    qb::CMessageBoxSink sink;
    qb::SetMessageSink(&sink);
    qb::CInstallerTexts texts;
    qb::LoadBuiltInTexts(qb::LanguageCode(GetUserDefaultUILanguage()), texts);
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(qb::NarrowToUtf8(wide[i]));
    LocalFree(wide);
    qb::UnInstallOptions options;
    std::string error;
    if (!qb::ParseUnInstallArguments(arguments, options, &error)) {
        for (const std::string& argument : arguments)
            options.silent = options.silent || argument == "/S" || argument == "/s";
        const std::string message = texts.Format("UninstallUsageDesc", {error});
        qb::WriteStandardError(texts.Get("UninstallTitle"), message);
        if (!options.silent)
            qb::ShowMessage({nullptr, message, texts.Get("UninstallTitle"), qb::MessageIcon::Error,
                             qb::MessageButtons::Ok, qb::MessageAnswer::Ok});
        return qb::kUnInstallBadCommandLine;
    }
    qb::CComApartment apartment;
    return qb::Run(options, texts);
}
