// Writing and reading the install log.
#include "runtime/InstallLog.h"

#include "common/PublicFunctions.h"
#include "common/TextCase.h"

#include <charconv>
#include <map>

namespace qb {
namespace {

// Every line, the last one included, ends with CR LF; Parse relies on SplitLines to take them
// apart again.
constexpr const char* kLineEnd = "\r\n";

// Always eight uppercase digits, filled from the right one nibble at a time, so leading zeros
// stay: 0x1A gives "0000001A", which Parse reads back with base 16.
std::string Hex8(std::uint32_t value)
{
    const char* digits = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

// Succeeds only when the whole of `text` is one number in range: "12x" stops short of the end, ""
// is refused, and a value too big for T gives an error code rather than a wrapped number.
template <typename T> bool ParseNumber(std::string_view text, T& value, int base = 10)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// `hasDetail` says the value after "=" is "path|detail" rather than a bare path.
struct KindName
{
    CInstallLog::Kind kind;
    const char* name;
    bool hasDetail;
};
// Line names of the entries without size and checksum; "|" parts them from their detail.
constexpr KindName kKindNames[] = {
    {CInstallLog::Kind::Folder, "Folder", false},
    {CInstallLog::Kind::Kept, "Kept", false},
    {CInstallLog::Kind::RegistryKey, "RegKey", false},
    {CInstallLog::Kind::RegistryParent, "RegParent", false},
    {CInstallLog::Kind::RegistryValue, "RegValue", true},
    {CInstallLog::Kind::Shortcut, "Shortcut", false},
    {CInstallLog::Kind::Font, "Font", true},
    {CInstallLog::Kind::Component, "Component", false},
    {CInstallLog::Kind::SharedFile, "SharedFile", false},
    {CInstallLog::Kind::UninstallEntry, "UninstallEntry", false},
    {CInstallLog::Kind::UninstallProgram, "UninstallProgram", false},
};

// Null for "File" too, which has no row here because its line carries a size and checksum; Parse
// handles it separately.
const KindName* FindKind(const std::string& name)
{
    for (const KindName& kind : kKindNames)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// What makes two entries the same thing: files and kept files by their place, the rest by kind,
// place and detail.
std::string Identity(const CInstallLog::Entry& entry)
{
    // Files and kept files share the prefix "F", so "C:\App\a.dll" written and then kept gives the
    // same identity "F|C:\APP\A.DLL|". The path is uppercased so that spellings differing only in
    // case match, while the detail must match exactly.
    const bool file = entry.kind == CInstallLog::Kind::File || entry.kind == CInstallLog::Kind::Kept;
    return (file ? std::string("F") : std::to_string(static_cast<int>(entry.kind))) + "|" +
           UpperCase(entry.path) + "|" + entry.detail;
}

} // namespace

std::string CInstallLog::Format() const
{
    // The current version is always written, even for a log that Parse read as an older one.
    std::string text = std::string(kInstallLogHeader) + kLineEnd;
    text += "Version=" + std::to_string(kInstallLogVersion) + kLineEnd;
    text += "Product=" + m_product + kLineEnd;
    text += "Language=" + m_language + kLineEnd;
    text += "InstallDir=" + m_installDir + kLineEnd;
    // The entry that stays of each identity: the last one, except that a written file stays
    // written when a later install found it there and kept it.
    std::map<std::string, std::size_t> kept;
    // The first pass maps each identity to the entry that survives. [File a, Kept a] keeps index
    // 0, [Kept a, File a] keeps 1, and [File a, File a] keeps 1.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        auto [at, added] = kept.emplace(Identity(m_entries[i]), i);
        if (!added && !(m_entries[i].kind == Kind::Kept && m_entries[at->second].kind == Kind::File))
            at->second = i;
    }
    // The second pass keeps the original order and writes each survivor at its own position,
    // skipping the entries that were replaced.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (kept[Identity(entry)] != i)
            continue;
        if (entry.kind == Kind::File)
            text += "File=" + entry.path + "|" + std::to_string(entry.size) + "|" + Hex8(entry.crc32);
        // File has no row in the table and every other kind has exactly one, so each entry adds
        // exactly one line.
        for (const KindName& kind : kKindNames)
            if (kind.kind == entry.kind)
                text +=
                    std::string(kind.name) + "=" + entry.path + (kind.hasDetail ? "|" + entry.detail : "");
        text += kLineEnd;
    }
    return text;
}

bool CInstallLog::Parse(const std::string& text)
{
    *this = CInstallLog();
    std::vector<std::string> lines = SplitLines(text);
    int version = 0;
    // The first line must be the header and the second "Version=N" with N from the oldest to the
    // current version; substr(8) skips "Version=".
    if (lines.size() < 2 || lines[0] != kInstallLogHeader || lines[1].rfind("Version=", 0) != 0 ||
        !ParseNumber(std::string_view(lines[1]).substr(8), version) || version < kInstallLogOldestVersion ||
        version > kInstallLogVersion)
        return false;
    m_version = version;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t equals = line.find('=');
        // Blank lines are skipped, but any other line without "=" fails the whole parse. Lines are
        // split at their first "=", so a value may itself contain "=".
        if (line.empty())
            continue;
        if (equals == std::string::npos)
            return false;
        const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        if (name == "Product")
            m_product = value;
        else if (name == "Language")
            m_language = value;
        else if (name == "InstallDir")
            m_installDir = value;
        else if (const KindName* kind = FindKind(name)) {
            Entry entry;
            entry.kind = kind->kind;
            entry.path = value;
            // The detail is split off at the first "|", so a detail may contain "|" but such a
            // path may not: "RegValue=HKEY_CURRENT_USER\Software\Demo|Size" gives that key and the
            // value name "Size".
            if (kind->hasDetail) {
                const std::size_t bar = value.find('|');
                if (bar == std::string::npos)
                    return false;
                entry.path = value.substr(0, bar);
                entry.detail = value.substr(bar + 1);
            }
            m_entries.push_back(std::move(entry));
        } else if (name == "File") {
            // A File line is split from the right, so the path itself may contain "|":
            // "File=C:\a|b.txt|12|0000ABCD" gives the path "C:\a|b.txt", size 12 and CRC 0xABCD.
            // The crcBar == 0 guard keeps crcBar - 1 from wrapping around to a search of the whole
            // value.
            const std::size_t crcBar = value.rfind('|');
            const std::size_t sizeBar =
                crcBar == std::string::npos || crcBar == 0 ? std::string::npos : value.rfind('|', crcBar - 1);
            Entry entry;
            entry.kind = Kind::File;
            // The size is read as decimal and the CRC as hexadecimal; an empty piece fails in
            // ParseNumber.
            if (sizeBar == std::string::npos ||
                !ParseNumber(std::string_view(value).substr(sizeBar + 1, crcBar - sizeBar - 1), entry.size) ||
                !ParseNumber(std::string_view(value).substr(crcBar + 1), entry.crc32, 16))
                return false;
            entry.path = value.substr(0, sizeBar);
            m_entries.push_back(std::move(entry));
        } else
            return false;
    }
    return true;
}

} // namespace qb
