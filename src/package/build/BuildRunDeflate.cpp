// Packing file by file through the compression component (the deflate method): one file at a
// time, or with the pipeline reading and compressing later files ahead.
#include "package/build/BuildRun.h"

#include "common/PublicFunctions.h"
#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/build/BuildTexts.h"
#include "package/build/CompressPipeline.h"
#include "package/build/DuplicateFinder.h"
#include "platform/FileSystem.h"
#include "project/TaskTypes.h"

#include <algorithm>

namespace qb {

bool CBuildRun::BeginTurn(size_t index, FileTurn& turn)
{
    // The cancel is polled before the file is shown or its record started.
    if (Cancelled())
        return false;
    const BuildEntry& entry = m_lists.files[index];
    const std::string& source = entry.source;
    Status(BuildText(kMsgBuilding1) + ExtractFileName(source) + BuildText(kMsgBuilding2));
    turn.index = index;
    turn.record = FileRecord{};
    turn.record.target = entry.target;
    turn.record.flag = entry.flag;
    // A record starts at the packer's next offset. TakeTwinsBytes overwrites this for a twin,
    // whose bytes lie earlier in the stream.
    turn.record.position = m_packer.GetNextOffset();
    // A file is stored only when its flag is exactly the single kFlagStored character.
    turn.stored = turn.record.flag == std::string(1, kFlagStored);
    turn.readError = BuildText(kMsgReadFileError1, source) + "\r\n" + BuildText(kMsgReadFileError2);
    turn.storedCrc = 0;
    // The bytes of the earlier files are the base for this file's progress.
    turn.before = m_bytesDone;
    return true;
}

void CBuildRun::TakeTwinsBytes(FileTurn& turn, size_t earlier, std::uint64_t size)
{
    // The twin's size still counts as input, though nothing new is written. Its record points at
    // the earlier file's bytes, so the stream holds them once. It also takes the earlier checksum,
    // so a stored twin gets the same CRC.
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
    // Progress within the file is the earlier bytes plus what was read, capped at this file's
    // size. For example, with before 5000, size 1000 and 1200 read, it reports 6000. The file
    // count stays at index, the files already finished.
    m_packer.SetInputProgress([this, before, index, size](std::uint64_t read) {
        ReportProgress(before + std::min(read, size), index);
    });
    std::int64_t length = m_packer.PackFile(source, compress, size);
    // The callback is cleared so a later pack does not report through this turn's values.
    m_packer.SetInputProgress(nullptr);
    if (length >= 0) {
        turn.record.length = static_cast<std::uint64_t>(length);
        // Only stored files keep a CRC; compressed ones get 0.
        turn.storedCrc = compress ? 0 : m_packer.LastStoredCrc();
    }
    return length;
}

BuildOutcome CBuildRun::EndTurn(FileTurn& turn, std::uint64_t size, CSubTask& fileList)
{
    // Pushed in packing order, so m_packed[i] belongs to file i, which TakeTwinsBytes relies on.
    m_packed.push_back({turn.record.position, turn.record.length, turn.storedCrc});
    if (turn.stored)
        m_storedChecksums.push_back(FormatStoredChecksum(turn.index, turn.storedCrc));
    m_bytesDone += size;
    ReportProgress(m_bytesDone, turn.index + 1);
    // The cancel is polled before the record is added, so a cancelled build adds no record for
    // this file.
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
        // The search is told whether this file is compressed. A match gives the index of the
        // earlier file whose bytes it shares.
        if (duplicates.Find(file.GetHandle(), size, !turn.stored, earlier)) {
            TakeTwinsBytes(turn, earlier, size);
        } else {
            if (StoreOrCompress(turn, file.GetHandle(), !turn.stored, size) < 0)
                return PackFailure(source, size, turn.readError, {});
            // A file is remembered only after it packed, under its index j, so a later twin's
            // m_packed entry exists.
            duplicates.Remember(source, size, !turn.stored, j);
        }
        // The time is read before the file is closed.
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
    const std::vector<std::string> sources = Sources();
    std::vector<bool> compressed(sources.size());
    for (size_t j = 0; j < sources.size(); ++j)
        compressed[j] = m_lists.files[j].flag != std::string(1, kFlagStored);
    // The pipeline compresses with the same pass and level as the component, and gives the files
    // back in source order.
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
        // A twin found by the pipeline shares the earlier file's bytes as in PackFilesInTurn. A
        // stored file is copied from the pipeline's handle. A compressed one is opened in the
        // packer, and the pipeline writes its already compressed bytes into it.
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
            // The pipeline's reason can name a changed size or changed bytes, which PackFailure
            // turns into their own messages.
            if (length < 0)
                return PackFailure(source, size, turn.readError, reason);
            turn.record.length = static_cast<std::uint64_t>(length);
        }
        turn.record.time = file.timeText;
        // The pipeline is told the file is done only after its bytes and time have been taken.
        pipeline.FinishFile();
        if (BuildOutcome ended = EndTurn(turn, size, fileList); ended != BuildOutcome::Succeeded)
            return ended;
    }
    return BuildOutcome::Succeeded;
}

} // namespace qb
