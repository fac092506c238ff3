// The steps of one install over the package installer and the system actions.
#include "runtime/InstallSession.h"

#include "common/NameCase.h"
#include "common/TextCase.h"
#include "package/PackageLayout.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/CommandLine.h"
#include "runtime/ExitCodes.h"
#include "runtime/FontName.h"
#include "runtime/InstallFolder.h"
#include "runtime/InstallLogRules.h"
#include "runtime/InstallNames.h"
#include "runtime/Sha256.h"

#include <algorithm>
#include <charconv>

namespace qb {
namespace {

// The program before installing is a small tool; a larger side file is not taken for one.
constexpr std::uint64_t kMaxPreInstallProgramSize = 256ull << 20;
// Install logs are small; a larger file is not one.
constexpr std::uint64_t kMaxLogSize = 64ull << 20;

// Gives the text before the last backslash or slash, or an empty string when there is none:
// "C:\Links\App.lnk" gives "C:\Links", and "C:" gives "", which is what ends the climb over parent
// folders in MakeShortcut.
std::string FolderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Drops trailing separators but never shortens below three characters, so a drive root such as
// "C:\" stays whole while "C:\App\\" becomes "C:\App".
std::string WithoutFinalSeparators(std::string path)
{
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

// Compares two folders without case and without their trailing separators: "C:\App\" and "c:\app"
// are the same folder. Separators inside the paths are compared as they stand.
bool SameFolder(const std::string& a, const std::string& b)
{
    return EqualsNoCase(WithoutFinalSeparators(a), WithoutFinalSeparators(b));
}

// True for `path` equal to `folder` or below it.
bool IsAtOrBelow(const std::string& path, const std::string& folder)
{
    // Besides an equal folder, a path counts only when the folder's text is its prefix and a
    // separator follows it, so "C:\App\Data" is below "C:\App" but "C:\App2" is not.
    return SameFolder(path, folder) ||
           (path.size() > folder.size() && EqualsNoCase(path.substr(0, folder.size()), folder) &&
            (path[folder.size()] == '\\' || path[folder.size()] == '/'));
}

// Puts one failure per line with no leading or trailing newline; an empty list gives an empty
// string.
std::string JoinFailures(const std::vector<std::string>& failures)
{
    std::string text;
    for (const std::string& failure : failures)
        text += (text.empty() ? "" : "\n") + failure;
    return text;
}

} // namespace

// Keeps the exit code and message for LastExitCode() and LastError(), traces them, and returns
// false so that a step can end with `return Fail(...)`.
bool CInstallSession::Fail(int exitCode, std::string message)
{
    m_exitCode = exitCode;
    m_error = std::move(message);
    Trace("Failed with exit code " + std::to_string(exitCode) + ":\n" + m_error);
    return false;
}

// Opens the package first, because the product name that the record lookup needs comes from it. A
// record counts only when its log is still a regular file and it names a folder; otherwise
// m_installed is reset to empty and the product is treated as not installed.
bool CInstallSession::Open(const std::string& installerPath, std::uint32_t password)
{
    Trace("Reading the package " + installerPath);
    // The installer's own exit code and text are passed through unchanged.
    if (!m_installer.Open(installerPath, password))
        return Fail(m_installer.LastExitCode(), m_installer.LastError());
    // A record whose log is gone (the folder deleted by hand) names no install.
    if (!FindProductRecord(m_system, GetProductName(), m_installed) ||
        GetFileKind(m_installed.logPath) != FileKind::Regular || m_installed.installDir.empty())
        m_installed = ProductRecord();
    Trace("Product: " + GetProductName() +
          (m_installed.installDir.empty() ? ", not installed" : ", installed in " + m_installed.installDir));
    return true;
}

// False when nothing is installed, so that any folder is allowed for a first install.
bool CInstallSession::IsInstalledElsewhere(const std::string& folder) const
{
    return !m_installed.installDir.empty() && !SameFolder(folder, m_installed.installDir);
}

// The order matters: the installer resolves [InstallDir] before the steps are planned, and the log
// path and record key depend on that folder. TakeOverLog reads m_installDir and m_installed, so it
// has to run after both are set.
bool CInstallSession::Plan(const InstallChoices& choices, const CInstallTargets& targets,
                           const RegistryValueReader& registry)
{
    m_choices = choices;
    m_targets = targets;
    // One product, one folder: an install of it goes where it is, so that its log, entry and
    // uninstall stay one.
    std::string chosen = choices.installDir;
    // With no folder chosen, the installed folder is used. When that is also empty, the choice is
    // left to ChooseInstallDir.
    if (chosen.empty())
        chosen = m_installed.installDir;
    else if (IsInstalledElsewhere(chosen))
        return Fail(kExitBadCommandLine, Text("AlreadyInstalledDesc", {m_installed.installDir}));
    if (!m_installer.ChooseInstallDir(m_targets, chosen, registry) || !m_installer.Plan(m_targets))
        return Fail(m_installer.LastExitCode(), m_installer.LastError());
    // [InstallDir] is read back from the targets that ChooseInstallDir and Plan filled, not from
    // `chosen`, which may have been empty.
    m_installDir = *m_targets.GetFolder(SpecialFolderToken(sfInstallDir));
    std::string reason;
    if (!PlanInstallSteps(GetScript(), m_targets, m_choices, m_steps, &reason))
        return Fail(kExitTargetRefused, Text("PackagePlaceRefusedDesc", {reason}));
    const std::string product = GetProductName();
    // The log's file name comes from the product, so several products can share one folder with a
    // log each. TakeOverLog relies on this when it scans the folder for the other products' logs.
    m_logPath = JoinPath(m_installDir, InstallLogFileName(product));
    // The log is the deepest path this code writes in the folder, so a log path over the limit
    // refuses the whole install before any file is written.
    if (WindowsPathLength(m_logPath) > kMaxInstallPathLength)
        return Fail(kExitTargetRefused,
                    Text("PathTooLongDesc", {m_logPath, std::to_string(kMaxInstallPathLength)}));
    // True when any file record of the package carries the uninstaller flag.
    bool hasUninstaller = false;
    for (const FileRecord& record : m_installer.GetRecords())
        hasUninstaller = hasUninstaller || IsUninstallerRecord(record.flag);
    // An uninstall entry is written only when the project asks for one and the package has an
    // uninstaller, which is the condition WriteUninstallEntry effectively checks through
    // m_uninstaller. The record then lives under that entry's key, and otherwise under the runtime
    // key.
    m_recordKey =
        m_steps.uninstallEntry && hasUninstaller ? UninstallEntryKey(product) : RuntimeRecordKey(product);
    // TakeOverLog replaces m_log with a new log, so the language has to be set on it afterwards or
    // it would be lost.
    TakeOverLog();
    m_log.SetLanguage(choices.language);
    Trace("Install folder: " + m_installDir);
    Trace("Install log: " + m_logPath);
    return true;
}

// Rebuilds the log and the counted set from scratch, so calling Plan again does not pile up
// entries.
void CInstallSession::TakeOverLog()
{
    using Kind = CInstallLog::Kind;
    m_log = CInstallLog();
    m_countedBefore.clear();
    m_oldLogs.clear();
    const std::string product = GetProductName();
    std::string text;
    CInstallLog before;
    // The earlier log is trusted only when a record names it, the install goes into the same
    // folder, its text fits 64 MiB, its SHA-256 matches the digest in the record, and it parses.
    // The checks short-circuit, so a log whose digest does not match is never parsed.
    const bool vouched = !m_installed.logPath.empty() && SameFolder(m_installed.installDir, m_installDir) &&
                         ReadWholeFile(m_installed.logPath, text, kMaxLogSize) &&
                         Sha256Hex(text) == m_installed.digest && before.Parse(text);
    // Folders that another product in this folder made are this product's too: the last of
    // them to be uninstalled removes them when empty.
    std::vector<std::string> names;
    ListFolder(m_installDir, names);
    for (const std::string& name : names) {
        CInstallLog other;
        // Skips names that are not install logs, logs that cannot be read or parsed, and this
        // product's own logs, which are handled below.
        if (!IsInstallLogFileName(name) || !ReadWholeFile(JoinPath(m_installDir, name), text, kMaxLogSize) ||
            !other.Parse(text) || EqualsNoCase(other.GetProduct(), product))
            continue;
        // Only folder entries below the install folder that pass the log-path check are borrowed
        // from another product; its files, registry entries and counts stay its own.
        for (const CInstallLog::Entry& entry : other.GetEntries())
            if (entry.kind == Kind::Folder && IsAtOrBelow(entry.path, m_installDir) &&
                IsSafeLogPath(entry.path, {}))
                m_log.Add(entry);
    }
    if (vouched) {
        for (const CInstallLog::Entry& entry : before.GetEntries()) {
            m_log.Add(entry);
            // Paths are kept in upper case, and InstallFont and CountUninstaller look them up in
            // upper case, so a difference only in case still matches.
            if (entry.kind == Kind::SharedFile || entry.kind == Kind::Font)
                m_countedBefore.insert(UpperCase(entry.path));
        }
        // When the vouched log has a different path from the new log, it is removed once the new
        // one is written.
        if (!EqualsNoCase(m_installed.logPath, m_logPath))
            m_oldLogs.push_back(m_installed.logPath);
    }
    // Logs nobody vouches for (the one per folder of older versions, or one whose record is
    // gone) may have been changed by anyone who can write the folder: of them only the files and
    // folders below it are taken.
    for (const std::string& name : {InstallLogFileName(product), std::string(kLegacyInstallLogFileName)}) {
        const std::string path = JoinPath(m_installDir, name);
        CInstallLog old;
        // Skips the vouched log, which was already taken whole, along with files that cannot be
        // read or parsed and logs of another product.
        if ((vouched && EqualsNoCase(path, m_installed.logPath)) || !ReadWholeFile(path, text, kMaxLogSize) ||
            !old.Parse(text) || !EqualsNoCase(old.GetProduct(), product))
            continue;
        for (const CInstallLog::Entry& entry : old.GetEntries()) {
            if ((entry.kind == Kind::File || entry.kind == Kind::Folder || entry.kind == Kind::Kept) &&
                IsAtOrBelow(entry.path, m_installDir) && IsSafeLogPath(entry.path, {}))
                m_log.Add(entry);
            // The uses an older version counted are taken over, so that they are not counted twice.
            if (old.GetVersion() < kInstallLogVersion &&
                (entry.kind == Kind::SharedFile || entry.kind == Kind::Font))
                m_countedBefore.insert(UpperCase(entry.path));
        }
        // The new log at m_logPath is overwritten instead, so it is never put on the removal list.
        if (!EqualsNoCase(path, m_logPath))
            m_oldLogs.push_back(path);
    }
}

bool CInstallSession::RunPreInstallProgram()
{
    // A project without this field has no program to run before installing, and the install goes
    // on.
    if (GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftProvideForInstall).empty())
        return true;
    const std::string target = SpecialFolderToken(sfTempFileDir) + kSideProvideForInstall;
    const FileRecord* found = nullptr;
    // The loop does not stop at the first match, so when several records match, the last one is
    // used.
    for (const FileRecord& record : m_installer.GetRecords())
        if (EqualsNameNoCase(record.target, target))
            found = &record;
    std::string bytes, reason;
    if (!found)
        return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {target}));
    // The read is capped at 256 MiB, so a larger record fails here with the installer's own error.
    if (!m_installer.ReadRecord(*found, bytes, kMaxPreInstallProgramSize))
        return Fail(m_installer.LastExitCode(), m_installer.LastError());
    // Not the shared temporary folder: a file or link planted under a fixed name there would be
    // written through or started with the installer's rights.
    const std::string path = m_private.WriteNewFile(kPreInstallProgramFile, bytes, &reason);
    if (path.empty())
        return Fail(kExitWriteFailed, Text("PreInstallWriteErrorDesc", {reason}));
    std::uint32_t exitCode = 0;
    Trace("Running the program before installing: " + path);
    // The program starts in the private folder it was written to. The file is then removed whether
    // it started or not, and the result of the removal is not checked.
    const bool started = m_system.RunProgram(path, "", FolderOf(path), exitCode, &reason);
    RemoveFile(path);
    if (started)
        Trace("It ended with exit code " + std::to_string(exitCode));
    if (!started)
        return Fail(kExitStepFailed, Text("PreInstallStartErrorDesc", {reason}));
    // The convention is inverted: exit code 0 stops the install, and any other code lets it go on.
    // The project's stop message is used when it has one, and the default text otherwise.
    if (exitCode == 0) {
        std::string message = GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftInstallStopDesc);
        return Fail(kExitPreInstallStop, message.empty() ? Text("InstallStoppedDesc") : message);
    }
    return true;
}

// Uses the same lookup as RunPreInstallProgram, with the last match winning. A failure here does
// not call Fail, so LastError() keeps its earlier value.
bool CInstallSession::ReadSideFile(const std::string& name, std::string& bytes, std::uint64_t maxSize)
{
    const std::string target = SpecialFolderToken(sfTempFileDir) + name;
    const FileRecord* found = nullptr;
    for (const FileRecord& record : m_installer.GetRecords())
        if (EqualsNameNoCase(record.target, target))
            found = &record;
    return found != nullptr && m_installer.ReadRecord(*found, bytes, maxSize);
}

bool CInstallSession::InstallFiles(const InstallProgress& progress)
{
    Trace("Installing the files");
    std::string lastPath;
    // The installer reports bytes many times for the same file, so a path is traced only when it
    // changes. An empty path is not traced, but it still resets lastPath.
    ByteProgress onBytes = [&](const std::string& path, std::uint64_t done, std::uint64_t total) {
        if (path != lastPath && !path.empty())
            Trace("File: " + path);
        lastPath = path;
        if (progress)
            progress(path, static_cast<std::size_t>(done), static_cast<std::size_t>(total));
    };
    // m_log already holds the entries taken over from earlier logs and goes to the installer
    // together with this install's files.
    const bool installed = m_installer.Install(m_log, {}, onBytes);
    if (!installed)
        return Fail(m_installer.LastExitCode(), m_installer.LastError());
    Trace("The files are installed");
    // A record that cannot be written now is written again, or reported, with the log after the
    // steps that follow.
    std::string reason;
    // The digest of the log's current text is recorded now, and the result is ignored. The
    // taken-over logs are removed only after this, once their entries are in m_log.
    RecordLog(m_log.Format(), &reason);
    for (const std::string& old : m_oldLogs)
        RemoveFile(old);
    return true;
}

// The record is updated only after the atomic write succeeds, so the digest never vouches for text
// that is not on disk. `error` holds the reason from whichever call failed.
bool CInstallSession::WriteLog(std::string* error)
{
    const std::string text = m_log.Format();
    return WriteFileAtomically(m_logPath, text, error) && RecordLog(text, error);
}

// The record holds the key, the folder, the log path and the digest of `text`. TakeOverLog later
// compares that digest with the log file's text.
bool CInstallSession::RecordLog(const std::string& text, std::string* error)
{
    const std::string product = GetProductName();
    if (!WriteProductRecord(m_system, {m_recordKey, m_installDir, m_logPath, Sha256Hex(text)}, error))
        return false;
    // The record moved (the project makes an uninstall entry now, or no longer): the old one
    // must not vouch for anything.
    if (!m_installed.subKey.empty() && m_installed.subKey != m_recordKey) {
        std::string ignored;
        m_system.DeleteRegistryValue(kUninstallRoot, m_installed.subKey, kRecordLogPath, &ignored);
        m_system.DeleteRegistryValue(kUninstallRoot, m_installed.subKey, kRecordLogDigest, &ignored);
        if (m_installed.subKey == RuntimeRecordKey(product))
            RemoveRuntimeRecord(m_system, product);
    }
    return true;
}

void CInstallSession::ApplyRegistry(const RegistryStep& step, std::vector<std::string>& failures)
{
    // Deleting changes nothing in the log, and a failed deletion only adds a failure.
    const std::string where = step.root + "\\" + step.subKey;
    Trace(std::string(step.remove ? "Registry, delete: " : "Registry: ") + where +
          (step.onlyToKey ? "" : "\\" + step.name));
    std::string reason;
    if (step.remove) {
        const bool removed = step.onlyToKey
                                 ? m_system.DeleteRegistryTree(step.root, step.subKey, &reason)
                                 : m_system.DeleteRegistryValue(step.root, step.subKey, step.name, &reason);
        if (!removed)
            failures.push_back(Text("RegistryDeleteErrorDesc", {where, reason}));
        return;
    }
    // Keys are made one level at a time, so that the uninstall knows which of them this install made.
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = step.subKey.find('\\', end + 1);
        const std::string key = step.subKey.substr(0, end);
        // A key that already exists is neither made nor logged, so the uninstall removes only the
        // keys this install created.
        if (m_system.RegistryKeyExists(step.root, key))
            continue;
        if (!m_system.CreateRegistryKey(step.root, key, &reason)) {
            failures.push_back(Text("RegistryKeyErrorDesc", {step.root + "\\" + key, reason}));
            return;
        }
        // A key right below a root is never removed: the uninstaller would refuse such a log.
        if (step.toDelete && IsSafeLogKey(step.root + "\\" + key))
            m_log.Add(end == std::string::npos && step.onlyToKey ? CInstallLog::Kind::RegistryKey
                                                                 : CInstallLog::Kind::RegistryParent,
                      step.root + "\\" + key);
    }
    if (step.onlyToKey)
        return;
    if (!m_system.WriteRegistryValue(step.root, step.subKey, step.name, step.data, &reason)) {
        failures.push_back(Text("RegistryValueErrorDesc", {where + "\\" + step.name, reason}));
        return;
    }
    // The value is logged only for a step marked for deletion at uninstall whose key passes the
    // log-key check.
    if (step.toDelete && IsSafeLogKey(where, 1))
        m_log.Add(CInstallLog::Kind::RegistryValue, where, step.name);
}

bool CInstallSession::MakeShortcut(const ShortcutStep& step, std::vector<std::string>& failures)
{
    bool made = true;
    for (const ShortcutData& link : step.links) {
        std::string reason;
        // The folders on the way are logged, so that the uninstall removes them when empty.
        std::vector<std::string> missing;
        // Climbs parent folders while they are missing. For "C:\S\P\Q\x.lnk" with only "C:\S"
        // existing, this collects "C:\S\P\Q" and then "C:\S\P".
        for (std::string folder = FolderOf(link.linkPath);
             !folder.empty() && GetFileKind(folder) == FileKind::Missing; folder = FolderOf(folder))
            missing.push_back(folder);
        // Folders are created in reverse order, from the top down, so each parent exists before
        // its child.
        for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
            if (!CreateFolder(*folder)) {
                failures.push_back(Text("FolderMakeErrorDesc", {*folder, LastSystemError()}));
                // A folder that cannot be made ends the whole step: the remaining links are
                // skipped and false is returned.
                return false;
            }
            m_log.Add(CInstallLog::Kind::Folder, *folder);
        }
        Trace("Shortcut: " + link.linkPath);
        // A shortcut that fails is reported, and the remaining links are still made.
        if (!m_system.CreateShortcut(link, &reason)) {
            failures.push_back(Text("ShortcutErrorDesc", {link.linkPath, reason}));
            made = false;
            continue;
        }
        m_log.Add(CInstallLog::Kind::Shortcut, link.linkPath);
    }
    return made;
}

void CInstallSession::InstallFont(const FontStep& step, std::vector<std::string>& failures)
{
    std::string reason;
    // A negative count is treated as no count.
    std::int64_t count = m_system.GetSharedCount(step.fontsPath);
    if (EqualsNoCase(step.source, step.fontsPath)) {
        // The package put the font into the fonts folder itself.
        if (count < 0)
            count = 0;
    } else if (GetFileKind(step.fontsPath) == FileKind::Regular) {
        // A font that was there before and is not counted belongs to someone: one use for them.
        if (count < 1)
            count = 1;
    } else {
        // The font is copied only when it is missing from the fonts folder, so an existing font
        // file is never overwritten. A failed copy returns before anything is counted or logged.
        count = 0;
        if (!CopyFileTo(step.source, step.fontsPath, &reason)) {
            failures.push_back(Text("FontWriteErrorDesc", {step.fontsPath, reason}));
            return;
        }
    }
    // An install over its own earlier one takes back the use it counted before. For example, count
    // 2 with an earlier use becomes 1 and is set back to 2, while a new copy goes from 0 to 1.
    if (m_countedBefore.count(UpperCase(step.fontsPath)) && count > 0)
        --count;
    // Windows lists a font under the name it carries, read from the copy that is registered.
    const std::string registryName = FontRegistryName(step.fontsPath, step.registryName);
    Trace("Font: " + step.fontsPath + " as " + registryName);
    // The count is written before the font is added to the system, and the log entry follows only
    // if both succeed.
    if (!m_system.SetSharedCount(step.fontsPath, count + 1, &reason) ||
        !m_system.AddFont(step.fontsPath, registryName, &reason)) {
        failures.push_back(Text("FontInstallErrorDesc", {step.fontsPath, reason}));
        return;
    }
    m_log.Add(CInstallLog::Kind::Font, step.fontsPath, registryName);
}

void CInstallSession::CountUninstaller(std::vector<std::string>& failures)
{
    for (const FileRecord& record : m_installer.GetRecords()) {
        std::string path, reason;
        // Only records flagged as the uninstaller whose target resolves to a path are counted.
        if (!IsUninstallerRecord(record.flag) || !m_targets.Resolve(record.target, path))
            continue;
        std::int64_t count = m_system.GetSharedCount(path);
        // A negative count becomes -2 and is then clamped to 0, so it is set to 1. A count of 3
        // with an earlier use becomes 2 and is set back to 3. A count of 0 with an earlier use
        // stays 0 and is set to 1.
        if (count < 0 || (m_countedBefore.count(UpperCase(path)) && count > 0))
            --count;
        if (!m_system.SetSharedCount(path, (count < 0 ? 0 : count) + 1, &reason)) {
            failures.push_back(Text("UseCountErrorDesc", {path, reason}));
            continue;
        }
        m_log.Add(CInstallLog::Kind::SharedFile, path);
        // When several records are counted, m_uninstaller keeps the path of the last one that was
        // counted.
        m_uninstaller = path;
    }
}

void CInstallSession::WriteUninstallEntry(std::vector<std::string>& failures)
{
    // Nothing is written without a counted uninstaller, so CountUninstaller has to run first.
    if (m_uninstaller.empty())
        return;
    const std::string& logPath = m_logPath;
    const std::string product = GetProductName();
    if (m_steps.uninstallShortcut) {
        ShortcutStep step;
        ShortcutData link;
        const std::string name = Text("UninstallShortcutName");
        link.linkPath = JoinPath(m_steps.startMenuFolder, name + ".lnk");
        link.target = m_uninstaller;
        // The uninstaller gets the quoted log path as its argument, the same one used by the
        // entry's uninstall strings.
        link.arguments = QuoteArgument(logPath);
        link.workingFolder = m_installDir;
        link.description = name;
        step.links.push_back(link);
        // The shortcut's failures go into the same list, and its result does not stop the entry
        // from being written.
        MakeShortcut(step, failures);
    }
    if (!m_steps.uninstallEntry)
        return;
    const std::string subKey = UninstallEntryKey(product);
    std::string reason;
    // The whole key is made in one call, and it is logged as UninstallEntry, not level by level as
    // in ApplyRegistry.
    if (!m_system.CreateRegistryKey(kUninstallRoot, subKey, &reason)) {
        failures.push_back(Text("UninstallEntryErrorDesc", {reason}));
        return;
    }
    m_log.Add(CInstallLog::Kind::UninstallEntry, std::string(kUninstallRoot) + "\\" + subKey);
    auto text = [](std::string value) {
        RegistryData data;
        data.text = std::move(value);
        return data;
    };
    auto number = [](std::uint32_t value) {
        RegistryData data;
        data.type = RegistryData::Type::Dword;
        data.number = value;
        return data;
    };
    const CInstallProject& script = GetScript();
    std::uint64_t size = 0;
    const std::string sizeText = script.GetFieldValue(kTaskProperties, stGetAllVar, ftSoftwareSize);
    // A size that is not a number or is out of range leaves `size` at 0, which std::from_chars
    // guarantees, so EstimatedSize is then 0.
    std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // Bytes are rounded up to KiB: 1500000 bytes gives (1500000+1023)/1024 = 1465. The result is
    // clamped to the 32-bit maximum below.
    const std::uint64_t kilobytes = (size + 1023) / 1024;
    const std::pair<const char*, RegistryData> values[] = {
        {"DisplayName", text(product)},
        {"DisplayVersion", text(script.GetFieldValue(kTaskProperties, stGetAllVar, ftProductVersion))},
        {"Publisher", text(script.GetFieldValue(kTaskProperties, stGetAllVar, ftCompanyDesc))},
        {"EstimatedSize",
         number(kilobytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(kilobytes))},
        {"DisplayIcon", text(m_uninstaller + ",0")},
        {"InstallLocation", text(m_installDir)},
        {"UninstallString", text(MakeCommandLine(m_uninstaller, QuoteArgument(logPath)))},
        {"QuietUninstallString", text(MakeCommandLine(m_uninstaller, "/S " + QuoteArgument(logPath)))},
        {"NoModify", number(1)},
        {"NoRepair", number(1)},
    };
    // Every value is attempted, and each one that fails is named.
    for (const auto& [name, data] : values)
        if (!m_system.WriteRegistryValue(kUninstallRoot, subKey, name, data, &reason))
            failures.push_back(Text("UninstallValueErrorDesc", {name, reason}));
}

void CInstallSession::NoteFailedStep(const char* name, std::size_t before,
                                     const std::vector<std::string>& failures)
{
    // A kind of step is named once, even when CreateOptionalShortcuts notes a shortcut failure
    // again later.
    if (failures.size() > before &&
        std::find(m_failedSteps.begin(), m_failedSteps.end(), name) == m_failedSteps.end())
        m_failedSteps.push_back(name);
}

bool CInstallSession::ApplyAfterFileSteps(const InstallProgress& progress)
{
    std::vector<std::string> failures;
    m_failedSteps.clear();
    std::size_t before = 0;
    // Each kind of step reports its progress and, at its end, whether it failed, under the name
    // of its text ("StepFonts"); a kind with nothing to do fails nothing.
    auto report = [&](const char* step, std::size_t done, std::size_t total) {
        if (progress)
            progress(step, done, total);
    };
    // `before` moves up after each kind, so each kind is judged only on the failures it added
    // itself.
    auto ended = [&](const char* step) {
        NoteFailedStep(step, before, failures);
        before = failures.size();
    };
    for (std::size_t i = 0; i < m_steps.registry.size(); ++i) {
        // `done` is the number of items finished before this one. A kind with no items reports
        // nothing.
        report(kStepRegistry, i, m_steps.registry.size());
        ApplyRegistry(m_steps.registry[i], failures);
    }
    ended(kStepRegistry);
    for (std::size_t i = 0; i < m_steps.fonts.size(); ++i) {
        report(kStepFonts, i, m_steps.fonts.size());
        InstallFont(m_steps.fonts[i], failures);
    }
    ended(kStepFonts);
    for (std::size_t i = 0; i < m_steps.components.size(); ++i) {
        report(kStepComponents, i, m_steps.components.size());
        const ComponentStep& step = m_steps.components[i];
        Trace("Component: " + step.path);
        std::string reason;
        // A registration that fails is not logged. One that succeeds is logged only when it should
        // be undone at uninstall.
        if (!m_system.RegisterComponent(step.path, false, &reason))
            failures.push_back(Text("ComponentErrorDesc", {step.path, reason}));
        else if (step.unregisterAtUninstall)
            m_log.Add(CInstallLog::Kind::Component, step.path);
    }
    ended(kStepComponents);
    for (std::size_t i = 0; i < m_steps.shortcuts.size(); ++i) {
        report(kStepShortcuts, i, m_steps.shortcuts.size());
        // Optional shortcuts wait for CreateOptionalShortcuts.
        if (!m_steps.shortcuts[i].optional)
            MakeShortcut(m_steps.shortcuts[i], failures);
    }
    ended(kStepShortcuts);
    report(kStepUninstall, 0, 1);
    Trace("Uninstall entry and install log");
    if (!m_steps.uninstallProgram.empty())
        m_log.Add(CInstallLog::Kind::UninstallProgram, m_steps.uninstallProgram);
    // This call sets m_uninstaller, which WriteUninstallEntry needs, so it has to come first.
    CountUninstaller(failures);
    WriteUninstallEntry(failures);
    // The log is complete before the author's programs run: whatever they do, the product can
    // be uninstalled.
    std::string logError;
    if (!WriteLog(&logError))
        failures.push_back(Text("LogWriteErrorDesc", {logError}));
    ended(kStepUninstall);
    for (std::size_t i = 0; i < m_steps.programs.size(); ++i) {
        report(kStepPrograms, i, m_steps.programs.size());
        const ProgramStep& step = m_steps.programs[i];
        std::uint32_t exitCode = 0;
        std::string reason;
        Trace("Program: " + MakeCommandLine(step.program, step.arguments));
        // The program's exit code is only traced. Only a failure to start it counts as a failure.
        if (!m_system.RunProgram(step.program, step.arguments, step.workingFolder, exitCode, &reason))
            failures.push_back(Text("ProgramStartErrorDesc", {step.program, reason}));
        else
            Trace("It ended with exit code " + std::to_string(exitCode));
    }
    ended(kStepPrograms);
    for (std::size_t i = 0; i < m_steps.cleanUp.size(); ++i) {
        report(kStepCleanUp, i, m_steps.cleanUp.size());
        const std::string& path = m_steps.cleanUp[i];
        Trace("Clean-up: " + path);
        // Only regular files are removed. Missing paths and folders are passed over without a
        // failure.
        if (GetFileKind(path) == FileKind::Regular && !RemoveFile(path))
            failures.push_back(Text("CleanUpErrorDesc", {path, LastSystemError()}));
    }
    ended(kStepCleanUp);
    if (progress)
        progress({}, 1, 1);
    if (!failures.empty())
        return Fail(kExitStepFailed, JoinFailures(failures));
    Trace("Every step is applied");
    return true;
}

std::vector<OptionalShortcut> CInstallSession::ListOptionalShortcuts() const
{
    std::vector<OptionalShortcut> list;
    for (std::size_t i = 0; i < m_steps.shortcuts.size(); ++i)
        if (m_steps.shortcuts[i].optional)
            list.push_back({i, m_steps.shortcuts[i].description, m_steps.shortcuts[i].prompt});
    return list;
}

bool CInstallSession::CreateOptionalShortcuts(const std::vector<std::size_t>& chosen)
{
    std::vector<std::string> failures;
    // An index that is out of range or names a shortcut that is not optional is ignored without a
    // failure.
    for (const std::size_t index : chosen)
        if (index < m_steps.shortcuts.size() && m_steps.shortcuts[index].optional)
            MakeShortcut(m_steps.shortcuts[index], failures);
    NoteFailedStep(kStepShortcuts, 0, failures);
    std::string logError;
    // The log is written even when nothing was chosen or a shortcut failed, so it keeps every
    // shortcut that was made.
    if (!WriteLog(&logError))
        failures.push_back(Text("LogWriteErrorDesc", {logError}));
    if (!failures.empty())
        return Fail(kExitStepFailed, JoinFailures(failures));
    return true;
}

} // namespace qb
