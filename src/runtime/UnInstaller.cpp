// Removing what one install made, from its install log.
#include "runtime/UnInstaller.h"

#include "common/TextCase.h"
#include "package/RawInflater.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "runtime/ExitCodes.h"

#include <set>

namespace qb {
namespace {

// Install logs are small; a larger file is not one.
constexpr std::uint64_t kMaxLogSize = 64ull << 20;

// "HKEY_LOCAL_MACHINE\Software\X" into root and sub key.
void SplitKey(const std::string& path, std::string& root, std::string& subKey)
{
    const std::size_t separator = path.find('\\');
    root = path.substr(0, separator);
    subKey = separator == std::string::npos ? std::string() : path.substr(separator + 1);
}

// True when the file is still the one the install wrote.
bool IsUnchanged(const CInstallLog::Entry& entry)
{
    std::int64_t seconds = 0;
    std::uint64_t size = 0;
    if (!GetFileTimeAndSize(entry.path, seconds, size) || size != entry.size)
        return false;
    NativeFileHandle file = OpenNativeFile(entry.path, FileOpenMode::Read);
    if (file == kInvalidFileHandle)
        return false;
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint32_t crc = 0;
    std::uint64_t total = 0;
    std::int64_t count = 0;
    while ((count = ReadNativeFile(file, buffer.data(), buffer.size())) > 0) {
        crc = ComputeCrc32(buffer.data(), static_cast<std::size_t>(count), crc);
        total += static_cast<std::uint64_t>(count);
    }
    CloseNativeFile(file);
    return count == 0 && total == entry.size && crc == entry.crc32;
}

} // namespace

bool CUnInstaller::Open(const std::string& logPath)
{
    std::string text, reason;
    m_logPath = logPath;
    if (!ReadWholeFile(logPath, text, kMaxLogSize, &reason)) {
        m_exitCode = kUnInstallNoLog;
        m_error = "The install log " + logPath + " cannot be read: " + reason;
        return false;
    }
    if (!m_log.Parse(text)) {
        m_exitCode = kUnInstallNoLog;
        m_error = logPath + " is not an install log of this uninstaller";
        return false;
    }
    return true;
}

bool CUnInstaller::Run(const std::function<void(const std::string&, std::size_t, std::size_t)>& progress)
{
    using Kind = CInstallLog::Kind;
    const std::vector<CInstallLog::Entry>& entries = m_log.GetEntries();
    std::vector<std::string> failures;
    std::size_t done = 0;
    const std::size_t total = entries.size() + 1;
    auto report = [&](const std::string& what) {
        if (progress)
            progress(what, done, total);
        ++done;
    };
    auto leave = [&](const std::string& path, const char* reason) { m_leftBehind.push_back({path, reason}); };

    // The extension program and the components run while every file is still there.
    std::set<std::string> shared;
    for (const CInstallLog::Entry& entry : entries) {
        std::string reason;
        // Shared files and fonts are counted: they go with their last user, not with the file entry.
        if (entry.kind == Kind::SharedFile || entry.kind == Kind::Font)
            shared.insert(UpperCase(entry.path));
        if (entry.kind == Kind::UninstallProgram && GetFileKind(entry.path) == FileKind::Regular) {
            report(entry.path);
            std::uint32_t exitCode = 0;
            const std::size_t separator = entry.path.find_last_of("\\/");
            if (!m_system.RunProgram(entry.path, "", entry.path.substr(0, separator), exitCode, &reason))
                failures.push_back("The program " + entry.path + " cannot be started: " + reason);
        }
        if (entry.kind == Kind::Component) {
            report(entry.path);
            if (!m_system.RegisterComponent(entry.path, true, &reason))
                failures.push_back("The component " + entry.path + " cannot be unregistered: " + reason);
        }
    }

    // Everything else but folders and shared files, newest first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string reason, root, subKey;
        bool removed = true;
        switch (entry->kind) {
        case Kind::File:
            if (shared.count(UpperCase(entry->path)) || GetFileKind(entry->path) == FileKind::Missing)
                break;
            report(entry->path);
            if (!IsUnchanged(*entry)) {
                leave(entry->path, "changed since the install");
                break;
            }
            SetFileMarks(entry->path, false, false);
            removed = RemoveFile(entry->path);
            break;
        case Kind::Kept:
            leave(entry->path, "kept: it was there before the install");
            break;
        case Kind::Shortcut:
            report(entry->path);
            removed = GetFileKind(entry->path) == FileKind::Missing || RemoveFile(entry->path);
            break;
        case Kind::Font: {
            report(entry->path);
            const std::int64_t count = m_system.GetSharedCount(entry->path) - 1;
            if (count > 0) {
                removed = m_system.SetSharedCount(entry->path, count, &reason);
                leave(entry->path, "still used by another product");
                break;
            }
            removed = m_system.RemoveFont(entry->path, entry->detail, &reason) &&
                      m_system.SetSharedCount(entry->path, 0, &reason) &&
                      (GetFileKind(entry->path) == FileKind::Missing || RemoveFile(entry->path));
            break;
        }
        case Kind::RegistryValue:
            report(entry->path + "\\" + entry->detail);
            SplitKey(entry->path, root, subKey);
            removed = m_system.DeleteRegistryValue(root, subKey, entry->detail, &reason);
            break;
        case Kind::RegistryKey:
        case Kind::UninstallEntry:
            report(entry->path);
            SplitKey(entry->path, root, subKey);
            removed = m_system.DeleteRegistryTree(root, subKey, &reason);
            break;
        case Kind::RegistryParent:
            report(entry->path);
            SplitKey(entry->path, root, subKey);
            if (m_system.RegistryKeyExists(root, subKey) && !m_system.DeleteEmptyRegistryKey(root, subKey))
                leave(entry->path, "the registry key is not empty");
            break;
        case Kind::Folder:
        case Kind::Component:
        case Kind::SharedFile:
        case Kind::UninstallProgram:
            break;
        }
        if (!removed)
            failures.push_back(entry->path + " cannot be removed" + (reason.empty() ? "" : ": " + reason));
    }

    report(m_logPath);
    if (!RemoveFile(m_logPath) && GetFileKind(m_logPath) != FileKind::Missing)
        failures.push_back("The install log " + m_logPath + " cannot be removed");
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->kind != Kind::Folder || GetFileKind(entry->path) == FileKind::Missing)
            continue;
        if (!RemoveEmptyFolder(entry->path))
            leave(entry->path, "the folder is not empty");
    }
    // The uninstaller serves every product: it goes with the last one.
    for (const CInstallLog::Entry& entry : entries) {
        if (entry.kind != Kind::SharedFile)
            continue;
        std::string reason;
        const std::int64_t count = m_system.GetSharedCount(entry.path) - 1;
        if (count > 0) {
            if (!m_system.SetSharedCount(entry.path, count, &reason))
                failures.push_back("The use count of " + entry.path + " cannot be written: " + reason);
            continue;
        }
        if (!m_system.SetSharedCount(entry.path, 0, &reason) ||
            (GetFileKind(entry.path) != FileKind::Missing && !m_system.RemoveFileInUse(entry.path, &reason)))
            failures.push_back(entry.path + " cannot be removed: " + reason);
    }
    if (progress)
        progress("Done", total, total);
    if (!failures.empty()) {
        m_exitCode = kUnInstallIncomplete;
        for (const std::string& failure : failures)
            m_error += (m_error.empty() ? "" : "\n") + failure;
        return false;
    }
    m_exitCode = kUnInstallDone;
    return true;
}

} // namespace qb
