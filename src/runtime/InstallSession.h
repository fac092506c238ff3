// One install, in steps that a front end drives in order: open the package, plan, run the
// program before installing, install the files, apply the steps after the files; later, the
// optional shortcuts the user picks. Each step reports progress through a callback and gives
// false on failure, with LastError() and LastExitCode().
#pragma once

#include "runtime/InstallChoices.h"
#include "runtime/InstallLog.h"
#include "runtime/InstallSteps.h"
#include "runtime/PackageInstaller.h"
#include "runtime/PrivateFolder.h"
#include "runtime/ProductRecord.h"
#include "runtime/RunTrace.h"
#include "runtime/SystemActions.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qb {

// The kinds of step after the files, named as their texts in the language files.
inline constexpr const char* kStepRegistry = "StepRegistry";
inline constexpr const char* kStepFonts = "StepFonts";
inline constexpr const char* kStepComponents = "StepComponents";
inline constexpr const char* kStepShortcuts = "StepShortcuts";
inline constexpr const char* kStepUninstall = "StepUninstall";
inline constexpr const char* kStepPrograms = "StepPrograms";
inline constexpr const char* kStepCleanUp = "StepCleanUp";

// What a step is doing (the files: the file's place; after them: the kind of step, kStep...;
// empty at the end), the number of items done and their total.
using InstallProgress = std::function<void(const std::string& what, std::size_t done, std::size_t total)>;

// A shortcut the user may have made after the install.
struct OptionalShortcut
{
    std::size_t index = 0; // for CreateOptionalShortcuts
    std::string description;
    std::string prompt;
};

class CInstallSession
{
public:
    explicit CInstallSession(ISystemActions& system) : m_system(system) {}

    // The texts failures and names are told in (the uninstall shortcut's); they must live as
    // long as the session. Without them a failure names its text's key.
    void SetTexts(const CInstallerTexts* texts)
    {
        m_texts = texts;
        m_installer.SetTexts(texts);
    }

    // Every step and failure from now on also goes to `trace` (the /LOG switch).
    void SetTrace(TraceLine trace) { m_trace = std::move(trace); }
    void Trace(const std::string& line) const
    {
        if (m_trace)
            m_trace(line);
    }

    // Where the loader wrote the uninstaller the stub carries; see CPackageInstaller. Before Open.
    void SetCarriedUninstaller(std::string path) { m_installer.SetCarriedUninstaller(std::move(path)); }

    // Reads the package and finds whether its product is installed already. False when the
    // package is missing or damaged.
    bool Open(const std::string& installerPath, std::uint32_t password);
    // The folder the product is installed in, which an install of it must use again; empty when
    // it is not installed.
    const std::string& GetInstalledDir() const { return m_installed.installDir; }
    // True when `folder` is not the folder the product is installed in.
    bool IsInstalledElsewhere(const std::string& folder) const;
    const CInstallProject& GetScript() const { return m_installer.GetScript(); }
    std::string GetProductName() const { return m_installer.GetProductName(); }

    // Chooses the install folder and resolves every file and step. `targets` holds the system
    // folders (SetSystemFolders). An installed product's folder comes first when none is chosen;
    // another folder is refused (kExitBadCommandLine). The product's earlier log in the folder
    // is taken over. False when a place is refused or the install path's registry value is
    // missing and the project stops then.
    bool Plan(const InstallChoices& choices, const CInstallTargets& targets,
              const RegistryValueReader& registry);
    const std::string& GetInstallDir() const { return m_installDir; }
    // The product's install log.
    const std::string& GetLogPath() const { return m_logPath; }
    // The folders of the tokens, "[InstallDir]" included once planned.
    const CInstallTargets& GetTargets() const { return m_targets; }

    // The bytes of one of the installer's own side files (the literal after "[TempFileDir]",
    // "\~Quillbundle-Language.ini"). False when the package holds none of that name, or it is
    // damaged or larger than `maxSize`.
    bool ReadSideFile(const std::string& name, std::string& bytes, std::uint64_t maxSize);
    const InstallSteps& GetSteps() const { return m_steps; }

    // The run's private temporary folder (made on first use, removed with the session), where
    // the program before installing and the documents the wizard opens are written.
    CPrivateFolder& GetPrivateFolder() { return m_private; }

    // Runs the project's program before installing, when it has one: the package's side file
    // is written to the private folder, as a new file, and started from there. Its exit code 0 stops the
    // install: false with kExitPreInstallStop and the project's stop message as LastError().
    bool RunPreInstallProgram();

    // Installs the files all or nothing and writes the install log. `progress` gets the place of
    // the file being written and the package's bytes done of their total. False on failure, with
    // kExitCancelled after CancelFiles().
    bool InstallFiles(const InstallProgress& progress = {});
    // Stops a running InstallFiles before its next block; it then rolls back. Any thread.
    void CancelFiles() { m_installer.Cancel(); }

    // Registry, shortcuts (not the optional ones), fonts, components, the programs to run after
    // the install, the clean-up list, the uninstaller's use count and the uninstall entry; every
    // change is added to the install log, which is written again. A failed change does not stop
    // the others: false at the end, with kExitStepFailed and every failure in LastError().
    bool ApplyAfterFileSteps(const InstallProgress& progress = {});

    // The shortcuts offered after the install (silent installs make none of them).
    std::vector<OptionalShortcut> ListOptionalShortcuts() const;
    // Makes the chosen ones (indexes of ListOptionalShortcuts) and logs them. False when one fails.
    bool CreateOptionalShortcuts(const std::vector<std::size_t>& chosen);

    const std::string& LastError() const { return m_error; }
    int LastExitCode() const { return m_exitCode; }
    const CInstallLog& GetLog() const { return m_log; }
    // The kinds of step that failed after the files, as the names of their texts ("StepFonts",
    // "StepComponents", ...), in the order they ran.
    const std::vector<std::string>& GetFailedSteps() const { return m_failedSteps; }

private:
    bool Fail(int exitCode, std::string message);
    std::string Text(const std::string& name, std::initializer_list<std::string_view> inserts = {}) const
    {
        return m_texts ? m_texts->Format(name, inserts) : CInstallerTexts().Format(name, inserts);
    }
    // Notes the step `name` as failed when `failures` grew past `before`.
    void NoteFailedStep(const char* name, std::size_t before, const std::vector<std::string>& failures);
    // Starts the log with what the product's earlier install in this folder logged: all of a
    // log this computer's record vouches for; of an older or unvouched log only the files and
    // folders below the install folder.
    void TakeOverLog();
    // Writes the log and keeps its digest in the product's record. False, with `error` set, on failure.
    bool WriteLog(std::string* error = nullptr);
    // Keeps the digest of the log's `text` in the product's record.
    bool RecordLog(const std::string& text, std::string* error);
    void ApplyRegistry(const RegistryStep& step, std::vector<std::string>& failures);
    bool MakeShortcut(const ShortcutStep& step, std::vector<std::string>& failures);
    void InstallFont(const FontStep& step, std::vector<std::string>& failures);
    void CountUninstaller(std::vector<std::string>& failures);
    void WriteUninstallEntry(std::vector<std::string>& failures);

    ISystemActions& m_system;
    const CInstallerTexts* m_texts = nullptr;
    TraceLine m_trace;
    CPrivateFolder m_private;
    CPackageInstaller m_installer;
    CInstallTargets m_targets;
    InstallChoices m_choices;
    InstallSteps m_steps;
    CInstallLog m_log;
    std::string m_installDir;
    std::string m_logPath;
    ProductRecord m_installed;          // of the install already there; empty when none
    std::string m_recordKey;            // where this install keeps its record
    std::vector<std::string> m_oldLogs; // logs taken over, removed once the new one is written
    std::string m_uninstaller;          // the installed uninstaller; empty when the package has none
    // Shared files and fonts that an earlier install into the same folder counted already: an
    // install over it takes over that use instead of adding one.
    std::set<std::string> m_countedBefore;
    std::vector<std::string> m_failedSteps;
    std::string m_error;
    int m_exitCode = 0;
};

} // namespace qb
