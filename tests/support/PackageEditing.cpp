// Rewriting the build script of a built package for the reader's tests.
#include "support/PackageEditing.h"

#include "package/ChunkFormat.h"
#include "package/PackageLayout.h"
#include "package/codec/ChunkEncoder.h"
#include "package/codec/CompressSettings.h"
#include "package/codec/DataDecompress.h"
#include "package/codec/SolidEncoder.h"
#include "package/reader/PackageReader.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qb::test {

// Opens the installer only for its trailer, then decompresses the trailer.size bytes at
// trailer.offset of the whole file itself. A failed open or decompression gives an empty string,
// as does a script that decodes to nothing.
std::string ReadScriptBytes(const std::string& installer)
{
    CPackageReader reader;
    if (!reader.Open(installer))
        return {};
    std::string file = ReadFile(installer);
    const PackageTrailer& trailer = reader.GetTrailer();
    std::vector<std::uint8_t> plain;
    if (!DecompressBuffer(reinterpret_cast<const std::uint8_t*>(file.data()) + trailer.offset,
                          static_cast<std::size_t>(trailer.size), GetCompressPassword(), plain))
        return {};
    return std::string(plain.begin(), plain.end());
}

// Encodes each kChunkInputSize piece as a header and payload, with chunks numbered from 0. Input
// of two and a half piece sizes gives chunks 0, 1 and 2, and only chunk 2 is flagged last; empty
// input gives an empty stream with no last chunk.
std::vector<std::uint8_t> CompressBytes(const std::string& bytes, std::uint32_t password)
{
    std::vector<std::uint8_t> stream;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    std::vector<std::uint8_t> input(kChunkInputSize), output(kChunkInputSize);
    std::uint32_t index = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kChunkInputSize, ++index) {
        std::uint32_t size =
            static_cast<std::uint32_t>(std::min<std::size_t>(kChunkInputSize, bytes.size() - at));
        std::memcpy(input.data(), bytes.data() + at, size);
        ChunkHeader header;
        // EncodeChunk fills header, including payloadSize, and returns where that many payload
        // bytes start.
        std::uint8_t* payload =
            EncodeChunk(compressor, input.data(), size, output.data(), password, index, header);
        // Set before the header is serialized, so the flag reaches the stream.
        if (at + size == bytes.size())
            header.flags |= kChunkFlagLast;
        std::uint8_t head[kChunkHeaderSize];
        EncodeChunkHeader(header, head);
        stream.insert(stream.end(), head, head + kChunkHeaderSize);
        stream.insert(stream.end(), payload, payload + header.payloadSize);
    }
    libdeflate_free_compressor(compressor);
    return stream;
}

// Any encoder failure gives an empty vector, and so does empty input, since no piece is encoded.
std::vector<std::uint8_t> SolidBytes(const std::string& bytes, std::uint32_t password)
{
    std::vector<std::uint8_t> stream;
    CSolidEncoder encoder;
    if (!encoder.BeginBlock(kMinSolidLevel, false, password))
        return {};
    std::vector<std::uint8_t> piece(kChunkInputSize);
    for (std::size_t at = 0; at < bytes.size(); at += kChunkInputSize) {
        const std::uint32_t size =
            static_cast<std::uint32_t>(std::min<std::size_t>(kChunkInputSize, bytes.size() - at));
        std::memcpy(piece.data(), bytes.data() + at, size);
        if (!encoder.EncodePiece(piece.data(), size, at + size == bytes.size(), stream))
            return {};
    }
    return stream;
}

bool WriteScriptBytes(const std::string& installer, const std::string& script)
{
    return WriteScriptStream(installer, CompressBytes(script, GetCompressPassword()));
}

// Keeps the bytes before trailer.offset, puts the stream there and appends a fresh trailer,
// dropping the old script and trailer; only a failed Open gives false.
bool WriteScriptStream(const std::string& installer, const std::vector<std::uint8_t>& stream)
{
    CPackageReader reader;
    if (!reader.Open(installer))
        return false;
    PackageTrailer trailer = reader.GetTrailer();
    std::string file = ReadFile(installer);
    std::string bytes = file.substr(0, trailer.offset);
    bytes.append(stream.begin(), stream.end());
    // Other trailer fields are kept, so offset points at the new stream.
    trailer.size = static_cast<std::int64_t>(stream.size());
    std::uint8_t tail[kTrailerSize];
    EncodeTrailer(trailer, tail);
    bytes.append(reinterpret_cast<const char*>(tail), kTrailerSize);
    WriteFile(installer, bytes);
    return true;
}

// A final CR LF adds no empty line, a last line without one is kept, and a lone LF stays in its
// line; a CR LF CR LF b gives a, an empty line and b.
std::vector<std::string> ScriptLines(const std::string& script)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find("\r\n", start);
        if (end == std::string::npos)
            end = script.size();
        lines.push_back(script.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Text from ScriptLines comes back unchanged only if it ended in CR LF.
std::string JoinScriptLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Reads the stored bytes of each flag-N record from the installer's stream and takes their CRC-32.
// It inserts the checksums as a GetValue subtask before the closing of the task that holds the
// file list.
bool AddStoredChecksums(const std::string& installer)
{
    std::string script = ReadScriptBytes(installer);
    if (script.empty())
        return false;
    // Any GetValue subtask whose next line is a Parameter counts as checksums already present.
    if (script.find("Type=\"GetValue\">\r\n<Parameter>") != std::string::npos)
        return true; // the builder wrote them
    CPackageReader reader;
    if (!reader.Open(installer))
        return false;
    std::vector<std::string> lines = ScriptLines(script);
    std::vector<std::string> checksums;
    std::size_t index = 0;
    std::size_t fileListEnd = 0;
    bool inFileList = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find("Type=\"FileList\"") != std::string::npos)
            inFileList = true;
        if (inFileList && line == "</SubTask>") {
            inFileList = false;
            fileListEnd = i;
        }
        if (!inFileList || line.rfind("<File>", 0) != 0)
            continue;
        FileRecord record;
        // Drops the 6 characters of <File> and the 7 of the closing </File> the line is taken to
        // end with.
        std::string value = line.substr(6, line.size() - 6 - 7);
        if (!ParseFileRecord(value, record))
            return false;
        if (record.flag == "N") {
            std::string bytes(record.length, '\0');
            if (!reader.ReadStream(record.position, reinterpret_cast<std::uint8_t*>(bytes.data()),
                                   bytes.size()))
                return false;
            checksums.push_back(FormatStoredChecksum(index, libdeflate_crc32(0, bytes.data(), bytes.size())));
        }
        // Every File record advances the index, so a checksum names its record's place in the
        // list.
        ++index;
    }
    if (checksums.empty())
        return true;
    // After the FileList and FolderList subtasks of the task.
    std::size_t taskEnd = fileListEnd;
    // Without a </Task> after the list, taskEnd reaches the end and the subtask is appended after
    // the last line.
    while (taskEnd < lines.size() && lines[taskEnd] != "</Task>")
        ++taskEnd;
    std::vector<std::string> added = {"<SubTask ID=\"10003\" Type=\"GetValue\">"};
    for (const std::string& checksum : checksums)
        added.push_back("<Parameter>" + checksum + "</Parameter>");
    added.push_back("</SubTask>");
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(taskEnd), added.begin(), added.end());
    return WriteScriptBytes(installer, JoinScriptLines(lines));
}

} // namespace qb::test
