// Gathering the files of a package: bound folders, components, the uninstaller and the side files.
#include "package/build/PackagePreparation.h"
#include "package/WindowsNames.h"

#include "common/AppInfo.h"
#include "common/NameCase.h"
#include "common/ProgramDir.h"
#include "common/PublicFunctions.h"
#include "common/TextCase.h"
#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/build/BuildTexts.h"
#include "package/build/DuplicateFinder.h"
#include "platform/CodePage.h"
#include "platform/FileFailure.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/FilterPatterns.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "xml/XmlFile.h"

#include <algorithm>
#include <map>
#include <vector>

namespace qb {
namespace {

// "source (target)", how a clash names each side.
std::string SourceAndTarget(const std::string& source, const std::string& target)
{
    // Example: "/src/a.txt" and "[InstallDir]\a.txt" give "/src/a.txt ([InstallDir]\a.txt)".
    std::string text = source;
    text += " (";
    text += target;
    text += ')';
    return text;
}

// State shared by one GatherBoundFolders call across all its recursive ScanFolder calls. `error`
// holds the message of the failure that stopped the scan.
struct Scan
{
    explicit Scan(BuildLists& buildLists) : lists(buildLists) {}
    BuildLists& lists;
    std::vector<FileIdentity> openFolders; // the folders being scanned, outermost first
    std::string error;
    // The build's own output: the installer file and the volume files in the output folder,
    // and the folder of the temporary files.
    bool hasOutputFolder = false;
    FileIdentity outputFolder;
    std::string installerName;
    std::vector<FileIdentity> ownFolders; // the temporary folder and the work folder
    // Null when the caller does not want the paths that were left out.
    std::vector<std::string>* leftOut = nullptr;
    CFilterPatterns patterns;
    std::string boundFolder; // the one being scanned, as a hint names it
};

void LeaveOut(Scan& scan, const std::string& path)
{
    if (scan.leftOut)
        scan.leftOut->push_back(path);
}

// The flag is stored as a one-character string in the file entry.
void AddFile(BuildLists& lists, std::string source, std::string target, char flag)
{
    lists.files.push_back({std::move(source), std::move(target), std::string(1, flag)});
}

// The message for a name Windows cannot hold: too long, or unusable otherwise.
std::string InvalidNameText(const std::string& name, const std::string& path)
{
    // A name whose Windows length exceeds kMaxWindowsNameUnits is reported as too long. Any other
    // name Windows rejects gets the general invalid-name message.
    return BuildText(WindowsNameUnits(name) > kMaxWindowsNameUnits ? kMsgNameTooLong : kMsgInvalidSourceName,
                     path);
}

// "[InstallDir] (/home/me/app)", how a hint names a bound folder.
std::string BoundFolderText(const std::string& target, const std::string& source)
{
    return target + " (" + source + ")";
}

// The second line of a message about a file or folder that stops the build: where it comes from
// and the filter entry that would leave it out (a folder's ends with "\"). Two names that differ
// only in letter case are both matched by that entry, which `key` then says.
std::string ExclusionHint(const std::string& boundFolder, const std::string& target, bool isFolder,
                          const char* key = kMsgExclusionHint)
{
    // A folder's target gets a trailing backslash, which the hint uses to tell a folder entry from
    // a file entry.
    return "\r\n" + BuildText(key, boundFolder, isFolder ? target + "\\" : target);
}

// Scans `folder` (its files go under `target`) recursively.
bool ScanFolder(Scan& scan, const std::string& folder, const std::string& target)
{
    // Folders are compared by identity, not path, so a link back to a folder being scanned is
    // found. openFolders holds only the chain of ancestors, so a folder reached twice by separate
    // branches is scanned twice rather than reported.
    FileIdentity identity;
    if (!GetFileIdentity(folder, identity)) {
        scan.error = BuildText(kMsgSourceFolderError, folder);
        return false;
    }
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
    BuildLists& lists = scan.lists;
    // The installer and volume names are left out only directly inside the output folder. The same
    // names deeper in the tree are packed like any file.
    const bool isOutputFolder = scan.hasOutputFolder && identity == scan.outputFolder;
    for (const std::string& name : names) {
        std::string path = JoinPath(folder, name);
        if (isOutputFolder && (name == scan.installerName || IsVolumeFileName(name))) {
            LeaveOut(scan, path);
            continue;
        }
        // Targets are built with backslashes, since they name places on the Windows side.
        std::string targetName = target;
        targetName += '\\';
        targetName += name;
        FileKind kind = GetFileKind(path);
        if (kind == FileKind::Folder) {
            // The folder filter comes before the own-folder and name checks, so an excluded folder
            // is neither entered nor needs a usable name.
            if (scan.patterns.Excludes(targetName, true))
                continue;
            FileIdentity child;
            // The build's temporary and work folders are skipped when they lie inside a bound
            // folder, so the build does not pack its own output. They are reported through
            // leftOut.
            if (!scan.ownFolders.empty() && GetFileIdentity(path, child) &&
                std::find(scan.ownFolders.begin(), scan.ownFolders.end(), child) != scan.ownFolders.end()) {
                LeaveOut(scan, path);
                continue;
            }
            if (!IsWindowsFileName(name)) {
                scan.error = InvalidNameText(name, path) + ExclusionHint(scan.boundFolder, targetName, true);
                return false;
            }
            // The folder is listed before its contents, so parents precede children in
            // lists.folders.
            lists.folders.push_back(targetName);
            if (!ScanFolder(scan, path, targetName))
                return false;
            continue;
        }
        // The author's filter comes first: a file left out needs no usable name.
        std::string upper = NameUpperCase(targetName);
        if (ListHoldsName(lists.filterNames, upper) || scan.patterns.Excludes(targetName, false))
            continue;
        if (!IsWindowsFileName(name)) {
            scan.error = InvalidNameText(name, path) + ExclusionHint(scan.boundFolder, targetName, false);
            return false;
        }
        // A kind that is neither file, folder nor missing, such as a device or a socket, stops the
        // build with a hint to filter it out.
        if (kind == FileKind::Other) {
            scan.error =
                BuildText(kMsgSourceKindError, path) + ExclusionHint(scan.boundFolder, targetName, false);
            return false;
        }
        // A link that leads nowhere could never be packed; a file gone since the folder was
        // listed fails, with its name, when it is packed.
        if (kind == FileKind::Missing && IsSymbolicLink(path)) {
            scan.error =
                BuildText(kMsgDanglingLink, path) + ExclusionHint(scan.boundFolder, targetName, false);
            return false;
        }
        // A target on the no-compress list is flagged to be stored; any other file gets the plain
        // file flag.
        AddFile(lists, path, targetName,
                ListHoldsName(lists.noCompressNames, upper) ? kFlagStored : kFlagFile);
    }
    // The folder leaves the ancestor chain only when its scan succeeded. On failure the whole
    // gather stops, so the chain is not used again.
    scan.openFolders.pop_back();
    return true;
}

// Lines are joined with "\r\n" and no trailing separator; an empty vector gives an empty string.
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
    // Example: "/home/me/app//" becomes "/home/me/app", and "/" stays "/". kPathSeparator is
    // trimmed as well as '/'.
    while (path.size() > 1 && (path.back() == '/' || path.back() == kPathSeparator))
        path.pop_back();
    return path;
}

std::string FolderOf(const std::string& path)
{
    // The folder keeps its final separator: "/x/setup.exe" gives "/x/". A path with no separator
    // gives an empty string, which JoinPath callers then use as is.
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// ".MHT" when the file's extension, upper-cased, is ".MHT", else ".HTM".
std::string DocumentExtension(const std::string& path)
{
    // Example: "Terms.mht" gives ".MHT", while "Terms.txt" or a name without a dot gives ".HTM".
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && UpperCase(name.substr(dot)) == ".MHT")
        return ".MHT";
    return ".HTM";
}

bool MakeLanguageFile(CInstallProject& edited, const std::string& path, std::string* error)
{
    // Writes the checked languages' files end to end into one new file, in list order. It stops at
    // the first file that cannot be opened or copied. The fixed times set last make the file's
    // times independent of when it was built.
    CFile output;
    if (!output.Open(path, CFile::kCreate)) {
        if (error)
            *error = BuildText(kMsgImportLanguageError) + "\r\n(" + output.LastError() + ")";
        return false;
    }
    CLanguageList& languages = edited.GetLanguageList();
    for (size_t i = 0; i < languages.GetCount(); ++i) {
        if (!languages.IsChecked(i))
            continue;
        CFile input;
        if (!input.Open(languages.GetFilePath(i), CFile::kRead) || !input.CopyTo(output.GetHandle())) {
            if (error)
                *error = BuildText(kMsgImportLanguageError) + "\r\n(" + input.LastError() + ")";
            return false;
        }
    }
    // CloseChecked is used so that a write failure that only appears at close still fails the
    // build.
    if (!output.CloseChecked()) {
        if (error)
            *error =
                BuildText(kMsgImportLanguageError) + "\r\n" + WordFileFailure(FileFailure::Write, path, {});
        return false;
    }
    SetFileTimes(path, kLanguageFileTime, kLanguageFileNanoseconds);
    return true;
}

// Every code of the project's Language value must name a language of the catalogue; a code
// that does not would make an installer without texts.
bool CheckLanguageCodes(const CInstallProject& buildCopy, const CLanguageList& languages, std::string* error)
{
    // The value is comma-separated and each piece must equal a catalogue code exactly. Example:
    // "en,de" checks "en", then "de". An empty piece, as after a trailing comma, is checked like
    // any other code.
    std::string value = buildCopy.GetFieldValue(kTaskProperties, stGetAllVar, ftLanguage);
    if (value.empty())
        return true; // the build command refuses a project without languages
    size_t start = 0;
    // The `<=` lets a piece that starts at the very end, after a final comma, still be checked.
    // The break at the last piece ends the loop.
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        std::string code =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (size_t i = 0; i < languages.GetCount() && !known; ++i)
            known = languages.GetCode(i) == code;
        if (!known) {
            if (error)
                *error = BuildText(kMsgImportLanguageError) + "\r\n" + BuildText(kMsgUnknownLanguage, code);
            return false;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// True when both files can be read and hold the same bytes.
bool SameBytes(const std::string& first, const std::string& second)
{
    // Sizes are compared before any content, so files of different lengths are never read through.
    // A file that cannot be opened counts as different.
    CFile a;
    CFile b;
    return a.Open(first, CFile::kRead) && b.Open(second, CFile::kRead) &&
           a.GetOpenSize() == b.GetOpenSize() && CDuplicateFinder::SameBytes(a.GetHandle(), b.GetHandle());
}

// A bound folder with a source, for naming where a file of the lists comes from.
struct BoundSource
{
    std::string target;
    std::string source; // as the project holds it
    std::string folder; // as the build scans it
};

// Lines with an empty source are skipped, as GatherBoundFolders skips them. The folder is resolved
// the same way, so FileHint can compare it with the sources in the lists.
std::vector<BoundSource> BoundSourcesOf(const CInstallProject& buildCopy, const std::string& projectFolder)
{
    std::vector<BoundSource> bound;
    std::vector<std::string> lines;
    buildCopy.GetBoundFolders(lines, false);
    for (const std::string& line : lines) {
        BoundSource entry;
        entry.source = SplitNameValue(line, &entry.target);
        if (entry.source.empty())
            continue;
        entry.folder = ResolveSourceFolder(projectFolder, entry.source);
        bound.push_back(std::move(entry));
    }
    return bound;
}

// The exclusion hint of a clash for a file whose source lies in a bound folder; empty for another file
// (a component's, a side file), which the filter list cannot leave out.
std::string FileHint(const std::vector<BoundSource>& bound, const std::string& source,
                     const std::string& target)
{
    // A source matches a bound folder when it begins with the folder and the next character is a
    // separator. Example: folder "/home/me/app" matches "/home/me/app/x" but not
    // "/home/me/app2/x". The root "/" matches any longer path. The first match in project order
    // names the hint.
    for (const BoundSource& entry : bound) {
        const std::string& folder = entry.folder;
        const bool root = folder == "/";
        if (source.size() > folder.size() && source.compare(0, folder.size(), folder) == 0 &&
            (root || source[folder.size()] == '/' || source[folder.size()] == kPathSeparator))
            return ExclusionHint(BoundFolderText(entry.target, entry.source), target, false,
                                 kMsgExclusionHintBoth);
    }
    return {};
}

// The exclusion hint of a clash for a folder below the target of a bound folder (the longest such target).
std::string FolderHint(const std::vector<BoundSource>& bound, const std::string& folder)
{
    // Targets are compared upper-cased, as Windows names are, and the longest target that is a
    // proper parent wins. Example: with "[InstallDir]" and "[InstallDir]\Doc", the folder
    // "[InstallDir]\Doc\Img" is hinted against "[InstallDir]\Doc".
    const std::string upper = NameUpperCase(folder);
    const BoundSource* best = nullptr;
    for (const BoundSource& entry : bound) {
        const std::string target = NameUpperCase(entry.target);
        if (upper.size() > target.size() && upper.compare(0, target.size(), target) == 0 &&
            upper[target.size()] == '\\' && (!best || entry.target.size() > best->target.size()))
            best = &entry;
    }
    return best ? ExclusionHint(BoundFolderText(best->target, best->source), folder, true,
                                kMsgExclusionHintBoth)
                : std::string();
}

} // namespace

bool IsUsableTarget(std::string_view target, bool isFolder)
{
    // The first special-folder token, in enum order from sfProgramFiles to sfStartup, that begins
    // the target decides the result; the later tokens are not tried. A target that starts with
    // none of them is unusable.
    for (int index = sfProgramFiles; index <= sfStartup; ++index) {
        const std::string token = SpecialFolderToken(index);
        if (target.substr(0, token.size()) != token)
            continue;
        std::string_view rest = target.substr(token.size());
        // The bare token is usable only as a folder, since a file needs a name below it.
        if (rest.empty())
            return isFolder;
        if (rest.front() != '\\')
            return false;
        rest.remove_prefix(1);
        // Below the absolute-directory token the first part must be a drive name. A drive alone,
        // such as that token plus "\C:" if IsDriveName accepts it, is again usable only as a
        // folder.
        if (index == sfAbsoluteDirectory) {
            // The first part is the drive the rest of the path lies on.
            size_t cut = rest.find('\\');
            if (!IsDriveName(rest.substr(0, cut)))
                return false;
            if (cut == std::string_view::npos)
                return isFolder;
            rest.remove_prefix(cut + 1);
        }
        // Every remaining backslash-separated part must be a valid Windows file name, the last one
        // included.
        for (;;) {
            size_t cut = rest.find('\\');
            if (!IsWindowsFileName(rest.substr(0, cut)))
                return false;
            if (cut == std::string_view::npos)
                return true;
            rest.remove_prefix(cut + 1);
        }
    }
    return false;
}

bool MergeSameTargets(const CInstallProject& buildCopy, BuildLists& lists, const std::string& projectFolder,
                      std::string* error)
{
    // Windows names ignore letter case, so folders and files are keyed by their upper-cased
    // targets. Two folder spellings that differ only in case fail, while the exact same spelling
    // listed twice passes.
    const std::vector<BoundSource> bound = BoundSourcesOf(buildCopy, projectFolder);
    // Folders: one spelling per Windows folder.
    std::map<std::string, std::string> folders; // upper-cased -> first spelling
    for (const std::string& folder : lists.folders) {
        auto [at, added] = folders.emplace(NameUpperCase(folder), folder);
        if (!added && at->second != folder) {
            if (error)
                *error = BuildText(kMsgSameFolder, at->second, folder) + FolderHint(bound, folder);
            return false;
        }
    }
    std::map<std::string, size_t> files; // upper-cased target -> index of its first entry
    std::vector<bool> dropped(lists.files.size());
    for (size_t j = 0; j < lists.files.size(); ++j) {
        const std::string& target = lists.files[j].target;
        const std::string& source = lists.files[j].source;
        std::string upper = NameUpperCase(target);
        // A file whose target equals a listed folder, in any letter case, cannot be installed and
        // stops the build.
        if (auto folder = folders.find(upper); folder != folders.end()) {
            if (error)
                *error = BuildText(kMsgSameFolder, folder->second, SourceAndTarget(source, target)) +
                         FileHint(bound, source, target);
            return false;
        }
        // The first entry for a target is kept. A later one with the same bytes is dropped, and
        // one with different bytes stops the build.
        auto [at, added] = files.emplace(upper, j);
        if (added)
            continue;
        const size_t first = at->second;
        const std::string& firstSource = lists.files[first].source;
        const std::string& firstTarget = lists.files[first].target;
        if (!SameBytes(firstSource, source)) {
            if (error) {
                // The hint offers to leave out the later one, or the first when only it was found
                // in a bound folder.
                std::string hint = FileHint(bound, source, target);
                if (hint.empty())
                    hint = FileHint(bound, firstSource, firstTarget);
                *error = BuildText(kMsgSameTarget, SourceAndTarget(firstSource, firstTarget),
                                   SourceAndTarget(source, target)) +
                         hint;
            }
            return false;
        }
        dropped[j] = true;
    }
    // Compacts the kept entries forward in place, so the surviving files keep their original
    // order.
    size_t kept = 0;
    for (size_t j = 0; j < dropped.size(); ++j) {
        if (dropped[j])
            continue;
        if (kept != j)
            lists.files[kept] = std::move(lists.files[j]);
        ++kept;
    }
    lists.files.resize(kept);
    return true;
}

std::string ResolveSourcePath(const std::string& projectFolder, const std::string& path)
{
    // An empty path, an absolute path, or the lack of a project folder leaves the path unchanged;
    // only relative paths are joined to the project folder.
    if (path.empty() || IsAbsolutePath(path) || projectFolder.empty())
        return path;
    return JoinPath(projectFolder, path);
}

std::string ResolveSourceFolder(const std::string& projectFolder, const std::string& source)
{
    return ResolveSourcePath(projectFolder, TrimFinalSeparators(source));
}

// Whole-line exact comparison, so both the list and the name must already be upper-cased by the
// caller.
bool ListHoldsName(std::string_view upperList, std::string_view upperName)
{
    for (const std::string& line : SplitLines(upperList))
        if (line == upperName)
            return true;
    return false;
}

GatherResult GatherBoundFolders(const CInstallProject& buildCopy, BuildLists& lists,
                                const SourceFolders& folders, std::string* error,
                                std::vector<std::string>* leftOut)
{
    // Both lists start empty, so a second gather does not add to the first one's entries.
    lists.folders.clear();
    lists.files.clear();
    std::vector<std::string> values;
    buildCopy.GetFieldValues(kTaskNoCompress, stGetValue, ftFile, values);
    lists.noCompressNames = NameUpperCase(JoinLines(values));
    buildCopy.GetFieldValues(kTaskFileFilter, stGetValue, ftFile, values);
    lists.filterNames = NameUpperCase(JoinLines(values));
    // The patterns come from the same filter values whose exact names form filterNames.
    CFilterPatterns patterns(values);

    std::vector<std::string> bound;
    buildCopy.GetBoundFolders(bound, false);
    bool any = false;
    Scan scan(lists);
    if (!folders.installerPath.empty()) {
        scan.hasOutputFolder = GetFileIdentity(FolderOf(folders.installerPath), scan.outputFolder);
        scan.installerName = ExtractFileName(folders.installerPath);
    }
    // The temporary and work folders are recognised by identity; an empty path or one whose
    // identity cannot be read is not left out.
    for (const std::string* own : {&folders.tempFolder, &folders.workFolder}) {
        FileIdentity identity;
        if (!own->empty() && GetFileIdentity(*own, identity))
            scan.ownFolders.push_back(identity);
    }
    scan.leftOut = leftOut;
    scan.patterns = std::move(patterns);
    for (const std::string& line : bound) {
        std::string target;
        std::string source = SplitNameValue(line, &target);
        if (source.empty())
            continue;
        any = true;
        // The bound folder's target must pass IsUsableTarget as a folder before its source is
        // scanned.
        if (!IsUsableTarget(target, true)) {
            if (error)
                *error = BuildText(kMsgInvalidTarget, target, BuildText(kMsgTargetOfBoundFolder, source));
            return GatherResult::Failed;
        }
        lists.folders.push_back(target);
        scan.boundFolder = BoundFolderText(target, source);
        std::string folder = ResolveSourceFolder(folders.projectFolder, source);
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
    // NoBoundFolder means no line had a source, so the project binds no folder at all; Gathered
    // covers even bound folders that held no files.
    return any ? GatherResult::Gathered : GatherResult::NoBoundFolder;
}

bool GatherComponentFiles(BuildLists& lists, const CComList& components, std::string* error)
{
    for (size_t i = 0; i < components.GetCount(); ++i) {
        if (!components.IsChecked(i))
            continue;
        // Only checked components count. Each one's description file names the folders to create,
        // the files taken by file name from its "Data" folder, and the registry files beside the
        // description.
        std::string file = components.GetFilePath(i);
        CXMLFile description;
        description.Load(file, xnDirList, xnRegistryList);
        std::string folder = FolderOf(file);
        std::string dataFolder = JoinPath(folder, "Data");
        auto usable = [&](const std::string& target, bool isFolder) {
            if (IsUsableTarget(target, isFolder))
                return true;
            if (error)
                *error = BuildText(kMsgInvalidTarget, target, BuildText(kMsgTargetOfComponent, file));
            return false;
        };
        for (size_t n = 0; n < description.GetNodeCount(); ++n) {
            const CXMLNode* node = description.GetNode(n);
            for (size_t f = 0; f < node->GetFieldCount(); ++f) {
                const std::string& value = node->GetField(f)->GetValue();
                switch (node->GetType()) {
                case xnDirList:
                    if (!usable(value, true))
                        return false;
                    lists.folders.push_back(value);
                    break;
                case xnFileList:
                    // A value with a '*' loses its last character and gets the listed flag; the
                    // shortened target is what must be usable.
                    if (value.find('*') == std::string::npos) {
                        if (!usable(value, false))
                            return false;
                        AddFile(lists, JoinPath(dataFolder, ExtractFileName(value)), value, kFlagFile);
                    } else {
                        std::string cut = value.substr(0, value.size() - 1);
                        if (!usable(cut, false))
                            return false;
                        AddFile(lists, JoinPath(dataFolder, ExtractFileName(cut)), cut, kFlagListed);
                    }
                    break;
                case xnRegistryList: {
                    // Registry files always go under the Windows directory token, with the value
                    // as the rest of the path.
                    std::string target = SpecialFolderToken(sfWindowsDirectory) + "\\" + value;
                    if (!usable(target, false))
                        return false;
                    AddFile(lists, JoinPath(folder, ExtractFileName(value)), target, kFlagRegistry);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    return true;
}

bool PrepareSideFiles(const CInstallProject& buildCopy, CInstallProject& edited, BuildLists& lists,
                      const SourceFolders& folders, std::string* error)
{
    // The insertions give this final order: side files, then the uninstaller, then the optional
    // extra uninstall file, then the files gathered before this call.
    auto insertAt = [&lists](size_t index, std::string source, std::string target, char flag) {
        lists.files.insert(lists.files.begin() + static_cast<std::ptrdiff_t>(index),
                           {std::move(source), std::move(target), std::string(1, flag)});
    };
    const std::string& projectFolder = folders.projectFolder;
    std::string programDir = GetProgramDir();

    std::string uninstaller = folders.uninstallerPath.empty() ? JoinPath(programDir, kUninstallerFileName)
                                                              : folders.uninstallerPath;
    // Index 0 here, so the extra file inserted at 1 follows the uninstaller directly.
    insertAt(0, uninstaller, SpecialFolderToken(sfWindowsDirectory) + "\\" + kUninstallerFileName,
             kFlagUninstaller);

    std::string extra = buildCopy.GetFieldValue(kTaskUninstall, stGetValue, ftUnInstallEx);
    if (!extra.empty()) {
        std::string target = SpecialFolderToken(sfInstallDir) + "\\" + ExtractFileName(extra);
        if (!IsUsableTarget(target, false)) {
            if (error)
                *error = BuildText(kMsgInvalidTarget, target, BuildText(kMsgTargetOfUninstallEx));
            return false;
        }
        insertAt(1, ResolveSourcePath(projectFolder, extra), target, kFlagUninstallEx);
    }

    if (!CheckLanguageCodes(buildCopy, edited.GetLanguageList(), error))
        return false;
    std::string languageFile =
        folders.languageFile.empty() ? edited.GetFileName() + kLanguageFileSuffix : folders.languageFile;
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

    // Only regular files are packed: a pipe or a device could be read for ever.
    std::vector<std::string> given;
    // sides[0] is the language file just written, so it is not checked. A missing file passes this
    // check; only folders and other non-regular kinds stop the build here.
    for (size_t i = 1; i < sides.size(); ++i)
        given.push_back(sides[i].first);
    // At this point lists.files[0] is the uninstaller, and lists.files[1] is the extra file only
    // when one was inserted.
    given.push_back(lists.files[0].source);
    if (!extra.empty())
        given.push_back(lists.files[1].source);
    for (const std::string& path : given) {
        FileKind kind = GetFileKind(path);
        if (kind == FileKind::Regular || kind == FileKind::Missing)
            continue;
        if (error)
            *error = BuildText(kind == FileKind::Folder ? kMsgSourceIsFolder : kMsgSourceKindError, path);
        return false;
    }

    std::string tempToken = SpecialFolderToken(sfTempFileDir);
    // Inserting each side file at its own index keeps their order and puts all of them ahead of
    // the uninstaller. Each target is the temporary-folder token followed by the literal.
    for (size_t i = 0; i < sides.size(); ++i)
        insertAt(i, sides[i].first, tempToken + sides[i].second, kFlagSideFile);
    return true;
}

std::size_t CountPackedFiles(const BuildLists& lists)
{
    // Only the leading run of entries whose flag, upper-cased, is "K" is excluded. An entry
    // flagged so further down the list is still counted.
    std::size_t leading = 0;
    while (leading < lists.files.size() && UpperCase(lists.files[leading].flag) == "K")
        ++leading;
    return lists.files.size() - leading;
}

} // namespace qb
