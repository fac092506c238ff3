// The start-up structure check: the script's records and a walk of every chunk header.
#include "package/reader/PackageStructure.h"

#include "package/ChunkFormat.h"
#include "package/reader/PackageValidation.h"

#include <set>
#include <tuple>

namespace qb {
namespace {

// Gives false so that a caller can return its result directly; with a null `error` the message is
// simply dropped.
bool SetError(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool WalkChunkHeaders(CPackageReader& reader, std::uint64_t position, std::uint64_t length,
                      std::string* error)
{
    // CheckPackageStructure walks only after ValidateParsedScript passed, which means every record
    // was found to lie inside the stream, so there this sum cannot wrap.
    const std::uint64_t end = position + length;
    // Set from chunk 0; each later chunk is compared against it.
    std::uint8_t method = kChunkMethodStored;
    for (std::uint32_t index = 0; position < end; ++index) {
        const std::string where =
            "chunk " + std::to_string(index + 1) + " at stream byte " + std::to_string(position) + ": ";
        std::uint8_t bytes[kChunkHeaderSize];
        ChunkHeader header;
        // Checked before reading, so ReadStream is never asked for bytes past the range. `end -
        // position` cannot wrap while the loop runs, because position < end.
        if (end - position < kChunkHeaderSize)
            return SetError(error, where + "the file's bytes end inside the chunk header");
        std::string reason;
        if (!reader.ReadStream(position, bytes, kChunkHeaderSize, &reason))
            return SetError(error, where + reason);
        if (!DecodeChunkHeader(bytes, header))
            return SetError(error, where + "damaged chunk header");
        // Once a block is solid, every chunk must use the first chunk's method exactly. Non-solid
        // chunks only need to stay non-solid and may differ among themselves. For example, a solid
        // chunk after a non-solid first chunk fails.
        if (index == 0)
            method = header.method;
        else if (IsSolidMethod(method) != IsSolidMethod(header.method) ||
                 (IsSolidMethod(method) && header.method != method))
            return SetError(error, where + "a solid block mixes its chunk methods");
        const bool last = (header.flags & kChunkFlagLast) != 0;
        // Every chunk before the last must hold exactly kChunkInputSize input bytes.
        if (!last && header.inputSize != kChunkInputSize)
            return SetError(error, where + "a chunk before the last one is not full");
        position += kChunkHeaderSize;
        // Compared against the bytes left, not added to position, so a huge payloadSize cannot
        // wrap the sum.
        if (header.payloadSize > end - position)
            return SetError(error, where + "the chunk's " + std::to_string(header.payloadSize) +
                                       " bytes reach past the file's end");
        position += header.payloadSize;
        // These two checks pin the last flag to the chunk that ends the range exactly. An empty
        // range never enters the loop and gives true.
        if (last && position != end)
            return SetError(error, where + "data follows the last chunk");
        if (!last && position == end)
            return SetError(error, where + "the file's bytes end before its last chunk");
    }
    return true;
}

bool CheckPackageStructure(CPackageReader& reader, const CInstallProject& script,
                           const std::vector<FileRecord>& records, std::vector<std::string>& problems)
{
    ValidatedPackage package;
    package.records = records;
    // Targets are skipped (false). Any script problem stops the check before chunks are walked.
    if (!ValidateParsedScript(reader, script, package, problems, false))
        return false;
    // Only problems added after this count decide the result.
    const std::size_t before = problems.size();
    // Records of identical files share one range: each is walked once.
    std::set<std::pair<std::uint64_t, std::uint64_t>> walked;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FileRecord& record = records[i];
        // Stored and carried records have no chunk headers. A range already walked for an
        // identical file is not walked again, because the set's insert fails for it.
        if (record.flag == std::string(1, kFlagStored) || IsCarriedRecord(record.flag) ||
            !walked.insert({record.position, record.length}).second)
            continue;
        std::string reason;
        // A fault is reported against the record, and the walk goes on with the other ranges.
        if (!WalkChunkHeaders(reader, record.position, record.length, &reason))
            problems.push_back("record " + std::to_string(i + 1) + " (" + Printable(record.target) +
                               "): " + reason);
    }
    return problems.size() == before;
}

} // namespace qb
