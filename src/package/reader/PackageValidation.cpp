// The one check of a whole package: script, targets, stream coverage, checksums and totals.
#include "package/reader/PackageValidation.h"

#include "common/NameCase.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"

#include "package/codec/RawInflater.h"
#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <tuple>

namespace qb {

// GetFieldValues below is called with the kStoredChecksum constants; these asserts fail the build
// unless they equal the GetValue subtask type and the Parameter field type.
static_assert(kStoredChecksumSubTaskType == stGetValue, "the checksum subtask is a GetValue subtask");
static_assert(kStoredChecksumFieldType == ftParameter, "checksums are Parameter fields");

namespace {

// Reads a decimal number without sign or blank, at most `limit`.
bool ReadNumber(std::string_view text, std::uint64_t limit, std::uint64_t& value)
{
    // A leading zero is refused, so "0" passes but "07" does not, and each value has a single
    // spelling.
    if (text.size() > 1 && text.front() == '0')
        return false;
    return ParseDecimal(text, value) && value <= limit;
}

std::string RecordName(std::size_t index, const FileRecord& record)
{
    // Records are numbered from 1 in messages, and the target is escaped before it is shown.
    return "record " + std::to_string(index + 1) + " (" + Printable(record.target) + "): ";
}

// A stream range as the records name it; records of identical files share one.
struct StreamRange
{
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    bool stored = false;
    bool operator<(const StreamRange& other) const
    {
        // `stored` is part of the key, so a stored and a compressed record on the same bytes form
        // two ranges.
        return std::tie(position, length, stored) < std::tie(other.position, other.length, other.stored);
    }
};

bool IsStored(const FileRecord& record)
{
    // Only the one-character flag counts; a longer flag starting with kFlagStored does not.
    return record.flag.size() == 1 && record.flag.front() == kFlagStored;
}

// Records whose CRC-32 the script carries: stored files and the uninstaller the stub carries.
bool HasScriptChecksum(const FileRecord& record)
{
    return IsStored(record) || IsCarriedRecord(record.flag);
}

std::string UninstallerTarget()
{
    // A carried record's target must equal this text exactly; see CheckRecords.
    return SpecialFolderToken(sfWindowsDirectory) + "\\" + kUninstallerFileName;
}

// The folders that hold `relative` ("a/b/c" gives "a" and "a/b"), upper-cased as Windows compares names.
void AddParentFolders(const std::string& relative, std::set<std::string>& parents)
{
    // Each slash ends one parent. For example, "a/b/c" stops at slashes 1 and 3 and gives "A" and
    // "A/B".
    for (std::size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1))
        parents.insert(NameUpperCase(relative.substr(0, slash)));
}

// A record's target: a known token and a place Windows can hold, no second record for it.
void CheckTarget(std::size_t i, ValidatedPackage& package, std::map<std::string, std::size_t>& targets,
                 std::set<std::string>& parents, std::vector<std::string>& problems)
{
    const FileRecord& record = package.records[i];
    const std::string name = RecordName(i, record);
    std::string reason;
    // On success the relative path is stored in recordPaths[i], which CheckRecords later compares
    // against the folder set.
    if (!TargetToRelativePath(record.target, package.recordPaths[i], &reason)) {
        problems.push_back(name + reason);
    } else if (!IsKnownFolderToken(record.target.substr(0, record.target.find(']') + 1))) {
        problems.push_back(name + "unknown folder token");
    } else {
        // Paths that differ only in letter case collide here. The first record keeps the entry,
        // and each later one names it in its message.
        auto [at, added] = targets.emplace(NameUpperCase(package.recordPaths[i]), i);
        if (!added)
            problems.push_back(name + "the same target as record " + std::to_string(at->second + 1));
        // Parents are added even for a duplicate, so the folder test still sees its path.
        AddParentFolders(package.recordPaths[i], parents);
    }
}

void CheckRecords(CPackageReader& reader, ValidatedPackage& package, std::vector<std::string>& problems,
                  bool withTargets)
{
    const std::vector<FileRecord>& records = package.records;
    std::map<std::string, std::size_t> targets; // target upper-cased as Windows does -> first record
    std::set<std::string> parents;
    package.recordPaths.assign(records.size(), std::string());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FileRecord& record = records[i];
        const std::string name = RecordName(i, record);
        if (!IsKnownFlag(record.flag))
            problems.push_back(name + "unknown flag \"" + Printable(record.flag) + "\"");
        if (withTargets)
            CheckTarget(i, package, targets, parents, problems);
        if (!IsRecordTimeText(record.time))
            problems.push_back(name + "the time \"" + Printable(record.time) + "\" is not a time");
        // A carried record is never tested against the stream.
        if (IsCarriedRecord(record.flag)) {
            // No stream bytes: only the uninstaller may be carried, and only one record names it.
            if (record.position != 0 || record.target != UninstallerTarget())
                problems.push_back(name + "only the uninstaller can be carried by the stub, at position 0");
        } else if (record.position > reader.GetStreamEnd() ||
                   record.length > reader.GetStreamEnd() - record.position)
            problems.push_back(name + "the file lies outside the data stream (it ends at " +
                               std::to_string(reader.GetStreamEnd()) + ")");
    }
    // folderPaths was filled by CheckFolders, which ValidateParsedScript runs before this only
    // when targets are checked.
    for (const std::string& folder : package.folderPaths)
        parents.insert(NameUpperCase(folder));
    // For example, records with paths "T/a" and "T/a/b" make "T/A" a parent, so the record for
    // "T/a" is reported.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!package.recordPaths[i].empty() && parents.count(NameUpperCase(package.recordPaths[i])))
            problems.push_back(RecordName(i, records[i]) + "the target is also a folder of the package");
}

void CheckFolders(const CInstallProject& script, ValidatedPackage& package,
                  std::vector<std::string>& problems)
{
    std::vector<std::string> folders = GetScriptFolders(script);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::string relative;
        std::string reason;
        const std::string name = "folder " + std::to_string(i + 1) + " (" + Printable(folders[i]) + "): ";
        // `true` lets a folder be the token alone. Only folders accepted here reach folderPaths.
        if (!TargetToRelativePath(folders[i], relative, &reason, true))
            problems.push_back(name + reason);
        else if (!IsKnownFolderToken(folders[i].substr(0, folders[i].find(']') + 1)))
            problems.push_back(name + "unknown folder token");
        else
            package.folderPaths.push_back(relative);
    }
}

// Every stream byte from the first record's position to the stream's end belongs to exactly one
// distinct range. The bytes before the first record are the installer stub.
void CheckCoverage(CPackageReader& reader, const ValidatedPackage& package,
                   std::vector<std::string>& problems)
{
    // Range -> whether its records are stored. The records of one range share its bytes, so
    // they share the choice of compression too: a stored record in a solid block's range would
    // take the block's bytes for its own (and leave the block's member count wrong).
    std::map<std::pair<std::uint64_t, std::uint64_t>, bool> ranges;
    // Empty, carried and out-of-stream ranges are left out; CheckRecords already reported the last
    // kind.
    for (std::size_t i = 0; i < package.records.size(); ++i) {
        const FileRecord& record = package.records[i];
        if (record.length > 0 && !IsCarriedRecord(record.flag) && record.position <= reader.GetStreamEnd() &&
            record.length <= reader.GetStreamEnd() - record.position) {
            auto [at, added] =
                ranges.emplace(std::make_pair(record.position, record.length), IsStored(record));
            // The first record of a range sets its stored choice, and each later record that
            // disagrees is reported.
            if (!added && at->second != IsStored(record))
                problems.push_back(RecordName(i, record) +
                                   "a stored and a compressed file share the same stream bytes");
        }
    }
    // With no range there is no coverage check, even for a non-empty stream.
    if (ranges.empty())
        return;
    // The map is sorted by position, then length, so coverage starts at the lowest record
    // position.
    std::uint64_t end = ranges.begin()->first.first;
    for (const auto& entry : ranges) {
        const auto& [position, length] = entry.first;
        // Example: ranges (100,50) and (160,10) leave end at 150, so bytes 150 to 159 are
        // reported. With (100,50) and (140,20) instead, bytes 140 to min(150,160)-1 = 149 are
        // reported as shared.
        if (position > end) {
            problems.push_back("stream bytes " + std::to_string(end) + " to " + std::to_string(position - 1) +
                               " belong to no record");
        } else if (position < end) {
            problems.push_back("stream bytes " + std::to_string(position) + " to " +
                               std::to_string(std::min(end, position + length) - 1) +
                               " belong to two different records");
        }
        // The max keeps a range that an earlier one encloses from moving end back.
        end = std::max(end, position + length);
    }
    // Reports a tail of the stream that no range reaches.
    if (end < reader.GetStreamEnd())
        problems.push_back("stream bytes " + std::to_string(end) + " to " +
                           std::to_string(reader.GetStreamEnd() - 1) + " belong to no record");
}

void CheckChecksums(const CInstallProject& script, ValidatedPackage& package,
                    std::vector<std::string>& problems)
{
    // One slot per record, indexed by record number; ReadRange compares against these later.
    const std::size_t count = package.records.size();
    package.hasChecksum.assign(count, false);
    package.checksums.assign(count, 0);
    std::vector<std::string> values;
    script.GetFieldValues(kTaskExtractFiles, kStoredChecksumSubTaskType, kStoredChecksumFieldType, values);
    for (const std::string& value : values) {
        std::uint64_t index = 0;
        std::uint32_t crc = 0;
        // Each value names a record index and a CRC. A value for an index out of range, or for a
        // record of a kind that carries no script checksum, is reported; of two values for one
        // record, the first is kept.
        if (!ParseStoredChecksum(value, index, crc)) {
            problems.push_back("the stored-file checksum \"" + Printable(value) + "\" is malformed");
        } else if (index >= count || !HasScriptChecksum(package.records[index])) {
            problems.push_back("the stored-file checksum \"" + value + "\" names no stored file");
        } else if (package.hasChecksum[index]) {
            problems.push_back(RecordName(index, package.records[index]) + "two stored-file checksums");
        } else {
            package.hasChecksum[index] = true;
            package.checksums[index] = crc;
        }
    }
    // Every stored or carried record needs exactly one checksum.
    for (std::size_t i = 0; i < count; ++i)
        if (HasScriptChecksum(package.records[i]) && !package.hasChecksum[i])
            problems.push_back(RecordName(i, package.records[i]) + "a stored file without a checksum");
}

void CheckTotals(const CInstallProject& script, ValidatedPackage& package, std::vector<std::string>& problems)
{
    // Only the leading run of side-file records is counted. For example, flags S, S, N, S give 2,
    // so FileQty must be 2.
    std::size_t sideFiles = 0;
    while (sideFiles < package.records.size() &&
           package.records[sideFiles].flag == std::string(1, kFlagSideFile))
        ++sideFiles;
    const std::string softwareSize = script.GetFieldValue(kTaskProperties, stGetAllVar, ftSoftwareSize);
    const std::string fileQty = script.GetFieldValue(kTaskProperties, stGetAllVar, ftFileQty);
    // The parsed totals are kept in `package`, and ValidatePackageData compares softwareSize with
    // the bytes read.
    if (!ReadNumber(softwareSize, UINT64_MAX, package.softwareSize))
        problems.push_back("SoftwareSize \"" + Printable(softwareSize) + "\" is not a size");
    // When FileQty does not parse, the comparison is skipped and the same message is given.
    if (!ReadNumber(fileQty, UINT64_MAX, package.fileQty) ||
        package.fileQty != package.records.size() - sideFiles)
        problems.push_back("FileQty is " + Printable(fileQty) + " but " +
                           std::to_string(package.records.size() - sideFiles) + " files are not side files");
}

} // namespace

bool IsKnownFolderToken(std::string_view token)
{
    // Tries each special-folder index from sfProgramFiles to sfStartup.
    for (int index = sfProgramFiles; index <= sfStartup; ++index)
        if (token == SpecialFolderToken(index))
            return true;
    return false;
}

bool IsRecordTimeText(std::string_view text)
{
    // year-month-day hour:minute:second
    const char separators[] = {'-', '-', ' ', ':', ':'};
    std::uint64_t parts[6] = {};
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        // Parts 0 to 4 end at their separator and part 5 at the end of the text. Each part goes
        // through ReadNumber, so a part with a leading zero such as "05" is refused.
        std::size_t end = i < 5 ? text.find(separators[i], start) : text.size();
        if (end == std::string_view::npos || !ReadNumber(text.substr(start, end - start), 99999, parts[i]))
            return false;
        start = end + 1;
    }
    const std::uint64_t year = parts[0], month = parts[1], day = parts[2];
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1)
        return false;
    static const std::uint64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: years divisible by 100 are leap years only when also divisible by 400, so
    // 1900 has 28 February days and 2000 has 29.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const std::uint64_t days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    // Hours run 0 to 23; minutes and seconds run 0 to 59.
    return day <= days && parts[3] <= 23 && parts[4] <= 59 && parts[5] <= 59;
}

bool ValidatePackageScript(CPackageReader& reader, std::uint32_t password, CInstallProject& script,
                           ValidatedPackage& package, std::vector<std::string>& problems)
{
    const std::size_t before = problems.size();
    package = ValidatedPackage();
    std::string text;
    std::string error;
    // Either failure leaves a single message in `error`, and no further check runs.
    if (!reader.ReadScript(text, password, &error) ||
        !ParseBuildScript(text, script, package.records, &error)) {
        problems.push_back(error);
        return false;
    }
    // The text can be as large as kMaxBuildScriptSize, so its memory is released before the
    // records are checked.
    text.clear();
    text.shrink_to_fit();
    return ValidateParsedScript(reader, script, package, problems) && problems.size() == before;
}

bool ValidateParsedScript(CPackageReader& reader, const CInstallProject& script, ValidatedPackage& package,
                          std::vector<std::string>& problems, bool withTargets)
{
    const std::size_t before = problems.size();
    // CheckFolders must run before CheckRecords, which reads folderPaths. CheckChecksums and
    // CheckTotals fill the checksums and softwareSize that ValidatePackageData compares against.
    if (withTargets)
        CheckFolders(script, package, problems);
    CheckRecords(reader, package, problems, withTargets);
    CheckCoverage(reader, package, problems);
    CheckChecksums(script, package, problems);
    CheckTotals(script, package, problems);
    return problems.size() == before;
}

namespace {

// What reading one range found: its problems, and whether all of it could be read.
struct RangeOutcome
{
    // One outcome per range, so the two reading threads never write the same slot.
    std::vector<std::string> problems;
    bool read = true;
};

void ReadRange(CPackageReader& reader, std::uint32_t password, ValidatedPackage& package,
               const StreamRange& range, const std::vector<std::size_t>& users, RangeOutcome& outcome)
{
    const std::vector<FileRecord>& records = package.records;
    const FileRecord& first = records[users.front()];
    std::uint32_t crc = 0;
    const bool stored = range.stored;
    // A CRC is taken only for stored bytes. The sink never refuses, so a read fails only on the
    // reader's own checks.
    auto sink = [&crc, stored](const std::uint8_t* bytes, std::size_t count) {
        if (stored)
            crc = ComputeCrc32(bytes, count, crc);
        return true;
    };
    std::uint64_t size = 0;
    std::string reason;
    // Only the range's first record is tested, since all of its records share the same bytes.
    if (!range.stored && reader.IsSolidRecord(first)) {
        // A solid block: every record of the range is a member with a size of its own.
        for (std::size_t m = 0; m < users.size(); ++m) {
            // The users are in increasing record order, so members are read in the order
            // ReadPackedMember needs to decode the block once. Each member's size goes straight to
            // its record, and the first failure stops the block.
            if (!reader.ReadPackedMember(records[users[m]], {m, users.size()}, password, sink,
                                         &package.fileSizes[users[m]], &reason)) {
                outcome.problems.push_back(RecordName(users[m], records[users[m]]) + reason);
                outcome.read = false;
                break;
            }
        }
    } else if (!reader.ReadPackedFile(first, password, sink, &size, &reason)) {
        outcome.problems.push_back(RecordName(users.front(), first) + reason);
        outcome.read = false;
    } else {
        // Every record of the range gets the same size. A stored record is compared against its
        // own script checksum, since records sharing bytes may carry different values.
        for (std::size_t i : users) {
            package.fileSizes[i] = size;
            if (range.stored && package.checksums[i] != crc) {
                outcome.problems.push_back(RecordName(i, records[i]) +
                                           "the stored bytes do not match their checksum");
                outcome.read = false;
            }
        }
    }
}

} // namespace

bool ValidatePackageData(CPackageReader& reader, std::uint32_t password, ValidatedPackage& package,
                         std::vector<std::string>& problems, const ValidationProgress& progress)
{
    const std::size_t before = problems.size();
    const std::vector<FileRecord>& records = package.records;
    package.fileSizes.assign(records.size(), 0);
    package.shares = ShareRanges(records);
    // Each distinct range is read once; its records share the outcome.
    std::map<StreamRange, std::vector<std::size_t>> ranges;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The carried uninstaller's bytes are the stub's: its size is the record's length.
        if (IsCarriedRecord(records[i].flag))
            package.fileSizes[i] = records[i].length;
        else
            ranges[{records[i].position, records[i].length, IsStored(records[i])}].push_back(i);
    }
    std::vector<std::map<StreamRange, std::vector<std::size_t>>::const_iterator> order;
    // Only ranges with more than one record count here, so a solid block of a single member does
    // not. Counting stops at two, the only number the helper test uses.
    std::size_t solidBlocks = 0; // counted up to two
    for (auto it = ranges.begin(); it != ranges.end(); ++it) {
        order.push_back(it);
        if (solidBlocks < 2 && it->second.size() > 1 && !it->first.stored &&
            reader.IsSolidRecord(records[it->second.front()]))
            ++solidBlocks;
    }
    // Ranges are independent: where solid blocks make the decoding long, a second thread with a
    // reader of its own reads every other one (each record belongs to one range, so the two
    // never write the same size). Progress is reported from this thread only.
    std::vector<RangeOutcome> outcomes(order.size());
    // `next` gives out each range index once to whichever thread asks; `done` counts the finished
    // ranges.
    std::atomic<std::size_t> next{0}, done{0};
    auto work = [&](CPackageReader& own, bool report) {
        for (std::size_t k = next++; k < order.size(); k = next++) {
            ReadRange(own, password, package, order[k]->first, order[k]->second, outcomes[k]);
            const std::size_t now = ++done;
            // `now` counts ranges finished by either thread, so the reported count can jump.
            if (report && progress)
                progress(now, order.size());
        }
    };
    // Without the helper this thread reads every range.
    CPackageReader second;
    CThread helper;
    // Short-circuit: the second reader is opened only for two or more solid blocks, and the thread
    // only when that open succeeds.
    const bool helped = solidBlocks >= 2 && second.Open(reader.GetInstallerPath()) &&
                        helper.Start([&] { work(second, false); });
    work(reader, true);
    if (helped) {
        // Joined before the outcomes are read. The helper may finish the last ranges after this
        // thread's last report, so a final full count is reported.
        helper.Join();
        if (progress)
            progress(order.size(), order.size());
    }
    bool allRead = true;
    // Outcomes are gathered in range order, so the order of problems does not depend on thread
    // timing.
    for (RangeOutcome& outcome : outcomes) {
        allRead = allRead && outcome.read;
        for (std::string& problem : outcome.problems)
            problems.push_back(std::move(problem));
    }
    // Totals only mean something once every file could be read; a damaged file is reported once.
    if (allRead) {
        std::uint64_t total = 0;
        bool overflow = false;
        for (std::uint64_t size : package.fileSizes) {
            // The test runs before each addition; once overflow is set it stays set, and the
            // wrapped total is not printed.
            overflow = overflow || size > UINT64_MAX - total;
            total += size;
        }
        if (overflow || total != package.softwareSize)
            problems.push_back("SoftwareSize is " + std::to_string(package.softwareSize) +
                               " but the files hold " +
                               (overflow ? std::string("more than 2^64") : std::to_string(total)) + " bytes");
    }
    return problems.size() == before;
}

bool FindScriptChecksum(const CInstallProject& script, std::size_t index, std::uint32_t& crc)
{
    std::vector<std::string> values;
    script.GetFieldValues(kTaskExtractFiles, kStoredChecksumSubTaskType, kStoredChecksumFieldType, values);
    // Malformed values are skipped. Zero matches, or two, give false, and with two `crc` holds the
    // last one.
    int found = 0;
    for (const std::string& value : values) {
        std::uint64_t named = 0;
        std::uint32_t given = 0;
        if (ParseStoredChecksum(value, named, given) && named == index) {
            crc = given;
            ++found;
        }
    }
    return found == 1;
}

bool ValidatePackage(CPackageReader& reader, std::uint32_t password, CInstallProject& script,
                     ValidatedPackage& package, std::vector<std::string>& problems,
                     const ValidationProgress& progress)
{
    // The data is read only when the script passed every check.
    return ValidatePackageScript(reader, password, script, package, problems) &&
           ValidatePackageData(reader, password, package, problems, progress);
}

bool VerifyPackage(CPackageReader& reader, const CInstallProject& script,
                   const std::vector<FileRecord>& records, std::uint32_t password,
                   std::vector<std::string>& problems, const std::function<void(std::size_t)>& onFile)
{
    ValidatedPackage package;
    package.records = records;
    // withTargets keeps its default here. On failure no file is read.
    if (!ValidateParsedScript(reader, script, package, problems))
        return false;
    ValidationProgress progress;
    if (onFile)
        progress = [&onFile](std::size_t done, std::size_t) { onFile(done - 1); };
    return ValidatePackageData(reader, password, package, problems, progress);
}

} // namespace qb
