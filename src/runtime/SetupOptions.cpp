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

bool EqualsNoCase(std::string_view text, std::string_view other)
{
    return text.size() == other.size() && StartsWithNoCase(text, other);
}

bool SetError(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

// The folder switch's prefix at the start of `rest` ("/D=", "/DIR=", quoted or not); its length
// with the opening quote, 0 when there is none.
std::size_t FolderSwitchLength(std::string_view rest, bool& quoted)
{
    for (std::string_view name : {"/D=", "/DIR="}) {
        quoted = !rest.empty() && rest.front() == '"';
        if (StartsWithNoCase(rest.substr(quoted ? 1 : 0), name))
            return name.size() + (quoted ? 1 : 0);
    }
    return 0;
}

// The end of the word at `at`: the next blank outside quotes.
std::size_t WordEnd(std::string_view tail, std::size_t at)
{
    bool inQuotes = false;
    for (; at < tail.size(); ++at) {
        if (tail[at] == '"')
            inQuotes = !inQuotes;
        else if (IsBlank(tail[at]) && !inQuotes)
            break;
    }
    return at;
}

// `word` without its quotes: a quoted switch ("/S", "/LOG=C:\a b.txt") or a quoted value
// (/LOG="C:\a b.txt").
std::string Unquote(std::string_view word)
{
    std::string text;
    for (char c : word)
        if (c != '"')
            text += c;
    return text;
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
        bool quoted = false;
        if (const std::size_t length = FolderSwitchLength(rest, quoted)) {
            std::string_view folder = rest.substr(length);
            while (!folder.empty() && IsBlank(folder.back()))
                folder.remove_suffix(1);
            if (quoted && !folder.empty() && folder.back() == '"')
                folder.remove_suffix(1);
            else if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
                folder = folder.substr(1, folder.size() - 2);
            if (folder.empty())
                return SetError(error, std::string(rest.substr(0, length)));
            options.installDir = std::string(folder);
            return true;
        }
        const std::size_t end = WordEnd(tail, at);
        const std::string word = Unquote(tail.substr(at, end - at));
        if (EqualsNoCase(word, "/S") || EqualsNoCase(word, "/VERYSILENT"))
            options.silent = true;
        else if (EqualsNoCase(word, "/NORESTART"))
            options.noRestart = true;
        else if (EqualsNoCase(word, "/?"))
            options.help = true;
        else if (EqualsNoCase(word, "/LOG"))
            options.trace = true;
        else if (StartsWithNoCase(word, "/LOG=")) {
            options.trace = true;
            options.traceFile = word.substr(5);
            if (options.traceFile.empty())
                return SetError(error, word);
        } else
            return SetError(error, word);
        at = end;
    }
}

} // namespace qb
