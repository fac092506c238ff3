// CPackageReader: reads a built package (installer file and volume files) for inspection,
// verification and extraction. Every size and position is checked before it is used.
#pragma once

#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/codec/DataDecompress.h"
#include "package/reader/SolidBlockReader.h"
#include "project/InstallProject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The build script is refused beyond this size once decoded.
inline constexpr std::uint64_t kMaxBuildScriptSize = 512ull << 20;
// Below kMaxBuildScriptSize, a script may decode to at most kScriptSizeAllowance bytes plus
// kScriptExpansionLimit times its compressed length: real scripts compress to a tenth or so,
// while a crafted one can expand a thousandfold and exhaust the memory of whoever parses it.
inline constexpr std::uint64_t kScriptSizeAllowance = 1ull << 20;
inline constexpr std::uint64_t kScriptExpansionLimit = 64;

// The largest decoded build script accepted for a compressed script of `compressedLength` bytes.
inline std::uint64_t MaxBuildScriptSize(std::uint64_t compressedLength)
{
    if (compressedLength > (kMaxBuildScriptSize - kScriptSizeAllowance) / kScriptExpansionLimit)
        return kMaxBuildScriptSize;
    return kScriptSizeAllowance + compressedLength * kScriptExpansionLimit;
}

// A record's place among the records that share its stream range: its number in record order
// and their count. In a solid block this is its member number.
struct RangeShare
{
    std::size_t member = 0;
    std::size_t count = 1;
};

// The RangeShare of every record (ranges told apart by position, length and the stored flag).
std::vector<RangeShare> ShareRanges(const std::vector<FileRecord>& records);

struct VolumeInfo
{
    std::uint32_t number = 0;
    std::string path;
    std::uint64_t dataSize = 0; // stream bytes in the file (its size without the trailer)
    PackageTrailer trailer;
};

class CPackageReader
{
public:
    // Opens an installer file and its volume files and checks their trailers: one build tag,
    // the installer's trailer at its end or, in a signed installer, before the certificate table,
    // volume numbers 2 .. count - 1 in a row, every volume but the last holding exactly V
    // stream bytes. Gives false, with `error` set, for a file that is not a complete package.
    bool Open(const std::string& installerPath, std::string* error = nullptr);

    const std::string& GetInstallerPath() const { return m_installerPath; }
    const PackageTrailer& GetTrailer() const { return m_trailer; }
    std::uint64_t GetInstallerSize() const { return m_installerSize; }
    // Where the package ends in the installer file: its size, or for a signed installer the
    // start of the certificate table the signature appended (less the alignment bytes).
    std::uint64_t GetPackageEnd() const { return m_packageEnd; }
    // The volume size V; 0 when the package has no volume files.
    std::uint64_t GetVolumeSize() const { return m_volumeSize; }
    const std::vector<VolumeInfo>& GetVolumes() const { return m_volumes; }
    // The first position after the data stream.
    std::uint64_t GetStreamEnd() const { return m_streamEnd; }

    // Reads `count` stream bytes from `position`, across data files; false, with `error` set,
    // when they lie outside the stream or cannot be read.
    bool ReadStream(std::uint64_t position, std::uint8_t* buffer, std::size_t count,
                    std::string* error = nullptr);

    // The build script as UTF-8 text; false, with `error` set, when it cannot be read or decoded
    // or decodes to more than MaxBuildScriptSize of its compressed length.
    bool ReadScript(std::string& text, std::uint32_t password, std::string* error = nullptr);

    // Gives the original bytes of a packed file to `sink`: the stream bytes of a stored file
    // (flag "N"), else its decoded stream; a carried uninstaller (flag "C") has none here. `size` receives
    // the count given to the sink. False, with `error` set, on a damaged stream, a range outside the stream
    // or a refusal of the sink. A record in a solid block cannot be read this way (it fails); see
    // ReadPackedMember.
    bool ReadPackedFile(const FileRecord& record, std::uint32_t password, const StreamSinkFunction& sink,
                        std::uint64_t* size = nullptr, std::string* error = nullptr);
    // ReadPackedFile for any record, with `share` its place among the records of its range
    // (ShareRanges): a record in a solid block is member `share.member` of `share.count`.
    // Members of one block read in record order decode it once. False as ReadPackedFile.
    bool ReadPackedMember(const FileRecord& record, const RangeShare& share, std::uint32_t password,
                          const StreamSinkFunction& sink, std::uint64_t* size = nullptr,
                          std::string* error = nullptr);
    // True when the record's bytes are a solid block.
    bool IsSolidRecord(const FileRecord& record);

private:
    bool LocateTrailer(std::string* error);
    bool OpenVolumes(std::string* error);
    // The file holding data file `number` (1: the installer), opened on demand.
    CFile* DataFile(std::uint32_t number, std::string* error);

    std::string m_installerPath;
    std::string m_folder;
    PackageTrailer m_trailer;
    std::uint64_t m_installerSize = 0;
    std::uint64_t m_packageEnd = 0;
    std::uint64_t m_volumeSize = 0;
    std::uint64_t m_streamEnd = 0;
    std::vector<VolumeInfo> m_volumes;
    CFile m_installer;
    CFile m_volume;
    std::uint32_t m_openVolume = 0;
    CStreamDecoder m_decoder;                   // kept from file to file
    std::unique_ptr<CSolidBlockReader> m_solid; // made for the first solid block, then kept
    std::vector<std::uint8_t> m_copyBuffer;     // for stored files
};

// Reads the build script text: the project (into `script`, a build copy) and the records of
// the extracted-files task's FileList in order. False, with `error` set, when the text is not a
// build script of this version (every line ended by CR LF) or a record is malformed.
bool ParseBuildScript(const std::string& text, CInstallProject& script, std::vector<FileRecord>& records,
                      std::string* error = nullptr);

// Text read from a package, fit for a message or a listing: control characters (C0, DEL, C1)
// and bytes that are not UTF-8, and with `asciiOnly` every character above U+007E, are
// written out as escapes (EscapeControls), so a damaged package cannot drive a terminal.
std::string Printable(std::string_view text, bool asciiOnly = false);

// The Folder values of the kTaskExtractFiles task's FolderList: the folders the installer makes.
std::vector<std::string> GetScriptFolders(const CInstallProject& script);

// The place of a target below an extraction folder: "[Token]\a\b" gives "Token/a/b"; a folder
// target may be the token alone. "[Absolute Directory]\D:\a" gives "Absolute Directory/D/a": there
// the first part must be a drive (IsDriveName). False, with `error` set, for a target that does not start
// with a token, has a token with separators, or has a part that is empty, "." or "..", holds a drive or
// separator, or that Windows cannot hold.
bool TargetToRelativePath(const std::string& target, std::string& relative, std::string* error = nullptr,
                          bool isFolder = false);

// Checks a package through `reader` with the script and records already read: the checks of
// ValidateParsedScript, then those of ValidatePackageData (PackageValidation.h). Appends one
// line per problem to `problems`; gives true when there is none. `onFile` (may be empty) is
// called after each distinct stream range is read, with the count read before it.
bool VerifyPackage(CPackageReader& reader, const CInstallProject& script,
                   const std::vector<FileRecord>& records, std::uint32_t password,
                   std::vector<std::string>& problems, const std::function<void(std::size_t)>& onFile = {});

} // namespace qb
