// Locking, the work folder and the publishing of a build's output.
#include "package/build/OutputFolder.h"

#include "common/PublicFunctions.h"
#include "package/PackageLayout.h"
#include "package/build/BuildTexts.h"
#include "platform/FileFailure.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <charconv>
#include <vector>

namespace qb {
namespace {

// The most bytes FinishPublishing reads of the publish list, which holds only an installer file
// name and one number.
constexpr std::uint64_t kMaxPublishList = 4096;

// Sets the message only when the caller passed a place for it and always gives false, so each
// failure path ends in one return statement.
bool Failed(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

// Removes the files of a folder, then the folder; false when something stays.
bool RemoveFolderWithFiles(const std::string& folder, std::string* reason)
{
    std::vector<std::string> names;
    if (!ListFolder(folder, names, reason))
        return false;
    // Each entry is removed as a file or, failing that, as an empty folder. This goes one level
    // deep only, so a subfolder that still holds entries stops the removal with a message naming
    // it.
    for (const std::string& name : names) {
        const std::string path = JoinPath(folder, name);
        if (!RemoveFile(path) && !RemoveEmptyFolder(path)) {
            if (reason)
                *reason = WordFileFailure(FileFailure::Remove, path, LastSystemError());
            return false;
        }
    }
    if (!RemoveEmptyFolder(folder)) {
        if (reason)
            *reason = WordFileFailure(FileFailure::Remove, folder, LastSystemError());
        return false;
    }
    return true;
}

} // namespace

// The digits are what lies between kVolumePrefix and kVolumeExtension. As in "Setup12.Cab", the
// digit count is the name length minus both lengths. from_chars must consume all of those digits,
// so a partly numeric middle or a number above the uint32 range gives 0, like a non-volume name.
std::uint32_t VolumeNumberOf(const std::string& name)
{
    if (!IsVolumeFileName(name))
        return 0;
    const std::size_t prefix = std::string_view(kVolumePrefix).size();
    const std::size_t digits = name.size() - prefix - std::string_view(kVolumeExtension).size();
    std::uint32_t number = 0;
    const char* first = name.data() + prefix;
    auto [end, ec] = std::from_chars(first, first + digits, number);
    return ec == std::errc() && end == first + digits ? number : 0;
}

std::string COutputFolder::WorkFolder() const
{
    return JoinPath(m_folder, kOutputWorkFolder);
}

std::string COutputFolder::WorkPath(const std::string& name) const
{
    return JoinPath(WorkFolder(), name);
}

bool COutputFolder::Lock(std::string* error)
{
    std::string reason;
    // Unsupported passes like Locked. Busy gets its own message. Failed breaks out to the generic
    // package error, which carries the lock's reason text.
    switch (m_lock.Lock(m_folder, &reason)) {
    case FolderLockResult::Locked:
    case FolderLockResult::Unsupported: // a file system without locks: builds are not kept apart
        return true;
    case FolderLockResult::Busy:
        return Failed(error, BuildText(kMsgOutputFolderBusy, m_folder));
    case FolderLockResult::Failed:
        break;
    }
    return Failed(error, BuildText(kMsgCreatePackageError) + "\r\n" + m_folder + ": " + reason);
}

bool COutputFolder::TidyLeftovers(const std::string& installerName, std::string* error)
{
    const std::string publish = JoinPath(m_folder, kOutputPublishFolder);
    // A real publish folder means an earlier build was killed while moving its files. That
    // publishing is finished first, so its package is whole before anything else is touched. A
    // link with that name is not treated as a publish folder.
    if (GetFileKind(publish) == FileKind::Folder && !IsSymbolicLink(publish) && !FinishPublishing(error))
        return false;
    std::string reason;
    const std::string work = WorkFolder();
    // A link or a plain file in place of the work folder is removed as itself and never followed.
    // Only a real folder has its entries removed.
    if (IsSymbolicLink(work) || GetFileKind(work) == FileKind::Regular) {
        if (!RemoveFile(work))
            return Failed(error, BuildText(kMsgOutputLeftoverError, work, LastSystemError()));
    } else if (GetFileKind(work) == FileKind::Folder && !RemoveFolderWithFiles(work, &reason)) {
        return Failed(error, BuildText(kMsgOutputLeftoverError, work, reason));
    }
    // The signer's temporary file for this installer name is removed only when it is a regular
    // file.
    const std::string signing = JoinPath(m_folder, installerName + kSigningSuffix);
    if (GetFileKind(signing) == FileKind::Regular && !RemoveFile(signing))
        return Failed(error, BuildText(kMsgOutputLeftoverError, signing, LastSystemError()));
    return true;
}

bool COutputFolder::CreateWorkFolder(std::string* error)
{
    const std::string work = WorkFolder();
    // A work path that turns out to be a symbolic link counts as a failure, so build files are not
    // written into another folder through it.
    if (!CreateFolder(work) || IsSymbolicLink(work))
        return Failed(error, BuildText(kMsgCreatePackageError) + "\r\n" + work + ": " + LastSystemError());
    return true;
}

void COutputFolder::DiscardWork()
{
    const std::string work = WorkFolder();
    // The result is ignored: this runs after a failure or cancel, when nothing more can be done
    // about a leftover.
    if (GetFileKind(work) == FileKind::Folder && !IsSymbolicLink(work))
        RemoveFolderWithFiles(work, nullptr);
}

bool COutputFolder::Publish(const std::string& installerName, std::string* error)
{
    // The list says what belongs to the set; renaming the work folder then marks it complete.
    std::vector<std::string> names;
    std::string reason;
    if (!ListFolder(WorkFolder(), names, &reason))
        return Failed(error, BuildText(kMsgPublishError, reason));
    // Starts at 1, so a build without volume files records 1. Example: volume files numbered 2 and
    // 3 in the work folder give 3. Names that are not volume files give 0 and cannot raise it.
    std::uint32_t last = 1;
    for (const std::string& name : names)
        last = std::max(last, VolumeNumberOf(name));
    // Two lines: the installer's file name, then the last volume number. FinishPublishing parses
    // exactly this form. It is written atomically, so the list is either whole or absent.
    const std::string list = installerName + "\n" + std::to_string(last) + "\n";
    if (!WriteFileAtomically(WorkPath(kPublishListName), list, &reason))
        return Failed(error, BuildText(kMsgPublishError, reason));
    const std::string publish = JoinPath(m_folder, kOutputPublishFolder);
    // This rename is the point of completion. Before it, the next build's TidyLeftovers discards
    // the work folder. After it, the next build finishes the publishing from the list.
    if (!RenameFile(WorkFolder(), publish))
        return Failed(error, BuildText(kMsgPublishError,
                                       WordFileFailure(FileFailure::Replace, publish, LastSystemError())));
    return FinishPublishing(error);
}

bool COutputFolder::FinishPublishing(std::string* error)
{
    const std::string publish = JoinPath(m_folder, kOutputPublishFolder);
    std::string list;
    std::string reason;
    if (!ReadWholeFile(JoinPath(publish, kPublishListName), list, kMaxPublishList, &reason))
        return Failed(error, BuildText(kMsgPublishError, reason));
    // Without a newline the number part is empty and `last` stays 0. from_chars stops at the
    // trailing "\n". An empty name, a name with '/', or a number of 0 marks the list as damaged.
    const std::size_t lineEnd = list.find('\n');
    const std::string installerName = list.substr(0, lineEnd);
    std::uint32_t last = 0;
    const std::string lastText = lineEnd == std::string::npos ? std::string() : list.substr(lineEnd + 1);
    std::from_chars(lastText.data(), lastText.data() + lastText.size(), last);
    if (installerName.empty() || installerName.find('/') != std::string::npos || last == 0)
        return Failed(
            error, BuildText(kMsgPublishError,
                             WordFileFailure(FileFailure::Damaged, JoinPath(publish, kPublishListName), {})));

    // The volume files first: until the installer follows, the old installer's tag tells them
    // apart from its own. Those already moved by a build killed here are simply missing.
    std::vector<std::string> names;
    if (!ListFolder(publish, names, &reason))
        return Failed(error, BuildText(kMsgPublishError, reason));
    // Moves one entry of the publish folder over the file of the same name in the output folder.
    // The first failure sets the message and gives false.
    auto move = [&](const std::string& name) {
        const std::string from = JoinPath(publish, name);
        const std::string to = JoinPath(m_folder, name);
        if (ReplaceFileWith(from, to))
            return true;
        return Failed(
            error, BuildText(kMsgPublishError, WordFileFailure(FileFailure::Replace, to, LastSystemError())));
    };
    // Only numbers above 1 move here. The installer name and other entries are not volume files,
    // or are number 1, so they are left for the following steps.
    for (const std::string& name : names)
        if (VolumeNumberOf(name) > 1 && !move(name))
            return false;
    // An installer missing from the publish folder was already moved by a killed run, so its
    // absence is not an error.
    if (GetFileKind(JoinPath(publish, installerName)) == FileKind::Regular && !move(installerName))
        return false;

    // The volume files of the replaced package beyond the new ones.
    std::vector<std::string> present;
    if (!ListFolder(m_folder, present, &reason))
        return Failed(error, BuildText(kMsgPublishError, reason));
    // Example: the replaced package had volume files up to 5 and the new list says 3, so 4 and 5
    // are removed. Only regular files are removed; a folder with such a name is left.
    for (const std::string& name : present) {
        const std::string path = JoinPath(m_folder, name);
        if (VolumeNumberOf(name) > last && GetFileKind(path) == FileKind::Regular && !RemoveFile(path))
            return Failed(error, BuildText(kMsgPublishError,
                                           WordFileFailure(FileFailure::Remove, path, LastSystemError())));
    }
    // The publish folder, with the list in it, goes last. Until then, a rerun after a kill can
    // read the list and redo any move still needed.
    if (!RemoveFolderWithFiles(publish, &reason))
        return Failed(error, BuildText(kMsgPublishError, reason));
    return true;
}

} // namespace qb
