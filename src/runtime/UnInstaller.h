// One uninstall: reads a product's install log and removes exactly what that install made and
// marked for removal, in the order that leaves no half-removed state behind (programs first,
// then links, fonts, registry, files and last the folders left empty). Asking the user first is
// the caller's.
#pragma once

#include "runtime/InstallLog.h"
#include "runtime/SystemActions.h"

#include <functional>
#include <string>
#include <vector>

namespace qb {

// Something the uninstall left in place, and why.
struct LeftBehind
{
    std::string path;
    std::string reason;
};

class CUnInstaller
{
public:
    explicit CUnInstaller(ISystemActions& system) : m_system(system) {}

    // Reads the install log. False when it is missing or not an install log.
    bool Open(const std::string& logPath);
    const CInstallLog& GetLog() const { return m_log; }
    const std::string& GetProductName() const { return m_log.GetProduct(); }

    // Runs the uninstall extension program, then removes what the log lists. Files changed
    // since the install, kept files and folders that are not empty stay (GetLeftBehind). False
    // when something could not be removed (LastError() lists it); everything else is removed.
    bool Run(const std::function<void(const std::string& what, std::size_t done, std::size_t total)>&
                 progress = {});

    const std::vector<LeftBehind>& GetLeftBehind() const { return m_leftBehind; }
    const std::string& LastError() const { return m_error; }
    int LastExitCode() const { return m_exitCode; }

private:
    ISystemActions& m_system;
    std::string m_logPath;
    CInstallLog m_log;
    std::vector<LeftBehind> m_leftBehind;
    std::string m_error;
    int m_exitCode = 0;
};

} // namespace qb
