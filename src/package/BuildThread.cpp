// The build thread: gathering, packing, the file records, the build script and the trailer.
#include "package/BuildThread.h"

#include "common/AppInfo.h"
#include "common/ProgramDir.h"
#include "common/PublicFunctions.h"
#include "package/BuildTag.h"
#include "package/BuildTexts.h"
#include "package/CarriedUninstaller.h"
#include "package/ChunkEncoder.h"
#include "package/CodeSigning.h"
#include "package/CompressPipeline.h"
#include "package/DuplicateFinder.h"
#include "package/File.h"
#include "package/FileCompress.h"
#include "package/OutputFolder.h"
#include "package/PackageLayout.h"
#include "package/PackagePreparation.h"
#include "package/ProjectCopy.h"
#include "package/ReadUpTo.h"
#include "package/SolidEncoder.h"
#include "package/SolidPacker.h"
#include "package/StubFiles.h"
#include "platform/FileFailure.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TempFolder.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace qb {
namespace {

// Where a packed file's bytes lie in the stream; identical later files get the same.
struct StreamSpan
{
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint32_t storedCrc = 0; // of a file stored without compression
};

// The most volume files a build makes; more come only from a volume size far too small.
constexpr std::uint64_t kMaxVolumeFiles = 10000;

static_assert(kStoredChecksumSubTaskType == stGetValue && kStoredChecksumFieldType == ftParameter,
              "the stored-file checksums are GetValue subtask, Parameter fields");

constexpr std::size_t kNoSolidFile = SIZE_MAX;

// A file's place in a solid build.
struct SolidFile
{
    FileRecord record;
    std::uint64_t size = 0;
    bool stored = false;
    std::size_t twin = kNoSolidFile;  // an identical earlier file
    std::size_t block = kNoSolidFile; // the solid block holding a compressed file
    std::uint32_t member = 0;         // its number there
    StreamSpan span;                  // of a stored file
    std::string readError;
};

// What the passes of a solid build share.
struct SolidPlan
{
    std::vector<std::string> sources;
    std::vector<SolidFile> files; // by file index
    std::vector<SolidBlock> blocks;
    std::vector<StreamSpan> blockSpans; // where each block was written
};

// The source paths of the files, in order, as the packers open them.
std::vector<std::string> SourcesOf(const BuildLists& lists)
{
    std::vector<std::string> sources;
    sources.reserve(lists.files.size());
    for (const BuildEntry& entry : lists.files)
        sources.push_back(entry.source);
    return sources;
}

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
    BuildOutcome CopyProject();
    BuildOutcome OpenInstaller(std::uint64_t& volumeSize);
    BuildOutcome GatherFiles();
    BuildOutcome CheckPackage(std::uint64_t volumeSize, std::string& startMenuFolder);
    BuildOutcome PackFileTask(const std::string& startMenuFolder);
    BuildOutcome WriteScript(std::uint64_t& scriptPosition, std::int64_t& scriptLength);
    BuildOutcome WriteTrailer(std::uint64_t scriptPosition, std::int64_t scriptLength);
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

void CBuildRun::Created(const std::string& path)
{
    if (m_observer)
        m_observer->OutputCreated(path);
}

BuildOutcome CBuildRun::PackFailure(const std::string& source, std::uint64_t size,
                                    const std::string& readText, const std::string& reason)
{
    if (CancelFlagSet())
        return BuildOutcome::Cancelled;
    if (GetFileKind(source) == FileKind::Other)
        return Fail(BuildText(kMsgSourceKindError, source));
    if (m_packer.SourceSizeChanged() || reason == kSourceSizeChanged)
        return Fail(BuildText(kMsgSizeChanged, source, std::to_string(size)) + "\r\n" +
                    BuildText(kMsgReadFileError2));
    if (reason == kSourceBytesChanged)
        return Fail(BuildText(kMsgSourceChanged, source) + "\r\n" + BuildText(kMsgReadFileError2));
    if (!reason.empty())
        return Fail(readText + "\r\n" + reason);
    return Fail(PackError(readText));
}

BuildOutcome CBuildRun::OpenFailure(const std::string& source, const std::string& readText,
                                    const std::string& reason)
{
    if (GetFileKind(source) == FileKind::Other)
        return Fail(BuildText(kMsgSourceKindError, source));
    return Fail(readText + "\r\n" + reason);
}

bool CBuildRun::Cancelled()
{
    if (m_observer && m_observer->IsCancelled())
        m_cancel.Request();
    return m_cancel.IsRequested();
}

BuildOutcome CBuildRun::Fail(const std::string& text, std::string_view captionKey)
{
    ShowBuildMessage(m_owner, text, captionKey);
    return BuildOutcome::Failed;
}

void CBuildRun::Status(const std::string& text)
{
    if (m_observer)
        m_observer->SetStatus(text);
}

void CBuildRun::ReportProgress(std::uint64_t bytesDone, std::uint64_t filesDone)
{
    if (m_observer)
        m_observer->Progress(std::min(bytesDone, m_bytesTotal), m_bytesTotal, filesDone, m_filesTotal);
}

// A write failure of the package is named as such; anything else is a file that could not be read.
std::string CBuildRun::PackError(const std::string& readText)
{
    const std::string& reason = m_packer.LastError();
    if (reason.rfind("cannot write", 0) == 0 || reason.rfind("cannot create", 0) == 0)
        return BuildText(kMsgWritePackageError, reason);
    return readText + (reason.empty() ? std::string() : "\r\n" + reason);
}

bool CBuildRun::ReadVolumeSize(std::uint64_t& volumeSize)
{
    std::string text = m_buildCopy.GetFieldValue(kTaskProperties, stGetAllVar, ftDiskSize);
    std::uint64_t value = 0;
    if (!ParseDecimal(text, value) || value == 0 || value > static_cast<std::uint64_t>(INT64_MAX)) {
        ShowBuildMessage(m_owner, BuildText(kMsgDiskSizeError, text));
        return false;
    }
    volumeSize = value;
    return true;
}

std::vector<BuildInput> CBuildRun::MeasureInputs()
{
    const std::vector<BuildEntry>& files = m_lists.files;
    std::vector<BuildInput> inputs(files.size());
    m_bytesTotal = 0;
    for (size_t j = 0; j < files.size(); ++j) {
        BuildInput& input = inputs[j];
        input.target = files[j].target;
        input.flag = files[j].flag;
        if (!GetFileTimeAndSize(files[j].source, input.writeTime, input.size))
            input = BuildInput{input.target, input.flag, 0, 0};
        m_bytesTotal += input.size;
    }
    m_filesTotal = files.size();
    return inputs;
}

StreamSettings CBuildRun::StreamSettingsOf() const
{
    if (m_options.method == CompressMethod::Solid)
        return {kMethodSolidName, SolidLevel(), "x86"};
    return {kMethodDeflateName, m_compressor.GetLevel(), "none"};
}

BuildOutcome CBuildRun::PackFiles(CSubTask& fileList)
{
    ReportProgress(0, 0);
    if (m_options.method == CompressMethod::Solid)
        return PackFilesSolid(fileList);
    return m_options.packFilesInTurn ? PackFilesInTurn(fileList) : PackFilesAhead(fileList);
}

bool CBuildRun::BeginTurn(size_t index, FileTurn& turn)
{
    if (Cancelled())
        return false;
    const BuildEntry& entry = m_lists.files[index];
    const std::string& source = entry.source;
    Status(BuildText(kMsgBuilding1) + ExtractFileName(source) + BuildText(kMsgBuilding2));
    turn.index = index;
    turn.record = FileRecord{};
    turn.record.target = entry.target;
    turn.record.flag = entry.flag;
    turn.record.position = m_packer.GetNextOffset();
    turn.stored = turn.record.flag == std::string(1, kFlagStored);
    turn.readError = BuildText(kMsgReadFileError1, source) + "\r\n" + BuildText(kMsgReadFileError2);
    turn.storedCrc = 0;
    turn.before = m_bytesDone;
    return true;
}

void CBuildRun::TakeTwinsBytes(FileTurn& turn, size_t earlier, std::uint64_t size)
{
    m_packer.AddInputSize(size);
    turn.record.position = m_packed[earlier].position;
    turn.record.length = m_packed[earlier].length;
    turn.storedCrc = m_packed[earlier].storedCrc;
}

std::int64_t CBuildRun::StoreOrCompress(FileTurn& turn, NativeFileHandle source, bool compress,
                                        std::uint64_t size)
{
    const size_t index = turn.index;
    const std::uint64_t before = turn.before;
    m_packer.SetInputProgress([this, before, index, size](std::uint64_t read) {
        ReportProgress(before + std::min(read, size), index);
    });
    std::int64_t length = m_packer.PackFile(source, compress, size);
    m_packer.SetInputProgress(nullptr);
    if (length >= 0) {
        turn.record.length = static_cast<std::uint64_t>(length);
        turn.storedCrc = compress ? 0 : m_packer.LastStoredCrc();
    }
    return length;
}

BuildOutcome CBuildRun::EndTurn(FileTurn& turn, std::uint64_t size, CSubTask& fileList)
{
    m_packed.push_back({turn.record.position, turn.record.length, turn.storedCrc});
    if (turn.stored)
        m_storedChecksums.push_back(FormatStoredChecksum(turn.index, turn.storedCrc));
    m_bytesDone += size;
    ReportProgress(m_bytesDone, turn.index + 1);
    if (Cancelled())
        return BuildOutcome::Cancelled;
    fileList.AddField(ftFile, FormatFileRecord(turn.record));
    return BuildOutcome::Succeeded;
}

// One file at a time: open, look for an identical earlier file, pack through the component.
BuildOutcome CBuildRun::PackFilesInTurn(CSubTask& fileList)
{
    const std::vector<BuildEntry>& files = m_lists.files;
    CDuplicateFinder duplicates;
    FileTurn turn;
    for (size_t j = 0; j < files.size(); ++j) {
        if (!BeginTurn(j, turn))
            return BuildOutcome::Cancelled;
        const std::string& source = files[j].source;
        CFile file;
        if (!file.Open(source, CFile::kRead))
            return OpenFailure(source, turn.readError, file.LastError());
        GetFileMarks(source, turn.record.hidden, turn.record.readOnly);
        std::uint64_t size = file.GetOpenSize();
        std::size_t earlier = 0;
        if (duplicates.Find(file.GetHandle(), size, !turn.stored, earlier)) {
            TakeTwinsBytes(turn, earlier, size);
        } else {
            if (StoreOrCompress(turn, file.GetHandle(), !turn.stored, size) < 0)
                return PackFailure(source, size, turn.readError, {});
            duplicates.Remember(source, size, !turn.stored, j);
        }
        turn.record.time = file.GetTimeText();
        file.Close();
        if (BuildOutcome ended = EndTurn(turn, size, fileList); ended != BuildOutcome::Succeeded)
            return ended;
    }
    return BuildOutcome::Succeeded;
}

// The same files, records, cancel polls and messages, while the pipeline reads and compresses
// later files ahead. A file read ahead that fails fails the build only when its turn comes.
BuildOutcome CBuildRun::PackFilesAhead(CSubTask& fileList)
{
    const std::vector<std::string> sources = SourcesOf(m_lists);
    std::vector<bool> compressed(sources.size());
    for (size_t j = 0; j < sources.size(); ++j)
        compressed[j] = m_lists.files[j].flag != std::string(1, kFlagStored);
    CCompressPipeline pipeline(sources, compressed, m_compressor.GetPass(), m_compressor.GetLevel());
    m_packed.reserve(sources.size());
    FileTurn turn;
    for (size_t j = 0; j < sources.size(); ++j) {
        if (!BeginTurn(j, turn))
            return BuildOutcome::Cancelled;
        const std::string& source = sources[j];
        const CCompressPipeline::FileInfo& file = pipeline.NextFile();
        if (!file.opened)
            return OpenFailure(source, turn.readError, file.openError);
        GetFileMarks(source, turn.record.hidden, turn.record.readOnly);
        const std::uint64_t size = file.size;
        if (file.duplicateOf != CCompressPipeline::kNoFile) {
            TakeTwinsBytes(turn, file.duplicateOf, size);
        } else if (turn.stored) {
            if (StoreOrCompress(turn, file.handle, false, size) < 0)
                return PackFailure(source, size, turn.readError, {});
        } else {
            if (!m_packer.BeginFile(size))
                return PackFailure(source, size, turn.readError, {});
            std::string reason;
            const std::uint64_t before = turn.before;
            std::int64_t length = pipeline.WriteStream(
                [this](const std::uint8_t* bytes, std::size_t count) {
                    return m_packer.WriteFileData(bytes, count);
                },
                [this, before, j, size](std::uint64_t read) {
                    ReportProgress(before + std::min(read, size), j);
                },
                &reason);
            if (length < 0)
                return PackFailure(source, size, turn.readError, reason);
            turn.record.length = static_cast<std::uint64_t>(length);
        }
        turn.record.time = file.timeText;
        pipeline.FinishFile();
        if (BuildOutcome ended = EndTurn(turn, size, fileList); ended != BuildOutcome::Succeeded)
            return ended;
    }
    return BuildOutcome::Succeeded;
}

// Whether a file's first bytes name an x86 program (a Windows program, or an ELF file for
// i386 or x86-64), whose calls the branch filter helps.
bool IsX86Program(const std::uint8_t* head, std::int64_t size)
{
    if (size >= 2 && head[0] == 'M' && head[1] == 'Z')
        return true;
    if (size < 20 || head[0] != 0x7F || head[1] != 'E' || head[2] != 'L' || head[3] != 'F')
        return false;
    const int machine = head[18] | (head[19] << 8);
    return machine == 0x03 || machine == 0x3E;
}

// Solid: the compressed files go into solid blocks in record order, each block up to the
// level's block size; an identical file joins the block of its twin, an empty one points
// nowhere (length 0), stored files are packed as always. First every file is opened and
// planned, then blocks and stored files are written in the order of their first record, then
// the records are added in order. A twin's bytes are packed after it was found identical, so
// they are checked again as they are packed: a file changed meanwhile fails the build.
BuildOutcome CBuildRun::PackFilesSolid(CSubTask& fileList)
{
    SolidPlan plan;
    plan.sources = SourcesOf(m_lists);
    if (BuildOutcome planned = PlanSolid(plan); planned != BuildOutcome::Succeeded)
        return planned;
    if (BuildOutcome written = WriteSolid(plan); written != BuildOutcome::Succeeded)
        return written;
    AddSolidRecords(plan, fileList);
    return Cancelled() ? BuildOutcome::Cancelled : BuildOutcome::Succeeded;
}

// The first pass: every file is opened, checked and given its place: a block, its twin's
// block, nothing (empty) or the stored files' turn.
BuildOutcome CBuildRun::PlanSolid(SolidPlan& plan)
{
    const std::vector<std::string>& sources = plan.sources;
    const std::uint64_t blockSize = GetSolidLevel(SolidLevel()).blockSize;
    std::vector<SolidFile>& files = plan.files;
    std::vector<SolidBlock>& blocks = plan.blocks;
    files.resize(sources.size());
    std::vector<std::uint64_t> programBytes; // per block
    CDuplicateFinder duplicates;
    for (std::size_t j = 0; j < sources.size(); ++j) {
        if (Cancelled())
            return BuildOutcome::Cancelled;
        SolidFile& file = files[j];
        const std::string& source = sources[j];
        file.record.target = m_lists.files[j].target;
        file.record.flag = m_lists.files[j].flag;
        file.stored = file.record.flag == std::string(1, kFlagStored);
        file.readError = BuildText(kMsgReadFileError1, source) + "\r\n" + BuildText(kMsgReadFileError2);
        CFile opened;
        if (!opened.Open(source, CFile::kRead))
            return OpenFailure(source, file.readError, opened.LastError());
        GetFileMarks(source, file.record.hidden, file.record.readOnly);
        file.size = opened.GetOpenSize();
        file.record.time = opened.GetTimeText();
        file.record.position = m_stubSize;
        if (file.size == 0 && !file.stored) {
            // Its bytes are never read into a block: make sure it reads as empty, as the
            // component's read would, rather than pack a file that cannot be read or has grown.
            std::uint8_t beyond = 0;
            const std::int64_t n = ReadUpTo(opened.GetHandle(), &beyond, 1);
            if (n < 0)
                return PackFailure(source, 0, file.readError, kInputReadError + LastSystemError());
            if (n > 0)
                return PackFailure(source, 0, file.readError, kSourceSizeChanged);
            continue;
        }
        // Stored files are packed one by one below, where each finds its twin as the deflate
        // path does, after the twin's bytes are packed.
        if (file.stored)
            continue;
        std::size_t earlier = 0;
        std::uint64_t hash = 0;
        if (duplicates.Find(opened.GetHandle(), file.size, true, earlier, &hash)) {
            file.twin = earlier;
            file.block = files[earlier].block;
            file.member = static_cast<std::uint32_t>(blocks[file.block].members.size());
            blocks[file.block].members.push_back({j, file.size, files[earlier].member});
            // The twin's bytes, when packed, must still be these.
            SolidMember& repeated = blocks[file.block].members[files[earlier].member];
            if (repeated.repeated && repeated.hash != hash)
                return PackFailure(sources[earlier], files[earlier].size, files[earlier].readError,
                                   kSourceBytesChanged);
            repeated.repeated = true;
            repeated.hash = hash;
            continue;
        }
        duplicates.Remember(source, file.size, true, j);
        if (blocks.empty() || blocks.back().ownBytes + file.size > blockSize) {
            blocks.emplace_back();
            programBytes.push_back(0);
        }
        std::uint8_t head[20];
        if (IsX86Program(head, opened.Read(head, sizeof head)))
            programBytes.back() += file.size;
        file.block = blocks.size() - 1;
        file.member = static_cast<std::uint32_t>(blocks.back().members.size());
        blocks.back().members.push_back({j, file.size, kSolidOwnBytes});
        blocks.back().ownBytes += file.size;
    }
    // The filter pays where a good part of a block is program code.
    for (std::size_t b = 0; b < blocks.size(); ++b)
        blocks[b].x86 = programBytes[b] * 4 >= blocks[b].ownBytes;
    return BuildOutcome::Succeeded;
}

// The second pass: the stored files and the blocks, in the order of their first record.
BuildOutcome CBuildRun::WriteSolid(SolidPlan& plan)
{
    CSolidPacker packer(plan.sources, plan.blocks, SolidLevel(), m_compressor.GetPass());
    plan.blockSpans.resize(plan.blocks.size());
    std::size_t nextBlock = 0;
    CDuplicateFinder storedTwins;
    for (std::size_t j = 0; j < plan.sources.size(); ++j) {
        if (Cancelled())
            return BuildOutcome::Cancelled;
        const SolidFile& file = plan.files[j];
        BuildOutcome written = BuildOutcome::Succeeded;
        if (file.stored) {
            written = PackSolidStored(plan, j, storedTwins);
        } else if (file.block == nextBlock && file.twin == kNoSolidFile) {
            written = PackSolidBlock(plan, j, packer, nextBlock);
            ++nextBlock;
        }
        if (written != BuildOutcome::Succeeded)
            return written;
    }
    return BuildOutcome::Succeeded;
}

// A stored file packed on its own, unless an identical stored file was packed before it.
BuildOutcome CBuildRun::PackSolidStored(SolidPlan& plan, std::size_t j, CDuplicateFinder& storedTwins)
{
    SolidFile& file = plan.files[j];
    const std::string& source = plan.sources[j];
    Status(BuildText(kMsgBuilding1) + ExtractFileName(source) + BuildText(kMsgBuilding2));
    CFile opened;
    if (!opened.Open(source, CFile::kRead))
        return OpenFailure(source, file.readError, opened.LastError());
    if (opened.GetOpenSize() != file.size)
        return PackFailure(source, file.size, file.readError, kSourceSizeChanged);
    std::size_t earlier = 0;
    if (storedTwins.Find(opened.GetHandle(), file.size, false, earlier)) {
        file.twin = earlier;
        return BuildOutcome::Succeeded;
    }
    file.span.position = m_packer.GetNextOffset();
    const std::uint64_t before = m_bytesDone;
    m_packer.SetInputProgress([this, before, j](std::uint64_t read) { ReportProgress(before + read, j); });
    const std::int64_t length = m_packer.PackFile(opened.GetHandle(), false, file.size);
    m_packer.SetInputProgress(nullptr);
    if (length < 0)
        return PackFailure(source, file.size, file.readError, {});
    file.span.length = static_cast<std::uint64_t>(length);
    file.span.storedCrc = m_packer.LastStoredCrc();
    m_bytesDone += file.size;
    storedTwins.Remember(source, file.size, false, j);
    return BuildOutcome::Succeeded;
}

// The solid block `block`, whose first member is file `j`.
BuildOutcome CBuildRun::PackSolidBlock(SolidPlan& plan, std::size_t j, CSolidPacker& packer,
                                       std::size_t block)
{
    const std::vector<std::string>& sources = plan.sources;
    const SolidFile& file = plan.files[j];
    Status(BuildText(kMsgBuilding1) + ExtractFileName(sources[j]) + BuildText(kMsgBuilding2));
    StreamSpan& span = plan.blockSpans[block];
    span.position = m_packer.GetNextOffset();
    if (!m_packer.BeginFile(0))
        return PackFailure(sources[j], file.size, file.readError, {});
    const std::uint64_t before = m_bytesDone;
    std::string reason;
    std::size_t failedFile = kNoSolidFile;
    // Each member with bytes is named as its bytes pass, and counts as done once they have, as
    // files packed one by one are.
    const std::vector<SolidMember>& members = plan.blocks[block].members;
    std::size_t named = 0;      // members named so far (the first one above)
    std::uint64_t namedEnd = 0; // member bytes up to the end of the last one named
    std::size_t current = j;
    auto progress = [&](std::uint64_t done) {
        while (named < members.size() && (named == 0 || done > namedEnd)) {
            const SolidMember& member = members[named++];
            if (member.source != kSolidOwnBytes)
                continue;
            if (named > 1)
                Status(BuildText(kMsgBuilding1) + ExtractFileName(sources[member.file]) +
                       BuildText(kMsgBuilding2));
            current = member.file;
            namedEnd += member.size;
        }
        ReportProgress(before + done, done >= namedEnd ? current + 1 : current);
    };
    const std::int64_t length = packer.WriteNextBlock(
        [this](const std::uint8_t* bytes, std::size_t count) { return m_packer.WriteFileData(bytes, count); },
        progress, &reason, &failedFile);
    if (length < 0) {
        const std::size_t failed = failedFile == kNoSolidFile ? j : failedFile;
        return PackFailure(sources[failed], plan.files[failed].size, plan.files[failed].readError, reason);
    }
    span.length = static_cast<std::uint64_t>(length);
    m_bytesDone += plan.blocks[block].ownBytes;
    return BuildOutcome::Succeeded;
}

// The third pass: the records, in order, with the totals of every file.
void CBuildRun::AddSolidRecords(SolidPlan& plan, CSubTask& fileList)
{
    m_bytesDone = 0;
    for (std::size_t j = 0; j < plan.sources.size(); ++j) {
        SolidFile& file = plan.files[j];
        FileRecord& record = file.record;
        if (file.stored) {
            const StreamSpan& span = file.twin == kNoSolidFile ? file.span : plan.files[file.twin].span;
            record.position = span.position;
            record.length = span.length;
            if (file.twin != kNoSolidFile)
                m_packer.AddInputSize(file.size);
            m_storedChecksums.push_back(FormatStoredChecksum(j, span.storedCrc));
        } else {
            m_packer.AddInputSize(file.size);
            if (file.block != kNoSolidFile) {
                record.position = plan.blockSpans[file.block].position;
                record.length = plan.blockSpans[file.block].length;
            }
        }
        m_bytesDone += file.size;
        fileList.AddField(ftFile, FormatFileRecord(record));
    }
    ReportProgress(m_bytesDone, plan.sources.size());
}

// SoftwareSize and FileQty of the project properties; values of an earlier build are replaced.
void CBuildRun::WriteTotals()
{
    if (CTask* properties = m_buildCopy.FindTask(kTaskProperties)) {
        for (size_t s = 0; s < properties->GetSubTaskCount(); ++s) {
            CSubTask* subTask = properties->GetSubTask(s);
            if (subTask->GetType() != stGetAllVar)
                continue;
            std::vector<CTaskField> kept;
            for (size_t f = 0; f < subTask->GetFieldCount(); ++f) {
                const CTaskField* field = subTask->GetField(f);
                if (field->GetType() != ftSoftwareSize && field->GetType() != ftFileQty)
                    kept.push_back(*field);
            }
            subTask->Clear();
            for (const CTaskField& field : kept)
                subTask->AddField(field);
        }
    }
    m_inputBytes = m_packer.GetTotalInput() + (m_carried ? m_carried->record.length : 0);
    m_buildCopy.AddFieldValues(kTaskProperties, stGetAllVar, ftSoftwareSize, {std::to_string(m_inputBytes)});
    m_buildCopy.AddFieldValues(kTaskProperties, stGetAllVar, ftFileQty,
                               {std::to_string(CountPackedFiles(m_lists) + (m_carried ? 1 : 0))});
}

BuildOutcome CBuildRun::CarryPassword()
{
    const std::uint32_t password = m_compressor.GetPass();
    switch (PutStubPassword(m_installer, password)) {
    case StubPasswordResult::Written:
        return BuildOutcome::Succeeded;
    case StubPasswordResult::NoPlace:
        if (password == kDefaultCompressPassword)
            return BuildOutcome::Succeeded;
        return Fail(BuildText(kMsgStubPasswordError, m_options.stubPath.empty()
                                                         ? JoinPath(GetProgramDir(), kStubFileName)
                                                         : m_options.stubPath));
    case StubPasswordResult::Failed:
        break;
    }
    return Fail(BuildText(kMsgCreatePackageError) + "\r\n" +
                WordFileFailure(FileFailure::Write, m_installer, LastSystemError()));
}

BuildOutcome CBuildRun::Execute()
{
    if (BuildOutcome copied = CopyProject(); copied != BuildOutcome::Succeeded)
        return copied;
    std::uint64_t volumeSize = 0;
    if (BuildOutcome opened = OpenInstaller(volumeSize); opened != BuildOutcome::Succeeded)
        return opened;
    if (BuildOutcome gathered = GatherFiles(); gathered != BuildOutcome::Succeeded)
        return gathered;
    std::string startMenuFolder;
    if (BuildOutcome checked = CheckPackage(volumeSize, startMenuFolder); checked != BuildOutcome::Succeeded)
        return checked;
    if (BuildOutcome packed = PackFileTask(startMenuFolder); packed != BuildOutcome::Succeeded)
        return packed;
    std::uint64_t scriptPosition = 0;
    std::int64_t scriptLength = 0;
    if (BuildOutcome written = WriteScript(scriptPosition, scriptLength); written != BuildOutcome::Succeeded)
        return written;
    if (BuildOutcome ended = WriteTrailer(scriptPosition, scriptLength); ended != BuildOutcome::Succeeded)
        return ended;
    ReportProgress(m_bytesTotal, m_filesTotal);
    return BuildOutcome::Succeeded;
}

// The build works on a copy of the edited project made through its file form. Its temporary
// files lie in a folder of its own, so builds at the same time, or of a project in a read-only
// folder, do not meet.
BuildOutcome CBuildRun::CopyProject()
{
    Status(BuildText(kMsgStartBuild));
    std::string reason;
    m_tempFolder = CreatePrivateTempFolder(kBuildTempFolderPrefix, &reason);
    if (m_tempFolder.empty())
        return Fail(BuildText(kMsgSaveTempError, reason));
    Created(m_tempFolder);
    Created(JoinPath(m_tempFolder, kProjectCopyName) + kTempFileSuffix);
    if (!CopyProjectThroughFile(m_edited, m_buildCopy, m_tempFolder, &reason))
        return Fail(BuildText(kMsgSaveTempError, reason));
    m_languageFile = JoinPath(m_tempFolder, std::string("Project") + kLanguageFileSuffix);
    Created(m_languageFile);
    if (m_observer)
        m_observer->SetButtonCaption(BuildText(kMsgCancelBuild));
    return BuildOutcome::Succeeded;
}

// The packager on the installer file, after the stub, with the volume size of the project.
BuildOutcome CBuildRun::OpenInstaller(std::uint64_t& volumeSize)
{
    if (!ReadVolumeSize(volumeSize))
        return BuildOutcome::Failed;
    if (BuildOutcome carried = CarryPassword(); carried != BuildOutcome::Succeeded)
        return carried;
    m_startTime = BuildStartTime();
    PackageTrailer& trailer = m_packer.Trailer();
    trailer.offset = 0;
    trailer.size = static_cast<std::int64_t>(volumeSize);
    trailer.count = 1;
    trailer.number = 1;
    m_packer.SetBaseOffset(m_stubSize);
    m_packer.SetCancelCheck([this] { return CancelFlagSet(); });
    m_packer.SetVolumeCreated([this](const std::string& path) { Created(path); });
    if (!m_packer.OpenVolume(m_installer, volumeSize, false))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + m_packer.LastError());
    return BuildOutcome::Succeeded;
}

// The file lists. The build's own output is never packed: a bound folder that holds it leaves
// it out, and the progress messages say so.
BuildOutcome CBuildRun::GatherFiles()
{
    if (m_options.signing.Enabled() && !SignUninstaller())
        return CancelFlagSet() ? BuildOutcome::Cancelled : BuildOutcome::Failed;
    m_folders = SourceFolders{ProjectFolderOf(m_edited),
                              m_uninstaller.empty() ? m_options.uninstallerPath : m_uninstaller,
                              m_languageFile,
                              m_finalInstaller,
                              m_tempFolder,
                              m_output.WorkFolder()};
    std::string reason;
    std::vector<std::string> leftOut;
    GatherResult gathered = GatherBoundFolders(m_buildCopy, m_lists, m_folders, &reason, &leftOut);
    if (m_observer)
        for (const std::string& path : leftOut)
            m_observer->Note(BuildText(kMsgOwnOutputLeftOut, path));
    switch (gathered) {
    case GatherResult::NoBoundFolder:
        return Fail(BuildText(kMsgNeedBindDir), {});
    case GatherResult::Failed:
        return Fail(reason);
    case GatherResult::Gathered:
        break;
    }
    if (Cancelled())
        return BuildOutcome::Cancelled;
    if (!GatherComponentFiles(m_lists, m_edited.GetComponentList(), &reason))
        return Fail(reason);
    if (Cancelled())
        return BuildOutcome::Cancelled;
    if (!PrepareSideFiles(m_buildCopy, m_edited, m_lists, m_folders, &reason))
        return Fail(reason);
    // Targets that Windows takes for one file or folder.
    if (!MergeSameTargets(m_buildCopy, m_lists, m_folders.projectFolder, &reason))
        return Fail(reason);
    // A stub that carries this very uninstaller installs its own copy: the package only names it.
    const std::string stub =
        m_options.stubPath.empty() ? JoinPath(GetProgramDir(), kStubFileName) : m_options.stubPath;
    if (CarriedRecord carried; TakeCarriedUninstaller(stub, m_lists, carried))
        m_carried = carried;
    return BuildOutcome::Succeeded;
}

// The build tag tells this package from any other by what it packs, so a volume of another
// build never passes for one of this. A package that would need more volume files than anybody
// could handle is refused before any data is written, and so is an unusable start menu folder.
BuildOutcome CBuildRun::CheckPackage(std::uint64_t volumeSize, std::string& startMenuFolder)
{
    const std::vector<BuildInput> inputs = MeasureInputs();
    m_packer.Trailer().buildTag =
        MakeBuildTag(BuildContentNumber(m_buildCopy.ToText(), StreamSettingsOf(), inputs), m_startTime);
    // The installer file holds the stub and at least V stream positions; volumes the rest.
    const std::uint64_t inInstaller = std::max(volumeSize, m_stubSize);
    const std::uint64_t streamEnd = m_stubSize + m_bytesTotal;
    const std::uint64_t estimatedVolumes =
        streamEnd > inInstaller ? (streamEnd - inInstaller - 1) / volumeSize + 1 : 0;
    if (estimatedVolumes > kMaxVolumeFiles)
        return Fail(
            BuildText(kMsgTooManyVolumes, std::to_string(volumeSize), std::to_string(estimatedVolumes)));
    const std::string startMenu = m_buildCopy.GetFieldValue(kTaskShortcuts, stGetValue, ftDescription);
    if (startMenu.empty())
        return BuildOutcome::Succeeded;
    startMenuFolder = SpecialFolderToken(sfStartMenu) + "\\" + startMenu;
    if (!IsUsableTarget(startMenuFolder, true))
        return Fail(BuildText(kMsgInvalidTarget, startMenuFolder, BuildText(kMsgTargetOfStartMenu)));
    return BuildOutcome::Succeeded;
}

// The extracted-files task: its folder list, the files packed with their records, and the
// checksums of the stored files, which carry no chunk CRC of their own. A build copy without
// the task gets one.
BuildOutcome CBuildRun::PackFileTask(const std::string& startMenuFolder)
{
    CTask task = NewTask(kTaskExtractFiles, ttExtractFiles, false);
    int counter = 0;
    ResetSubTaskID(counter);
    CSubTask subTask;
    subTask.SetID(NextSubTaskID(counter));
    subTask.SetType(stFolderList);
    std::reverse(m_lists.folders.begin(), m_lists.folders.end());
    for (const std::string& folder : m_lists.folders) {
        if (Cancelled())
            return BuildOutcome::Cancelled;
        subTask.AddField(ftFolder, folder);
    }
    if (!startMenuFolder.empty())
        subTask.AddField(ftFolder, startMenuFolder);
    task.AddSubTask(subTask);
    subTask.Clear();
    subTask.SetID(NextSubTaskID(counter));
    subTask.SetType(stFileList);

    BuildOutcome packed = PackFiles(subTask);
    if (packed != BuildOutcome::Succeeded)
        return packed;
    if (m_carried) {
        subTask.AddField(ftFile, FormatFileRecord(m_carried->record));
        m_storedChecksums.push_back(FormatStoredChecksum(m_lists.files.size(), m_carried->crc));
    }

    task.AddSubTask(subTask);
    if (!m_storedChecksums.empty()) {
        subTask.Clear();
        subTask.SetID(NextSubTaskID(counter));
        subTask.SetType(kStoredChecksumSubTaskType);
        for (const std::string& checksum : m_storedChecksums)
            subTask.AddField(kStoredChecksumFieldType, checksum);
        task.AddSubTask(subTask);
    }
    if (!m_buildCopy.ReplaceTask(task)) {
        auto added = std::make_unique<CTask>();
        added->LoadFromXml(task.ToXml());
        m_buildCopy.AddTask(std::move(added));
    }
    return BuildOutcome::Succeeded;
}

// Closes the last data file and packs the build script, with the totals, into the installer
// file, whole however large the volume size; gives where it begins and its packed length.
BuildOutcome CBuildRun::WriteScript(std::uint64_t& scriptPosition, std::int64_t& scriptLength)
{
    if (!m_packer.CloseVolume())
        return Fail(BuildText(kMsgWritePackageError, m_packer.LastError()));
    CFile probe;
    if (!probe.Open(m_installer, CFile::kRead))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + probe.LastError());
    scriptPosition = probe.GetSize();
    probe.Close();
    if (!m_packer.OpenVolume(m_installer, kUnlimitedVolumeSize, false))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + m_packer.LastError());

    // The totals; touching the program's registry key has nothing to do without a registry.
    WriteTotals();

    // The build script, written to the build's temporary folder.
    std::string reason;
    std::string scriptError = BuildText(kMsgReadFileError0) + BuildText(kMsgReadFileError2);
    if (!m_buildCopy.Save(true, &reason))
        return Fail(scriptError + "\r\n" + reason);
    CFile script;
    if (!script.Open(m_buildCopy.GetTempFileName(), CFile::kRead))
        return Fail(scriptError + "\r\n" + script.LastError());
    scriptLength = m_packer.PackFile(script.GetHandle(), true, script.GetOpenSize());
    if (scriptLength < 0)
        return CancelFlagSet() ? BuildOutcome::Cancelled : Fail(PackError(scriptError));
    script.Close();
    // The last cancel point: without its trailer the installer is no package, so a cancel up
    // to here removes it like any other.
    if (Cancelled())
        return BuildOutcome::Cancelled;
    return BuildOutcome::Succeeded;
}

// The trailer of the installer file, which points at the script; then the signature.
BuildOutcome CBuildRun::WriteTrailer(std::uint64_t scriptPosition, std::int64_t scriptLength)
{
    if (!m_packer.CloseVolume())
        return Fail(BuildText(kMsgWritePackageError, m_packer.LastError()));
    PackageTrailer& trailer = m_packer.Trailer();
    trailer.offset = scriptPosition;
    trailer.size = scriptLength;
    trailer.number = 1;
    std::uint8_t bytes[kTrailerSize];
    EncodeTrailer(trailer, bytes);
    CFile installer;
    if (!installer.Open(m_installer, CFile::kUpdate))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + installer.LastError());
    if (!installer.Write(bytes, kTrailerSize) || !installer.CloseChecked())
        return Fail(BuildText(kMsgWritePackageError, installer.LastError()));
    if (m_options.signing.Enabled()) {
        if (BuildOutcome signedOutcome = SignInstaller(); signedOutcome != BuildOutcome::Succeeded)
            return signedOutcome;
        // An interrupt while the signer ran cancels: nothing is in place yet.
        if (CancelFlagSet())
            return BuildOutcome::Cancelled;
    }
    return BuildOutcome::Succeeded;
}

BuildOutcome CBuildRun::Publish()
{
    std::string message;
    if (!m_output.Publish(ExtractFileName(m_finalInstaller), &message))
        return Fail(message);
    return BuildOutcome::Succeeded;
}

bool CBuildRun::SignUninstaller()
{
    const std::string source = m_options.uninstallerPath.empty()
                                   ? JoinPath(GetProgramDir(), kUninstallerFileName)
                                   : m_options.uninstallerPath;
    const std::string signedCopy = JoinPath(m_tempFolder, kUninstallerFileName);
    Created(signedCopy);
    std::string reason;
    if (!SignProgramFile(m_options.signing, source, signedCopy, {}, &reason)) {
        // An interrupt ends the signer: that is a cancel, not a failure.
        if (!CancelFlagSet())
            Fail(BuildText(kMsgSignError, reason));
        return false;
    }
    m_uninstaller = signedCopy;
    return true;
}

BuildOutcome CBuildRun::SignInstaller()
{
    const std::string signedPath = m_installer + kSigningSuffix;
    Created(signedPath);
    std::string reason;
    if (!SignProgramFile(m_options.signing, m_installer, signedPath, m_buildCopy.GetProjectName(), &reason))
        return CancelFlagSet() ? BuildOutcome::Cancelled : Fail(BuildText(kMsgSignError, reason));
    if (!ReplaceFileWith(signedPath, m_installer)) {
        reason = WordFileFailure(FileFailure::Replace, m_installer, LastSystemError());
        RemoveFile(signedPath);
        return Fail(BuildText(kMsgSignError, reason));
    }
    return BuildOutcome::Succeeded;
}

void CBuildRun::RemoveTemporaryFiles()
{
    if (m_tempFolder.empty())
        return;
    RemoveFile(m_buildCopy.GetTempFileName());
    RemoveFile(m_languageFile);
    if (!m_uninstaller.empty())
        RemoveFile(m_uninstaller);
    RemoveEmptyFolder(m_tempFolder);
}

void CBuildRun::Discard()
{
    m_packer.ReleaseVolume();
    RemoveFile(m_installer);
    for (const std::string& volume : m_packer.GetCreatedVolumes())
        RemoveFile(volume);
    m_output.DiscardWork();
}

} // namespace

BuildResult RunBuild(CInstallProject& edited, CInstallProject& buildCopy, TCCSuperDataCompress& compressor,
                     const BuildOptions& options, const BuildJob& job, void* owner)
{
    BuildResult result;
    result.installerPath = job.installerPath;
    // The stub is in place in the work folder.
    const std::string& installer = job.workInstallerPath;
    IBuildObserver* observer = job.observer;
    CFile stub;
    if (!job.output || installer.empty() || !stub.Open(installer, CFile::kRead)) {
        ShowBuildMessage(owner, BuildText(kMsgCreatePackageError) + "\r\n" + stub.LastError());
        result.outcome = BuildOutcome::NotStarted;
        return result;
    }
    std::uint64_t stubSize = stub.GetSize();
    stub.Close();

    CCancelToken ownToken;
    CCancelToken& cancel = job.cancel ? *job.cancel : ownToken;
    cancel.Reset();
    if (observer)
        observer->BuildStarted();

    BuildOutcome outcome;
    {
        CBuildRun run(edited, buildCopy, compressor, options, job, cancel, owner, stubSize);
        outcome = run.Execute();
        if (outcome == BuildOutcome::Succeeded)
            outcome = run.Publish();
        if (outcome != BuildOutcome::Succeeded)
            run.Discard();
        run.RemoveTemporaryFiles();
        result.files = run.PackedFiles();
        result.inputBytes = run.InputBytes();
    }
    job.output->Unlock();

    if (outcome == BuildOutcome::Succeeded && observer) {
        observer->SetButtonCaption(BuildText(kMsgRunApp));
        observer->SetStatus(BuildText(kMsgBuildFinished));
    }
    if (observer)
        observer->BuildEnded(outcome);
    result.outcome = outcome;
    return result;
}

} // namespace qb
