// CPackageInstaller: installs the files of the package that heads it, all or nothing.
#pragma once

#include "package/reader/PackageReader.h"
#include "runtime/BlockQueue.h"
#include "runtime/InstallJournal.h"
#include "runtime/InstallLog.h"
#include "runtime/InstallTargets.h"
#include "runtime/InstallerTexts.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qb {

// Reads a registry value: root key name ("HKEY_LOCAL_MACHINE"), sub key, value name. False when missing.
using RegistryValueReader = std::function<bool(const std::string& root, const std::string& subKey,
                                               const std::string& name, std::string& value)>;

// Progress of the file writing: the place of the file being written, and the package's stream
// bytes done of their total (the records hold no original sizes, so the packed sizes measure it).
// Called on the thread that runs Install.
using ByteProgress = std::function<void(const std::string& path, std::uint64_t done, std::uint64_t total)>;

class CPackageInstaller
{
public:
    // Where the uninstaller carried by the stub lies (the loader writes it beside the runtime);
    // empty when this program was not started by the loader. Set before Open.
    void SetCarriedUninstaller(std::string path) { m_carriedPath = std::move(path); }

    // Opens the package and reads its build script and file records. False when the package
    // is missing, damaged or of another build, or names a carried uninstaller that is not at
    // the carried place with the size and CRC-32 of its record; LastError() and LastExitCode() say why.
    bool Open(const std::string& installerPath, std::uint32_t password);

    const CInstallProject& GetScript() const { return m_script; }
    const std::vector<FileRecord>& GetRecords() const { return m_records; }
    std::string GetProductName() const;

    // Decides the install folder and sets it as "[InstallDir]" of `targets`: `chosen` when it is
    // not empty (it must be an absolute path), else the project's registry source when the
    // project reads its path from the registry, else the project's install path. False when
    // no usable folder results, or the registry value is missing and the project stops then
    // (LastError() is then the project's stop message).
    bool ChooseInstallDir(CInstallTargets& targets, const std::string& chosen,
                          const RegistryValueReader& registry);

    // Resolves every folder and file record (side files excepted) to its place, before anything
    // is written; false when one is refused or longer than kMaxInstallPathLength.
    bool Plan(const CInstallTargets& targets);

    // Writes the planned folders and files and the product's install log (InstallLogFileName in
    // the install folder). The shared uninstaller is not replaced by an older build. A file is
    // decoded straight into its place when nothing is there; an earlier file there is first moved
    // aside (kOldFileSuffix). On any failure everything this run made is removed and the files
    // moved aside are put back. Each change is first entered in a journal beside the install log
    // (InstallJournal.h), and a journal that a killed install left is undone before anything
    // else. Solid blocks are decoded two at a time. `onFile` (may be empty) is called after each
    // file is complete, `onBytes` (may be empty) after each decoded block. False on failure, and
    // with kExitCancelled after Cancel().
    bool Install(CInstallLog& log,
                 const std::function<void(std::size_t done, std::size_t total)>& onFile = {},
                 const ByteProgress& onBytes = {});

    // Asks a running (or the next) Install to stop: it stops before its next block or before
    // the install log is written, and rolls back. Safe to call from any thread.
    void Cancel() { m_cancelled.store(true); }

    // Decodes the packed file of `record`, one of GetRecords(), into `bytes` (a side file the
    // installer runs), from a solid block too. False when it is damaged or larger than `maxSize`.
    bool ReadRecord(const FileRecord& record, std::string& bytes, std::uint64_t maxSize);

    // The texts failures are told in; without them a failure names its text's key.
    void SetTexts(const CInstallerTexts* texts) { m_texts = texts; }
    const std::string& LastError() const { return m_error; }
    int LastExitCode() const { return m_exitCode; }

    // The changes Install makes to the disk, in the order it makes them.
    enum class Step
    {
        MakeFolder,
        OpenJournal,
        MoveAside,
        CreateFile,
        WriteFile,
        FinishFile, // time, marks and close
        WriteLog,
    };
    // Tests: called before each step with its path; false makes the step fail as a refusal of
    // the system would.
    void SetStepHook(std::function<bool(Step step, const std::string& path)> hook)
    {
        m_stepHook = std::move(hook);
    }

private:
    // False, with kExitTargetRefused, when a planned folder or file is longer than Windows
    // programs can open (kMaxInstallPathLength).
    bool CheckPathLengths();
    struct PlannedFile
    {
        const FileRecord* record = nullptr;
        std::string path;
        bool kept = false;       // on the kept-files list: left alone when it exists
        bool skipped = false;    // kept and existing
        bool created = false;    // this run made the file at `path`
        bool replaced = false;   // the earlier file is at `path` + kOldFileSuffix
        bool newerStays = false; // a newer build of the shared uninstaller is there and stays
        NativeFileHandle handle = kInvalidFileHandle; // while it is written
        std::uint64_t counted = 0;                    // its stream bytes counted in the progress
        std::uint64_t size = 0;
        std::uint32_t crc32 = 0;
        std::int64_t writeTime = 0; // of the record, seconds since 1970
    };
    // Files of `order` decoded by one thread in turn: one solid block, or one other file.
    struct DecodeUnit
    {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    bool Fail(int exitCode, std::string message);
    // Gives the carried uninstaller's bytes to `sink`, checked against `record` (its size) and
    // m_carriedCrc. False, with `error` set, when it is missing, differs or the sink refuses.
    bool ReadCarried(const FileRecord& record, const StreamSinkFunction& sink, std::uint64_t* size,
                     std::string* error) const;
    bool Allow(Step step, const std::string& path) { return !m_stepHook || m_stepHook(step, path); }
    bool MakeFolders(CInstallLog& log);
    bool OpenJournal();
    std::string JournalPath() const;
    // The planned files and folders in upper case: what an undone journal may act on.
    std::unordered_set<std::string> PlannedNames() const;
    // The decoding threads: each takes the next unit of `order` and gives its files to `queue`.
    void DecodeUnits(CPackageReader& reader, const std::vector<std::size_t>& order,
                     const std::vector<DecodeUnit>& units, std::atomic<std::size_t>& nextUnit,
                     CBlockQueue& queue);
    std::vector<DecodeUnit> SplitUnits(const std::vector<std::size_t>& order, std::size_t& solidUnits);
    // The writing side: each file's blocks into its place. False on the first failure.
    bool WriteDecoded(CBlockQueue& queue, const std::function<void(std::size_t, std::size_t)>& onFile,
                      const ByteProgress& onBytes, std::uint64_t totalBytes);
    bool CreateTarget(PlannedFile& file);
    bool MoveAside(PlannedFile& file);
    bool FinishTarget(PlannedFile& file);
    bool FailIfCancelled();
    // Puts the earlier shared uninstaller back when its file version is higher than the new one's.
    void KeepNewerShared(PlannedFile& file);
    void RollBack();

    CPackageReader m_reader;
    std::string m_installerPath; // opened again by the second decoding thread
    std::uint32_t m_password = 0;
    CInstallProject m_script;
    std::vector<FileRecord> m_records;
    std::vector<RangeShare> m_shares; // of each record, for solid blocks
    std::string m_carriedPath;        // the uninstaller the stub carries, as the loader wrote it
    std::uint32_t m_carriedCrc = 0;   // its CRC-32 as the package's record gives it
    std::string m_installDir;
    std::vector<std::string> m_folders;     // to exist after the install, parents first
    std::vector<std::string> m_madeFolders; // made by this run, in order
    std::vector<PlannedFile> m_files;
    std::string Text(const std::string& name, std::initializer_list<std::string_view> inserts = {}) const
    {
        return m_texts ? m_texts->Format(name, inserts) : CInstallerTexts().Format(name, inserts);
    }
    const CInstallerTexts* m_texts = nullptr;
    std::string m_error;
    int m_exitCode = 0;
    std::atomic<bool> m_cancelled{false};
    CInstallJournal m_journal;
    std::function<bool(Step, const std::string&)> m_stepHook;
};

// The suffix of an earlier file moved aside while the new one takes its place.
inline constexpr const char* kOldFileSuffix = ".~qbold";

// The language an install uses: the entry of the package's language list (hexadecimal locale
// identifiers separated by commas, "804,404,409") that equals `userLanguage`, else the first;
// empty for an empty list.
std::string ChooseInstallLanguage(const std::string& languages, std::uint32_t userLanguage);

// The seconds since 1970 (UTC) of a record time "y-m-d h:m:s" taken as local time of this
// computer (as universal time where the system cannot convert it, at the ends of the range);
// false for a time that breaks the rule of IsRecordTimeText (years 1601 to 30827).
bool RecordTimeToSeconds(const std::string& text, std::int64_t& seconds);

} // namespace qb
