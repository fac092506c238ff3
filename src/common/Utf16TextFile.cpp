// UTF-16LE file reading.
#include "common/Utf16TextFile.h"

#include "platform/CodePage.h"

#include <cstdio>

namespace qb {

bool ReadUtf16TextFile(const std::string& path, std::string& text, std::string* error)
{
    text.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error)
            *error = "cannot open " + path;
        return false;
    }
    std::string bytes;
    char buffer[8192];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
        // Reading stops as soon as the limit is passed, so at most one buffer beyond it is ever
        // held.
        if (bytes.size() > kMaxUtf16TextFileSize) {
            tooLarge = true;
            break;
        }
    }
    std::fclose(f);
    if (tooLarge) {
        if (error)
            *error = path + " is too large";
        return false;
    }
    // A file of only the byte-order mark, or less, counts as empty.
    if (bytes.size() <= 2) {
        if (error)
            *error = path + " is empty";
        return false;
    }
    // The scan starts after the byte-order mark and steps two bytes at a time. For example, the
    // bytes mark, "A\0", "\0\0", "B\0" end the text after "A".
    size_t end = 2;
    while (end + 1 < bytes.size() && !(bytes[end] == 0 && bytes[end + 1] == 0))
        end += 2;
    // Without a zero character the text runs to the end of the file.
    if (end + 1 >= bytes.size())
        end = bytes.size();
    Utf16LeToUtf8(std::string_view(bytes).substr(2, end - 2), text);
    return true;
}

} // namespace qb
