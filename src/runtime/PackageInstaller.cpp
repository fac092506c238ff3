// Installing the files of a package: plan, decode into place, journal, log.
#include "runtime/PackageInstaller.h"

#include "common/NameCase.h"
#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/codec/RawInflater.h"
#include "package/reader/PackageStructure.h"
#include "package/reader/PackageValidation.h"
#include "platform/Clock.h"
#include "platform/FileHandleCalls.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/LanguageId.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "runtime/FileVersion.h"
#include "runtime/InstallFolder.h"
#include "runtime/ProductRecord.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace qb {
namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string WithoutFinalSeparators(std::string path)
{
    while (path.size() > 1 && IsSeparator(path.back()) && !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    return path;
}

// The parent folder of a path; empty when it is a root, which an install never makes: a drive
// or a share ("\\server\share") is there or the install fails on its first folder.
std::string ParentFolder(const std::string& path)
{
    std::string parent = ParentFolderOf(path);
    return IsRootPath(parent) ? std::string() : parent;
}

// Decoded bytes the decoding thread may hold ahead of the writer.
constexpr std::size_t kDecodeAheadBytes = 16u << 20;

bool ParseInt(std::string_view text, int& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Seconds since 1970 of a calendar time taken as universal time (days from the civil date).
std::int64_t UtcSeconds(const CalendarTime& time)
{
    const std::int64_t year = time.year - (time.month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t month = time.month;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + time.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

} // namespace

std::string ChooseInstallLanguage(const std::string& languages, std::uint32_t userLanguage)
{
    std::string first;
    std::size_t start = 0;
    while (start <= languages.size()) {
        std::size_t comma = languages.find(',', start);
        std::string entry =
            languages.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!entry.empty()) {
            if (first.empty())
                first = entry;
            std::uint32_t id = 0;
            if (ParseLanguageId(entry, id) && id == userLanguage)
                return entry;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return first;
}

bool RecordTimeToSeconds(const std::string& text, std::int64_t& seconds)
{
    // The rule of the package check: years 1601 to 30827, real dates, no leading zeros.
    if (!IsRecordTimeText(text))
        return false;
    const std::size_t blank = text.find(' ');
    auto split3 = [](std::string_view part, char separator, int values[3]) {
        for (int i = 0; i < 3; ++i) {
            std::size_t cut = i < 2 ? part.find(separator) : part.size();
            if (cut == std::string_view::npos || !ParseInt(part.substr(0, cut), values[i]))
                return false;
            part = i < 2 ? part.substr(cut + 1) : std::string_view();
        }
        return true;
    };
    int date[3], clock[3];
    if (!split3(std::string_view(text).substr(0, blank), '-', date) ||
        !split3(std::string_view(text).substr(blank + 1), ':', clock))
        return false;
    CalendarTime time;
    time.year = date[0];
    time.month = date[1];
    time.day = date[2];
    time.hour = clock[0];
    time.minute = clock[1];
    time.second = clock[2];
    if (FromLocalCalendarTime(time, seconds))
        return true;
    // Only at the very ends of the range can the local time fall outside what the system
    // converts; the time is then taken as universal time.
    seconds = UtcSeconds(time);
    return true;
}

bool CPackageInstaller::Fail(int exitCode, std::string message)
{
    m_exitCode = exitCode;
    m_error = std::move(message);
    return false;
}

bool CPackageInstaller::Open(const std::string& installerPath, std::uint32_t password)
{
    m_password = password;
    m_installerPath = installerPath;
    std::string reason, text;
    if (!m_reader.Open(installerPath, &reason) || !m_reader.ReadScript(text, password, &reason) ||
        !ParseBuildScript(text, m_script, m_records, &reason))
        return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {reason}));
    // Found now, a damaged package stops the install before any question or any write.
    std::vector<std::string> problems;
    if (!CheckPackageStructure(m_reader, m_script, m_records, problems))
        return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {problems.front()}));
    m_shares = ShareRanges(m_records);
    // The carried uninstaller is checked now, so a damaged one stops the install before anything.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (!IsCarriedRecord(m_records[i].flag))
            continue;
        if (!FindScriptChecksum(m_script, i, m_carriedCrc))
            return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {Printable(m_records[i].target)}));
        if (!ReadCarried(
                m_records[i], [](const std::uint8_t*, std::size_t) { return true; }, nullptr, &reason))
            return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {reason}));
    }
    return true;
}

// The carried uninstaller is read in pieces of this size.
constexpr std::size_t kCarriedReadBlock = 1 << 16;

bool CPackageInstaller::ReadCarried(const FileRecord& record, const StreamSinkFunction& sink,
                                    std::uint64_t* size, std::string* error) const
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = Printable(record.target) + ": " + why;
        return false;
    };
    if (size)
        *size = 0;
    CFile file;
    if (m_carriedPath.empty() || !file.Open(m_carriedPath, CFile::kRead))
        return fail("the uninstaller the installer carries is missing");
    if (file.GetOpenSize() != record.length)
        return fail("the uninstaller the installer carries is damaged");
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(record.length, kCarriedReadBlock)));
    std::uint32_t crc = 0;
    for (std::uint64_t done = 0; done < record.length;) {
        const auto take =
            static_cast<std::size_t>(std::min<std::uint64_t>(record.length - done, buffer.size()));
        if (!file.ReadExactly(buffer.data(), take))
            return fail("the uninstaller the installer carries cannot be read");
        crc = ComputeCrc32(buffer.data(), take, crc);
        if (!sink(buffer.data(), take))
            return fail("the bytes could not be taken");
        done += take;
        if (size)
            *size = done;
    }
    if (crc != m_carriedCrc)
        return fail("the uninstaller the installer carries is damaged");
    return true;
}

std::string CPackageInstaller::GetProductName() const
{
    return m_script.GetFieldValue(kTaskProperties, stGetAllVar, ftProjectName);
}

bool CPackageInstaller::ChooseInstallDir(CInstallTargets& targets, const std::string& chosen,
                                         const RegistryValueReader& registry)
{
    std::string folder = chosen;
    auto setting = [this](std::uint8_t field) {
        return m_script.GetFieldValue(kTaskProperties, stGetAllVar, field);
    };
    if (folder.empty() && setting(ftPathLoadFromRegistry) == "1") {
        std::string value;
        if (registry && registry(setting(ftRegRootKey), setting(ftRegSubKey), setting(ftRegVarName), value) &&
            !value.empty())
            folder = value;
        else if (setting(ftIsNoFoundStopInstall) == "1") {
            std::string message = setting(ftInstallStopDesc);
            return Fail(kExitInstallPathStop, message.empty() ? Text("InstallPathNotFoundDesc") : message);
        }
    }
    if (folder.empty()) {
        // An author may end the path with a separator: "[Program Files]\Demo\".
        const std::string installPath = WithoutFinalSeparators(setting(ftInstallPath));
        if (!installPath.empty() && installPath.front() == '[') {
            std::string reason;
            if (!targets.Resolve(installPath, folder, &reason, true))
                return Fail(kExitTargetRefused, Text("InstallDirUnusableDesc", {reason}));
        } else
            folder = installPath;
    }
    if (!IsAbsolutePath(folder))
        return Fail(chosen.empty() ? kExitTargetRefused : kExitBadCommandLine,
                    Text("InstallDirNotFullDesc", {Printable(folder)}));
    // A drive or share root would mix the product's files with everything else there, and the
    // uninstall could remove nothing of it as a folder.
    if (IsRootPath(folder) || PathRootLength(folder) == 0)
        return Fail(chosen.empty() ? kExitTargetRefused : kExitBadCommandLine,
                    Text("InstallDirRootDesc", {Printable(folder)}));
    m_installDir = WithoutFinalSeparators(folder);
    targets.SetFolder(SpecialFolderToken(sfInstallDir), m_installDir);
    return true;
}

bool CPackageInstaller::Plan(const CInstallTargets& targets)
{
    m_files.clear();
    m_folders.clear();
    std::string reason;
    std::map<std::string, bool> seenFolders;
    auto addFolderChain = [this, &seenFolders](const std::string& folder) {
        std::vector<std::string> chain;
        for (std::string at = folder; !at.empty(); at = ParentFolder(at)) {
            if (seenFolders.count(NameUpperCase(at)))
                break;
            chain.push_back(at);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            seenFolders[NameUpperCase(*it)] = true;
            m_folders.push_back(*it);
        }
    };
    if (!m_installDir.empty())
        addFolderChain(m_installDir);
    for (const std::string& target : GetScriptFolders(m_script)) {
        std::string folder;
        if (!targets.Resolve(target, folder, &reason, true))
            return Fail(kExitTargetRefused, Text("PackagePlaceRefusedDesc", {reason}));
        addFolderChain(WithoutFinalSeparators(folder));
    }

    std::vector<std::string> keptTargets;
    m_script.GetFieldValues(kTaskKeptFiles, stGetValue, ftFile, keptTargets);
    std::map<std::string, bool> kept;
    for (const std::string& target : keptTargets)
        kept[NameUpperCase(target)] = true;

    std::map<std::string, std::size_t> byPath; // path upper-cased as Windows does -> index in m_files
    for (const FileRecord& record : m_records) {
        if (record.flag == std::string(1, kFlagSideFile))
            continue;
        if (!IsKnownFlag(record.flag))
            return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {Printable(record.target)}));
        PlannedFile file;
        file.record = &record;
        if (!targets.Resolve(record.target, file.path, &reason))
            return Fail(kExitTargetRefused, Text("PackagePlaceRefusedDesc", {reason}));
        if (!RecordTimeToSeconds(record.time, file.writeTime))
            return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {Printable(record.target) + " (" +
                                                                           Printable(record.time) + ")"}));
        file.kept = kept.count(NameUpperCase(record.target)) > 0;
        addFolderChain(ParentFolder(file.path));
        // Names are compared as Windows compares them: a later record for the same place wins.
        auto [at, added] = byPath.emplace(NameUpperCase(file.path), m_files.size());
        if (added)
            m_files.push_back(std::move(file));
        else
            m_files[at->second] = std::move(file);
    }
    return CheckPathLengths();
}

bool CPackageInstaller::CheckPathLengths()
{
    auto tooLong = [](const std::string& path) { return WindowsPathLength(path) > kMaxInstallPathLength; };
    for (const std::string& folder : m_folders)
        if (tooLong(folder))
            return Fail(kExitTargetRefused,
                        Text("PathTooLongDesc", {folder, std::to_string(kMaxInstallPathLength)}));
    for (const PlannedFile& file : m_files)
        if (tooLong(file.path))
            return Fail(kExitTargetRefused,
                        Text("PathTooLongDesc", {file.path, std::to_string(kMaxInstallPathLength)}));
    return true;
}

std::string CPackageInstaller::JournalPath() const
{
    return InstallJournalPath(m_installDir, InstallLogFileName(GetProductName()));
}

std::unordered_set<std::string> CPackageInstaller::PlannedNames() const
{
    std::unordered_set<std::string> names;
    for (const PlannedFile& file : m_files)
        names.insert(NameUpperCase(file.path));
    for (const std::string& folder : m_folders)
        names.insert(NameUpperCase(folder));
    return names;
}

bool CPackageInstaller::OpenJournal()
{
    const std::string path = JournalPath();
    if (!Allow(Step::OpenJournal, path) || !m_journal.Open(path))
        return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {path, LastSystemError()}));
    for (const std::string& folder : m_madeFolders)
        if (!m_journal.Add(CInstallJournal::Kind::Folder, folder))
            return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {path, LastSystemError()}));
    return true;
}

bool CPackageInstaller::MakeFolders(CInstallLog& log)
{
    // The journal lives in the install folder: it is opened as soon as that folder is there,
    // and enters every folder made before it and after.
    for (const std::string& folder : m_folders) {
        FileKind kind = GetFileKind(folder);
        if (kind != FileKind::Folder) {
            if (kind != FileKind::Missing || !Allow(Step::MakeFolder, folder) || !CreateFolder(folder))
                return Fail(kExitWriteFailed, Text("FolderMakeErrorDesc", {folder, LastSystemError()}));
            m_madeFolders.push_back(folder);
            log.Add(CInstallLog::Kind::Folder, folder);
            if (m_journal.IsOpen() && !m_journal.Add(CInstallJournal::Kind::Folder, folder))
                return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {JournalPath(), LastSystemError()}));
        }
        if (!m_journal.IsOpen() && folder == m_installDir && !OpenJournal())
            return false;
    }
    return m_journal.IsOpen() || OpenJournal();
}

std::vector<CPackageInstaller::DecodeUnit>
CPackageInstaller::SplitUnits(const std::vector<std::size_t>& order, std::size_t& solidUnits)
{
    std::vector<DecodeUnit> units;
    solidUnits = 0;
    auto shareOf = [this](std::size_t index) -> const RangeShare& {
        return m_shares[static_cast<std::size_t>(m_files[index].record - m_records.data())];
    };
    for (std::size_t i = 0; i < order.size();) {
        const FileRecord& first = *m_files[order[i]].record;
        std::size_t end = i + 1;
        // Only a range with several records can be a solid block worth keeping together; its
        // first chunk header tells (duplicates of one packed file share a range too).
        if (shareOf(order[i]).count > 1) {
            while (end < order.size() && m_files[order[end]].record->position == first.position &&
                   m_files[order[end]].record->length == first.length)
                ++end;
            if (end - i > 1 && solidUnits < 2 && m_reader.IsSolidRecord(first))
                ++solidUnits;
        }
        units.push_back({i, end});
        i = end;
    }
    return units;
}

void CPackageInstaller::DecodeUnits(CPackageReader& reader, const std::vector<std::size_t>& order,
                                    const std::vector<DecodeUnit>& units, std::atomic<std::size_t>& nextUnit,
                                    CBlockQueue& queue)
{
    for (std::size_t unit = nextUnit++; unit < units.size(); unit = nextUnit++) {
        for (std::size_t at = units[unit].begin; at < units[unit].end; ++at) {
            const std::size_t index = order[at];
            const FileRecord& record = *m_files[index].record;
            std::uint32_t crc = 0;
            auto sink = [&](const std::uint8_t* bytes, std::size_t count) {
                crc = ComputeCrc32(bytes, count, crc);
                DecodedBlock block;
                block.file = index;
                block.bytes.assign(bytes, bytes + count);
                return queue.Push(std::move(block));
            };
            DecodedBlock end;
            end.file = index;
            const RangeShare& share = m_shares[static_cast<std::size_t>(&record - m_records.data())];
            const bool read =
                IsCarriedRecord(record.flag)
                    ? ReadCarried(record, sink, &end.size, &end.error)
                    : reader.ReadPackedMember(record, share, m_password, sink, &end.size, &end.error);
            if (!read) {
                if (!queue.IsStopped()) {
                    end.failed = true;
                    queue.Push(std::move(end));
                }
                queue.Finish();
                return;
            }
            end.last = true;
            end.crc32 = crc;
            if (!queue.Push(std::move(end))) {
                queue.Finish();
                return;
            }
        }
    }
    queue.Finish();
}

bool CPackageInstaller::FailIfCancelled()
{
    return m_cancelled.load() ? Fail(kExitCancelled, Text("InstallCancelledDesc")) : true;
}

bool CPackageInstaller::MoveAside(PlannedFile& file)
{
    // Entered first: a journal entry whose move never happened finds no moved file and changes nothing.
    const std::string old = file.path + kOldFileSuffix;
    if (!m_journal.Add(CInstallJournal::Kind::MovedAside, file.path))
        return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {JournalPath(), LastSystemError()}));
    // No write-through: until the install log is written the journal can undo the move.
    if (!Allow(Step::MoveAside, file.path) ||
        (!RenameFileUnflushed(file.path, old) && !(RemoveFile(old) && RenameFileUnflushed(file.path, old))))
        return Fail(kExitWriteFailed, Text("FileReplaceErrorDesc", {file.path, LastSystemError()}));
    file.replaced = true;
    return true;
}

bool CPackageInstaller::CreateTarget(PlannedFile& file)
{
    // Usually nothing is there: one call makes the file. Only when that fails is the name looked at.
    if (!Allow(Step::CreateFile, file.path))
        return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {file.path, LastSystemError()}));
    NativeFileHandle handle = OpenNativeFile(file.path, FileOpenMode::CreateNew);
    if (handle == kInvalidFileHandle) {
        const std::string reason = LastSystemError();
        const FileKind kind = GetFileKind(file.path);
        if (kind == FileKind::Folder || kind == FileKind::Other)
            return Fail(kExitWriteFailed, Text("FileNameTakenDesc", {file.path}));
        if (kind != FileKind::Regular || file.replaced)
            return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {file.path, reason}));
        if (!MoveAside(file))
            return false;
        if (Allow(Step::CreateFile, file.path))
            handle = OpenNativeFile(file.path, FileOpenMode::CreateNew);
        if (handle == kInvalidFileHandle)
            return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {file.path, LastSystemError()}));
    }
    file.handle = handle;
    file.created = true;
    // Entered once it exists, so that an undo never removes a file this run did not make.
    if (!m_journal.Add(CInstallJournal::Kind::NewFile, file.path))
        return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {JournalPath(), LastSystemError()}));
    return true;
}

bool CPackageInstaller::FinishTarget(PlannedFile& file)
{
    // The time and marks on the open handle: the file is not opened by its name again.
    const bool set =
        Allow(Step::FinishFile, file.path) &&
        SetNativeFileTimeAndMarks(file.handle, file.writeTime, file.record->hidden, file.record->readOnly);
    const std::string reason = set ? std::string() : LastSystemError();
    const bool closed = CloseNativeFileChecked(file.handle);
    file.handle = kInvalidFileHandle;
    if (!set)
        return Fail(kExitWriteFailed, Text("FileMarksErrorDesc", {file.path, reason}));
    if (!closed)
        return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {file.path, LastSystemError()}));
    return true;
}

bool CPackageInstaller::WriteDecoded(CBlockQueue& queue,
                                     const std::function<void(std::size_t, std::size_t)>& onFile,
                                     const ByteProgress& onBytes, std::uint64_t totalBytes)
{
    std::size_t done = 0;
    std::uint64_t bytesDone = 0; // stream bytes counted; two files may be under way at once
    DecodedBlock block;
    while (queue.Pop(block)) {
        if (!FailIfCancelled())
            return false;
        PlannedFile& file = m_files[block.file];
        if (block.failed)
            return Fail(kExitPackageDamaged,
                        Text("PackageDamagedReason", {Printable(file.record->target) + ": " + block.error}));
        if (file.handle == kInvalidFileHandle && !CreateTarget(file))
            return false;
        if (!block.bytes.empty() && (!Allow(Step::WriteFile, file.path) ||
                                     !WriteNativeFile(file.handle, block.bytes.data(), block.bytes.size())))
            return Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {file.path, LastSystemError()}));
        // Within a file only the decoded bytes are known; they count up to its stream length.
        const std::uint64_t counted =
            block.last ? file.record->length
                       : std::min<std::uint64_t>(file.counted + block.bytes.size(), file.record->length);
        bytesDone += counted - file.counted;
        file.counted = counted;
        if (onBytes)
            onBytes(file.path, bytesDone, totalBytes);
        if (!block.last)
            continue;
        file.size = block.size;
        file.crc32 = block.crc32;
        if (!FinishTarget(file))
            return false;
        if (onFile)
            onFile(++done, m_files.size());
    }
    return true;
}

void CPackageInstaller::KeepNewerShared(PlannedFile& file)
{
    // Every product shares one uninstaller: an older build never replaces a newer one.
    if (!IsUninstallerRecord(file.record->flag) || !file.replaced)
        return;
    const std::string old = file.path + kOldFileSuffix;
    if (ReadFileVersion(old) <= ReadFileVersion(file.path) || !RemoveFile(file.path))
        return;
    file.created = false;
    if (RenameFileUnflushed(old, file.path))
        file.replaced = false;
    file.newerStays = true;
}

void CPackageInstaller::RollBack()
{
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
        PlannedFile& file = *it;
        if (file.handle != kInvalidFileHandle)
            CloseNativeFile(file.handle);
        file.handle = kInvalidFileHandle;
        if (file.created)
            RemoveFile(file.path);
        if (file.replaced)
            RenameFileUnflushed(file.path + kOldFileSuffix, file.path);
        file.created = file.replaced = false;
    }
    for (auto it = m_madeFolders.rbegin(); it != m_madeFolders.rend(); ++it) {
        // The journal lies in the install folder: it goes just before that folder.
        if (*it == m_installDir)
            m_journal.Discard();
        RemoveEmptyFolder(*it);
    }
    m_journal.Discard();
    m_madeFolders.clear();
}

bool CPackageInstaller::Install(CInstallLog& log, const std::function<void(std::size_t, std::size_t)>& onFile,
                                const ByteProgress& onBytes)
{
    log.SetProduct(GetProductName());
    log.SetInstallDir(m_installDir);
    m_madeFolders.clear();
    // An install of this product into this folder that was killed part-way is undone first.
    const std::string logName = InstallLogFileName(GetProductName());
    if (!UndoInstallJournal(InstallJournalPath(m_installDir, logName),
                            [planned = PlannedNames()](const std::string& target) {
                                return planned.count(NameUpperCase(target)) != 0;
                            }))
        return Fail(kExitWriteFailed, Text("InterruptedInstallDesc", {m_installDir, LastSystemError()}));
    if (!MakeFolders(log)) {
        RollBack();
        return false;
    }
    std::vector<std::size_t> order;
    std::uint64_t totalBytes = 0;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        PlannedFile& file = m_files[i];
        file.skipped = file.kept && GetFileKind(file.path) == FileKind::Regular;
        if (!file.skipped) {
            order.push_back(i);
            totalBytes += file.record->length;
        }
    }
    // Decoding threads read the volumes, decode and check, while this one writes. Two solid
    // blocks are decoded at once, each thread with a reader of its own; the other files are
    // decoded faster than they are written, by one thread.
    std::size_t solidUnits = 0;
    const std::vector<DecodeUnit> units = SplitUnits(order, solidUnits);
    CPackageReader secondReader;
    const bool twoThreads = solidUnits >= 2 && secondReader.Open(m_installerPath);
    CBlockQueue queue(kDecodeAheadBytes, twoThreads ? 2 : 1);
    std::atomic<std::size_t> nextUnit{0};
    CThread first;
    if (!first.Start([&] { DecodeUnits(m_reader, order, units, nextUnit, queue); })) {
        Fail(kExitWriteFailed, Text("FileWriteErrorDesc", {m_installDir, LastSystemError()}));
        RollBack();
        return false;
    }
    // Without a second thread the first decodes every unit; its share of the queue ends here.
    CThread second;
    if (twoThreads && !second.Start([&] { DecodeUnits(secondReader, order, units, nextUnit, queue); }))
        queue.Finish();
    // A cancel after the last block still stops here, before the install log is written.
    const bool written = WriteDecoded(queue, onFile, onBytes, totalBytes) && FailIfCancelled();
    queue.Stop();
    first.Join();
    second.Join();
    if (!written) {
        RollBack();
        return false;
    }
    for (PlannedFile& file : m_files)
        if (!file.skipped)
            KeepNewerShared(file);
    // The log lists the files in record order, whatever order the threads finished them in.
    for (const PlannedFile& file : m_files) {
        if (file.newerStays)
            continue; // counted as a shared file, not logged as one this install wrote
        if (file.skipped)
            log.Add(CInstallLog::Kind::Kept, file.path);
        else
            log.Add({CInstallLog::Kind::File, file.path, file.size, file.crc32, {}});
    }
    std::string reason;
    const std::string logPath = JoinPath(m_installDir, logName);
    if (!Allow(Step::WriteLog, logPath) || !WriteFileAtomically(logPath, log.Format(), &reason)) {
        RollBack();
        return Fail(kExitWriteFailed, Text("LogWriteErrorDesc", {reason}));
    }
    // Complete: the journal goes first, so that nothing after this can be undone by it.
    m_journal.Discard();
    for (const PlannedFile& file : m_files)
        if (file.replaced)
            RemoveFile(file.path + kOldFileSuffix);
    return true;
}

bool CPackageInstaller::ReadRecord(const FileRecord& record, std::string& bytes, std::uint64_t maxSize)
{
    bytes.clear();
    std::string reason;
    auto sink = [&](const std::uint8_t* data, std::size_t count) {
        if (bytes.size() + count > maxSize)
            return false;
        bytes.append(reinterpret_cast<const char*>(data), count);
        return true;
    };
    // A record of this package may lie in a solid block, read as a member of it.
    const bool ours =
        !m_records.empty() && &record >= m_records.data() && &record < m_records.data() + m_records.size();
    const bool read = ours ? m_reader.ReadPackedMember(
                                 record, m_shares[static_cast<std::size_t>(&record - m_records.data())],
                                 m_password, sink, nullptr, &reason)
                           : m_reader.ReadPackedFile(record, m_password, sink, nullptr, &reason);
    if (!read)
        return Fail(kExitPackageDamaged, Text("PackageDamagedReason", {record.target + ": " + reason}));
    return true;
}

} // namespace qb
