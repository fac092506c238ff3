// quillbundle-cli extract INSTALLER.exe DIR
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/PackageCommon.h"

#include "package/CompressSettings.h"
#include "package/File.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <cstdio>

namespace qb::cli {
namespace {

// Makes the folders of `relative` below `root` one by one; an existing link or non-folder on
// the way is refused, so nothing can be written outside `root`.
bool MakeParentFolders(const std::string& root, const std::string& relative, std::string& error)
{
    std::string path = root;
    size_t start = 0;
    for (size_t slash = relative.find(kPathSeparator); slash != std::string::npos;
         slash = relative.find(kPathSeparator, start)) {
        path = JoinPath(path, relative.substr(start, slash - start));
        start = slash + 1;
        if (IsSymbolicLink(path)) {
            error = path + " is a link; nothing is written through it";
            return false;
        }
        FileKind kind = GetFileKind(path);
        if (kind == FileKind::Missing && CreateFolder(path))
            continue;
        if (kind != FileKind::Folder) {
            error = "cannot create the folder " + path;
            return false;
        }
    }
    return true;
}

} // namespace

int RunExtractCommand(const Args& args)
{
    if (args.size() != 2)
        return UsageError("usage: extract INSTALLER.exe DIR");
    const std::string& root = args[1];
    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    std::string error;
    if (!OpenPackage(args[0], reader, script, records, error))
        return Fail(error);

    // Every target is checked before anything is written.
    std::vector<std::string> folders;
    for (const std::string& folder : GetScriptFolders(script)) {
        std::string relative;
        if (!TargetToRelativePath(folder, relative, &error, true))
            return Fail("refusing to extract: " + error);
        folders.push_back(relative + kPathSeparator);
    }
    std::vector<std::string> relatives;
    for (const FileRecord& record : records) {
        std::string relative;
        if (!TargetToRelativePath(record.target, relative, &error))
            return Fail("refusing to extract: " + error);
        relatives.push_back(std::move(relative));
    }
    if (!CreateFolders(root, &error))
        return Fail(error);
    // The folders the installer makes, empty ones included.
    for (const std::string& folder : folders)
        if (!MakeParentFolders(root, folder, error))
            return Fail(error);

    const std::uint32_t password = GetCompressPassword();
    for (size_t i = 0; i < records.size(); ++i) {
        if (!MakeParentFolders(root, relatives[i], error))
            return Fail(error);
        std::string path = JoinPath(root, relatives[i]);
        if (IsSymbolicLink(path) || GetFileKind(path) == FileKind::Folder)
            return Fail(path + " exists and is not a plain file");
        CFile output;
        if (!output.Open(path, CFile::kCreate))
            return Fail("cannot create " + output.LastError());
        bool written = true;
        auto sink = [&output, &written](const std::uint8_t* bytes, std::size_t count) {
            written = output.Write(bytes, count);
            return written;
        };
        if (!reader.ReadPackedFile(records[i], password, sink, nullptr, &error)) {
            output.Close();
            RemoveFile(path);
            return Fail(written ? records[i].target + ": " + error : "cannot write " + output.LastError());
        }
        if (!output.CloseChecked())
            return Fail("cannot write " + path);
    }
    std::printf("%zu files extracted below %s\n", records.size(), root.c_str());
    return 0;
}

} // namespace qb::cli
