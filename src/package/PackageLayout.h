// The package layout shared by the builder, the package reader and the installer runtime:
// trailer, volume files, file records and the fixed names a package refers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// Fixed file names of the program folder and of the package.
inline constexpr const char* kStubFileName = "Setup.dll";
inline constexpr const char* kUninstallerFileName = "Quil-UnInstall.exe";
inline constexpr const char* kDefaultTopFramePicture = "TopFramePicture.bmp";
inline constexpr const char* kDefaultWelcomePicture = "WelcomeWndPicture.bmp";
inline constexpr const char* kReleaseFolderName = "Release";
inline constexpr const char* kInstallerExtension = ".exe";
inline constexpr const char* kVolumePrefix = "Setup"; // volume files: "Setup" + number + ".Cab"
inline constexpr const char* kVolumeExtension = ".Cab";

// Targets of the installer's side files, each behind the token [TempFileDir].
inline constexpr const char* kSideLanguage = "\\~Quillbundle-Language.ini";
inline constexpr const char* kSideAdPicture = "\\~Quillbundle-AdPicture.bmp";
inline constexpr const char* kSideTopFramePicture = "\\~Quillbundle-TopFramePicture.bmp";
inline constexpr const char* kSideProvideForInstall = "\\~Quillbundle-ProvideForInstall.exe";
inline constexpr const char* kSideWelcomePicture = "\\~Quillbundle-WelcomeWndPicture.bmp";
inline constexpr const char* kSideSoftDoc = "\\~Quillbundle-SoftDoc"; // + ".MHT" or ".HTM"
inline constexpr const char* kSideSoftReadme = "\\~Quillbundle-SoftReadme";

// Flag letters of the file records. Only kFlagStored changes how a file is packed.
inline constexpr char kFlagSideFile = 'K';    // side file for the installer, in [TempFileDir]
inline constexpr char kFlagUninstaller = 'U'; // the uninstaller
inline constexpr char kFlagUninstallEx = 'E'; // the uninstall extension program
inline constexpr char kFlagFile = 'A';        // bound-folder or component file, compressed
inline constexpr char kFlagStored = 'N';      // bound-folder file stored without compression
inline constexpr char kFlagListed = 'L';      // component file-list entry written with "*"
inline constexpr char kFlagRegistry = 'R';    // file of a component's registry list
// The uninstaller carried by the stub, not by the stream: the record's target is the uninstaller's,
// its position 0 and its length the uninstaller's size; its CRC-32 is given like a stored file's
// (FormatStoredChecksum). The stub names the copy it carries in its carried-uninstaller place
// (kCarriedUninstallerMark); the installer writes that copy when size and CRC-32 agree.
inline constexpr char kFlagCarried = 'C';

// True for the eight flag letters above.
inline bool IsKnownFlag(std::string_view flag)
{
    return flag.size() == 1 && std::string_view("KUEANLRC").find(flag.front()) != std::string_view::npos;
}

// True for a record whose bytes are not in the stream (the carried uninstaller).
inline bool IsCarriedRecord(std::string_view flag)
{
    return flag.size() == 1 && flag.front() == kFlagCarried;
}

// True for the uninstaller's record, packed in the stream or carried by the stub.
inline bool IsUninstallerRecord(std::string_view flag)
{
    return flag.size() == 1 && (flag.front() == kFlagUninstaller || flag.front() == kFlagCarried);
}

// Block sizes of the packager: stored files are read in kStoreBlockSize blocks, compressed
// bytes are written in pieces of at most kWriteBlockSize.
inline constexpr std::size_t kStoreBlockSize = 40960;
inline constexpr std::size_t kWriteBlockSize = 163840;

// The build tag: decimal of a number derived from what is built (package/BuildTag.h, mixed with
// kBuildTagKey), then the build date and time as 14 digits (yyyymmddhhmmss).
inline constexpr std::uint32_t kBuildTagKey = 0x51D6A3C5u;

// The place in the installer stub that carries the scramble password (the CompressPassword
// setting): kStubPasswordMark, then the password as 4 bytes little-endian. The stub holds it
// exactly once, initialised to the default password; the build writes its password there, in
// the copy that heads the package, as it puts the author's icon in. The password only scrambles
// the stream (ChunkFormat.h): it is in the installer for anyone to read, so it protects nothing.
inline constexpr std::size_t kStubPasswordMarkSize = 16;
inline constexpr std::uint8_t kStubPasswordMark[kStubPasswordMarkSize] = {
    'Q', 'b', 'S', 't', 'u', 'b', 'P', 'a', 's', 's', 'w', 'o', 'r', 'd', 0xA5, 0x5A};
inline constexpr std::size_t kStubPasswordSlotSize = kStubPasswordMarkSize + 4;

// The place in a stub that carries the uninstaller with the installer program (the loader):
// kCarriedUninstallerMark, then the carried uninstaller's size and CRC-32, 4 bytes each,
// little-endian. The build reads it to decide whether a package may name the carried copy (a
// record of flag kFlagCarried) instead of packing the uninstaller; a stub without it carries none.
inline constexpr std::size_t kCarriedUninstallerMarkSize = 16;
inline constexpr std::uint8_t kCarriedUninstallerMark[kCarriedUninstallerMarkSize] = {
    'Q', 'b', 'C', 'a', 'r', 'r', 'i', 'e', 'd', 'U', 'n', 'I', 'n', 's', 0x5A, 0xA5};
inline constexpr std::size_t kCarriedUninstallerSlotSize = kCarriedUninstallerMarkSize + 8;

// The time text of a file whose time is unknown, and the write time (UTC) given to the language file.
inline constexpr const char* kUnknownTimeText = "2001-11-11 11:11:11";
inline constexpr std::int64_t kLanguageFileTime = 1005477071; // 2001-11-11 11:11:11 UTC
inline constexpr std::uint32_t kLanguageFileNanoseconds = 11000000;

// The 88-byte record at the end of the installer file and of every volume file.
// All numbers little-endian.
inline constexpr std::size_t kTrailerSize = 88;
inline constexpr std::size_t kBuildTagSize = 64;
struct PackageTrailer
{
    // Offset 0, 64 bytes: text ended by a zero byte, the rest zero. The same in every file of a package.
    std::string buildTag;
    // Offset 64, unsigned 64-bit. Installer file: its size before the build script, which is
    // also the byte where the script starts. Volume file: 0.
    std::uint64_t offset = 0;
    // Offset 72, signed 64-bit. Installer file: length of the compressed build script.
    // Volume file: the volume size V.
    std::int64_t size = 0;
    // Offset 80, unsigned 32-bit. Installer file: the number of data files plus one.
    // Volume file: its own volume number.
    std::uint32_t count = 0;
    // Offset 84, unsigned 32-bit. Installer file: 1. Volume file: its own volume number.
    std::uint32_t number = 0;
};

inline void PutLittleEndian(std::uint8_t* out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint64_t GetLittleEndian(const std::uint8_t* in, int width)
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

// Writes the trailer field by field; a tag of more than 63 bytes is cut.
inline void EncodeTrailer(const PackageTrailer& trailer, std::uint8_t out[kTrailerSize])
{
    for (std::size_t i = 0; i < kTrailerSize; ++i)
        out[i] = 0;
    for (std::size_t i = 0; i < trailer.buildTag.size() && i < kBuildTagSize - 1; ++i)
        out[i] = static_cast<std::uint8_t>(trailer.buildTag[i]);
    PutLittleEndian(out + 64, trailer.offset, 8);
    PutLittleEndian(out + 72, static_cast<std::uint64_t>(trailer.size), 8);
    PutLittleEndian(out + 80, trailer.count, 4);
    PutLittleEndian(out + 84, trailer.number, 4);
}

// Reads a trailer; false when the tag is empty, has no zero byte or is followed by non-zero bytes.
inline bool DecodeTrailer(const std::uint8_t in[kTrailerSize], PackageTrailer& trailer)
{
    std::size_t end = 0;
    while (end < kBuildTagSize && in[end] != 0)
        ++end;
    if (end == 0 || end == kBuildTagSize)
        return false;
    for (std::size_t i = end; i < kBuildTagSize; ++i)
        if (in[i] != 0)
            return false;
    trailer.buildTag.assign(reinterpret_cast<const char*>(in), end);
    trailer.offset = GetLittleEndian(in + 64, 8);
    trailer.size = static_cast<std::int64_t>(GetLittleEndian(in + 72, 8));
    trailer.count = static_cast<std::uint32_t>(GetLittleEndian(in + 80, 4));
    trailer.number = static_cast<std::uint32_t>(GetLittleEndian(in + 84, 4));
    return true;
}

// "Setup" + number + ".Cab": the file name of volume `number` (2, 3, ...).
inline std::string VolumeFileName(std::uint32_t number)
{
    return std::string(kVolumePrefix) + std::to_string(number) + kVolumeExtension;
}

// True for "Setup" + one or more digits + ".Cab", letters compared without regard to case.
inline bool IsVolumeFileName(std::string_view name)
{
    auto equalNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
            char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
            if (x != y)
                return false;
        }
        return true;
    };
    std::string_view prefix = kVolumePrefix;
    std::string_view extension = kVolumeExtension;
    if (name.size() <= prefix.size() + extension.size())
        return false;
    if (!equalNoCase(name.substr(0, prefix.size()), prefix) ||
        !equalNoCase(name.substr(name.size() - extension.size()), extension))
        return false;
    std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Where a stream position lies. The data stream counts from the first byte of the installer
// file (the stub included). The installer file holds positions [0, installerDataEnd); volume k
// (k >= 2) holds V positions from installerDataEnd + (k - 2) * V on, the last volume possibly
// fewer. installerDataEnd is the installer trailer's offset field.
struct StreamPlace
{
    std::uint32_t dataFile = 1; // 1: the installer file, k >= 2: volume k
    std::uint64_t offset = 0;   // byte within that file
};

inline StreamPlace LocateStreamPosition(std::uint64_t position, std::uint64_t installerDataEnd,
                                        std::uint64_t volumeSize)
{
    if (position < installerDataEnd || volumeSize == 0)
        return {1, position};
    std::uint64_t rest = position - installerDataEnd;
    return {static_cast<std::uint32_t>(rest / volumeSize + 2), rest % volumeSize};
}

// One File field of the build script's FileList: target[/marks],position,length,flag,time.
struct FileRecord
{
    std::string target;    // token + "\" + relative path; may hold commas
    bool hidden = false;   // mark "H"
    bool readOnly = false; // mark "R"
    std::uint64_t position = 0;
    std::uint64_t length = 0; // bytes in the stream: compressed length, or the size when stored
    std::string flag;         // one of the flag letters
    std::string time;         // last-write time, local, "y-m-d h:m:s" without padding
};

inline std::string FormatFileRecord(const FileRecord& record)
{
    std::string text = record.target;
    if (record.hidden || record.readOnly) {
        text += '/';
        if (record.hidden)
            text += 'H';
        if (record.readOnly)
            text += 'R';
    }
    text += ',';
    text += std::to_string(record.position);
    text += ',';
    text += std::to_string(record.length);
    text += ',';
    text += record.flag;
    text += ',';
    text += record.time;
    return text;
}

inline bool ParseDecimal(std::string_view text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    std::uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

// ParseDecimal for a number as the builder writes it: no leading zero ("0" itself is fine).
inline bool ParseCanonicalDecimal(std::string_view text, std::uint64_t& value)
{
    return !(text.size() > 1 && text.front() == '0') && ParseDecimal(text, value);
}

// Reads a record from its four last commas (the target may hold commas). A target ending in
// "/H", "/R" or "/HR" carries those marks. False for a malformed record, also for a position or
// length with a leading zero, which the builder never writes.
inline bool ParseFileRecord(std::string_view text, FileRecord& record)
{
    std::size_t cuts[4];
    std::size_t end = text.size();
    for (int i = 3; i >= 0; --i) {
        std::size_t comma = end == 0 ? std::string_view::npos : text.rfind(',', end - 1);
        if (comma == std::string_view::npos)
            return false;
        cuts[i] = comma;
        end = comma;
    }
    std::string_view target = text.substr(0, cuts[0]);
    record.hidden = false;
    record.readOnly = false;
    for (std::string_view mark : {std::string_view("/HR"), std::string_view("/H"), std::string_view("/R")}) {
        if (target.size() > mark.size() && target.substr(target.size() - mark.size()) == mark) {
            record.hidden = mark.find('H') != std::string_view::npos;
            record.readOnly = mark.find('R') != std::string_view::npos;
            target.remove_suffix(mark.size());
            break;
        }
    }
    if (target.empty())
        return false;
    record.target = std::string(target);
    if (!ParseCanonicalDecimal(text.substr(cuts[0] + 1, cuts[1] - cuts[0] - 1), record.position) ||
        !ParseCanonicalDecimal(text.substr(cuts[1] + 1, cuts[2] - cuts[1] - 1), record.length))
        return false;
    record.flag = std::string(text.substr(cuts[2] + 1, cuts[3] - cuts[2] - 1));
    record.time = std::string(text.substr(cuts[3] + 1));
    return !record.flag.empty();
}

// Checksums of the stored files (flag kFlagStored), carried in the build script: one more
// subtask of the extracted-files task, after its FileList and FolderList, of the subtask type
// kStoredChecksumSubTaskType ("GetValue"), holding one field of kStoredChecksumFieldType
// ("Parameter") per stored record, in record order. Each value is "<index>,<crc>": index = the
// record's 0-based position in the FileList, decimal without leading zeros; crc = the CRC-32
// (the zlib/PNG one) of the file's bytes as exactly 8 upper-case hexadecimal digits. A package
// with a stored record that has no checksum, a checksum that names no stored record, an index
// given twice or a malformed value is damaged; one without stored records needs no subtask.
inline constexpr std::uint8_t kStoredChecksumSubTaskType = 1; // the task model's stGetValue
inline constexpr std::uint8_t kStoredChecksumFieldType = 40;  // the task model's ftParameter

inline std::string FormatStoredChecksum(std::uint64_t index, std::uint32_t crc)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = std::to_string(index);
    text += ',';
    for (int shift = 28; shift >= 0; shift -= 4)
        text += kDigits[(crc >> shift) & 0xF];
    return text;
}

// Reads "<index>,<crc>" as FormatStoredChecksum writes it; false for anything else (leading
// zeros, lower-case or missing digits, blanks).
inline bool ParseStoredChecksum(std::string_view text, std::uint64_t& index, std::uint32_t& crc)
{
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.size() - comma - 1 != 8)
        return false;
    std::uint64_t parsedIndex = 0;
    if (!ParseCanonicalDecimal(text.substr(0, comma), parsedIndex))
        return false;
    std::uint32_t value = 0;
    for (char c : text.substr(comma + 1)) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;
        value = (value << 4) | digit;
    }
    index = parsedIndex;
    crc = value;
    return true;
}

} // namespace qb
