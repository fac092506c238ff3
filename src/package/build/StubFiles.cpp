// Old volume removal, the stub's icon and password, and the uninstaller it carries.
#include "package/build/StubFiles.h"

#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/reader/PackageReader.h"
#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qb {
namespace {

constexpr std::uint64_t kIconFileSize = 2238;
constexpr std::size_t kIconHeaderSize = 22;
constexpr std::size_t kIconImageSize = kIconFileSize - kIconHeaderSize;

// BITMAPINFOHEADER of a 32 x 32 image with 256 colours: header size 40, width 32, height 64
// (image and mask), 1 plane, 8 bits per pixel.
constexpr std::uint8_t kIconBitmapHeader[16] = {40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 8, 0};
constexpr std::size_t kSearchBlockSize = 1 << 16;

// The build tag of the trailer at the end of a file; empty when it has none.
std::string TrailerTagOf(const std::string& path)
{
    CFile file;
    if (GetFileKind(path) != FileKind::Regular || !file.Open(path, CFile::kRead))
        return {};
    std::uint64_t size = file.GetOpenSize();
    std::uint8_t bytes[kTrailerSize];
    PackageTrailer trailer;
    if (size < kTrailerSize || !SeekNativeFile(file.GetHandle(), size - kTrailerSize) ||
        !file.ReadExactly(bytes, kTrailerSize) || !DecodeTrailer(bytes, trailer))
        return {};
    return trailer.buildTag;
}

// The offsets of `pattern` in the first `limit` bytes of `file`, read from its start in blocks;
// at most `most` of them. False on a read error.
bool FindPattern(CFile& file, const std::uint8_t* pattern, std::size_t size, std::size_t most,
                 std::vector<std::uint64_t>& offsets, std::uint64_t limit = UINT64_MAX)
{
    offsets.clear();
    if (!SeekNativeFile(file.GetHandle(), 0))
        return false;
    const std::size_t keep = size - 1; // bytes kept in front of the next block
    std::vector<std::uint8_t> window(keep + kSearchBlockSize);
    std::size_t held = 0;
    std::uint64_t windowAt = 0;
    for (;;) {
        const std::uint64_t left = limit - std::min(limit, windowAt + held);
        const std::int64_t n =
            left == 0 ? 0 : file.Read(window.data() + held, std::min<std::uint64_t>(kSearchBlockSize, left));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        held += static_cast<std::size_t>(n);
        for (std::size_t i = 0; i + size <= held; ++i) {
            if (std::memcmp(window.data() + i, pattern, size) != 0)
                continue;
            offsets.push_back(windowAt + i);
            if (offsets.size() >= most)
                return true;
        }
        if (held > keep) {
            std::memmove(window.data(), window.data() + held - keep, keep);
            windowAt += held - keep;
            held = keep;
        }
    }
}

// The build tag of an installer file, signed or not; empty when it is no package.
std::string InstallerTagOf(const std::string& path)
{
    std::string tag = TrailerTagOf(path);
    if (!tag.empty() || GetFileKind(path) != FileKind::Regular)
        return tag;
    // A signature follows the trailer: the reader finds it before the certificate table.
    CPackageReader reader;
    return reader.Open(path) ? reader.GetTrailer().buildTag : std::string();
}

} // namespace

StubPasswordResult PutStubPassword(const std::string& installerFile, std::uint32_t password)
{
    CFile stub;
    std::vector<std::uint64_t> places;
    if (!stub.Open(installerFile, CFile::kUpdate) ||
        !FindPattern(stub, kStubPasswordMark, kStubPasswordMarkSize, 2, places))
        return StubPasswordResult::Failed;
    // Two marks: which one the stub reads is unknown, so it has no place to trust.
    if (places.size() != 1 || places.front() + kStubPasswordSlotSize > stub.GetOpenSize())
        return StubPasswordResult::NoPlace;
    std::uint8_t bytes[4];
    PutLittleEndian(bytes, password, 4);
    if (!SeekNativeFile(stub.GetHandle(), places.front() + kStubPasswordMarkSize) ||
        !stub.Write(bytes, sizeof bytes) || !stub.CloseChecked())
        return StubPasswordResult::Failed;
    return StubPasswordResult::Written;
}

bool ReadCarriedUninstaller(const std::string& stubFile, std::uint64_t limit, CarriedUninstallerFacts& facts)
{
    facts = CarriedUninstallerFacts();
    CFile stub;
    std::vector<std::uint64_t> places;
    if (!stub.Open(stubFile, CFile::kRead) ||
        !FindPattern(stub, kCarriedUninstallerMark, kCarriedUninstallerMarkSize, 2, places, limit))
        return false;
    // Two marks: which one the loader reads is unknown, so it names no copy to trust.
    if (places.size() != 1 || places.front() + kCarriedUninstallerSlotSize > stub.GetOpenSize())
        return true;
    std::uint8_t bytes[8];
    if (!SeekNativeFile(stub.GetHandle(), places.front() + kCarriedUninstallerMarkSize) ||
        !stub.ReadExactly(bytes, sizeof bytes))
        return false;
    facts.size = static_cast<std::uint32_t>(GetLittleEndian(bytes, 4));
    facts.crc = static_cast<std::uint32_t>(GetLittleEndian(bytes + 4, 4));
    facts.carried = facts.size != 0;
    return true;
}

void FindVolumeFiles(const std::string& folder, const std::string& installer, std::vector<std::string>& own,
                     std::vector<std::string>& others)
{
    own.clear();
    others.clear();
    std::vector<std::string> names;
    const std::string place = folder.empty() ? std::string(".") : folder;
    if (!ListFolder(place, names))
        return;
    const std::string tag = InstallerTagOf(installer);
    for (const std::string& name : names) {
        if (!IsVolumeFileName(name))
            continue;
        std::string path = JoinPath(place, name);
        if (!tag.empty() && TrailerTagOf(path) == tag)
            own.push_back(path);
        else
            others.push_back(path);
    }
}

int DeleteOldVolumes(const std::string& folder, const std::string& installer)
{
    std::vector<std::string> own;
    std::vector<std::string> others;
    FindVolumeFiles(folder, installer, own, others);
    int removed = 0;
    for (const std::string& path : own)
        if (RemoveFile(path))
            ++removed;
    return removed;
}

bool ReplaceStubIcon(const std::string& installerFile, const std::string& iconFile)
{
    CFile icon;
    if (!icon.Open(iconFile, CFile::kRead) || icon.GetSize() != kIconFileSize)
        return false;
    std::vector<std::uint8_t> bytes(kIconFileSize);
    if (!icon.ReadExactly(bytes.data(), bytes.size()))
        return false;
    if (std::memcmp(bytes.data() + kIconHeaderSize, kIconBitmapHeader, sizeof kIconBitmapHeader) != 0)
        return false;

    CFile stub;
    if (!stub.Open(installerFile, CFile::kUpdate) || !SeekNativeFile(stub.GetHandle(), 0))
        return false;
    // Search block by block; the last 15 bytes of a block are kept in front of the next one.
    constexpr std::size_t kKeep = sizeof kIconBitmapHeader - 1;
    std::vector<std::uint8_t> window(kKeep + kSearchBlockSize);
    std::size_t held = 0;       // bytes in the window
    std::uint64_t windowAt = 0; // file offset of window[0]
    for (;;) {
        std::int64_t n = stub.Read(window.data() + held, kSearchBlockSize);
        if (n <= 0)
            return false;
        held += static_cast<std::size_t>(n);
        for (std::size_t i = 0; i + sizeof kIconBitmapHeader <= held; ++i) {
            if (std::memcmp(window.data() + i, kIconBitmapHeader, sizeof kIconBitmapHeader) != 0)
                continue;
            return SeekNativeFile(stub.GetHandle(), windowAt + i) &&
                   stub.Write(bytes.data() + kIconHeaderSize, kIconImageSize) && stub.CloseChecked();
        }
        if (held > kKeep) {
            std::memmove(window.data(), window.data() + held - kKeep, kKeep);
            windowAt += held - kKeep;
            held = kKeep;
        }
    }
}

} // namespace qb
