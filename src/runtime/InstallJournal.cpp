// Writing and undoing the journal of a running install.
#include "runtime/InstallJournal.h"

#include "common/TextCase.h"
#include "platform/FileHandleCalls.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "runtime/InstallLogRules.h"
#include "runtime/PackageInstaller.h"

#include <vector>

namespace qb {
namespace {

constexpr const char* kJournalSuffix = ".~qbjournal";
// A journal lists each target at most twice; larger is not ours.
constexpr std::uint64_t kMaxJournalSize = 256u << 20;

} // namespace

bool CInstallJournal::Open(const std::string& path)
{
    Close();
    m_path = path;
    m_handle = OpenNativeFile(path, FileOpenMode::Create);
    return IsOpen();
}

bool CInstallJournal::Add(Kind kind, const std::string& path)
{
    std::string line;
    line.reserve(path.size() + 3);
    line += static_cast<char>(kind);
    line += ' ';
    line += path;
    line += '\n';
    return IsOpen() && WriteNativeFile(m_handle, line.data(), line.size());
}

void CInstallJournal::Close()
{
    if (IsOpen())
        CloseNativeFile(m_handle);
    m_handle = kInvalidFileHandle;
}

void CInstallJournal::Discard()
{
    Close();
    if (!m_path.empty())
        RemoveFile(m_path);
    m_path.clear();
}

std::string InstallJournalPath(const std::string& installDir, const std::string& logName)
{
    return JoinPath(installDir, logName + kJournalSuffix);
}

bool UndoInstallJournal(const std::string& path, const std::function<bool(const std::string&)>& isOurs)
{
    std::string text;
    if (GetFileKind(path) != FileKind::Regular || !ReadWholeFile(path, text, kMaxJournalSize))
        return true;
    std::vector<std::pair<char, std::string>> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break; // a line cut short by the kill: its change was never made
        if (end - start > 2 && text[start + 1] == ' ' && isOurs(text.substr(start + 2, end - start - 2)))
            entries.emplace_back(text[start], text.substr(start + 2, end - start - 2));
        start = end + 1;
    }
    bool whole = true;
    std::vector<std::string> folders;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto& [kind, target] = *it;
        if (kind == static_cast<char>(CInstallJournal::Kind::NewFile)) {
            whole = RemoveFile(target) && whole;
        } else if (kind == static_cast<char>(CInstallJournal::Kind::MovedAside)) {
            const std::string old = target + kOldFileSuffix;
            // Without the moved file the move never happened: the file in place is the earlier one.
            if (GetFileKind(old) == FileKind::Regular)
                whole = RemoveFile(target) && RenameFileUnflushed(old, target) && whole;
        } else if (kind == static_cast<char>(CInstallJournal::Kind::Folder)) {
            folders.push_back(target);
        }
    }
    if (!whole)
        return false;
    RemoveFile(path);
    // Newest first; a folder that holds something else now stays.
    for (const std::string& folder : folders)
        RemoveEmptyFolder(folder);
    return true;
}

} // namespace qb
