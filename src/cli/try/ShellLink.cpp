// Shell links: a 76-byte header whose flags say which parts follow (an item list, LinkInfo,
// then counted strings); every size and offset is checked against the bytes.
#include "cli/try/ShellLink.h"

#include "platform/CodePage.h"
#include "platform/Gb18030Codec.h"

#include <fstream>

namespace qb::cli {
namespace {

// The header is 0x4C (76) bytes, and its first field must hold that same number.
constexpr std::size_t kHeaderSize = 0x4C;
// A file larger than 1 MiB is refused before parsing.
constexpr std::size_t kMaxLinkSize = 1u << 20;
constexpr std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// These are bits of the header's flag word at 0x14; the five string flags come in the order their
// strings follow LinkInfo.
enum LinkFlag : std::uint32_t
{
    kHasIdList = 0x1,
    kHasLinkInfo = 0x2,
    kHasName = 0x4,
    kHasRelativePath = 0x8,
    kHasWorkingDir = 0x10,
    kHasArguments = 0x20,
    kHasIconLocation = 0x40,
    kIsUnicode = 0x80,
};

class LinkBytes
{
public:
    explicit LinkBytes(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    // Checking `offset` first and subtracting afterwards keeps `offset + count` from overflowing.
    bool Has(std::size_t offset, std::size_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    std::uint32_t U16(std::size_t offset) const
    {
        // The bytes are read little-endian and without checks, so callers call Has first.
        return static_cast<std::uint32_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
    }
    std::uint32_t U32(std::size_t offset) const { return U16(offset) | (U16(offset + 2) << 16); }
    std::uint8_t Byte(std::size_t offset) const { return m_bytes[offset]; }

    // UTF-16 code units from `offset`, `count` of them or up to a NUL when `count` is npos.
    bool Utf16(std::size_t offset, std::size_t count, std::size_t limit, std::string& out) const
    {
        std::uint32_t high = 0;
        // With npos, reading stops at a NUL, which is not appended; with a count, exactly that
        // many units are read, NULs included. `limit` also bounds the reads.
        for (std::size_t i = 0; count == std::string::npos || i < count; ++i) {
            std::size_t at = offset + 2 * i;
            if (at + 2 > limit || !Has(at, 2))
                return false;
            std::uint32_t unit = U16(at);
            if (count == std::string::npos && unit == 0)
                return true;
            // Surrogate pairs are joined as in the registry reader; a lone high surrogate is
            // dropped when the next unit is not a low one.
            if (unit >= 0xD800 && unit < 0xDC00) {
                high = unit;
                continue;
            }
            if (unit >= 0xDC00 && unit < 0xE000 && high)
                unit = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
            high = 0;
            AppendUtf8(out, unit);
        }
        return true;
    }
    // The bytes from `offset` up to a NUL before `limit`.
    bool Ansi(std::size_t offset, std::size_t limit, std::string& out) const
    {
        // Returns false when no NUL comes before `limit` or the end of the data; `out` keeps the
        // bytes read so far.
        for (std::size_t at = offset; at < limit && at < m_bytes.size(); ++at) {
            if (m_bytes[at] == 0)
                return true;
            out += static_cast<char>(m_bytes[at]);
        }
        return false;
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
};

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

std::string DecodeAnsi(const std::string& bytes, LinkCodePage codePage)
{
    std::string text;
    if (codePage == LinkCodePage::Gb18030) {
        Gb18030ToUtf8(bytes, text);
        return text;
    }
    // Any code page other than Gb18030 maps each byte to the Unicode code point of the same value.
    for (char c : bytes)
        AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

// LinkInfo's local path: the base path and the common suffix, Unicode when it carries them.
bool ReadLinkInfo(const LinkBytes& bytes, std::size_t start, std::size_t size, LinkCodePage codePage,
                  std::string& target)
{
    // The fields read without further checks end at 0x1C. Flag bit 1 says a local base path is
    // present; without it there is nothing to read.
    if (size < 0x1C || !bytes.Has(start, 0x1C))
        return false;
    const std::size_t end = start + size;
    const std::uint32_t headerSize = bytes.U32(start + 4);
    const std::uint32_t flags = bytes.U32(start + 8);
    if (!(flags & 1))
        return true; // a network link: no local path
    std::string base, suffix;
    // A header of 0x24 bytes or more carries Unicode offsets at 0x1C and 0x20; a shorter one gives
    // ANSI offsets at 0x10 and 0x18.
    if (headerSize >= 0x24 && bytes.Has(start, 0x24)) {
        std::uint32_t baseOffset = bytes.U32(start + 0x1C);
        std::uint32_t suffixOffset = bytes.U32(start + 0x20);
        // The offsets count from the start of LinkInfo and must fall inside it, and each string
        // must end before `end`.
        if (baseOffset >= size || suffixOffset >= size)
            return false;
        if (!bytes.Utf16(start + baseOffset, std::string::npos, end, base) ||
            !bytes.Utf16(start + suffixOffset, std::string::npos, end, suffix))
            return false;
    } else {
        std::uint32_t baseOffset = bytes.U32(start + 0x10);
        std::uint32_t suffixOffset = bytes.U32(start + 0x18);
        if (baseOffset >= size || suffixOffset >= size)
            return false;
        if (!bytes.Ansi(start + baseOffset, end, base) || !bytes.Ansi(start + suffixOffset, end, suffix))
            return false;
        base = DecodeAnsi(base, codePage);
        suffix = DecodeAnsi(suffix, codePage);
    }
    // The local path is the base followed by the suffix, for example "C:\App\" and "app.exe".
    target = base + suffix;
    return true;
}

} // namespace

bool ParseShellLink(const std::vector<std::uint8_t>& data, ShellLinkInfo& link, std::string* error,
                    LinkCodePage codePage)
{
    LinkBytes bytes(data);
    // The header must be present in full, and its size field must be exactly 0x4C.
    if (!bytes.Has(0, kHeaderSize) || bytes.U32(0) != kHeaderSize)
        return Fail(error, "not a shell link: no link header");
    for (std::size_t i = 0; i < sizeof kLinkClsid; ++i)
        if (bytes.Byte(4 + i) != kLinkClsid[i])
            return Fail(error, "not a shell link: another class");
    const std::uint32_t flags = bytes.U32(0x14);
    std::size_t pos = kHeaderSize;
    if (flags & kHasIdList) {
        if (!bytes.Has(pos, 2))
            return Fail(error, "the item list is cut off");
        // The item list is skipped: a two-byte size, then that many bytes, neither counting the
        // other.
        std::size_t size = bytes.U16(pos);
        if (!bytes.Has(pos + 2, size))
            return Fail(error, "the item list is cut off");
        pos += 2 + size;
    }
    std::string localPath;
    if (flags & kHasLinkInfo) {
        if (!bytes.Has(pos, 4))
            return Fail(error, "the link information is cut off");
        // The LinkInfo size includes its own size field, so `pos` moves past the whole block.
        std::size_t size = bytes.U32(pos);
        if (!bytes.Has(pos, size) || !ReadLinkInfo(bytes, pos, size, codePage, localPath))
            return Fail(error, "the link information is damaged");
        pos += size;
    }
    const bool unicode = flags & kIsUnicode;
    // The relative path has no field in ShellLinkInfo; the null slot sends it to the local
    // `relative`.
    std::string* strings[] = {&link.description, nullptr, &link.workingFolder, &link.arguments,
                              &link.iconLocation};
    const std::uint32_t stringFlags[] = {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments,
                                         kHasIconLocation};
    std::string relative;
    for (int i = 0; i < 5; ++i) {
        if (!(flags & stringFlags[i]))
            continue;
        if (!bytes.Has(pos, 2))
            return Fail(error, "a text of the link is cut off");
        // The count is in characters: UTF-16 units when `unicode` is set, bytes otherwise.
        std::size_t count = bytes.U16(pos);
        pos += 2;
        std::string& out = strings[i] ? *strings[i] : relative;
        if (unicode) {
            // Exactly `count` units are read, bounded by the end of the data, so embedded NULs
            // stay in the text for the trim below.
            if (!bytes.Utf16(pos, count, data.size(), out))
                return Fail(error, "a text of the link is cut off");
            pos += 2 * count;
        } else {
            if (!bytes.Has(pos, count))
                return Fail(error, "a text of the link is cut off");
            std::string raw;
            for (std::size_t c = 0; c < count; ++c)
                raw += static_cast<char>(bytes.Byte(pos + c));
            out += DecodeAnsi(raw, codePage);
            pos += count;
        }
        // Wine counts the terminating NUL as a character.
        while (!out.empty() && out.back() == '\0')
            out.pop_back();
    }
    // The LinkInfo path wins; the relative path is used only when LinkInfo gave none, because it
    // was absent, belonged to a network link or was empty.
    link.target = localPath.empty() ? relative : localPath;
    return true;
}

bool ReadShellLink(const std::string& path, ShellLinkInfo& link, std::string* error, LinkCodePage codePage)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(error, "cannot read " + path);
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    // Reads go in 4096-byte chunks. The last partial read sets failbit, but its bytes still count
    // through gcount; the loop ends when a read returns nothing.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        // The limit is checked after each chunk, so at most 1 MiB plus one chunk is held before
        // refusing.
        if (bytes.size() > kMaxLinkSize)
            return Fail(error, path + " is larger than a shell link can be");
    }
    return ParseShellLink(bytes, link, error, codePage);
}

} // namespace qb::cli
