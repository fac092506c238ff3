// What a try run found: the install's exit code, the files against the package, what the
// install made, the uninstall entry, and what the uninstall left.
#pragma once

#include "cli/try/ExpectedFiles.h"
#include "cli/try/PrefixSnapshot.h"
#include "cli/try/ShellLink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb::cli {

enum class FileCheck
{
    Identical,
    Differs,
    Missing,
    Unplaced, // the record's folder is not known in a wine prefix
};

struct FileResult
{
    ExpectedFile expected;
    FileCheck check = FileCheck::Missing;
    std::uint64_t size = 0; // as found
    std::uint32_t crc = 0;
};

struct MadeFile
{
    std::string path;
    bool folder = false;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

struct MadeShortcut
{
    std::string path;
    ShellLinkInfo link;
    bool readable = false;
};

struct UninstallEntry
{
    std::string key;
    std::string quietCommand; // QuietUninstallString
    std::string command;      // UninstallString
    std::string installLocation;
};

// Something the uninstall left or changed. `kind`: file, folder, shortcut, key, value.
struct Remnant
{
    std::string kind;
    std::string path; // a file's path or a key
    std::string name; // a value's name
};

// One picture of the wizard's walk (--wizard-screenshots).
struct WizardShot
{
    std::string language;  // "en", "zh"
    std::size_t order = 0; // the page's place from 1
    std::string page;      // "welcome"
    std::string path;
    std::uint64_t size = 0;
};

struct TryReport
{
    int installExitCode = -1;
    std::string installProblem; // why the install could not run or be judged
    std::vector<FileResult> files;
    std::vector<MadeFile> made;
    std::vector<RegistryChange> registry;
    std::vector<MadeShortcut> shortcuts;
    std::vector<std::string> fonts; // font files in the fonts folder
    std::vector<UninstallEntry> entries;
    bool uninstallRan = false;
    int uninstallExitCode = -1;
    std::string uninstallProblem;
    std::vector<Remnant> leftovers;
    std::vector<Remnant> kept;    // left because the package keeps it
    std::vector<Remnant> pending; // waiting for a restart (PendingFileRenameOperations)
    std::vector<Remnant> removed; // existed before the install and are gone
    std::vector<WizardShot> shots;
    std::string shotsProblem; // the page of the wizard's walk that did not appear

    // True when the install succeeded, every file arrived, an entry was made and the uninstall
    // left nothing but kept and pending things and removed nothing that was there before, and
    // a wizard's walk asked for showed every page.
    bool Passed() const;
};

// What the package keeps at uninstall: files of the kept-files list and registry entries not
// marked for removal (paths and keys as Windows paths, upper case).
struct KeptItems
{
    std::vector<std::string> files;
    std::vector<std::string> keys;   // a whole key (an entry only to a key)
    std::vector<std::string> values; // key + "|" + value name
};

// The meaning of an installer exit code (docs/installer-runtime.md).
std::string InstallExitMeaning(int code);

// Checks every expected file at its place in the prefix, byte for byte (size and CRC-32).
void CheckExpectedFiles(const std::string& prefix, const std::vector<ExpectedFile>& expected,
                        std::vector<FileResult>& results);

// Fills made files (with their CRC-32), registry changes, shortcuts, fonts and entries from the
// changes of the install.
void DescribeInstall(const std::string& prefix, const SnapshotDiff& install, const PrefixSnapshot& after,
                     LinkCodePage codePage, TryReport& report);

// Sorts the changes from before the install to after the uninstall into leftovers, kept,
// pending and removed things.
void SortRemnants(const SnapshotDiff& change, const PrefixSnapshot& after, const KeptItems& kept,
                  TryReport& report);

// The program and arguments of a Windows command line (quotes group, as CommandLineToArgvW).
std::vector<std::string> SplitWindowsCommand(const std::string& command);

} // namespace qb::cli
