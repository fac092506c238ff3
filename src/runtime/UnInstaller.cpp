// Removing what one install made, from its install log.
#include "runtime/UnInstaller.h"

#include "common/TextCase.h"
#include "package/codec/RawInflater.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "platform/Path.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallLogRules.h"
#include "runtime/InstallNames.h"
#include "runtime/Sha256.h"

#include <set>

namespace qb {
namespace {

// Install logs are small; a larger file is not one.
constexpr std::uint64_t kMaxLogSize = 64ull << 20;

// "HKEY_LOCAL_MACHINE\Software\X" into root and sub key.
void SplitKey(const std::string& path, std::string& root, std::string& subKey)
{
    // Splits at the first backslash, so "HKEY_CURRENT_USER\Software\X" gives root
    // "HKEY_CURRENT_USER" and sub key "Software\X"; a path with no backslash is all root, with an
    // empty sub key.
    const std::size_t separator = path.find('\\');
    root = path.substr(0, separator);
    subKey = separator == std::string::npos ? std::string() : path.substr(separator + 1);
}

// True when the file is still the one the install wrote.
bool IsUnchanged(const CInstallLog::Entry& entry)
{
    std::int64_t seconds = 0;
    std::uint64_t size = 0;
    // The size is compared before any byte is read, so a file whose size changed is never read
    // through.
    if (!GetFileTimeAndSize(entry.path, seconds, size) || size != entry.size)
        return false;
    NativeFileHandle file = OpenNativeFile(entry.path, FileOpenMode::Read);
    if (file == kInvalidFileHandle)
        return false;
    std::vector<std::uint8_t> buffer(1 << 16);
    // The running CRC is passed back in for each 64 KiB chunk, so the chunks are checked as one
    // stream.
    std::uint32_t crc = 0;
    std::uint64_t total = 0;
    std::int64_t count = 0;
    while ((count = ReadNativeFile(file, buffer.data(), buffer.size())) > 0) {
        crc = ComputeCrc32(buffer.data(), static_cast<std::size_t>(count), crc);
        total += static_cast<std::uint64_t>(count);
    }
    CloseNativeFile(file);
    // The loop ends on a count of zero or less, but only a clean end (zero) counts. The bytes
    // read, not only the size asked for before, must equal the logged size, and the CRC-32 must
    // match too.
    return count == 0 && total == entry.size && crc == entry.crc32;
}

} // namespace

bool CUnInstaller::Open(const std::string& logPath)
{
    std::string text, reason;
    // Kept before any check so that Run can remove this exact log file at the end.
    m_logPath = logPath;
    // Logs above kMaxLogSize (64 MiB) are refused here with the read's reason, like a missing log.
    if (!ReadWholeFile(logPath, text, kMaxLogSize, &reason)) {
        m_exitCode = kUnInstallNoLog;
        m_error = Text("UninstallLogReadErrorDesc", {logPath, reason});
        return false;
    }
    if (!m_log.Parse(text)) {
        m_exitCode = kUnInstallNoLog;
        m_error = Text("UninstallNotLogDesc", {logPath});
        return false;
    }
    // Anyone who can write the install folder can write the log; only an administrator can
    // write the record that holds its digest.
    std::string bad;
    // The product record found here is kept in m_record and decides at the end of Run which
    // registry record is removed. A record with an empty digest is untrusted, not skipped.
    if (!FindProductRecord(m_system, m_log.GetProduct(), m_record) || m_record.digest.empty() ||
        Sha256Hex(text) != m_record.digest) {
        m_exitCode = kUnInstallUntrusted;
        m_error = Text("UninstallLogUntrusted", {logPath});
        return false;
    }
    // Runs only after the digest matched; `bad` receives the entry that fails so the message can
    // name it.
    if (!CheckLogEntries(m_log, m_protectedFolders, &bad)) {
        m_exitCode = kUnInstallUntrusted;
        m_error = Text("UninstallLogPlaceDesc", {logPath, bad});
        return false;
    }
    return true;
}

std::set<std::string> CUnInstaller::NamedByOtherLogs() const
{
    std::set<std::string> named;
    const std::string folder = m_log.GetInstallDir();
    std::vector<std::string> names;
    // With no install folder, or one that cannot be listed, the set is empty and no file is kept
    // back for another product.
    if (folder.empty() || !ListFolder(folder, names))
        return named;
    // Compared in upper case so this product's own log is skipped whatever the case of its name on
    // disk.
    const std::string own = UpperCase(InstallLogFileName(m_log.GetProduct()));
    for (const std::string& name : names) {
        if (UpperCase(name) == own || !IsInstallLogFileName(name))
            continue;
        std::string text;
        CInstallLog other;
        // Unreadable or unparsable logs are passed over silently, and so is a log for the same
        // product under any case of its name, so it cannot protect this product's own files.
        if (!ReadWholeFile(JoinPath(folder, name), text, kMaxLogSize) || !other.Parse(text) ||
            EqualsNoCase(other.GetProduct(), m_log.GetProduct()))
            continue;
        // Only File and Kept entries protect a path; links, fonts and registry entries of other
        // logs do not.
        for (const CInstallLog::Entry& entry : other.GetEntries())
            if (entry.kind == CInstallLog::Kind::File || entry.kind == CInstallLog::Kind::Kept)
                named.insert(UpperCase(entry.path));
    }
    return named;
}

bool CUnInstaller::Run(const std::function<void(const std::string&, std::size_t, std::size_t)>& progress)
{
    using Kind = CInstallLog::Kind;
    const std::vector<CInstallLog::Entry>& entries = m_log.GetEntries();
    std::vector<std::string> failures;
    std::size_t done = 0;
    // One step per entry plus one for the log file itself. Not every entry reports (missing files,
    // kept files and folders do not), so `done` can stay below `total` until the last call.
    const std::size_t total = entries.size() + 1;
    // Progress sees the count before this step is counted, so the first call gets 0; with 3
    // entries total is 4.
    auto report = [&](const std::string& what) {
        if (progress)
            progress(what, done, total);
        ++done;
    };
    auto leave = [&](const std::string& path, const char* reason) {
        m_leftBehind.push_back({path, Text(reason)});
    };

    // Files that another product in the same folder installed too stay for it.
    const std::set<std::string> otherProducts = NamedByOtherLogs();
    // The extension program and the components run while every file is still there.
    std::set<std::string> shared;
    // This pass, oldest first, both collects the shared paths and runs the programs and component
    // unregistrations; failures are gathered and the uninstall goes on.
    for (const CInstallLog::Entry& entry : entries) {
        std::string reason;
        // Shared files and fonts are counted: they go with their last user, not with the file entry.
        if (entry.kind == Kind::SharedFile || entry.kind == Kind::Font)
            shared.insert(UpperCase(entry.path));
        // The program runs only if it still exists as a regular file, with its own folder as the
        // working folder.
        if (entry.kind == Kind::UninstallProgram && GetFileKind(entry.path) == FileKind::Regular) {
            report(entry.path);
            std::uint32_t exitCode = 0;
            const std::size_t separator = entry.path.find_last_of("\\/");
            if (!m_system.RunProgram(entry.path, "", entry.path.substr(0, separator), exitCode, &reason))
                failures.push_back(Text("ProgramStartErrorDesc", {entry.path, reason}));
        }
        if (entry.kind == Kind::Component) {
            report(entry.path);
            if (!m_system.RegisterComponent(entry.path, true, &reason))
                failures.push_back(Text("ComponentUnregisterErrorDesc", {entry.path, reason}));
        }
    }

    // Everything else but folders and shared files, newest first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string reason, root, subKey;
        bool removed = true;
        switch (entry->kind) {
        case Kind::File:
            // Files that are also listed as shared or font entries are left to their own entries;
            // files already gone are passed over without a progress step.
            if (shared.count(UpperCase(entry->path)) || GetFileKind(entry->path) == FileKind::Missing)
                break;
            report(entry->path);
            if (otherProducts.count(UpperCase(entry->path))) {
                leave(entry->path, "LeftSharedDesc");
                break;
            }
            if (!IsUnchanged(*entry)) {
                leave(entry->path, "LeftChangedDesc");
                break;
            }
            SetFileMarks(entry->path, false, false);
            removed = RemoveFile(entry->path);
            break;
        // Kept files are listed as left behind without a progress step.
        case Kind::Kept:
            leave(entry->path, "LeftKeptDesc");
            break;
        case Kind::Shortcut:
            report(entry->path);
            // A missing link counts as removed.
            removed = GetFileKind(entry->path) == FileKind::Missing || RemoveFile(entry->path);
            break;
        case Kind::Font: {
            report(entry->path);
            // The use count drops by one: at 3 it is written back as 2, the font stays and is
            // listed as left behind. At 1 (or less) it comes out 0 or below and the font is
            // removed.
            const std::int64_t count = m_system.GetSharedCount(entry->path) - 1;
            if (count > 0) {
                removed = m_system.SetSharedCount(entry->path, count, &reason);
                leave(entry->path, "LeftSharedDesc");
                break;
            }
            // The chain stops at the first step that fails, so `reason` holds that step's error
            // and the later steps are not tried.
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
            // A parent key is deleted only when empty; one already gone is fine, and one still
            // holding values is left behind, not a failure.
            if (m_system.RegistryKeyExists(root, subKey) && !m_system.DeleteEmptyRegistryKey(root, subKey))
                leave(entry->path, "LeftKeyNotEmptyDesc");
            break;
        case Kind::Folder:
        case Kind::Component:
        case Kind::SharedFile:
        case Kind::UninstallProgram:
            break;
        }
        // `removed` starts true, so skipped and left-behind entries never count as failures; an
        // empty reason picks the text without one.
        if (!removed)
            failures.push_back(reason.empty() ? Text("RemoveFailedDesc", {entry->path})
                                              : Text("RemoveErrorDesc", {entry->path, reason}));
    }

    // The log goes after every entry and before the folders, so the install folder can be empty by
    // the time it is tried.
    report(m_logPath);
    // A failed removal counts only if the log is still there.
    if (!RemoveFile(m_logPath) && GetFileKind(m_logPath) != FileKind::Missing)
        failures.push_back(Text("RemoveFailedDesc", {m_logPath}));
    // Newest first, so a folder made inside another is tried before its parent.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->kind != Kind::Folder || GetFileKind(entry->path) == FileKind::Missing)
            continue;
        if (!RemoveEmptyFolder(entry->path))
            leave(entry->path, "LeftFolderNotEmptyDesc");
    }
    // The uninstaller serves every product: it goes with the last one.
    for (const CInstallLog::Entry& entry : entries) {
        if (entry.kind != Kind::SharedFile)
            continue;
        std::string reason;
        // Same counting as fonts: the shared file is removed only when this product was its last
        // user.
        const std::int64_t count = m_system.GetSharedCount(entry.path) - 1;
        if (count > 0) {
            if (!m_system.SetSharedCount(entry.path, count, &reason))
                failures.push_back(Text("UseCountErrorDesc", {entry.path, reason}));
            continue;
        }
        // The count is written as 0 before the file is removed; a file already gone counts as
        // removed.
        if (!m_system.SetSharedCount(entry.path, 0, &reason) ||
            (GetFileKind(entry.path) != FileKind::Missing && !m_system.RemoveFileInUse(entry.path, &reason)))
            failures.push_back(Text("RemoveErrorDesc", {entry.path, reason}));
    }
    // The record goes with the product (an uninstall entry took it with it already).
    std::string reason;
    // A record under the runtime's own key is removed by RemoveRuntimeRecord; any other is deleted
    // as a tree under kUninstallRoot.
    if (m_record.subKey == RuntimeRecordKey(m_log.GetProduct()))
        RemoveRuntimeRecord(m_system, m_log.GetProduct());
    else if (!m_system.DeleteRegistryTree(kUninstallRoot, m_record.subKey, &reason))
        failures.push_back(Text("RemoveErrorDesc", {m_record.subKey, reason}));
    // The last call always reports done equal to total with an empty text, whatever steps were
    // skipped.
    if (progress)
        progress({}, total, total);
    if (!failures.empty()) {
        m_exitCode = kUnInstallIncomplete;
        // Every failure is kept, one per line, after any error text already held.
        for (const std::string& failure : failures)
            m_error += (m_error.empty() ? "" : "\n") + failure;
        return false;
    }
    m_exitCode = kUnInstallDone;
    return true;
}

} // namespace qb
