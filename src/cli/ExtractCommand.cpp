// quillbundle-cli extract INSTALLER.exe DIR
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/PackageCommon.h"

#include "package/codec/CompressSettings.h"
#include "platform/FileSystem.h"
#include "platform/FolderAccess.h"
#include "platform/Path.h"

#include <libdeflate.h>

#include <cstdio>
#include <vector>

namespace qb::cli {
namespace {

// An open folder, closed with its owner.
class FolderGuard
{
public:
    explicit FolderGuard(FolderHandle handle = kInvalidFolderHandle) : m_handle(handle) {}
    ~FolderGuard() { CloseFolderHandle(m_handle); }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    void Reset(FolderHandle handle)
    {
        CloseFolderHandle(m_handle);
        m_handle = handle;
    }
    FolderHandle Get() const { return m_handle; }
    bool IsOpen() const { return m_handle != kInvalidFolderHandle; }

private:
    FolderHandle m_handle;
};

std::vector<std::string> SplitRelative(const std::string& relative)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = relative.find(kPathSeparator, start);
        parts.push_back(relative.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// True when the parts from `first` on fit the name length of the file system of `folder` (the
// nearest existing one; a name Windows holds may still be too long here, in UTF-8 bytes).
bool NamesFit(FolderHandle folder, const std::vector<std::string>& parts, std::size_t first,
              const std::string& relative, std::string& error)
{
    const std::size_t limit = GetMaxNameBytes(folder);
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (parts[i].size() > limit) {
            error = Printable(relative) + ": the name \"" + Printable(parts[i]) +
                    "\" is longer than this file system allows (" + std::to_string(parts[i].size()) +
                    " bytes, at most " + std::to_string(limit) + ")";
            return false;
        }
    }
    return true;
}

// Checks, without changing anything, that `relative` can be made below `root`: every name fits
// the file system, every existing part on the way is a real folder (not a link), and a file's
// own place is not a folder.
bool CheckPlace(FolderHandle root, const std::string& relative, bool isFile, std::string& error)
{
    std::vector<std::string> parts = SplitRelative(relative);
    FolderGuard current;
    FolderHandle folder = root;
    std::string path;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        path += (i == 0 ? "" : "/") + parts[i];
        const bool last = i + 1 == parts.size();
        if (!NamesFit(folder, parts, i, relative, error))
            return false;
        EntryKind kind = GetEntryKind(folder, parts[i]);
        if (kind == EntryKind::Missing)
            return true;
        if (last && isFile) {
            if (kind == EntryKind::Folder) {
                error = path + " is a folder in the extraction folder";
                return false;
            }
            return true;
        }
        if (kind != EntryKind::Folder) {
            error = path + " is not a folder in the extraction folder (a link or a file is in its place)";
            return false;
        }
        FolderHandle next = OpenChildFolder(folder, parts[i], &error);
        if (next == kInvalidFolderHandle)
            return false;
        current.Reset(next);
        folder = next;
    }
    return true;
}

// Opens (making them as needed) the folders of `parts`, all but the last one when `isFile`.
bool OpenFolders(FolderHandle root, const std::vector<std::string>& parts, bool isFile, FolderGuard& folder,
                 std::string& error)
{
    const std::size_t count = isFile ? parts.size() - 1 : parts.size();
    FolderHandle at = root;
    for (std::size_t i = 0; i < count; ++i) {
        FolderHandle next = OpenChildFolder(at, parts[i], &error);
        if (next == kInvalidFolderHandle)
            return false;
        folder.Reset(next);
        at = next;
    }
    if (count == 0)
        error = "a target without a folder"; // not reached: every target starts with a token
    return folder.IsOpen();
}

// The nearest folder that exists at or above `path`.
std::string ExistingFolderOf(std::string path)
{
    while (!path.empty() && GetFileKind(path) != FileKind::Folder) {
        std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return path.empty() ? "." : path;
}

// Writes one packed file as `name` inside `folder`: no more bytes than the validation found,
// and a stored file's bytes must match its checksum. A file that fails is removed.
bool WriteFile(CPackageReader& reader, const ValidatedPackage& package, std::size_t index,
               FolderHandle folder, const std::string& name, std::string& error)
{
    const FileRecord& record = package.records[index];
    NativeFileHandle output = CreateFileInFolder(folder, name, &error);
    if (output == kInvalidFileHandle)
        return false;
    const std::uint64_t expected = package.fileSizes[index];
    std::uint64_t written = 0;
    std::uint32_t crc = 0;
    bool writeFailed = false;
    auto sink = [&](const std::uint8_t* bytes, std::size_t count) {
        if (count > expected - written)
            return false;
        if (!WriteNativeFile(output, bytes, count)) {
            writeFailed = true;
            return false;
        }
        written += count;
        crc = libdeflate_crc32(crc, bytes, count);
        return true;
    };
    std::string reason;
    bool ok =
        reader.ReadPackedMember(record, package.shares[index], GetCompressPassword(), sink, nullptr, &reason);
    if (!ok)
        error = writeFailed ? "cannot write " + Printable(record.target) + ": " + LastSystemError()
                            : Printable(record.target) + ": " + reason;
    else if (written != expected || (package.hasChecksum[index] && crc != package.checksums[index])) {
        ok = false;
        error = Printable(record.target) + ": the package changed while it was extracted";
    }
    if (!CloseNativeFileChecked(output) && ok) {
        ok = false;
        error = "cannot write " + Printable(record.target) + ": " + LastSystemError();
    }
    if (!ok)
        RemoveFileInFolder(folder, name);
    return ok;
}

} // namespace

int RunExtractCommand(const Args& args)
{
    if (args.size() != 2)
        return UsageError("usage: extract INSTALLER.exe DIR");
    const std::string& root = args[1];
    CPackageReader reader;
    CInstallProject script(true);
    ValidatedPackage package;
    std::string error;
    // The whole package is checked, every file read once, before anything is written.
    if (!OpenValidPackage(args[0], reader, script, package, error))
        return Fail("refusing to extract: " + error);

    std::uint64_t free = 0;
    const std::string existing = ExistingFolderOf(root);
    if (GetFreeSpace(existing, free) && package.softwareSize > free)
        return Fail("refusing to extract: the files need " + std::to_string(package.softwareSize) +
                    " bytes, but only " + std::to_string(free) + " are free in " + existing);

    if (!CreateFolders(root, &error))
        return Fail(error);
    FolderGuard rootFolder(OpenFolderHandle(root, &error));
    if (!rootFolder.IsOpen())
        return Fail(error);
    // Every place is checked against what the folder already holds before the first write.
    for (const std::string& folder : package.folderPaths)
        if (!CheckPlace(rootFolder.Get(), folder, false, error))
            return Fail("refusing to extract: " + error);
    for (const std::string& relative : package.recordPaths)
        if (!CheckPlace(rootFolder.Get(), relative, true, error))
            return Fail("refusing to extract: " + error);

    // The folders the installer makes, empty ones included.
    for (const std::string& folder : package.folderPaths) {
        FolderGuard opened;
        if (!OpenFolders(rootFolder.Get(), SplitRelative(folder), false, opened, error))
            return Fail(error);
    }
    std::size_t extracted = 0;
    for (std::size_t i = 0; i < package.records.size(); ++i) {
        // The uninstaller the stub carries is in the stub, packed with the installer program.
        if (IsCarriedRecord(package.records[i].flag)) {
            std::printf("%s: carried by the installer stub, not extracted\n",
                        Printable(package.records[i].target).c_str());
            continue;
        }
        ++extracted;
        std::vector<std::string> parts = SplitRelative(package.recordPaths[i]);
        FolderGuard folder;
        if (!OpenFolders(rootFolder.Get(), parts, true, folder, error) ||
            !WriteFile(reader, package, i, folder.Get(), parts.back(), error))
            return Fail(error);
    }
    std::printf("%zu files extracted below %s\n", extracted, Printable(root).c_str());
    return 0;
}

} // namespace qb::cli
