// Fixtures of the package tests: stand-in stubs and icons, project values, and a ready-to-build project
// folder.
#pragma once

#include "package/build/BuildObserver.h"
#include "package/build/BuildPreparation.h"
#include "package/build/CancelToken.h"
#include "package/reader/PackageReader.h"
#include "project/InstallProject.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qb::test {

// A stand-in installer stub of `size` bytes (not a program) holding one 32 x 32, 256-colour
// icon image whose bitmap header starts at `iconAt` and, when `passwordAt` is inside it, a
// password place there holding the default password (as the real stub has).
std::string MakeStubBytes(size_t size = 6000, size_t iconAt = 1000, size_t passwordAt = SIZE_MAX);
// The 24 bytes of a stub's carried-uninstaller place naming `uninstaller`: its size and CRC-32.
std::string CarriedUninstallerPlace(const std::string& uninstaller);
// A 2238-byte icon file of one 32 x 32, 256-colour image whose pixel bytes are all `fill`.
std::string MakeIconBytes(char fill);
// `size` bytes that do not compress well, from a seed.
std::string NoiseBytes(size_t size, std::uint32_t seed);

// Sets the first field of `fieldType` in the first subtask of `subTaskType` of a task, adding
// the subtask or field when missing.
void SetProjectValue(CInstallProject& project, const char* taskId, std::uint8_t subTaskType,
                     std::uint8_t fieldType, const std::string& value);
// Gives the bound folder `token` the source `source`.
void BindFolder(CInstallProject& project, const std::string& token, const std::string& source);
// Appends a File value to the GetValue subtask of a list task (filter, no-compress, ...).
void AddListValue(CInstallProject& project, const char* taskId, const std::string& value);

// The options of a build through the compression component, one stream per file: for tests
// of its polls, its read-ahead, or of damage to a file's own stream.
BuildOptions DeflateBuildOptions();

// A project folder Demo.QBS + payload/ bound to [InstallDir], a program folder with a stub,
// an uninstaller, the two default pictures and two languages, and an output folder. Messages
// are recorded, settings kept in memory.
class BuildFixture
{
public:
    BuildFixture();
    ~BuildFixture();
    BuildFixture(const BuildFixture&) = delete;
    BuildFixture& operator=(const BuildFixture&) = delete;

    void WritePayload(const std::string& relative, const std::string& bytes);
    // Makes the program folder's stub carry `uninstaller` (a place naming it at byte 3000), as the
    // real stub carries the uninstaller built with it.
    void CarryUninstaller(const std::string& uninstaller);
    std::string PayloadPath(const std::string& relative) const { return payload + "/" + relative; }
    // Saves the project (unless `saveProject` is false), prepares and runs the build with the
    // real compression component.
    BuildOutcome Build(IBuildObserver* observer = nullptr, BuildOptions options = {});
    std::string Installer() const { return output + "/Demo.exe"; }
    // Opens the built package; asserts on failure.
    void ReadPackage(CPackageReader& reader, CInstallProject& script, std::vector<FileRecord>& records);
    // The original bytes of a packed file, one of the records of the latest ReadPackage (from a
    // solid block too), else read on its own.
    std::string Unpack(CPackageReader& reader, const FileRecord& record);
    // Names of the files now in the output folder, sorted.
    std::vector<std::string> OutputFiles() const;
    // The texts of the recorded messages.
    std::string Messages() const;

    TempDir dir;
    MemorySettingsStore settings;
    RecordingMessageSink sink;
    std::string programDir;
    std::string projectPath;
    std::string payload;
    std::string output;
    bool saveProject = true;
    std::string stubBytes;
    int deflateLevel = kDefaultCompressLevel; // the compression component's level
    std::optional<std::uint32_t> password;    // the scramble password; empty: the setting
    std::uint32_t Password() const;           // the one the build and the reading use
    CInstallProject project;
    BuildJob job;                        // of the latest Build
    CCancelToken cancel;                 // the token of every Build; a test requests the cancel
    std::vector<FileRecord> readRecords; // of the latest ReadPackage
    std::vector<RangeShare> readShares;
};

// Records what a build shows and cancels at a chosen poll.
class RecordingObserver : public IBuildObserver
{
public:
    void BuildStarted() override { ++started; }
    void SetStatus(const std::string& text) override;
    void SetButtonCaption(const std::string& text) override { captions.push_back(text); }
    void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                  std::uint64_t filesTotal) override;
    bool IsCancelled() override
    {
        ++polls;
        if (onPoll)
            onPoll(polls);
        return polls == cancelAtPoll;
    }
    void BuildEnded(BuildOutcome outcome) override { ended.push_back(outcome); }

    int cancelAtPoll = 0; // 0: never
    int polls = 0;
    int started = 0;
    std::vector<std::string> statuses;
    std::vector<std::string> captions;
    std::vector<BuildOutcome> ended;
    std::uint64_t lastBytes = 0, lastBytesTotal = 0, lastFiles = 0, lastFilesTotal = 0;
    bool progressWentBack = false;
    // Called with each status text and at each cancel poll with its number; tests use them to
    // change files while a build runs.
    std::function<void(const std::string&)> onStatus;
    std::function<void(int)> onPoll;
};

} // namespace qb::test
