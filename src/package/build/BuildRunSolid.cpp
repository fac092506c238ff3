// Packing the files into solid blocks (the solid method), in three passes: plan, write, record.
#include "package/build/BuildRun.h"

#include "common/PublicFunctions.h"
#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/ReadUpTo.h"
#include "package/build/BuildTexts.h"
#include "package/build/DuplicateFinder.h"
#include "package/build/SolidPacker.h"
#include "package/codec/ChunkEncoder.h"
#include "package/codec/SolidEncoder.h"
#include "platform/FileSystem.h"
#include "project/TaskTypes.h"

namespace qb {

namespace {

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

} // namespace

// What the passes of a solid build share.
struct CBuildRun::SolidPlan
{
    std::vector<std::string> sources;
    std::vector<SolidFile> files; // by file index
    std::vector<SolidBlock> blocks;
    std::vector<StreamSpan> blockSpans; // where each block was written
};

// Solid: the compressed files go into solid blocks in record order, each block up to the
// level's block size; an identical file joins the block of its twin, an empty one points
// nowhere (length 0), stored files are packed as always. First every file is opened and
// planned, then blocks and stored files are written in the order of their first record, then
// the records are added in order. A twin's bytes are packed after it was found identical, so
// they are checked again as they are packed: a file changed meanwhile fails the build.
BuildOutcome CBuildRun::PackFilesSolid(CSubTask& fileList)
{
    SolidPlan plan;
    plan.sources = Sources();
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

} // namespace qb
