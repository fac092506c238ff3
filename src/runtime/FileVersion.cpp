// Finding the fixed file information of a version resource in a program's bytes.
#include "runtime/FileVersion.h"

#include "platform/NativeFile.h"

#include <cstring>
#include <vector>

namespace qb {
namespace {

// The fixed file information: signature, structure version, file version (high, low).
constexpr std::uint8_t kSignature[8] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00};
constexpr std::size_t kFixedPart = 16;

std::uint32_t ReadLe32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::uint64_t ReadFileVersion(const std::string& path)
{
    NativeFileHandle file = OpenNativeFile(path, FileOpenMode::Read);
    if (file == kInvalidFileHandle)
        return 0;
    // Read in blocks; the last bytes of one block are kept in front of the next, so that a fixed
    // part across the border is found.
    std::vector<std::uint8_t> buffer(1 << 16);
    std::size_t kept = 0;
    std::uint64_t version = 0;
    std::int64_t count = 0;
    while (version == 0 && (count = ReadNativeFile(file, buffer.data() + kept, buffer.size() - kept)) > 0) {
        const std::size_t filled = kept + static_cast<std::size_t>(count);
        std::size_t at = 0;
        for (; at + kFixedPart <= filled; at += 4) // the structure is 32-bit aligned in the resource
            if (std::memcmp(buffer.data() + at, kSignature, sizeof kSignature) == 0) {
                version = static_cast<std::uint64_t>(ReadLe32(buffer.data() + at + 8)) << 32 |
                          ReadLe32(buffer.data() + at + 12);
                break;
            }
        kept = filled - at;
        std::memmove(buffer.data(), buffer.data() + at, kept);
    }
    CloseNativeFile(file);
    return version;
}

} // namespace qb
