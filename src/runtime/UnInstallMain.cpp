// The uninstaller: removes the product whose install log its command line names. One copy in
// the Windows folder serves every product; silent (/S), or with a small window of its own.
#include "platform/WideText.h"
#include "runtime/ComApartment.h"
#include "runtime/DllSearch.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallerTexts.h"
#include "runtime/MessageBoxSink.h"
#include "runtime/ProtectedFolders.h"
#include "runtime/StandardError.h"
#include "runtime/UnInstallOptions.h"
#include "runtime/UnInstallWindow.h"
#include "runtime/UnInstaller.h"
#include "runtime/WindowsActions.h"
#include "xml/TextReplace.h"

#include <windows.h>

#include <shellapi.h>

namespace qb {
namespace {

constexpr const char* kCaption = "Uninstall";

// Opens the log, then either hands it to the window or removes the product silently, and gives the
// process exit code.
int Run(const UnInstallOptions& options)
{
    // Always writes the message to standard error and shows a box only when not silent, so callers
    // can return fail(...) in one step.
    auto fail = [&](int exitCode, const std::string& message) {
        WriteStandardError(kCaption, message);
        if (!options.silent)
            ShowMessage(
                {nullptr, message, kCaption, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
        return exitCode;
    };
    CWindowsActions system;
    CUnInstaller uninstaller(system);
    uninstaller.SetProtectedFolders(ProtectedFolders());
    if (!uninstaller.Open(options.logPath)) {
        // Only an untrusted log gets the translated message below; every other failure to open
        // goes through fail with the uninstaller's own message and exit code.
        if (uninstaller.LastExitCode() != kUnInstallUntrusted)
            return fail(uninstaller.LastExitCode(), uninstaller.LastError());
        // Told in the user's language: the log's own language line may be anything.
        WriteStandardError(kCaption, uninstaller.LastError());
        CInstallerTexts texts;
        texts.SetValue("ProjectName", uninstaller.GetProductName());
        // The box appears only when not silent and a text resource for the user's language, or the
        // fallback one, parses; otherwise the line already written to standard error is all that
        // is told.
        if (!options.silent && LoadUnInstallerTexts(LanguageCode(GetUserDefaultUILanguage()), texts))
            ShowMessage({nullptr,
                         ReplaceAll(texts.Get("UninstallLogUntrusted"), "[1]", options.logPath) + "\n\n" +
                             uninstaller.LastError(),
                         texts.Get("UninstallTitle"), MessageIcon::Error, MessageButtons::Ok,
                         MessageAnswer::Ok});
        return kUnInstallUntrusted;
    }
    // In windowed mode the window asks for confirmation, runs the removal and gives the exit code.
    if (!options.silent)
        return RunUnInstallWindow(uninstaller);
    const bool removed = uninstaller.Run();
    std::string left;
    // Each item left behind goes to standard error at once and is gathered into `left`, which is
    // added to the failure message; after a full removal it appears on standard error only, and
    // the exit code is kUnInstallDone.
    for (const LeftBehind& item : uninstaller.GetLeftBehind()) {
        WriteStandardError(kCaption, "left " + item.path + ": " + item.reason);
        left += "\n" + item.path + ": " + item.reason;
    }
    if (!removed)
        return fail(uninstaller.LastExitCode(), uninstaller.LastError() + left);
    return kUnInstallDone;
}

} // namespace
} // namespace qb

// The command line comes from GetCommandLineW and is split by CommandLineToArgvW, which removes
// quotes; index 0, the program name, is skipped.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    qb::RestrictDllSearch();
    // The sink is a local of wWinMain, so it outlives every ShowMessage call made below.
    qb::CMessageBoxSink sink;
    qb::SetMessageSink(&sink);
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // When CommandLineToArgvW fails, `wide` is null, no arguments are read and the parse fails for
    // a missing log path.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(qb::NarrowToUtf8(wide[i]));
    LocalFree(wide);
    qb::UnInstallOptions options;
    std::string error;
    if (!qb::ParseUnInstallArguments(arguments, options, &error)) {
        // The failed parse has reset `options`, so silent is worked out again from the raw
        // arguments: for "/S /X" the error is "/X" and only standard error gets the usage line.
        for (const std::string& argument : arguments)
            options.silent = options.silent || argument == "/S" || argument == "/s";
        qb::WriteStandardError("Uninstall", "Usage: Quil-UnInstall [/S] install-log: " + error);
        if (!options.silent)
            qb::ShowMessage({nullptr, "Usage: Quil-UnInstall [/S] install-log: " + error, "Uninstall",
                             qb::MessageIcon::Error, qb::MessageButtons::Ok, qb::MessageAnswer::Ok});
        return qb::kUnInstallBadCommandLine;
    }
    // The apartment covers all of Run on this thread; the window's removal thread makes its own.
    qb::CComApartment apartment;
    return qb::Run(options);
}
