// Package preparation: which files go into a package, where each comes from and its target and flag.
#pragma once

#include "package/build/BuildLists.h"
#include "project/InstallProject.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

enum class GatherResult
{
    Gathered,      // at least one bound folder had a source and every one was scanned
    NoBoundFolder, // no bound folder has a source
    Failed,        // a source folder cannot be read or holds a name Windows cannot hold
};

// Where the build finds the files that the project names by relative path, and where its own
// output lies, which is never packed.
struct SourceFolders
{
    std::string projectFolder;   // relative sources are taken from here
    std::string uninstallerPath; // empty: the program folder's uninstaller
    // The language file to write; empty: the edited project's file name + ".Language".
    std::string languageFile;
    // The installer file of this build; its folder also receives the volume files. A bound
    // folder that holds them leaves them out.
    std::string installerPath;
    // The folder of the build's temporary files; a bound folder that holds it leaves it out.
    std::string tempFolder;
    // The folder of the build's unfinished output; left out like the temporary folder.
    std::string workFolder;
};

// A source path as the build opens it: empty stays empty, an absolute path stays, a relative
// one is taken from `projectFolder`.
std::string ResolveSourcePath(const std::string& projectFolder, const std::string& path);

// A bound folder's source as the build scans it: without its final separators (the root stays
// "/"), then resolved like ResolveSourcePath.
std::string ResolveSourceFolder(const std::string& projectFolder, const std::string& source);

// True when `target` is one of the folder tokens followed by "\" and names that Windows can
// hold (IsWindowsFileName), separated by "\"; with `isFolder` the token alone is fine too.
bool IsUsableTarget(std::string_view target, bool isFolder);

// True when `upperName` equals one line of the list text `upperList`, both upper-cased as Windows
// compares names (NameUpperCase).
bool ListHoldsName(std::string_view upperList, std::string_view upperName);

// Empties `lists` and fills its files and folders from the bound folders of `buildCopy`; also
// fills its no-compress and filter names. Folder entries are scanned in byte
// order of their names; a file or folder left out by the filter list (a plain entry naming the
// file, or a pattern, CFilterPatterns) is skipped before its name is checked. The
// build's own output (see SourceFolders) is left out and its paths appended to `leftOut` (may
// be null). On Failed, `error` holds the message to show: a bound folder whose target is not
// usable (IsUsableTarget), a source that cannot be read, a link that leads nowhere or a name
// Windows cannot hold; for the last two, a second line names the bound folder and the filter
// entry that would leave the file or folder out.
GatherResult GatherBoundFolders(const CInstallProject& buildCopy, BuildLists& lists,
                                const SourceFolders& folders, std::string* error,
                                std::vector<std::string>* leftOut = nullptr);

// Appends the files and folders of every selected component of `components` to `lists`. Gives false, with
// `error` set, when a component names a target that is not usable.
bool GatherComponentFiles(BuildLists& lists, const CComList& components, std::string* error = nullptr);

// Puts the uninstaller, the uninstall extension program and the side files that `buildCopy`
// names in front of the files of `lists` and writes the language file
// (SourceFolders::languageFile). Gives false, with `error` set, when the language file cannot
// be made, a language of the project is not in the catalogue, the extension program's name is not usable, or
// one of these files is there but is not a regular file (a missing one fails when it is packed).
bool PrepareSideFiles(const CInstallProject& buildCopy, CInstallProject& edited, BuildLists& lists,
                      const SourceFolders& folders, std::string* error);

// Checks that no two entries of `lists` land on one Windows file or folder, whose names are
// compared without regard to case. A file target reached twice from sources of identical bytes
// keeps its first entry only; different bytes, or two spellings of one folder or of a file and
// a folder, give false with `error` naming both and, on its second line, the bound folder of one
// of them with the filter entry that would leave it out (bound sources resolved from
// `projectFolder`, as the gathering did).
bool MergeSameTargets(const CInstallProject& buildCopy, BuildLists& lists, const std::string& projectFolder,
                      std::string* error);

// The packed files that are not side files: the flags minus the run of "K" at their start.
std::size_t CountPackedFiles(const BuildLists& lists);

} // namespace qb
