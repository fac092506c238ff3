// Reading packages: trailers, volumes, the stream, the build script and the packed files.
#include "package/reader/PackageReader.h"

#include "common/AppInfo.h"
#include "common/EscapedText.h"
#include "common/PublicFunctions.h"
#include "package/ChunkFormat.h"
#include "package/WindowsNames.h"
#include "platform/CodePage.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace qb {
namespace {

// 64 KiB, the size of the reusable buffer through which stored files are copied to the sink.
constexpr std::size_t kReadBlockSize = 1 << 16;

// Always returns false so a caller can write `return SetError(...)`. A null `error` just drops the
// message.
bool SetError(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

// Seeks before every read because other reads move the same handle's position. Fails when either
// the seek fails or fewer than `count` bytes arrive.
bool ReadAt(CFile& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t count)
{
    return SeekNativeFile(file.GetHandle(), offset) && file.ReadExactly(buffer, count);
}

bool ReadTrailerOf(CFile& file, std::uint64_t size, PackageTrailer& trailer)
{
    std::uint8_t bytes[kTrailerSize];
    // The size check comes first so `size - kTrailerSize` cannot wrap around for a file shorter
    // than a trailer.
    return size >= kTrailerSize && ReadAt(file, size - kTrailerSize, bytes, kTrailerSize) &&
           DecodeTrailer(bytes, trailer);
}

// The start of the certificate table of a signed Windows program: the PE header's security
// directory names it by file offset, and signing appends it at the very end of the file. False
// for a file that is not a signed PE file.
bool FindCertificateTable(CFile& file, std::uint64_t fileSize, std::uint64_t& tableStart)
{
    std::uint8_t dos[64];
    if (fileSize < sizeof dos || !ReadAt(file, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return false;
    // The 32-bit value at 0x3C of the DOS header is the file offset of the PE signature.
    const std::uint64_t pe = GetLittleEndian(dos + 0x3C, 4);
    // Signature (4), file header (20), then the optional header up to its data directories.
    std::uint8_t header[24 + 240];
    // `pe > fileSize` is tested first so `fileSize - pe` cannot wrap. The 264 bytes must all lie
    // in the file and begin with "PE" and two zero bytes.
    if (pe > fileSize || sizeof header > fileSize - pe || !ReadAt(file, pe, header, sizeof header) ||
        std::string_view(reinterpret_cast<const char*>(header), 4) != std::string_view("PE\0\0", 4))
        return false;
    const std::uint8_t* optional = header + 24;
    const std::uint64_t magic = GetLittleEndian(optional, 2);
    std::size_t countAt = 0;
    // countAt is the offset of the data-directory count in the optional header. The directories of
    // 8 bytes each start 4 bytes after it.
    if (magic == 0x10B)
        countAt = 92; // PE32
    else if (magic == 0x20B)
        countAt = 108; // PE32+
    else
        return false;
    constexpr std::uint64_t kSecurityDirectory = 4;
    // The count must exceed 4, so that the security directory (index 4) is present.
    if (GetLittleEndian(optional + countAt, 4) <= kSecurityDirectory)
        return false;
    // PE32: 92 + 4 + 32 = 128, so the entry spans bytes 128 to 135 of the 240 read. For PE32+ it
    // is 144 to 151, which also fits.
    const std::uint8_t* entry = optional + countAt + 4 + 8 * kSecurityDirectory;
    const std::uint64_t start = GetLittleEndian(entry, 4);
    const std::uint64_t size = GetLittleEndian(entry + 4, 4);
    // The table must be non-empty and run exactly to the end of the file. For a 1000-byte file,
    // start 900 with size 100 passes; size 90 fails because bytes follow the table.
    if (size == 0 || start > fileSize || size != fileSize - start)
        return false;
    tableStart = start;
    return true;
}

// The extracted-files task as the builder writes it: type ExtractFiles, not executed, and the
// subtasks FolderList "10001" (Folder fields), FileList "10002" (File fields) and, only when
// there are stored files, GetValue "10003" (their checksums, Parameter fields), nothing else.
bool CheckExtractTask(const CTask& task, std::string* error)
{
    struct Expected
    {
        const char* id;
        std::uint8_t type;
        std::uint8_t fieldType;
    };
    // Subtask s is checked against entry s, so the order is fixed. Because the count is at most 3,
    // the index stays inside this table.
    static const Expected kSubTasks[] = {{"10001", stFolderList, ftFolder},
                                         {"10002", stFileList, ftFile},
                                         {"10003", kStoredChecksumSubTaskType, kStoredChecksumFieldType}};
    const std::string name = "the build script's task " + std::string(kTaskExtractFiles);
    if (task.GetType() != ttExtractFiles || task.GetIsExec())
        return SetError(error, name + " is not of type ExtractFiles with IsExec 0");
    const std::size_t count = task.GetSubTaskCount();
    if (count < 2 || count > 3)
        return SetError(error, name + " has " + std::to_string(count) + " subtasks, not 2 or 3");
    for (std::size_t s = 0; s < count; ++s) {
        const CSubTask& subTask = *task.GetSubTask(s);
        const Expected& expected = kSubTasks[s];
        const std::string which = name + ", subtask " + std::to_string(s + 1);
        if (subTask.GetID() != expected.id || subTask.GetType() != expected.type)
            return SetError(error, which + " is not the subtask " + expected.id + " of type " +
                                       GetSubTaskTypeName(expected.type));
        for (std::size_t f = 0; f < subTask.GetFieldCount(); ++f)
            if (subTask.GetField(f)->GetType() != expected.fieldType)
                return SetError(error,
                                which + " holds a field that is not " + GetFieldTypeName(expected.fieldType));
        // A third subtask is allowed only if it holds at least one checksum field.
        if (s == 2 && subTask.GetFieldCount() == 0)
            return SetError(error, which + " holds no checksum");
    }
    return true;
}

} // namespace

bool CPackageReader::LocateTrailer(std::string* error)
{
    // Unsigned: the trailer ends the file.
    std::uint64_t tableStart = 0;
    if (!FindCertificateTable(m_installer, m_installerSize, tableStart)) {
        // Without a certificate table, the package (and so its trailer) ends at the end of the
        // file.
        m_packageEnd = m_installerSize;
        if (!ReadTrailerOf(m_installer, m_installerSize, m_trailer))
            return SetError(error, Printable(m_installerPath) + " has no package trailer");
        return true;
    }
    // Signed: the trailer ends where the certificate table starts, or up to 7 zero bytes before it
    // when the signing tool aligned the table to 8 bytes. The trailer that describes a package
    // ending right there is the one.
    std::uint8_t tail[kTrailerSize + 7];
    // The read covers the trailer plus 7 possible padding bytes, ending right before the table.
    // `tableStart < sizeof tail` guards the subtraction.
    if (tableStart < sizeof tail || !ReadAt(m_installer, tableStart - sizeof tail, tail, sizeof tail))
        return SetError(error, Printable(m_installerPath) + " has no package trailer before its signature");
    for (std::uint64_t padding = 0; padding < 8; ++padding) {
        // Each step adds one more byte before the table to the padding, so the loop stops at the
        // first non-zero byte. Padding 3 requires the last three bytes of `tail` to be zero and
        // reads the trailer from `tail + 4`.
        if (padding > 0 && tail[sizeof tail - padding] != 0)
            break;
        const std::uint64_t end = tableStart - padding;
        PackageTrailer trailer;
        // A candidate is accepted only when its build script ends exactly where the trailer
        // starts. This rejects stray bytes that merely decode as a trailer.
        if (DecodeTrailer(tail + 7 - padding, trailer) && trailer.size > 0 && trailer.offset < end &&
            static_cast<std::uint64_t>(trailer.size) == end - kTrailerSize - trailer.offset) {
            m_trailer = trailer;
            m_packageEnd = end;
            return true;
        }
    }
    return SetError(error, Printable(m_installerPath) + " has no package trailer before its signature");
}

bool CPackageReader::Open(const std::string& installerPath, std::string* error)
{
    m_installerPath = installerPath;
    size_t cut = installerPath.find_last_of(kPathSeparators);
    // The folder keeps its trailing separator so volume file names can be appended directly. It is
    // empty for a bare file name.
    m_folder = cut == std::string::npos ? std::string() : installerPath.substr(0, cut + 1);
    m_volumes.clear();
    m_volumeSize = 0;
    m_volume.Close();
    m_openVolume = 0;
    m_solid.reset(); // its current block and kept members belong to the package read before
    if (!m_installer.Open(installerPath, CFile::kRead))
        return SetError(error, "cannot open " + m_installer.LastError());
    m_installerSize = m_installer.GetSize();
    if (!LocateTrailer(error))
        return false;
    // LocateTrailer guarantees m_packageEnd is at least kTrailerSize, so this does not wrap.
    const std::uint64_t beforeTrailer = m_packageEnd - kTrailerSize;
    // The installer is always number 1. OpenVolumes opens numbers 2 to count - 1, so a count of 2
    // means no volume files and 4 means volumes 2 and 3.
    if (m_trailer.number != 1 || m_trailer.count < 2)
        return SetError(error, installerPath + ": the trailer is not that of an installer file (number " +
                                   std::to_string(m_trailer.number) + ", count " +
                                   std::to_string(m_trailer.count) + ")");
    // The script fills exactly the bytes from `offset` to the trailer. `offset` is also how many
    // stream bytes the installer holds (the limit in ReadStream and the start of streamEnd).
    if (m_trailer.size <= 0 || m_trailer.offset > beforeTrailer ||
        static_cast<std::uint64_t>(m_trailer.size) != beforeTrailer - m_trailer.offset)
        return SetError(error, installerPath + ": the build script does not end where the trailer begins");
    return OpenVolumes(error);
}

bool CPackageReader::OpenVolumes(std::string* error)
{
    std::uint32_t last = m_trailer.count - 1;
    // The stream end grows by each volume's data bytes, starting from the installer's share.
    std::uint64_t streamEnd = m_trailer.offset;
    for (std::uint32_t number = 2; number <= last; ++number) {
        VolumeInfo volume;
        volume.number = number;
        volume.path = m_folder + VolumeFileName(number);
        CFile file;
        if (!file.Open(volume.path, CFile::kRead))
            return SetError(error, "missing volume file: cannot open " + file.LastError());
        std::uint64_t size = file.GetSize();
        // `t` aliases the trailer that ReadTrailerOf fills in the condition below.
        const PackageTrailer& t = volume.trailer;
        // A file cut short or damaged at its end has no trailer of its own, whatever its last
        // bytes happen to hold; only a whole volume trailer can say the file is of another build.
        if (size <= kTrailerSize || !ReadTrailerOf(file, size, volume.trailer) || t.offset != 0 ||
            t.count != number || t.number != number || t.size <= 0)
            return SetError(error, Printable(volume.path) + " has no trailer of volume " +
                                       std::to_string(number) + ": the file is cut short or damaged");
        if (t.buildTag != m_trailer.buildTag)
            return SetError(error, Printable(volume.path) + " belongs to another build (tag " +
                                       Printable(t.buildTag, true) + ", expected " +
                                       Printable(m_trailer.buildTag, true) + ")");
        // A volume trailer's size is the common volume size. The first volume sets it and later
        // ones must match.
        std::uint64_t volumeSize = static_cast<std::uint64_t>(t.size);
        if (m_volumeSize != 0 && volumeSize != m_volumeSize)
            return SetError(error, volume.path + ": the volume size differs from the other volume files");
        m_volumeSize = volumeSize;
        volume.dataSize = size - kTrailerSize;
        // With a volume size of 1000 and volumes 2 and 3: volume 2 must hold exactly 1000 data
        // bytes, while the last may hold 1 to 1000.
        if (volume.dataSize > volumeSize || (number < last && volume.dataSize != volumeSize))
            return SetError(error, volume.path + " holds " + std::to_string(volume.dataSize) +
                                       " stream bytes; the volume size is " + std::to_string(volumeSize));
        // The installer's own stream part must be at least one volume size long whenever volume
        // files follow it.
        if (m_trailer.offset < volumeSize)
            return SetError(error,
                            m_installerPath + " is shorter than a volume although volume files follow it");
        streamEnd += volume.dataSize;
        m_volumes.push_back(std::move(volume));
    }
    m_streamEnd = streamEnd;
    return true;
}

CFile* CPackageReader::DataFile(std::uint32_t number, std::string* error)
{
    // The installer stays open for the reader's lifetime. Only volume files share m_volume.
    if (number == 1)
        return &m_installer;
    // `number < 2` is tested first so `number - 2` cannot wrap.
    if (number < 2 || number - 2 >= m_volumes.size()) {
        SetError(error, "position outside the volume files");
        return nullptr;
    }
    if (m_openVolume != number) {
        // Cleared before opening, so a failed open does not leave the cache naming a file that is
        // not open.
        m_openVolume = 0;
        if (!m_volume.Open(m_volumes[number - 2].path, CFile::kRead)) {
            SetError(error, "cannot open " + m_volume.LastError());
            return nullptr;
        }
        m_openVolume = number;
    }
    return &m_volume;
}

bool CPackageReader::ReadStream(std::uint64_t position, std::uint8_t* buffer, std::size_t count,
                                std::string* error)
{
    // Written as a subtraction so that `position + count` cannot overflow in the check.
    if (position > m_streamEnd || count > m_streamEnd - position)
        return SetError(error,
                        "bytes " + std::to_string(position) + " to " + std::to_string(position + count) +
                            " lie outside the data stream (it ends at " + std::to_string(m_streamEnd) + ")");
    while (count > 0) {
        // Each pass reads up to the end of the data file that holds `position`. With a limit of
        // 5000, a place offset of 4900 and 200 bytes wanted, it takes 100 and loops for the rest.
        StreamPlace place = LocateStreamPosition(position, m_trailer.offset, m_volumeSize);
        std::uint64_t limit = place.dataFile == 1 ? m_trailer.offset : m_volumes[place.dataFile - 2].dataSize;
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(count, limit - place.offset));
        CFile* file = DataFile(place.dataFile, error);
        if (!file)
            return false;
        if (!ReadAt(*file, place.offset, buffer, take))
            return SetError(error, "cannot read " + file->GetPath() + " at " + std::to_string(place.offset));
        buffer += take;
        count -= take;
        position += take;
    }
    return true;
}

bool CPackageReader::ReadScript(std::string& text, std::uint32_t password, std::string* error)
{
    text.clear();
    // The builder packs the script through the component: stored and deflate chunks only.
    std::uint8_t headerBytes[kChunkHeaderSize];
    ChunkHeader header;
    // Only the first chunk header is looked at. A solid method there rejects the script before any
    // decoding starts.
    if (static_cast<std::uint64_t>(m_trailer.size) >= kChunkHeaderSize &&
        ReadAt(m_installer, m_trailer.offset, headerBytes, kChunkHeaderSize) &&
        DecodeChunkHeader(headerBytes, header) && IsSolidMethod(header.method))
        return SetError(error, "the build script is a solid block (chunk method " +
                                   std::to_string(header.method) +
                                   "); a build script has stored and deflate chunks only");
    std::uint64_t at = m_trailer.offset;
    const std::uint64_t end = m_trailer.offset + static_cast<std::uint64_t>(m_trailer.size);
    // The reader is bounded by `end`, so the decoder cannot read past the script into the trailer.
    auto read = [this, &at, end](std::uint8_t* buffer, std::size_t count) {
        if (count > end - at || !ReadAt(m_installer, at, buffer, count))
            return false;
        at += count;
        return true;
    };
    std::string bytes;
    bool tooLarge = false;
    // The limit depends on the compressed size. The sink refuses bytes beyond it, and `tooLarge`
    // lets the message tell this apart from damaged data.
    const std::uint64_t limit = MaxBuildScriptSize(static_cast<std::uint64_t>(m_trailer.size));
    auto sink = [&bytes, &tooLarge, limit](const std::uint8_t* data, std::size_t count) {
        if (bytes.size() + count > limit) {
            tooLarge = true;
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(data), count);
        return true;
    };
    std::string reason;
    if (!m_decoder.Decode(read, static_cast<std::uint64_t>(m_trailer.size), password, sink, nullptr, &reason))
        return SetError(error, tooLarge ? "the build script decodes to more than " + std::to_string(limit) +
                                              " bytes, too much for its " + std::to_string(m_trailer.size) +
                                              " compressed bytes"
                                        : "the build script cannot be decoded: " + reason);
    // Read as the project file is: a byte of a project value that is not GB18030 (the author's
    // own file may hold one) stays an escape, so the script reads like the project it copies.
    text = Gb18030ToUtf8Escaped(bytes);
    return true;
}

std::vector<RangeShare> ShareRanges(const std::vector<FileRecord>& records)
{
    // Kinds of bytes: 0 compressed, 1 stored, 2 carried by the stub (no stream bytes at all).
    std::map<std::tuple<std::uint64_t, std::uint64_t, int>, std::vector<std::size_t>> ranges;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int kind = records[i].flag == std::string(1, kFlagStored) ? 1
                         : IsCarriedRecord(records[i].flag)             ? 2
                                                                        : 0;
        ranges[{records[i].position, records[i].length, kind}].push_back(i);
    }
    // Members are pushed in record order, so each record gets its index in its group and the group
    // size. Three compressed records on one range get {0,3}, {1,3}, {2,3}, while a stored record
    // on the same range gets {0,1}.
    std::vector<RangeShare> shares(records.size());
    for (const auto& [range, users] : ranges)
        for (std::size_t m = 0; m < users.size(); ++m)
            shares[users[m]] = {m, users.size()};
    return shares;
}

bool CPackageReader::IsSolidRecord(const FileRecord& record)
{
    // Stored and carried records are never solid, so no stream bytes are read for them.
    if (record.flag == std::string(1, kFlagStored) || IsCarriedRecord(record.flag))
        return false;
    return IsSolidStream([this](std::uint64_t position, std::uint8_t* buffer, std::size_t count,
                                std::string* error) { return ReadStream(position, buffer, count, error); },
                         record.position, record.length);
}

bool CPackageReader::ReadPackedMember(const FileRecord& record, const RangeShare& share,
                                      std::uint32_t password, const StreamSinkFunction& sink,
                                      std::uint64_t* size, std::string* error)
{
    // A non-solid record goes through ReadPackedFile, which repeats its own checks.
    if (!IsSolidRecord(record))
        return ReadPackedFile(record, password, sink, size, error);
    if (size)
        *size = 0;
    if (record.position > m_streamEnd || record.length > m_streamEnd - record.position)
        return SetError(error, "the file lies outside the data stream");
    // Created on first use and kept, so later members of the same block can reuse its state. Open
    // resets it.
    if (!m_solid)
        m_solid = std::make_unique<CSolidBlockReader>();
    // share.member and share.count tell the block reader which of the identical-range records this
    // is.
    return m_solid->ReadMember(
        [this](std::uint64_t position, std::uint8_t* buffer, std::size_t count, std::string* readError) {
            return ReadStream(position, buffer, count, readError);
        },
        record.position, record.length, password, share.member, share.count, sink, size, error);
}

bool CPackageReader::ReadPackedFile(const FileRecord& record, std::uint32_t password,
                                    const StreamSinkFunction& sink, std::uint64_t* size, std::string* error)
{
    if (size)
        *size = 0;
    if (IsCarriedRecord(record.flag))
        return SetError(error, "the file is carried by the installer stub, not by the data stream");
    if (record.position > m_streamEnd || record.length > m_streamEnd - record.position)
        return SetError(error, "the file lies outside the data stream");
    // Solid members must go through ReadPackedMember, which needs the range share.
    if (IsSolidRecord(record))
        return SetError(error, "the file lies in a solid block");
    std::uint64_t position = record.position;
    const std::uint64_t end = record.position + record.length;
    // Stored bytes are copied unchanged in 64 KiB steps through the member buffer, which is reused
    // across calls. `size` counts what the sink accepted.
    if (record.flag == std::string(1, kFlagStored)) {
        std::vector<std::uint8_t>& buffer = m_copyBuffer;
        buffer.resize(kReadBlockSize);
        while (position < end) {
            std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(end - position, buffer.size()));
            if (!ReadStream(position, buffer.data(), take, error))
                return false;
            if (!sink(buffer.data(), take))
                return SetError(error, "the bytes could not be taken");
            position += take;
            if (size)
                *size += take;
        }
        return true;
    }
    std::string readError;
    // Stream read failures are kept in readError so the decoder's reason can carry the underlying
    // cause.
    auto read = [this, &position, end, &readError](std::uint8_t* buffer, std::size_t count) {
        if (count > end - position || !ReadStream(position, buffer, count, &readError))
            return false;
        position += count;
        return true;
    };
    std::string reason;
    if (!m_decoder.Decode(read, record.length, password, sink, size, &reason))
        return SetError(error, readError.empty() ? reason : reason + " (" + readError + ")");
    return true;
}

std::string Printable(std::string_view text, bool asciiOnly)
{
    return EscapeControls(text, asciiOnly);
}

bool ParseBuildScript(const std::string& text, CInstallProject& script, std::vector<FileRecord>& records,
                      std::string* error)
{
    records.clear();
    // The builder ends every line with CR LF; a lone CR or LF means the script was altered.
    for (std::size_t at = text.find_first_of("\r\n"); at != std::string::npos;
         at = text.find_first_of("\r\n", at + 2)) {
        if (text[at] != '\r' || at + 1 >= text.size() || text[at + 1] != '\n')
            return SetError(error, "the build script has a line that does not end in CR LF");
    }
    // Together with the loop, this makes the text end in CR LF. Empty text passes here but fails
    // the line check below.
    if (!text.empty() && text.back() != '\n')
        return SetError(error, "the build script does not end with a line end");
    std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 4 || lines[0] != kDeclarationLine || lines[1] != "<InstallProject>" ||
        lines[2] != kCurrentVersionLine || lines.back() != "</InstallProject>")
        return SetError(error, "the build script is not a project of the current version");
    script.ParseProjectText(text, false, 0);
    const CTask* task = script.FindTask(kTaskExtractFiles);
    if (!task)
        return SetError(error, "the build script has no task " + std::string(kTaskExtractFiles));
    if (!CheckExtractTask(*task, error))
        return false;
    // CheckExtractTask has ensured subtask 1 is the FileList "10002" holding only File fields.
    const CSubTask* fileList = task->GetSubTask(1);
    for (size_t f = 0; f < fileList->GetFieldCount(); ++f) {
        const CTaskField* field = fileList->GetField(f);
        FileRecord record;
        // Records are counted from 1 in the message, and parsing stops at the first bad one.
        if (!ParseFileRecord(field->GetValue(), record))
            return SetError(error, "file record " + std::to_string(records.size() + 1) +
                                       " is malformed: " + Printable(field->GetValue()));
        records.push_back(std::move(record));
    }
    return true;
}

std::vector<std::string> GetScriptFolders(const CInstallProject& script)
{
    std::vector<std::string> folders;
    script.GetFieldValues(kTaskExtractFiles, stFolderList, ftFolder, folders);
    return folders;
}

bool TargetToRelativePath(const std::string& target, std::string& relative, std::string* error, bool isFolder)
{
    relative.clear();
    size_t close = target.find(']');
    // The target must begin with a bracketed folder token.
    if (target.empty() || target.front() != '[' || close == std::string::npos)
        return SetError(error, "the target " + Printable(target) + " does not start with a folder token");
    std::string token = target.substr(1, close - 1);
    if (!IsWindowsFileName(token))
        return SetError(error, "the target " + Printable(target) + " has an unusable folder token");
    std::string rest = target.substr(close + 1);
    // Only a folder may be the bare token with nothing after it.
    if (rest.empty() && isFolder) {
        relative = token;
        return true;
    }
    if (rest.empty() || rest.front() != '\\')
        return SetError(error, "the target " + Printable(target) + " names no file below its folder token");
    relative = token;
    // Index 0 of `rest` is the backslash after the token, so parts begin at 1.
    size_t start = 1;
    if (token == "Absolute Directory") {
        // "[Absolute Directory]\D:\a" lies below "Absolute Directory/D/a".
        size_t next = rest.find('\\', start);
        // The drive "D:" contributes only its letter, so "[Absolute Directory]\D:\a" becomes
        // "Absolute Directory", separator, "D", separator, "a".
        std::string drive = rest.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (!IsDriveName(drive)) {
            relative.clear();
            return SetError(error,
                            "the target " + Printable(target) + " names no drive after its folder token");
        }
        relative += kPathSeparator;
        relative += drive.front();
        if (next == std::string::npos) {
            if (isFolder)
                return true;
            relative.clear();
            return SetError(error, "the target " + Printable(target) + " names no file on its drive");
        }
        start = next + 1;
    }
    // `start <= rest.size()` lets a trailing backslash produce an empty last part, which goes
    // through IsWindowsFileName like any other. Every failure clears `relative`, so no partial
    // path is left behind.
    while (start <= rest.size()) {
        size_t next = rest.find('\\', start);
        std::string part = rest.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (!IsWindowsFileName(part)) {
            relative.clear();
            return SetError(error, "the target " + Printable(target) + " has the unusable part \"" +
                                       Printable(part) + "\"");
        }
        relative += kPathSeparator;
        relative += part;
        if (next == std::string::npos)
            break;
        start = next + 1;
    }
    return true;
}

} // namespace qb
