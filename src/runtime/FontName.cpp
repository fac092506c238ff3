// Reading a font's full name from its name table.
#include "runtime/FontName.h"

#include "platform/Gb18030Codec.h"
#include "platform/NativeFile.h"

#include <cstdint>
#include <vector>

namespace qb {
namespace {

constexpr std::uint32_t kTagCollection = 0x74746366; // 'ttcf'
constexpr std::uint32_t kTagPostScript = 0x4F54544F; // 'OTTO'
constexpr std::uint32_t kTagName = 0x6E616D65;       // 'name'
constexpr std::uint16_t kFullNameId = 4;
constexpr std::uint16_t kWindowsPlatform = 3;
constexpr std::uint16_t kMacPlatform = 1;
constexpr std::uint16_t kEnglishUs = 0x0409;
// Collections and tables beyond these are taken as damage.
constexpr std::uint32_t kMaxFonts = 32;
constexpr std::uint32_t kMaxTables = 1024;
constexpr std::size_t kMaxNameBytes = 255;

// Owns one open handle and closes it when destroyed; copying is deleted so that the handle is
// closed only once. When the open fails, m_size stays -1 and every Read returns false.
class CFontFile
{
public:
    explicit CFontFile(const std::string& path) : m_file(OpenNativeFile(path, FileOpenMode::Read))
    {
        m_size = m_file == kInvalidFileHandle ? -1 : GetNativeFileSize(m_file);
    }
    ~CFontFile() { CloseNativeFile(m_file); }
    CFontFile(const CFontFile&) = delete;
    CFontFile& operator=(const CFontFile&) = delete;

    // `size` bytes at `offset`; false when they are not all in the file.
    bool Read(std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& bytes)
    {
        // Comparing size with m_size - offset avoids the overflow that offset + size could cause.
        // For example, with m_size 100, offset 90 and size 20, 20 > 10 rejects the read.
        if (m_size < 0 || offset > static_cast<std::uint64_t>(m_size) ||
            size > static_cast<std::uint64_t>(m_size) - offset)
            return false;
        bytes.resize(size);
        // A zero-length read succeeds without seeking and leaves `bytes` empty.
        return size == 0 || (SeekNativeFile(m_file, offset) &&
                             ReadNativeFile(m_file, bytes.data(), size) == static_cast<std::int64_t>(size));
    }

private:
    NativeFileHandle m_file;
    std::int64_t m_size = -1;
};

// Reads big-endian values, as font tables store them; callers keep `at` within the bytes their
// Read asked for.
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(Get16(b, at)) << 16 | Get16(b, at + 2);
}

// A name string as UTF-8: UTF-16 big-endian for Windows names, ASCII for Macintosh Roman ones.
// False for a broken surrogate, a control character or a Macintosh byte beyond ASCII.
bool DecodeName(const std::vector<std::uint8_t>& bytes, bool utf16, std::string& text)
{
    text.clear();
    if (!utf16) {
        for (std::uint8_t c : bytes) {
            // Only printable ASCII (0x20 to 0x7E) is accepted from a Macintosh name.
            if (c < 0x20 || c >= 0x7F)
                return false;
            text += static_cast<char>(c);
        }
        return true;
    }
    // An odd length cannot be UTF-16, so it is rejected.
    if (bytes.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t code = Get16(bytes, i);
        if (code >= 0xD800 && code < 0xDC00) {
            // Both bytes of the low half must be present; a high half in the last two bytes fails.
            if (i + 3 >= bytes.size())
                return false;
            const std::uint32_t low = Get16(bytes, i + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            // Steps over the low half here; the loop then adds the other 2.
            i += 2;
        } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
        }
        // Rejects C0 controls, DEL and C1 controls after surrogates are joined.
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
            return false;
        AppendUtf8(text, code);
    }
    return true;
}

// The full name of the font whose offset table is at `start`: the Windows US English name,
// else another Windows one, else the Macintosh English one.
bool ReadOneFont(CFontFile& file, std::uint64_t start, std::string& name, bool& postScript)
{
    std::vector<std::uint8_t> b;
    // The offset table has a 4-byte version, then the table count at byte 4, within these 12
    // bytes.
    if (!file.Read(start, 12, b))
        return false;
    const std::uint32_t version = Get32(b, 0);
    if (version != 0x00010000 && version != kTagPostScript && version != 0x74727565) // 'true'
        return false;
    postScript = version == kTagPostScript;
    const std::uint16_t tables = Get16(b, 4);
    // The cap keeps the directory read at 1024 * 16 = 16384 bytes at most.
    if (tables > kMaxTables || !file.Read(start + 12, tables * 16u, b))
        return false;
    std::uint64_t nameTable = 0, nameLength = 0;
    // There is no break, so a later 'name' entry wins. Without one, nameLength stays 0 and the
    // next check fails.
    for (std::size_t i = 0; i < tables; ++i)
        if (Get32(b, i * 16) == kTagName) {
            nameTable = Get32(b, i * 16 + 8);
            nameLength = Get32(b, i * 16 + 12);
        }
    // The 6-byte header holds the format, the record count at 2 and the string storage offset at
    // 4.
    if (nameLength < 6 || !file.Read(nameTable, 6, b))
        return false;
    const std::uint16_t count = Get16(b, 2);
    // String offsets are relative to the start of the name table.
    const std::uint64_t strings = nameTable + Get16(b, 4);
    // The records must fit in the table's declared length; with count 3 that is 6 + 36 = 42 bytes.
    if (6u + count * 12u > nameLength || !file.Read(nameTable + 6, count * 12u, b))
        return false;
    // Rank 3 is Windows US English, 2 is any other Windows name and 1 is Macintosh English.
    // Because the test is a strict >, the first record of the top rank is kept.
    int best = -1, bestRank = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * 12;
        const std::uint16_t platform = Get16(b, at), encoding = Get16(b, at + 2);
        const std::uint16_t language = Get16(b, at + 4), id = Get16(b, at + 6);
        if (id != kFullNameId)
            continue;
        int rank = 0;
        // Windows encodings 0, 1 and 10 are all decoded below as UTF-16 big-endian.
        if (platform == kWindowsPlatform && (encoding == 0 || encoding == 1 || encoding == 10))
            rank = language == kEnglishUs ? 3 : 2;
        else if (platform == kMacPlatform && encoding == 0 && language == 0)
            rank = 1;
        if (rank > bestRank) {
            best = static_cast<int>(i);
            bestRank = rank;
        }
    }
    if (best < 0)
        return false;
    const std::size_t at = static_cast<std::size_t>(best) * 12;
    const std::uint16_t length = Get16(b, at + 8);
    std::vector<std::uint8_t> bytes;
    // The byte limit is doubled to allow for UTF-16, so up to 510 bytes are read; an empty string
    // is refused.
    if (length == 0 || length > kMaxNameBytes * 2 || !file.Read(strings + Get16(b, at + 10), length, bytes))
        return false;
    // A rank above 1 means a Windows record, which is decoded as UTF-16.
    return DecodeName(bytes, bestRank > 1, name);
}

} // namespace

bool ReadFontFullName(const std::string& path, std::string& name, bool& postScript)
{
    // The outputs are cleared first, so a failure leaves the name empty and postScript false.
    name.clear();
    postScript = false;
    CFontFile file(path);
    std::vector<std::uint8_t> b;
    if (!file.Read(0, 4, b))
        return false;
    if (Get32(b, 0) != kTagCollection) {
        if (!ReadOneFont(file, 0, name, postScript))
            return false;
    } else {
        // A collection header holds its tag, a version, and the font count at byte 8.
        if (!file.Read(0, 12, b))
            return false;
        const std::uint32_t fonts = Get32(b, 8);
        // At most 32 offsets are read, which is 128 bytes.
        if (fonts == 0 || fonts > kMaxFonts || !file.Read(12, fonts * 4u, b))
            return false;
        for (std::size_t i = 0; i < fonts; ++i) {
            std::string one;
            bool outlines = false;
            // One unreadable font fails the whole collection. postScript becomes true if any font
            // has CFF outlines.
            if (!ReadOneFont(file, Get32(b, i * 4), one, outlines))
                return false;
            // For example, fonts "A" and "B" give "A & B".
            name += (i == 0 ? "" : " & ") + one;
            postScript = postScript || outlines;
        }
    }
    // Blanks at either end would make a value name that looks like another one.
    const bool trimmed = !name.empty() && name.front() != ' ' && name.back() != ' ';
    // The 255-byte limit applies after joining, so it bounds a collection's combined name.
    return trimmed && name.size() <= kMaxNameBytes;
}

std::string FontRegistryName(const std::string& path, const std::string& fallback)
{
    std::string name;
    bool postScript = false;
    if (!ReadFontFullName(path, name, postScript))
        return fallback;
    // For example, "Example Sans" with TrueType outlines gives "Example Sans (TrueType)".
    return name + (postScript ? " (OpenType)" : " (TrueType)");
}

} // namespace qb
