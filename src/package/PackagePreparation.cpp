// Gathering the files of a package: bound folders, components, the uninstaller and the side files.
#include "package/PackagePreparation.h"
#include "package/WindowsNames.h"

#include "common/AppInfo.h"
#include "common/ProgramDir.h"
#include "common/PublicFunctions.h"
#include "common/TextCase.h"
#include "package/BuildTexts.h"
#include "package/File.h"
#include "package/PackageLayout.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "xml/XmlFile.h"

#include <algorithm>
#include <vector>

namespace qb {
namespace {

// Fills the parallel lists BuildSources, BuildTargets and BuildFlags of a build copy of the
// project (one entry per file), plus BuildFolders. GatherBoundFolders clears the lists, reads the
// no-compress and filter names, and scans every bound folder recursively through ScanFolder.
// GatherComponentFiles then appends the files of checked components. PrepareSideFiles inserts the
// side files, the uninstaller and the uninstall extension ahead of everything gathered, so it must
// run after GatherBoundFolders, which would otherwise clear its records. CountPackedFiles relies
// on that order: the side files form the leading run of "K" flags.
struct Scan
{
    CInstallProject& project;
    std::vector<FileIdentity> openFolders; // the folders being scanned, outermost first
    // Message of the first failure; GatherBoundFolders passes it to its caller, and the scan stops
    // at that failure.
    std::string error;
};

// The three lists must stay the same length, one index per file; the flag is stored as a
// one-letter string.
void AddFile(CInstallProject& project, std::string source, std::string target, char flag)
{
    project.BuildSources.push_back(std::move(source));
    project.BuildTargets.push_back(std::move(target));
    project.BuildFlags.emplace_back(1, flag);
}

// Scans `folder` (its files go under `target`) recursively.
bool ScanFolder(Scan& scan, const std::string& folder, const std::string& target)
{
    // The folder's identity, not its path, detects loops, so a link leading back to an enclosing
    // folder is caught however it is spelled.
    FileIdentity identity;
    if (!GetFileIdentity(folder, identity)) {
        scan.error = BuildText(kMsgSourceFolderError, folder);
        return false;
    }
    // Only the enclosing folders are checked, since they are popped again on return; a folder
    // reached through two separate paths is scanned twice rather than rejected.
    if (std::find(scan.openFolders.begin(), scan.openFolders.end(), identity) != scan.openFolders.end()) {
        scan.error = BuildText(kMsgFolderLoopError, folder);
        return false;
    }
    std::vector<std::string> names;
    std::string reason;
    if (!ListFolder(folder, names, &reason)) {
        scan.error = BuildText(kMsgSourceFolderError, folder) + "\r\n" + reason;
        return false;
    }
    scan.openFolders.push_back(identity);
    CInstallProject& project = scan.project;
    for (const std::string& name : names) {
        std::string path = JoinPath(folder, name);
        // Targets become Windows paths, so a name that Windows cannot hold fails the build here
        // instead of at install time.
        if (!IsWindowsFileName(name)) {
            scan.error = BuildText(kMsgInvalidSourceName, path);
            return false;
        }
        // Target paths always use a backslash, whatever separator the build host uses.
        std::string targetName = target + "\\" + name;
        FileKind kind = GetFileKind(path);
        if (kind == FileKind::Folder) {
            // The folder is recorded before its contents, so an empty folder is still created.
            project.BuildFolders.push_back(targetName);
            if (!ScanFolder(scan, path, targetName))
                return false;
            continue;
        }
        if (kind == FileKind::Other) {
            scan.error = BuildText(kMsgSourceKindError, path);
            return false;
        }
        // A link that leads nowhere stays in the list and fails, with its name, when it is packed.
        std::string upper = UpperCase(targetName);
        // The whole upper-cased target path must equal one line of the filter list; a filtered
        // file gets no record at all.
        if (ListHoldsName(project.FilterNames, upper))
            continue;
        // A target named in the no-compress list is packed stored (flag N); every other file gets
        // flag A.
        AddFile(project, path, targetName,
                ListHoldsName(project.NoCompressNames, upper) ? kFlagStored : kFlagFile);
    }
    scan.openFolders.pop_back();
    return true;
}

// Joins with CRLF between lines and none after the last; an empty vector gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

// A bound folder's source without its final separators (the root stays "/").
std::string TrimFinalSeparators(std::string path)
{
    // The host separator and '/' are both trimmed, e.g. "/a/b//" gives "/a/b", while "/" alone is
    // kept.
    while (path.size() > 1 && (path.back() == '/' || path.back() == kPathSeparator))
        path.pop_back();
    return path;
}

std::string FolderOf(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    // The trailing separator is kept, so "x/comp.xml" gives "x/"; a path with no separator gives
    // an empty string.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// ".MHT" when the file's extension, upper-cased, is ".MHT", else ".HTM".
std::string DocumentExtension(const std::string& path)
{
    // Only the file name's last extension counts, so "doc.mht" gives ".MHT", while "doc.mht.txt"
    // and a name without a dot give ".HTM".
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && UpperCase(name.substr(dot)) == ".MHT")
        return ".MHT";
    return ".HTM";
}

// Concatenates the checked language files, in list order, into one file at `path`, then gives it a
// fixed write time so that its time does not depend on the build.
bool MakeLanguageFile(CInstallProject& edited, const std::string& path, std::string* error)
{
    CFile output;
    if (!output.Open(path, CFile::kCreate)) {
        if (error)
            *error = BuildText(kMsgImportLanguageError) + "\r\ncannot create " + output.LastError();
        return false;
    }
    CLanguageList& languages = edited.GetLanguageList();
    for (size_t i = 0; i < languages.GetCount(); ++i) {
        if (!languages.IsChecked(i))
            continue;
        CFile input;
        // Each checked file is appended whole; the first unreadable one stops the build.
        if (!input.Open(languages.GetFilePath(i), CFile::kRead) || !input.CopyTo(output.GetHandle())) {
            if (error)
                *error = BuildText(kMsgImportLanguageError) + "\r\ncannot read " + input.LastError();
            return false;
        }
    }
    // Checked separately, since a write failure can surface only when the file is closed.
    if (!output.CloseChecked()) {
        if (error)
            *error = BuildText(kMsgImportLanguageError) + "\r\ncannot write " + path;
        return false;
    }
    // The fixed time (2001-11-11 11:11:11 UTC) comes from PackageLayout's kLanguageFileTime and
    // kLanguageFileNanoseconds.
    SetFileTimes(path, kLanguageFileTime, kLanguageFileNanoseconds);
    return true;
}

} // namespace

std::string ResolveSourcePath(const std::string& projectFolder, const std::string& path)
{
    // An empty, absolute or unanchored path is returned unchanged; only a relative path is joined
    // to the project folder.
    if (path.empty() || IsAbsolutePath(path) || projectFolder.empty())
        return path;
    return JoinPath(projectFolder, path);
}

std::string ResolveSourceFolder(const std::string& projectFolder, const std::string& source)
{
    // Separators are trimmed before resolving, so "data/" and "data" name the same folder.
    return ResolveSourcePath(projectFolder, TrimFinalSeparators(source));
}

bool ListHoldsName(std::string_view upperList, std::string_view upperName)
{
    // An exact match of a whole line; the caller must upper-case both the list and the name.
    for (const std::string& line : SplitLines(upperList))
        if (line == upperName)
            return true;
    return false;
}

GatherResult GatherBoundFolders(CInstallProject& buildCopy, const SourceFolders& folders, std::string* error)
{
    // Clearing first lets a build copy be gathered again without duplicating records.
    buildCopy.BuildFolders.clear();
    buildCopy.BuildSources.clear();
    buildCopy.BuildTargets.clear();
    buildCopy.BuildFlags.clear();
    std::vector<std::string> values;
    buildCopy.GetFieldValues(kTaskNoCompress, stGetValue, ftFile, values);
    buildCopy.NoCompressNames = UpperCase(JoinLines(values));
    buildCopy.GetFieldValues(kTaskFileFilter, stGetValue, ftFile, values);
    buildCopy.FilterNames = UpperCase(JoinLines(values));

    std::vector<std::string> bound;
    buildCopy.GetBoundFolders(bound, false);
    bool any = false;
    Scan scan{buildCopy, {}, {}};
    for (const std::string& line : bound) {
        std::string target;
        std::string source = SplitNameValue(line, &target);
        // A bound entry with an empty source is skipped and does not count toward `any`.
        if (source.empty())
            continue;
        any = true;
        // The bound folder's own target is recorded before its contents, as ScanFolder does for
        // subfolders.
        buildCopy.BuildFolders.push_back(target);
        std::string folder = ResolveSourceFolder(folders.projectFolder, source);
        // Checked here so that a missing or non-folder source fails with the folder's name before
        // any scan starts.
        if (GetFileKind(folder) != FileKind::Folder) {
            if (error)
                *error = BuildText(kMsgSourceFolderError, folder);
            return GatherResult::Failed;
        }
        if (!ScanFolder(scan, folder, target)) {
            if (error)
                *error = scan.error;
            return GatherResult::Failed;
        }
    }
    // NoBoundFolder means no entry had a source, even though the lists were cleared.
    return any ? GatherResult::Gathered : GatherResult::NoBoundFolder;
}

void GatherComponentFiles(CInstallProject& buildCopy, const CComList& components)
{
    for (size_t i = 0; i < components.GetCount(); ++i) {
        // Unchecked components contribute nothing; the description loaded for each checked one
        // supplies folders, file-list and registry-list fields.
        if (!components.IsChecked(i))
            continue;
        std::string file = components.GetFilePath(i);
        CXMLFile description;
        description.Load(file, xnDirList, xnRegistryList);
        std::string folder = FolderOf(file);
        std::string dataFolder = JoinPath(folder, "Data");
        for (size_t n = 0; n < description.GetNodeCount(); ++n) {
            const CXMLNode* node = description.GetNode(n);
            for (size_t f = 0; f < node->GetFieldCount(); ++f) {
                const std::string& value = node->GetField(f)->GetValue();
                switch (node->GetType()) {
                case xnDirList:
                    buildCopy.BuildFolders.push_back(value);
                    break;
                case xnFileList:
                    if (value.find('*') == std::string::npos) {
                        // The data file is taken by file name alone from the "Data" folder next to
                        // the description, whatever subpath the target holds.
                        AddFile(buildCopy, JoinPath(dataFolder, ExtractFileName(value)), value, kFlagFile);
                    } else {
                        // The last character is dropped, taken to be the "*": "bin\\a.dll*"
                        // becomes target "bin\\a.dll" with flag L.
                        std::string cut = value.substr(0, value.size() - 1);
                        AddFile(buildCopy, JoinPath(dataFolder, ExtractFileName(cut)), cut, kFlagListed);
                    }
                    break;
                case xnRegistryList:
                    // Registry files lie beside the description itself, not in "Data", and go
                    // under the Windows-directory token.
                    AddFile(buildCopy, JoinPath(folder, ExtractFileName(value)),
                            SpecialFolderToken(sfWindowsDirectory) + "\\" + value, kFlagRegistry);
                    break;
                default:
                    break;
                }
            }
        }
    }
}

bool PrepareSideFiles(CInstallProject& buildCopy, CInstallProject& edited, const SourceFolders& folders,
                      std::string* error)
{
    // Inserts at the same index in all three lists so that they stay parallel.
    auto insertAt = [&buildCopy](size_t index, std::string source, std::string target, char flag) {
        buildCopy.BuildSources.insert(buildCopy.BuildSources.begin() + static_cast<std::ptrdiff_t>(index),
                                      std::move(source));
        buildCopy.BuildTargets.insert(buildCopy.BuildTargets.begin() + static_cast<std::ptrdiff_t>(index),
                                      std::move(target));
        buildCopy.BuildFlags.insert(buildCopy.BuildFlags.begin() + static_cast<std::ptrdiff_t>(index),
                                    std::string(1, flag));
    };
    const std::string& projectFolder = folders.projectFolder;
    std::string programDir = GetProgramDir();

    // An explicit uninstaller path replaces the default copy in the program folder.
    std::string uninstaller = folders.uninstallerPath.empty() ? JoinPath(programDir, kUninstallerFileName)
                                                              : folders.uninstallerPath;
    insertAt(0, uninstaller, SpecialFolderToken(sfWindowsDirectory) + "\\" + kUninstallerFileName,
             kFlagUninstaller);

    std::string extra = buildCopy.GetFieldValue(kTaskUninstall, stGetValue, ftUnInstallEx);
    if (!extra.empty())
        insertAt(1, ResolveSourcePath(projectFolder, extra),
                 SpecialFolderToken(sfInstallDir) + "\\" + ExtractFileName(extra), kFlagUninstallEx);

    // The language file is written next to the edited project's file, named after it with
    // kLanguageFileSuffix.
    std::string languageFile = edited.GetFileName() + kLanguageFileSuffix;
    if (!MakeLanguageFile(edited, languageFile, error))
        return false;

    std::vector<std::pair<std::string, std::string>> sides; // source, target literal
    sides.emplace_back(languageFile, kSideLanguage);
    auto value = [&buildCopy](const char* task, std::uint8_t subTask, std::uint8_t field) {
        return buildCopy.GetFieldValue(task, subTask, field);
    };
    std::string adPicture = value(kTaskProperties, stGetAllVar, ftAdPicture);
    if (!adPicture.empty())
        sides.emplace_back(ResolveSourcePath(projectFolder, adPicture), kSideAdPicture);
    std::string topFrame = value(kTaskProperties, stGetAllVar, ftTopFramePicture);
    // The top-frame and welcome pictures are always packed, falling back to defaults in the
    // program folder; the other pictures and documents appear only when set.
    sides.emplace_back(topFrame.empty() ? JoinPath(programDir, kDefaultTopFramePicture)
                                        : ResolveSourcePath(projectFolder, topFrame),
                       kSideTopFramePicture);
    std::string provide = value(kTaskProperties, stGetAllVar, ftProvideForInstall);
    if (!provide.empty())
        sides.emplace_back(ResolveSourcePath(projectFolder, provide), kSideProvideForInstall);
    std::string welcome = value(kTaskWelcome, stShowBitmap, ftFile);
    sides.emplace_back(welcome.empty() ? JoinPath(programDir, kDefaultWelcomePicture)
                                       : ResolveSourcePath(projectFolder, welcome),
                       kSideWelcomePicture);
    std::string licence = value(kTaskLicence, stShowSoftDoc, ftFile);
    if (!licence.empty())
        sides.emplace_back(ResolveSourcePath(projectFolder, licence),
                           std::string(kSideSoftDoc) + DocumentExtension(licence));
    std::string readme = value(kTaskReadme, stShowReadme, ftFile);
    if (!readme.empty())
        sides.emplace_back(ResolveSourcePath(projectFolder, readme),
                           std::string(kSideSoftReadme) + DocumentExtension(readme));

    std::string tempToken = SpecialFolderToken(sfTempFileDir);
    // Inserting at 0, 1, 2, ... keeps the sides in order ahead of the uninstaller. With three
    // sides and an extension, the flags read K, K, K, U, E, then the gathered files.
    for (size_t i = 0; i < sides.size(); ++i)
        insertAt(i, sides[i].first, tempToken + sides[i].second, kFlagSideFile);
    return true;
}

std::size_t CountPackedFiles(const CInstallProject& buildCopy)
{
    std::size_t leading = 0;
    // Only the leading run of K flags is skipped, compared without regard to case; every record
    // after it is counted, whatever its flag.
    while (leading < buildCopy.BuildFlags.size() && UpperCase(buildCopy.BuildFlags[leading]) == "K")
        ++leading;
    return buildCopy.BuildFlags.size() - leading;
}

} // namespace qb
