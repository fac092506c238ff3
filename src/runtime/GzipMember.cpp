// Unpacking a one-member gzip file with the package decoder's inflater.
#include "runtime/GzipMember.h"

#include "package/codec/RawInflater.h"

#include <cstdint>

namespace qb {
namespace {

// This 16 MiB cap on the trailer's declared length bounds the allocation before any inflating is
// done.
constexpr std::size_t kMaxUnpackedBytes = 16u << 20;

// Header flags (RFC 1952, 2.3.1).
constexpr unsigned kHeaderCrc = 0x02;
constexpr unsigned kExtraField = 0x04;
constexpr unsigned kFileName = 0x08;
constexpr unsigned kComment = 0x10;
// A set reserved bit means the header is not understood, so the member is refused.
constexpr unsigned kReservedFlags = 0xE0;

std::uint32_t ReadLittleEndian32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Moves `at` past a zero-terminated field; false when it has no end before `end`.
bool SkipZeroTerminated(std::size_t& at, std::size_t end, const unsigned char* bytes)
{
    while (at < end && bytes[at] != 0)
        ++at;
    if (at >= end)
        return false;
    ++at;
    return true;
}

} // namespace

bool UnpackGzipMember(std::string_view packed, std::string& bytes)
{
    bytes.clear();
    // A 10-byte header, the deflate data and an 8-byte trailer: CRC-32, then the length.
    const auto* data = reinterpret_cast<const unsigned char*>(packed.data());
    // 18 is the 10-byte header plus the 8-byte trailer. The member must start with 1F 8B and use
    // method 8, deflate.
    if (packed.size() < 18 || data[0] != 0x1F || data[1] != 0x8B || data[2] != 8 ||
        (data[3] & kReservedFlags) != 0)
        return false;
    const unsigned flags = data[3];
    // Every optional header field must end before the trailer; since size is at least 18, `end -
    // at` cannot underflow.
    const std::size_t end = packed.size() - 8;
    std::size_t at = 10;
    if (flags & kExtraField) {
        if (end - at < 2)
            return false;
        // The extra field's length is little-endian.
        const std::size_t length = data[at] | static_cast<std::size_t>(data[at + 1]) << 8;
        at += 2;
        if (end - at < length)
            return false;
        at += length;
    }
    // The optional fields are skipped in the order RFC 1952 sets: extra, name, comment, header
    // CRC.
    if ((flags & kFileName) && !SkipZeroTerminated(at, end, data))
        return false;
    if ((flags & kComment) && !SkipZeroTerminated(at, end, data))
        return false;
    if (flags & kHeaderCrc) {
        if (end - at < 2)
            return false;
        // The header CRC is skipped, not checked.
        at += 2;
    }
    const std::uint32_t crc = ReadLittleEndian32(data + end);
    const std::uint32_t length = ReadLittleEndian32(data + end + 4);
    if (length > kMaxUnpackedBytes)
        return false;
    // The output buffer is sized from the trailer's length, and the CRC is then computed over all
    // of it.
    std::string unpacked(length, '\0');
    CRawInflater inflater;
    auto* out = reinterpret_cast<std::uint8_t*>(unpacked.data());
    if (!inflater.IsReady() || !inflater.Inflate(data + at, end - at, out, unpacked.size()) ||
        ComputeCrc32(out, unpacked.size()) != crc)
        return false;
    // `bytes` is replaced only on success; every failure leaves it empty.
    bytes = std::move(unpacked);
    return true;
}

} // namespace qb
