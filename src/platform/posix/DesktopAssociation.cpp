// The mime package and desktop entry of project files (XDG desktops).
#include "platform/DesktopAssociation.h"

#include "platform/FileIO.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdlib>

namespace qb {
namespace {

// Upper limit for reading back an existing file to compare it. A file over 1 MiB fails the read
// and is then simply rewritten.
constexpr std::uint64_t kMaxExistingSize = 1024 * 1024;

// Escapes the four characters that could end XML text or a double-quoted attribute. Apostrophes
// pass through because the generated XML quotes every attribute with double quotes.
std::string EscapeXml(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A value of a desktop entry: backslashes and control characters escaped.
std::string EscapeDesktopValue(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line, quoted by the rules of the desktop entry format: inside double
// quotes ", `, $ and \ take a backslash, and % is doubled to stay a literal.
std::string QuoteExecArgument(std::string_view argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

// Leaves an identical file untouched, so its modification time stays and changed is false. Any
// read failure counts as "different", including a missing file or one over kMaxExistingSize.
// changed becomes true before the write, so it stays true even if the write then fails.
bool WriteIfDifferent(const std::string& path, const std::string& text, bool& changed, std::string* error)
{
    std::string existing;
    if (ReadWholeFile(path, existing, kMaxExistingSize) && existing == text) {
        changed = false;
        return true;
    }
    changed = true;
    return WriteFileAtomically(path, text, error);
}

} // namespace

// XDG_DATA_HOME is used only when it is absolute, otherwise HOME/.local/share. An empty result
// means neither variable was usable, and callers must check for it.
std::string GetUserDataFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

std::string GetSystemDataFolders()
{
    const char* folders = std::getenv("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to the standard two-folder list.
    return folders && *folders ? folders : "/usr/local/share:/usr/share";
}

bool IsDesktopAssociationInstalled(std::string_view dataFolders)
{
    size_t start = 0;
    // The <= lets the empty entry after a trailing colon be visited. "/a::/b" visits "/a", "",
    // "/b", and the empty one is skipped. When no colon is left, find gives npos, so min clamps
    // end to size and start becomes size + 1, ending the loop.
    while (start <= dataFolders.size()) {
        size_t end = std::min(dataFolders.find(':', start), dataFolders.size());
        const std::string folder(dataFolders.substr(start, end - start));
        // Relative entries are ignored, as the XDG base directory rules say.
        if (!folder.empty() && folder.front() == '/' &&
            GetFileKind(folder + "/applications/" + kDesktopEntryFile) == FileKind::Regular &&
            GetFileKind(folder + "/mime/packages/" + kMimePackageFile) == FileKind::Regular)
            return true;
        start = end + 1;
    }
    return false;
}

std::string MakeMimePackage(std::string_view description)
{
    // shared-mime-info matches globs without regard to case unless told otherwise.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           std::string(kProjectMimeType) +
           "\">\n"
           "    <comment>" +
           EscapeXml(description) +
           "</comment>\n"
           "    <glob pattern=\"*.qbs\"/>\n"
           "    <glob pattern=\"*.qbi\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string MakeDesktopEntry(const std::string& programPath, const std::string& iconPath,
                             std::string_view description)
{
    // An empty or relative program path is rejected, and so is a line break in either path, which
    // would start a new key. The empty result is how WriteDesktopAssociation learns of the
    // refusal.
    if (programPath.empty() || programPath.front() != '/' ||
        programPath.find_first_of("\r\n") != std::string::npos ||
        iconPath.find_first_of("\r\n") != std::string::npos)
        return {};
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Quillbundle\n"
                       "Comment=" +
                       EscapeDesktopValue(description) +
                       "\n"
                       "Exec=" +
                       EscapeDesktopValue(QuoteExecArgument(programPath)) + " %f\n";
    // With no icon path the Icon key is left out entirely.
    if (!iconPath.empty())
        text += "Icon=" + EscapeDesktopValue(iconPath) + "\n";
    // The semicolon terminates the MimeType list, as the desktop entry format requires for list
    // values.
    text += "MimeType=" + std::string(kProjectMimeType) +
            ";\n"
            "Terminal=false\n"
            "Categories=Development;\n";
    return text;
}

bool WriteDesktopAssociation(const std::string& dataFolder, const std::string& programPath,
                             const std::string& iconPath, DesktopAssociationFiles& files, std::string* error)
{
    // The entry is built before any folder is created, so a rejected program path leaves the data
    // folder untouched.
    std::string entry = MakeDesktopEntry(programPath, iconPath, "Install Project");
    if (entry.empty()) {
        if (error)
            *error = "the program path cannot be written into a desktop entry";
        return false;
    }
    std::string mimeFolder = dataFolder + "/mime/packages";
    std::string appFolder = dataFolder + "/applications";
    // Both paths are filled in before any folder or file work, so the caller sees them even after
    // a failure.
    files.mimePackage = mimeFolder + "/" + kMimePackageFile;
    files.desktopEntry = appFolder + "/" + kDesktopEntryFile;
    if (!CreateFolders(mimeFolder, error) || !CreateFolders(appFolder, error))
        return false;
    // The mime package is written first. If that fails, the desktop entry is not attempted and
    // desktopChanged is left as it was.
    return WriteIfDifferent(files.mimePackage, MakeMimePackage("Install Project"), files.mimeChanged,
                            error) &&
           WriteIfDifferent(files.desktopEntry, entry, files.desktopChanged, error);
}

} // namespace qb
