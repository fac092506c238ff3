// The loader's failure messages.
#include "runtime/loader/LoaderMessage.h"

namespace qb {
namespace {

constexpr std::size_t kMessageSize = 2048;

wchar_t Upper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// True when the `length` characters at `word` are `name` (upper case), letter case aside.
bool SameWord(const wchar_t* word, std::size_t length, const wchar_t* name)
{
    std::size_t i = 0;
    for (; i < length && name[i]; ++i)
        if (Upper(word[i]) != name[i])
            return false;
    return i == length && !name[i];
}

// The name of the installer file without folder and extension: the product's name as the
// installer's caption shows it before the package is read.
void InstallerName(const wchar_t* installer, wchar_t* name, std::size_t capacity)
{
    const wchar_t* start = installer;
    for (const wchar_t* p = installer; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            start = p + 1;
    std::size_t length = 0;
    while (start[length] && length + 1 < capacity)
        ++length;
    for (std::size_t i = length; i > 0; --i)
        if (start[i - 1] == L'.') {
            length = i - 1;
            break;
        }
    for (std::size_t i = 0; i < length; ++i)
        name[i] = start[i];
    name[length] = L'\0';
}

// The text `id` of the string table with "[1]", "[2]" and "|ProjectName|" put in.
void FormatText(UINT id, const wchar_t* insert1, const wchar_t* insert2, const wchar_t* project,
                wchar_t (&out)[kMessageSize])
{
    const wchar_t* text = nullptr;
    const int length = LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(&text), 0);
    std::size_t at = 0;
    auto put = [&](const wchar_t* part) {
        for (; *part && at + 1 < kMessageSize; ++part)
            out[at++] = *part;
    };
    for (int i = 0; i < length && at + 1 < kMessageSize; ++i) {
        const int rest = length - i;
        if (rest >= 3 && text[i] == L'[' && (text[i + 1] == L'1' || text[i + 1] == L'2') &&
            text[i + 2] == L']') {
            put(text[i + 1] == L'1' ? insert1 : insert2);
            i += 2;
        } else if (rest >= 13 && SameWord(text + i, 13, L"|PROJECTNAME|")) {
            put(project);
            i += 12;
        } else
            out[at++] = text[i];
    }
    out[at] = L'\0';
}

// Writes "caption: text" and a line end to standard error in UTF-8, when there is one.
void WriteStandardError(const wchar_t* caption, const wchar_t* text)
{
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    char line[kMessageSize * 4];
    int size = WideCharToMultiByte(CP_UTF8, 0, caption, -1, line, sizeof line - 8, nullptr, nullptr);
    if (size <= 0)
        return;
    line[size - 1] = ':';
    line[size++] = ' ';
    const int more =
        WideCharToMultiByte(CP_UTF8, 0, text, -1, line + size, sizeof line - size - 1, nullptr, nullptr);
    if (more <= 0)
        return;
    size += more - 1;
    line[size++] = '\n';
    DWORD written = 0;
    WriteFile(handle, line, static_cast<DWORD>(size), &written, nullptr);
}

} // namespace

bool IsSilentCommandLine(const wchar_t* tail)
{
    const wchar_t* p = tail;
    for (;;) {
        while (*p == L' ' || *p == L'\t')
            ++p;
        if (!*p)
            return false;
        const wchar_t* word = p;
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
        std::size_t length = static_cast<std::size_t>(p - word);
        // A switch in quotes counts as it does without them.
        if (length >= 2 && word[0] == L'"' && word[length - 1] == L'"') {
            ++word;
            length -= 2;
        } else if (length >= 1 && word[0] == L'"') {
            ++word;
            --length;
        }
        if (SameWord(word, length, L"/S") || SameWord(word, length, L"/VERYSILENT"))
            return true;
        // /D= and /DIR= take the rest of the line: a folder, not switches.
        if ((length >= 3 && SameWord(word, 3, L"/D=")) || (length >= 5 && SameWord(word, 5, L"/DIR=")))
            return false;
    }
}

int ReportLoaderFailure(int exitCode, const wchar_t* tail, const wchar_t* installer, LoaderText text,
                        const wchar_t* insert1, const wchar_t* insert2)
{
    wchar_t project[MAX_PATH];
    InstallerName(installer, project, MAX_PATH);
    wchar_t caption[kMessageSize], message[kMessageSize];
    FormatText(kTextCaption, L"", L"", project, caption);
    FormatText(text, insert1, insert2, project, message);
    WriteStandardError(caption, message);
    if (!IsSilentCommandLine(tail))
        MessageBoxW(nullptr, message, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return exitCode;
}

} // namespace qb
