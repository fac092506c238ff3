// One uninstall: reads a product's install log and removes exactly what that install made and
// marked for removal, in the order that leaves no half-removed state behind (programs first,
// then links, fonts, registry, files and last the folders left empty). Asking the user first is
// the caller's.
#pragma once

#include "runtime/InstallLog.h"
#include "runtime/InstallerTexts.h"
#include "runtime/ProductRecord.h"
#include "runtime/SystemActions.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qb {

// Something the uninstall left in place, and why.
struct LeftBehind
{
    std::string path;
    std::string reason; // a text of the language files
};

class CUnInstaller
{
public:
    explicit CUnInstaller(ISystemActions& system) : m_system(system) {}

    // The texts failures and reasons are told in; they must live as long as the uninstaller.
    // Without them a failure names its text's key.
    void SetTexts(const CInstallerTexts* texts) { m_texts = texts; }

    // Folders that no log entry may name itself (the Windows, system, program and profile
    // folders of this computer); set before Open.
    void SetProtectedFolders(std::vector<std::string> folders) { m_protectedFolders = std::move(folders); }

    // Reads the install log and checks that it can be trusted: its SHA-256 digest must be the
    // one the product's record keeps (runtime/ProductRecord.h), and every entry must name an
    // absolute, normalised path that is no drive root or protected folder, or a registry key
    // two levels below its root. False when the log is missing or not an install log
    // (kUnInstallNoLog) or cannot be trusted (kUnInstallUntrusted); nothing is changed then.
    bool Open(const std::string& logPath);
    const CInstallLog& GetLog() const { return m_log; }
    const std::string& GetProductName() const { return m_log.GetProduct(); }

    // Runs the uninstall extension program, then removes what the log lists and the product's
    // record. Files changed since the install, kept files, files that another product's log in
    // the install folder names and folders that are not empty stay (GetLeftBehind). False
    // when something could not be removed (LastError() lists it); everything else is removed.
    bool Run(const std::function<void(const std::string& what, std::size_t done, std::size_t total)>&
                 progress = {});

    const std::vector<LeftBehind>& GetLeftBehind() const { return m_leftBehind; }
    const std::string& LastError() const { return m_error; }
    int LastExitCode() const { return m_exitCode; }

private:
    // The files that the logs of other products in the install folder name (upper case).
    std::set<std::string> NamedByOtherLogs() const;
    std::string Text(const std::string& name, std::initializer_list<std::string_view> inserts = {}) const
    {
        return m_texts ? m_texts->Format(name, inserts) : CInstallerTexts().Format(name, inserts);
    }

    ISystemActions& m_system;
    const CInstallerTexts* m_texts = nullptr;
    std::string m_logPath;
    CInstallLog m_log;
    ProductRecord m_record;
    std::vector<std::string> m_protectedFolders;
    std::vector<LeftBehind> m_leftBehind;
    std::string m_error;
    int m_exitCode = 0;
};

} // namespace qb
