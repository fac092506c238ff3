// The steps an install takes after its files are in place, read from the package's project and
// resolved to places on this computer before anything is written: registry operations,
// shortcuts, fonts, components, programs to run, the clean-up list and the uninstall settings.
#pragma once

#include "project/InstallProject.h"
#include "runtime/InstallChoices.h"
#include "runtime/InstallTargets.h"
#include "runtime/SystemActions.h"

#include <string>
#include <vector>

namespace qb {

struct RegistryStep
{
    std::string root;   // full root name, "HKEY_LOCAL_MACHINE"
    std::string subKey; // without a leading "\"
    std::string name;   // value name; empty: the key's default value
    RegistryData data;
    bool remove = false;    // the Delete operation
    bool onlyToKey = false; // the operation concerns the key itself
    bool toDelete = false;  // removed again at uninstall
};

struct ShortcutStep
{
    std::string description;
    bool optional = false;           // offered after the install, not made by it
    std::string prompt;              // the text of that offer
    std::vector<ShortcutData> links; // one per place the flags name
};

struct FontStep
{
    std::string source;       // the installed font file
    std::string fontsPath;    // its copy in the fonts folder
    std::string registryName; // its value name when the file's name table cannot be read
};

struct ComponentStep
{
    std::string path;
    bool unregisterAtUninstall = false;
};

struct ProgramStep
{
    std::string program;
    std::string arguments;
    std::string workingFolder;
};

struct InstallSteps
{
    std::vector<RegistryStep> registry;
    std::vector<ShortcutStep> shortcuts;
    std::vector<FontStep> fonts;
    std::vector<ComponentStep> components;
    std::vector<ProgramStep> programs; // run after the files are in place, in order
    std::vector<std::string> cleanUp;  // files deleted at the end of the install
    std::string startMenuFolder;       // the Start-menu folder of the shortcuts, full path
    bool uninstallEntry = false;       // an entry in the list of installed programs
    bool uninstallShortcut = false;    // an uninstall shortcut in the Start-menu folder
    std::string uninstallProgram;      // the uninstall extension program, full path; may be empty
};

// Replaces every folder token in `text` by its folder ("[InstallDir]\a.exe" gives
// "C:\Program Files\Demo\a.exe"); tokens without a folder and other text stay as they are.
std::string ExpandTokens(const std::string& text, const CInstallTargets& targets);

// Reads the steps of `script` and resolves their places with `targets` (which must know the
// install folder). False, with `error` set, for an entry that names an unknown root key, a
// place outside its folder, or a value its data type cannot hold.
bool PlanInstallSteps(const CInstallProject& script, const CInstallTargets& targets,
                      const InstallChoices& choices, InstallSteps& steps, std::string* error = nullptr);

} // namespace qb
