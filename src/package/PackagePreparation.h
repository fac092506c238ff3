// Package preparation: which files go into a package, where each comes from and its target and flag.
#pragma once

#include "project/InstallProject.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qb {

enum class GatherResult
{
    Gathered,      // at least one bound folder had a source and every one was scanned
    NoBoundFolder, // no bound folder has a source
    Failed,        // a source folder cannot be read or holds a name Windows cannot hold
};

// Where the build finds the files that the project names by relative path.
struct SourceFolders
{
    std::string projectFolder;   // relative sources are taken from here
    std::string uninstallerPath; // empty: the program folder's uninstaller
};

// A source path as the build opens it: empty stays empty, an absolute path stays, a relative
// one is taken from `projectFolder`.
std::string ResolveSourcePath(const std::string& projectFolder, const std::string& path);

// A bound folder's source as the build scans it: without its final separators (the root stays
// "/"), then resolved like ResolveSourcePath.
std::string ResolveSourceFolder(const std::string& projectFolder, const std::string& source);

// True when `upperName` equals one line of the upper-cased list text `upperList`.
bool ListHoldsName(std::string_view upperList, std::string_view upperName);

// Empties the file lists and fills them, and BuildFolders, from the bound folders of
// `buildCopy`; also fills NoCompressNames and FilterNames. Folder entries are scanned in byte
// order of their names. On Failed, `error` holds the message to show.
GatherResult GatherBoundFolders(CInstallProject& buildCopy, const SourceFolders& folders, std::string* error);

// Appends the files and folders of every selected component of `components` to the lists of `buildCopy`.
void GatherComponentFiles(CInstallProject& buildCopy, const CComList& components);

// Puts the uninstaller, the uninstall extension program and the side files in front of the
// file lists and writes the language file (the edited project's file name + ".Language").
// Gives false, with `error` set, when the language file cannot be made.
bool PrepareSideFiles(CInstallProject& buildCopy, CInstallProject& edited, const SourceFolders& folders,
                      std::string* error);

// The packed files that are not side files: the flags minus the run of "K" at their start.
std::size_t CountPackedFiles(const CInstallProject& buildCopy);

} // namespace qb
