// Reading the stub's command line.
#include "runtime/SetupOptions.h"

namespace qb {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[i]) != Upper(prefix[i]))
            return false;
    return true;
}

bool SetError(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

} // namespace

bool ParseSetupCommandLine(std::string_view tail, SetupOptions& options, std::string* error)
{
    options = SetupOptions();
    std::size_t at = 0;
    for (;;) {
        while (at < tail.size() && IsBlank(tail[at]))
            ++at;
        if (at == tail.size())
            return true;
        std::string_view rest = tail.substr(at);
        // Programs that start the installer may quote the whole switch: "/D=C:\My Folder".
        const bool quoted = StartsWithNoCase(rest, "\"/D=");
        if (quoted || StartsWithNoCase(rest, "/D=")) {
            std::string_view folder = rest.substr(quoted ? 4 : 3);
            while (!folder.empty() && IsBlank(folder.back()))
                folder.remove_suffix(1);
            if (quoted && !folder.empty() && folder.back() == '"')
                folder.remove_suffix(1);
            else if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
                folder = folder.substr(1, folder.size() - 2);
            if (folder.empty())
                return SetError(error, "/D= names no folder");
            options.installDir = std::string(folder);
            return true;
        }
        std::size_t end = at;
        while (end < tail.size() && !IsBlank(tail[end]))
            ++end;
        std::string_view word = tail.substr(at, end - at);
        if (word.size() == 4 && word.front() == '"' && word.back() == '"')
            word = word.substr(1, 2);
        if (word.size() == 2 && word[0] == '/' && Upper(word[1]) == 'S')
            options.silent = true;
        else
            return SetError(error, "unknown switch " + std::string(word));
        at = end;
    }
}

} // namespace qb
