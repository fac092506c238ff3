// Folder scans, file kinds, marks, identities, copies, deletion and file times for the build.
#pragma once

#include "platform/NativeFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

enum class FileKind
{
    Missing, // nothing there, or a link that leads nowhere
    Regular,
    Folder,
    Other, // devices, pipes, sockets
};

// What a path is, following links.
FileKind GetFileKind(const std::string& path);

// True when the path itself is a symbolic link (not followed).
bool IsSymbolicLink(const std::string& path);

// The names in a folder without "." and "..", sorted by their bytes. Gives false, with `error`
// set, when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string* error = nullptr);

// The Windows attribute marks of a file on this system: hidden is a name starting with ".",
// read-only a file its owner may not write. Gives false when the file cannot be examined.
bool GetFileMarks(const std::string& path, bool& hidden, bool& readOnly);
// True when users other than the file's owner may read it (group or others on POSIX); false
// when only its owner may, or it cannot be examined.
bool IsReadableByOthers(const std::string& path);

// Device and inode of a path (links followed); two paths name the same file when both agree.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// What tells one version of a file from another: a save by rename gives a new inode, a
// write in place a new modification time (to the nanosecond) or size.
struct FileStamp
{
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
// Gives false when the path cannot be examined (links are followed).
bool GetFileStamp(const std::string& path, FileStamp& stamp);

// Gives false when the path cannot be examined.
bool GetFileIdentity(const std::string& path, FileIdentity& identity);

// The last-write time (seconds since 1970, UTC) and size of a path; false when it cannot be examined.
bool GetFileTimeAndSize(const std::string& path, std::int64_t& seconds, std::uint64_t& size);

// The identifier of the file system that holds `path` (statvfs f_fsid); false on error.
bool GetFileSystemId(const std::string& path, std::uint64_t& id);

// Copies a file in blocks, replacing `target`. Gives false, with `error` set, when the source
// cannot be read, the target cannot be written, or both name the same file; a partly written
// target is removed.
bool CopyFileTo(const std::string& source, const std::string& target, std::string* error = nullptr);

// Renames a file or folder; fails when `target` exists. False on error.
bool RenameFile(const std::string& source, const std::string& target);
// Renames a file over `target`, replacing it in one step when it exists. False on error.
bool ReplaceFileWith(const std::string& source, const std::string& target);
// Sets the Windows attribute marks of a file: hidden and read-only attributes on Windows;
// on POSIX read-only removes the write permissions and hidden is left to the name. False on error.
bool SetFileMarks(const std::string& path, bool hidden, bool readOnly);
// Removes an empty folder; false when it is not empty or cannot be removed.
bool RemoveEmptyFolder(const std::string& path);
// Removes a file; true when it is gone afterwards (a missing file included).
bool RemoveFile(const std::string& path);

// Makes one folder; true when it exists afterwards.
bool CreateFolder(const std::string& path);
// Makes a folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path, std::string* error = nullptr);

// Sets the access and write times of a file (seconds since 1970, UTC); false on error.
bool SetFileTimes(const std::string& path, std::int64_t seconds, std::uint32_t nanoseconds);

// Closes a handle and reports whether the system accepted it (delayed write errors); false on error.
bool CloseNativeFileChecked(NativeFileHandle handle);

// The read position of an open file; -1 on error.
std::int64_t GetNativeFilePosition(NativeFileHandle handle);

// True for a path that does not depend on the current folder.
bool IsAbsolutePath(std::string_view path);
// The current folder; empty when it cannot be found.
std::string GetCurrentFolder();

// The text of the last system error (errno) of the calling thread.
std::string LastSystemError();

} // namespace qb
