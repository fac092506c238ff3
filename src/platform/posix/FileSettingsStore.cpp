// Settings file reading and atomic rewriting.
#include "platform/posix/FileSettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qb {
namespace {

// One value row. Every entry carries its group's normalised key, so the whole file is a flat list
// and groups are rebuilt on write.
struct Entry
{
    std::string key; // empty for a group line
    std::string name;
    std::string value;
};

// Folds only ASCII a-z. Other bytes, including non-ASCII letters, must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Key paths are compared without the leading backslash, so "\SOFTWARE\X" and "Software\X" agree.
std::string_view NormaliseKey(std::string_view key)
{
    // Strips any run of leading backslashes or slashes: "//\A\B" gives "A\B". Separators further
    // in are kept.
    while (!key.empty() && (key.front() == '\\' || key.front() == '/'))
        key.remove_prefix(1);
    return key;
}

std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Any escaped character other than n or r maps to itself, so "\\" gives "\" and "\x" gives
        // "x". A lone backslash at the end is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads the file as a flat list of (key, name, value); a missing file is an empty list.
std::vector<Entry> ReadEntries(const std::string& path)
{
    std::vector<Entry> entries;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as an empty list, the same as a missing one.
    if (!f)
        return entries;
    std::string content;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        content.append(buffer, n);
    std::fclose(f);

    std::string currentKey;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        // A last line without a newline runs to the end of the content.
        if (end == std::string::npos)
            end = content.size();
        std::string_view line(content.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            // "[]" yields an empty key, so the lines after it are dropped until the next header.
            currentKey = std::string(NormaliseKey(line.substr(1, line.size() - 2)));
            continue;
        }
        // The line splits at the first '=', so a value may contain further '=' characters.
        size_t eq = line.find('=');
        // Value lines before any group header are discarded.
        if (eq == std::string_view::npos || currentKey.empty())
            continue;
        entries.push_back({currentKey, Unescape(line.substr(0, eq)), Unescape(line.substr(eq + 1))});
    }
    return entries;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void MakeParentFolders(const std::string& path)
{
    // Starting at index 1 skips the root slash. Each ancestor is made with 0700 and errors are
    // ignored. For "/h/u/.config/q/settings.ini" this makes /h through /h/u/.config/q, but never
    // the file name.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

bool WriteEntries(const std::string& path, const std::vector<Entry>& entries)
{
    std::string text;
    // Groups are written in order of first appearance, matched without case, using the spelling of
    // their first entry.
    std::vector<std::string> keys;
    for (const Entry& e : entries) {
        bool seen = false;
        for (const std::string& k : keys)
            seen = seen || EqualNoCase(k, e.key);
        if (!seen)
            keys.push_back(e.key);
    }
    for (const std::string& key : keys) {
        // The header gets a leading backslash back; NormaliseKey removes it again on read.
        text += "[\\" + key + "]\n";
        for (const Entry& e : entries)
            if (EqualNoCase(e.key, key))
                text += Escape(e.name) + "=" + Escape(e.value) + "\n";
        text += "\n";
    }
    MakeParentFolders(path);
    // The temporary name includes the process id, and O_TRUNC empties a leftover from the same id.
    // m_mutex keeps writers in this process apart.
    std::string temp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Close runs even after a failed write, and its failure also fails the save.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

} // namespace

FileSettingsStore::FileSettingsStore(std::string path) : m_path(std::move(path)) {}

std::string FileSettingsStore::DefaultPath()
{
    if (const char* forced = std::getenv(kSettingsFileVariable); forced && *forced)
        return forced;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/quillbundle/settings.ini";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/quillbundle/settings.ini";
    return "/tmp/quillbundle-settings.ini";
}

bool FileSettingsStore::GetString(std::string_view key, std::string_view name, std::string& value)
{
    // No cache: every read reparses the whole file, so changes made by other processes are seen.
    std::lock_guard lock(m_mutex);
    key = NormaliseKey(key);
    for (const Entry& e : ReadEntries(m_path))
        if (EqualNoCase(e.key, key) && EqualNoCase(e.name, name)) {
            value = e.value;
            return true;
        }
    return false;
}

bool FileSettingsStore::SetString(std::string_view key, std::string_view name, std::string_view value)
{
    std::string text(value);
    return Update(key, name, &text);
}

bool FileSettingsStore::RemoveValue(std::string_view key, std::string_view name)
{
    return Update(key, name, nullptr);
}

bool FileSettingsStore::Update(std::string_view key, std::string_view name, const std::string* value)
{
    std::lock_guard lock(m_mutex);
    key = NormaliseKey(key);
    std::vector<Entry> entries = ReadEntries(m_path);
    bool found = false;
    // The first match is updated in place, keeping its position, and later duplicates are erased.
    // With a null value every match is erased.
    for (size_t i = 0; i < entries.size();) {
        if (EqualNoCase(entries[i].key, key) && EqualNoCase(entries[i].name, name)) {
            if (value && !found) {
                entries[i].value = *value;
                found = true;
                ++i;
                continue;
            }
            entries.erase(entries.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    // A new value is appended at the end. WriteEntries gathers it under its group, creating the
    // group if needed.
    if (value && !found)
        entries.push_back({std::string(key), std::string(name), *value});
    // The file is rewritten even when nothing changed, for example when removing a value that was
    // absent.
    return WriteEntries(m_path, entries);
}

ISettingsStore& GetUserSettingsStore()
{
    // Built once, on the first call, with thread-safe static initialisation. The path is fixed for
    // the rest of the run.
    static FileSettingsStore store(FileSettingsStore::DefaultPath());
    return store;
}

} // namespace qb
