// Windows file-name rules.
#include "package/WindowsNames.h"

#include "common/TextCase.h"
#include "platform/CodePage.h"

#include <string>

namespace qb {

std::size_t WindowsNameUnits(std::string_view name)
{
    // Invalid UTF-8 gives 0, as does an empty name; IsWindowsFileName takes 0 as a refusal.
    std::string utf16;
    if (!Utf8ToUtf16Le(name, utf16))
        return 0;
    return utf16.size() / 2;
}

bool IsWindowsFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    const std::size_t units = WindowsNameUnits(name);
    if (units == 0 || units > kMaxWindowsNameUnits)
        return false;
    for (char c : name) {
        // Bytes 0x80 and above, the parts of UTF-8 multi-byte characters, pass this check.
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    if (name.back() == '.' || name.back() == ' ')
        return false;
    // The device-name check uses the part before the first dot with trailing blanks dropped:
    // "nul.tar.gz" and "con .txt" both give a reserved base.
    std::string base = UpperCase(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (const char* reserved : {"CON", "PRN", "AUX", "NUL"})
        if (base == reserved)
            return false;
    // COM1 to COM9 and LPT1 to LPT9 are refused; COM0 and COM10 pass.
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
        base[3] >= '1' && base[3] <= '9')
        return false;
    return true;
}

// Only ASCII letters count as drive letters.
bool IsDriveName(std::string_view part)
{
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

} // namespace qb
