// CPackageInstaller: installs the files of the package that heads it, all or nothing.
#pragma once

#include "package/PackageReader.h"
#include "runtime/BlockQueue.h"
#include "runtime/InstallLog.h"
#include "runtime/InstallTargets.h"
#include "runtime/InstallerTexts.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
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
    // Opens the package and reads its build script and file records. False when the package
    // is missing, damaged or of another build; LastError() and LastExitCode() say why.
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
    // the install folder). The shared uninstaller is not replaced by an older build. Every file is first
    // decoded beside its place under a temporary name; only when all are complete are they moved into place.
    // On any failure everything this run made is removed and replaced files are put back. `onFile` (may be
    // empty) is called after each file is decoded, `onBytes` (may be empty) after each decoded block. False
    // on failure, and with kExitCancelled after Cancel().
    bool Install(CInstallLog& log,
                 const std::function<void(std::size_t done, std::size_t total)>& onFile = {},
                 const ByteProgress& onBytes = {});

    // Asks a running (or the next) Install to stop: it stops before its next block or before
    // the files take their places, and rolls back. Safe to call from any thread.
    void Cancel() { m_cancelled.store(true); }

    // Decodes the packed file of `record`, one of GetRecords(), into `bytes` (a side file the
    // installer runs), from a solid block too. False when it is damaged or larger than `maxSize`.
    bool ReadRecord(const FileRecord& record, std::string& bytes, std::uint64_t maxSize);

    // The texts failures are told in; without them a failure names its text's key.
    void SetTexts(const CInstallerTexts* texts) { m_texts = texts; }
    const std::string& LastError() const { return m_error; }
    int LastExitCode() const { return m_exitCode; }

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
        bool written = false;    // the temporary file exists
        bool replaced = false;   // an earlier file was moved aside
        bool committed = false;  // the new file is in place
        bool newerStays = false; // a newer build of the shared uninstaller is there and stays
        std::uint64_t size = 0;
        std::uint32_t crc32 = 0;
        std::int64_t writeTime = 0; // of the record, seconds since 1970
    };

    bool Fail(int exitCode, std::string message);
    bool MakeFolders(CInstallLog& log);
    // The decoding thread: gives the files of `order` to `queue`, then finishes it.
    void DecodeAhead(const std::vector<std::size_t>& order, CBlockQueue& queue);
    // The writing side: each file's blocks into its temporary file. False on the first failure.
    bool WriteDecoded(CBlockQueue& queue, const std::function<void(std::size_t, std::size_t)>& onFile,
                      const ByteProgress& onBytes, std::uint64_t totalBytes);
    bool FailIfCancelled();
    // True (the new file dropped) when `file` is the shared uninstaller and the one installed
    // has a higher file version.
    bool KeepsNewerShared(PlannedFile& file);
    bool Commit(PlannedFile& file);
    void RollBack();

    CPackageReader m_reader;
    std::uint32_t m_password = 0;
    CInstallProject m_script;
    std::vector<FileRecord> m_records;
    std::vector<RangeShare> m_shares; // of each record, for solid blocks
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
};

// Suffixes of the temporary files beside a target: the new file while it is decoded, the
// earlier file while the new one takes its place.
inline constexpr const char* kNewFileSuffix = ".~qbnew";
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
