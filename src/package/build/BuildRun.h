// The run of one build: the steps RunBuild takes in order and what they share. Each step lives in
// a file of its own (BuildRun*.cpp); this header is for them alone.
#pragma once

#include "package/PackageLayout.h"
#include "package/build/BuildLists.h"
#include "package/build/BuildObserver.h"
#include "package/build/BuildPreparation.h"
#include "package/build/BuildTag.h"
#include "package/build/BuildTexts.h"
#include "package/build/CarriedUninstaller.h"
#include "package/build/FileCompress.h"
#include "package/build/OutputFolder.h"
#include "package/build/PackagePreparation.h"
#include "package/codec/DataCompress.h"
#include "package/codec/SolidEncoder.h"
#include "platform/NativeFile.h"
#include "project/InstallProject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qb {

class CDuplicateFinder;
class CSolidPacker;

// Where a packed file's bytes lie in the stream; identical later files get the same.
struct StreamSpan
{
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint32_t storedCrc = 0; // of a file stored without compression
};

class CBuildRun
{
public:
    CBuildRun(CInstallProject& edited, CInstallProject& buildCopy, TCCSuperDataCompress& compressor,
              const BuildOptions& options, const BuildJob& job, CCancelToken& cancel, void* owner,
              std::uint64_t stubSize)
        : m_edited(edited), m_buildCopy(buildCopy), m_compressor(compressor), m_packer(compressor),
          m_options(options), m_observer(job.observer), m_cancel(cancel), m_owner(owner),
          m_installer(job.workInstallerPath), m_finalInstaller(job.installerPath), m_output(*job.output),
          m_stubSize(stubSize)
    {
    }

    // The steps below, in order; the first that does not succeed ends the build.
    BuildOutcome Execute();
    // After a success: the installer and its volume files are put in place.
    BuildOutcome Publish();
    // After a failure or cancel: the partial installer and this build's volumes go; what lay in
    // the output folder before stays as it was.
    void Discard();
    // The temporary folder of the build and the files in it go.
    void RemoveTemporaryFiles();
    // The figures of the packed files, for the result.
    std::uint64_t PackedFiles() const { return m_lists.files.size() + (m_carried ? 1 : 0); }
    std::uint64_t InputBytes() const { return m_inputBytes; }

private:
    // The steps Execute takes, each in the file named beside it.
    BuildOutcome CopyProject();                                                        // BuildRunStart.cpp
    BuildOutcome OpenInstaller(std::uint64_t& volumeSize);                             // BuildRunStart.cpp
    BuildOutcome GatherFiles();                                                        // BuildRunGather.cpp
    BuildOutcome CheckPackage(std::uint64_t volumeSize, std::string& startMenuFolder); // BuildRunGather.cpp
    BuildOutcome PackFileTask(const std::string& startMenuFolder);                     // BuildRunFileTask.cpp
    BuildOutcome WriteScript(std::uint64_t& scriptPosition, std::int64_t& scriptLength); // BuildRunScript.cpp
    BuildOutcome WriteTrailer(std::uint64_t scriptPosition, std::int64_t scriptLength);  // BuildRunScript.cpp
    // The run's messages, progress and cancel polls (BuildRun.cpp).
    bool Cancelled();
    // The cancel token alone, without asking the observer: polled inside files.
    bool CancelFlagSet() const { return m_cancel.IsRequested(); }
    void Created(const std::string& path);
    // The failure of a packed file: a cancel, a changed size, a write or a read failure.
    BuildOutcome PackFailure(const std::string& source, std::uint64_t size, const std::string& readText,
                             const std::string& reason);
    // A source that cannot be opened; one that is no longer a file (a FIFO or a device put in its
    // place after the scan, which the open refuses at once) gets the message the scan gives.
    BuildOutcome OpenFailure(const std::string& source, const std::string& readText,
                             const std::string& reason);
    BuildOutcome Fail(const std::string& text, std::string_view captionKey = kMsgErrorCaption);
    void Status(const std::string& text);
    void ReportProgress(std::uint64_t bytesDone, std::uint64_t filesDone);
    bool ReadVolumeSize(std::uint64_t& volumeSize);
    // The sizes and times of the files to pack, for the progress totals, the build tag and the
    // volume estimate; a file that cannot be examined counts as empty (it fails when packed).
    std::vector<BuildInput> MeasureInputs();
    // What makes the stream's bytes, for the build tag; never the password.
    StreamSettings StreamSettingsOf() const;
    // The source paths of the files, in order, as the packers open them.
    std::vector<std::string> Sources() const;
    int SolidLevel() const { return m_options.solidLevel != 0 ? m_options.solidLevel : kDefaultSolidLevel; }
    BuildOutcome PackFiles(CSubTask& fileList);
    // One file's turn in packing order: what both packing paths share. BeginTurn polls the
    // cancel (false when cancelled), shows the file and starts its record at the next stream
    // position; TakeTwinsBytes gives it the bytes of an identical earlier file;
    // StoreOrCompress packs it through the component or stored (-1 on failure); EndTurn
    // remembers its bytes and checksum, counts its progress, polls the cancel and adds its record.
    struct FileTurn
    {
        size_t index = 0;
        FileRecord record;
        std::string readError;
        bool stored = false;
        std::uint32_t storedCrc = 0;
        std::uint64_t before = 0; // bytes of the earlier files
    };
    bool BeginTurn(size_t index, FileTurn& turn);
    void TakeTwinsBytes(FileTurn& turn, size_t earlier, std::uint64_t size);
    std::int64_t StoreOrCompress(FileTurn& turn, NativeFileHandle source, bool compress, std::uint64_t size);
    BuildOutcome EndTurn(FileTurn& turn, std::uint64_t size, CSubTask& fileList);
    BuildOutcome PackFilesInTurn(CSubTask& fileList);
    BuildOutcome PackFilesAhead(CSubTask& fileList);
    // What the passes of a solid build share (BuildRunSolid.cpp).
    struct SolidPlan;
    BuildOutcome PackFilesSolid(CSubTask& fileList);
    BuildOutcome PlanSolid(SolidPlan& plan);
    BuildOutcome WriteSolid(SolidPlan& plan);
    BuildOutcome PackSolidStored(SolidPlan& plan, std::size_t j, CDuplicateFinder& storedTwins);
    BuildOutcome PackSolidBlock(SolidPlan& plan, std::size_t j, CSolidPacker& packer, std::size_t block);
    void AddSolidRecords(SolidPlan& plan, CSubTask& fileList);
    void WriteTotals();
    // Puts the scramble password into the stub, which decodes with it; a stub without a place
    // for it decodes with the default password only, so any other fails the build.
    BuildOutcome CarryPassword();
    // The signed copy of the uninstaller in the temporary folder; false after a message.
    bool SignUninstaller();
    // Signs the finished installer into a temporary name beside it and renames that into place.
    BuildOutcome SignInstaller();
    std::string PackError(const std::string& readText);

    CInstallProject& m_edited;
    CInstallProject& m_buildCopy;
    TCCSuperDataCompress& m_compressor;
    TFileCompress m_packer;
    const BuildOptions& m_options;
    IBuildObserver* m_observer;
    CCancelToken& m_cancel;
    void* m_owner;
    std::string m_installer;      // in the work folder
    std::string m_finalInstaller; // where it goes once complete
    COutputFolder& m_output;
    std::uint64_t m_stubSize;
    std::uint64_t m_bytesTotal = 0;
    std::uint64_t m_filesTotal = 0;
    std::string m_tempFolder;
    std::string m_languageFile;
    std::string m_uninstaller;                  // empty: the one of the options or of the program folder
    std::vector<std::string> m_storedChecksums; // "<index>,<crc>" of each stored record, in order
    std::optional<CarriedRecord> m_carried;     // the uninstaller the stub carries, named last
    std::vector<StreamSpan> m_packed;           // by file index
    std::uint64_t m_bytesDone = 0;              // source bytes of the files packed so far
    std::uint64_t m_inputBytes = 0;             // the total written into the project properties
    BuildLists m_lists;
    SourceFolders m_folders;
    CalendarTime m_startTime{};
};

} // namespace qb
