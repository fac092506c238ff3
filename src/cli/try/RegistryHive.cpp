// Wine's registry text format: "[key\\path] time" lines, then "name"=data lines; strings
// escape "\", quotes and non-ASCII characters ("\x4e2d"), hex data continues with "\" at the end.
#include "cli/try/RegistryHive.h"

#include "platform/Gb18030Codec.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace qb::cli {
namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Callers check IsHexDigit first; any other character falls through to this branch.
    return c - 'A' + 10;
}

// Reads an escaped text from `pos` up to the unescaped `close`; `pos` ends after it. UTF-16
// surrogate pairs written as two \x escapes are joined. False when `close` is missing.
bool ReadEscaped(const std::string& line, std::size_t& pos, char close, std::string& out)
{
    // A high surrogate waits for the next code point. A following low surrogate joins it, so
    // \xd83d then \xde00 gives 0x1F600; anything else drops the high half, and a lone low
    // surrogate is written as it is.
    std::uint32_t highSurrogate = 0;
    auto put = [&](std::uint32_t code) {
        if (code >= 0xD800 && code < 0xDC00) {
            highSurrogate = code;
            return;
        }
        if (code >= 0xDC00 && code < 0xE000 && highSurrogate) {
            code = 0x10000 + ((highSurrogate - 0xD800) << 10) + (code - 0xDC00);
        }
        highSurrogate = 0;
        AppendUtf8(out, code);
    };
    while (pos < line.size()) {
        char c = line[pos++];
        // `close` is tested before the backslash, so an escaped close character such as \" goes to
        // the default case and does not end the text.
        if (c == close)
            return true;
        // A backslash that is the last character of the line is kept as a literal character.
        if (c != '\\' || pos >= line.size()) {
            put(static_cast<unsigned char>(c));
            continue;
        }
        char e = line[pos++];
        switch (e) {
        case 'x': {
            std::uint32_t code = 0;
            int digits = 0;
            // \x takes at most four hex digits, so "\x4e2d" is the single character U+4E2D and a
            // fifth digit stays plain text; with no digits the code is 0, a NUL.
            while (pos < line.size() && digits < 4 && IsHexDigit(line[pos])) {
                code = code * 16 + static_cast<std::uint32_t>(HexValue(line[pos++]));
                ++digits;
            }
            put(code);
            break;
        }
        case 'n':
            put('\n');
            break;
        case 'r':
            put('\r');
            break;
        case 't':
            put('\t');
            break;
        case 'a':
            put('\a');
            break;
        case 'b':
            put('\b');
            break;
        case 'v':
            put('\v');
            break;
        case 'f':
            put('\f');
            break;
        case 'e':
            put(0x1B);
            break;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
            // Octal escapes take up to three digits in all: "\101" gives 65, the letter A.
            std::uint32_t code = static_cast<std::uint32_t>(e - '0');
            for (int i = 0; i < 2 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++i)
                code = code * 8 + static_cast<std::uint32_t>(line[pos++] - '0');
            put(code);
            break;
        }
        // Any other escaped character stands for itself; this covers the backslash, the quote and
        // `close`.
        default:
            put(static_cast<unsigned char>(e));
            break;
        }
    }
    // When `close` never comes, `out` keeps what was decoded up to the end of the line.
    return false;
}

void AddKey(RegistryHive& hive, const std::string& path)
{
    // Parents first, so a key wine lists only by its subkeys still counts as present.
    for (std::size_t cut = path.find('\\'); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
        // For "HKEY_CURRENT_USER\Software\App" the loop adds "HKEY_CURRENT_USER" and
        // "HKEY_CURRENT_USER\Software" before the key itself; try_emplace leaves keys that are
        // already present, and their values, untouched.
        std::string parent = path.substr(0, cut);
        hive.try_emplace(RegistryKeyId(parent), RegistryKey{parent, {}});
    }
    hive.try_emplace(RegistryKeyId(path), RegistryKey{path, {}});
}

// Keeps the state that spans lines: the current key and a hex value whose text continues on the
// next lines.
class HiveReader
{
public:
    HiveReader(const std::string& root, RegistryHive& hive) : m_root(root), m_hive(hive) {}

    void Line(const std::string& raw)
    {
        std::string line = raw;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // While a hex value is pending, each line is a continuation, even one that starts with '['
        // or ';'.
        if (!m_pending.empty()) {
            // A continued hex value: the next line carries on after its indent.
            std::size_t start = line.find_first_not_of(" \t");
            m_pending += start == std::string::npos ? std::string() : line.substr(start);
            // A trailing backslash means another line follows. Otherwise the joined text is stored
            // under the name saved when the value began, for example "hex(7):41,00,\" followed by
            // "  42,00" gives "hex(7):41,00,42,00".
            if (!m_pending.empty() && m_pending.back() == '\\') {
                m_pending.pop_back();
                return;
            }
            Store(m_pendingName, m_pending);
            m_pending.clear();
            return;
        }
        if (line.empty() || line[0] == ';' || line[0] == '#')
            return;
        if (line[0] == '[') {
            std::size_t pos = 1;
            std::string path;
            // A key line without its closing ']' clears the current key, so the value lines after
            // it are dropped until the next good key line instead of landing in the previous key;
            // the time after ']' is ignored.
            if (!ReadEscaped(line, pos, ']', path)) {
                m_key.clear();
                return;
            }
            // The path is unescaped first, so "[Software\\Wine]" in user.reg becomes
            // "HKEY_CURRENT_USER\Software\Wine".
            m_key = m_root + "\\" + path;
            AddKey(m_hive, m_key);
            return;
        }
        // Value lines before the first key line, or after a broken one, are skipped.
        if (m_key.empty())
            return;
        std::string name;
        std::size_t pos = 0;
        // "@" is the default value and leaves the name empty; a quoted name is unescaped; a line
        // starting with any other character is skipped.
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            pos = 1;
            if (!ReadEscaped(line, pos, '"', name))
                return;
        } else {
            return;
        }
        // The name must be followed directly by "=", with no space.
        if (pos >= line.size() || line[pos] != '=')
            return;
        // The data stays raw, as written, such as `dword:0000002a`; only data that starts with
        // "hex" and ends in a backslash is collected across lines.
        std::string data = line.substr(pos + 1);
        if (!data.empty() && data.back() == '\\' && data.rfind("hex", 0) == 0) {
            data.pop_back();
            m_pending = data;
            m_pendingName = name;
            return;
        }
        Store(name, data);
    }

private:
    void Store(const std::string& name, const std::string& data)
    {
        // When the same name appears twice in one key, the later data replaces the earlier data.
        m_hive[RegistryKeyId(m_key)].values[name] = data;
    }

    std::string m_root;
    RegistryHive& m_hive;
    std::string m_key;
    std::string m_pending;
    std::string m_pendingName;
};

constexpr const char* kHeader = "WINE REGISTRY Version 2";

bool HasHeader(const std::string& line)
{
    // Only the start of the first line is compared, so text after the version on that line is
    // accepted.
    return line.rfind(kHeader, 0) == 0;
}

} // namespace

// Only ASCII letters change; other bytes, UTF-8 included, stay as they are, so non-ASCII letters
// still compare by case.
std::string RegistryKeyId(const std::string& path)
{
    std::string id = path;
    for (char& c : id)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return id;
}

bool ReadRegistryHive(const std::string& path, const std::string& root, RegistryHive& hive,
                      std::string* error)
{
    // Binary mode keeps any '\r' at line ends; HiveReader::Line removes it.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    std::string line;
    // An empty file, or one whose first line is not the header, fails before `hive` is touched;
    // otherwise keys are added without clearing, so two files with different roots can fill one
    // hive.
    if (!std::getline(file, line) || !HasHeader(line)) {
        if (error)
            *error = path + " is not a registry file of wine";
        return false;
    }
    HiveReader reader(root, hive);
    while (std::getline(file, line))
        reader.Line(line);
    // Once the header has passed, the result is true; lines that cannot be read are skipped, not
    // reported.
    return true;
}

bool ParseRegistryText(const std::string& text, const std::string& root, RegistryHive& hive,
                       std::string* error)
{
    // This is the same reading as ReadRegistryHive, taken from memory; its error text names no
    // path.
    std::istringstream stream(text);
    std::string line;
    if (!std::getline(stream, line) || !HasHeader(line)) {
        if (error)
            *error = "not a registry file of wine";
        return false;
    }
    HiveReader reader(root, hive);
    while (std::getline(stream, line))
        reader.Line(line);
    return true;
}

std::string DescribeRegistryData(const std::string& data)
{
    std::size_t pos = 0;
    // A typed string such as `str(2):"%SystemRoot%\app"` is shown from the quote after the colon;
    // without a colon the data is returned as it is.
    if (data.rfind("str(", 0) == 0) {
        pos = data.find(':');
        if (pos == std::string::npos)
            return data;
        ++pos;
    }
    if (pos < data.size() && data[pos] == '"') {
        ++pos;
        std::string text;
        // An unterminated string is returned raw instead of half decoded.
        if (!ReadEscaped(data, pos, '"', text))
            return data;
        // A list of strings: its parts end in NUL characters.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        // Trailing NULs go first, so "a\0b\0\0" shows as "a | b"; each NUL that remains becomes "
        // | ".
        std::string shown;
        for (char c : text)
            shown += c == '\0' ? std::string(" | ") : std::string(1, c);
        return shown;
    }
    // The 14 characters are "dword:" and eight hex digits: "dword:0000002a" becomes "42".
    if (data.rfind("dword:", 0) == 0 && data.size() == 14) {
        std::uint32_t value = 0;
        for (std::size_t i = 6; i < data.size(); ++i) {
            if (!IsHexDigit(data[i]))
                return data;
            value = value * 16 + static_cast<std::uint32_t>(HexValue(data[i]));
        }
        return std::to_string(value);
    }
    // Hex data and any other form are returned exactly as the file writes them.
    return data;
}

std::vector<std::string> RegistryStringList(const std::string& data)
{
    std::string text;
    // The string form is unescaped, and its \0 escapes give the NULs that separate the strings.
    if (data.rfind("str(7):\"", 0) == 0) {
        std::size_t pos = 8;
        if (!ReadEscaped(data, pos, '"', text))
            return {};
    } else if (data.rfind("hex(7):", 0) == 0) {
        // UTF-16 little-endian bytes as hexadecimal pairs separated by commas.
        std::vector<std::uint32_t> units;
        std::uint32_t low = 0;
        int count = 0;
        // Each byte pair starts three characters after the previous one, skipping the comma. Two
        // bytes make one little-endian unit, so "41,00,42,00" gives 0x41 and 0x42; an odd last
        // byte is dropped.
        for (std::size_t i = 7; i + 1 < data.size(); i += 3) {
            // The separator is not checked; only the two digit positions must hold hex digits.
            if (!IsHexDigit(data[i]) || !IsHexDigit(data[i + 1]))
                return {};
            std::uint32_t byte = static_cast<std::uint32_t>(HexValue(data[i]) * 16 + HexValue(data[i + 1]));
            if (count++ % 2 == 0)
                low = byte;
            else
                units.push_back(low | (byte << 8));
        }
        for (std::uint32_t unit : units)
            AppendUtf8(text, unit);
    } else {
        return {};
    }
    // Empty strings inside are kept: PendingFileRenameOperations pairs a file with an empty
    // destination; only the terminating empty strings are dropped.
    std::vector<std::string> strings;
    std::size_t start = 0;
    // The loop runs until `start` passes the end, so "a\0b\0\0" yields "a", "b", "", "" before
    // trimming, and "x\0\0y" keeps its inner empty string; empty text yields one empty string,
    // which the trim removes.
    while (start <= text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        strings.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    while (!strings.empty() && strings.back().empty())
        strings.pop_back();
    return strings;
}

} // namespace qb::cli
