// The installer's private temporary folder.
#include "runtime/PrivateFolder.h"

#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "platform/Path.h"
#include "platform/TempFolder.h"
#include "platform/Thread.h"

#include <vector>

namespace qb {
namespace {

void RemoveTree(const std::string& folder, int depth)
{
    std::vector<std::string> names;
    if (depth > 32 || !ListFolder(folder, names))
        return;
    for (const std::string& name : names) {
        const std::string path = JoinPath(folder, name);
        const bool isFolder = GetFileKind(path) == FileKind::Folder;
        if (IsSymbolicLink(path)) {
            // The link itself goes, whatever it points at.
            if (!isFolder || !RemoveEmptyFolder(path))
                RemoveFile(path);
        } else if (isFolder) {
            RemoveTree(path, depth + 1);
            RemoveEmptyFolder(path);
        } else
            RemoveFile(path);
    }
}

} // namespace

const std::string& CPrivateFolder::Get(std::string* error)
{
    if (m_path.empty())
        m_path = CreatePrivateTempFolder("Quillbundle-", error);
    return m_path;
}

std::string CPrivateFolder::WriteNewFile(const std::string& name, const std::string& bytes,
                                         std::string* error)
{
    if (Get(error).empty())
        return {};
    std::string path = JoinPath(m_path, name);
    NativeFileHandle file = OpenNativeFile(path, FileOpenMode::CreateNew);
    if (file == kInvalidFileHandle) {
        if (error)
            *error = path + ": " + LastSystemError();
        return {};
    }
    const bool written = WriteNativeFile(file, bytes.data(), bytes.size());
    if (!CloseNativeFileChecked(file) || !written) {
        if (error)
            *error = path + ": " + LastSystemError();
        RemoveFile(path);
        return {};
    }
    return path;
}

void CPrivateFolder::Remove()
{
    if (m_path.empty())
        return;
    // A program that has just ended may hold its file a moment longer (Windows and anti-virus
    // scanners close the image after the process; wine deletes it on the last close): a few
    // tries, as Inno Setup makes for its own temporary folder.
    for (int attempt = 0; attempt < 20; ++attempt) {
        RemoveTree(m_path, 0);
        if (RemoveEmptyFolder(m_path) || GetFileKind(m_path) == FileKind::Missing)
            break;
        SleepMilliseconds(100);
    }
    m_path.clear();
}

} // namespace qb
