// Files and folders reached through an open folder, one name at a time and never through a
// link, so that a folder that others can write cannot redirect what is made in it.
#pragma once

#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qb {

#ifdef _WIN32
using FolderHandle = void*;
inline const FolderHandle kInvalidFolderHandle = nullptr;
#else
using FolderHandle = int;
inline constexpr FolderHandle kInvalidFolderHandle = -1;
#endif

// What a name inside an open folder is; a link is never followed and counts as Other.
enum class EntryKind
{
    Missing,
    Regular,
    Folder,
    Other, // links, devices, pipes, sockets
};

// Opens a folder by path (links in the path are followed: the caller chose it). Gives
// kInvalidFolderHandle, with `error` set, when it is not a folder that can be opened.
FolderHandle OpenFolderHandle(const std::string& path, std::string* error = nullptr);
void CloseFolderHandle(FolderHandle folder);

// What `name` (one name, no separator) is inside `folder`; Missing also when it cannot be examined.
EntryKind GetEntryKind(FolderHandle folder, const std::string& name);

// Opens the folder `name` inside `folder`, making it first when it is missing. Gives
// kInvalidFolderHandle, with `error` set, when `name` is a link or anything but a folder, or
// cannot be made or opened.
FolderHandle OpenChildFolder(FolderHandle folder, const std::string& name, std::string* error = nullptr);

// Creates the file `name` inside `folder` for writing, new and empty. An existing entry that is
// not a folder is unlinked first (the entry, never what it points to or shares its data with),
// and the new file is made with exclusive creation, so a link, a pipe or a hard link planted
// there is never opened or written through. Gives kInvalidFileHandle, with `error` set, when
// `name` is a folder, or when the file cannot be made (also when someone made the name again in
// between).
NativeFileHandle CreateFileInFolder(FolderHandle folder, const std::string& name,
                                    std::string* error = nullptr);

// Removes the entry `name` (not a folder) inside `folder`; true when it is gone afterwards.
bool RemoveFileInFolder(FolderHandle folder, const std::string& name);

// The longest name, in bytes, that the file system holding `folder` takes for an entry of it;
// kDefaultMaxNameBytes when it does not say.
inline constexpr std::size_t kDefaultMaxNameBytes = 255;
std::size_t GetMaxNameBytes(FolderHandle folder);

// The bytes that an unprivileged user may still write on the file system holding `path`; false
// when they cannot be found.
bool GetFreeSpace(const std::string& path, std::uint64_t& bytes);

} // namespace qb
