// Project files on the desktop: a shared-mime-info package for *.QBS and *.QBI (any letter case)
// and a desktop entry that opens them with the program, under the user's XDG data folder.
#pragma once

#include <string>
#include <string_view>

namespace qb {

inline constexpr const char* kProjectMimeType = "application/x-quillbundle-project";
// File names under <data folder>/mime/packages/ and <data folder>/applications/.
inline constexpr const char* kMimePackageFile = "quillbundle.xml";
inline constexpr const char* kDesktopEntryFile = "quillbundle.desktop";

struct DesktopAssociationFiles
{
    std::string mimePackage;  // full path of the mime package
    std::string desktopEntry; // full path of the desktop entry
    bool mimeChanged = false; // written because it was missing or different
    bool desktopChanged = false;
};

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty when neither is known.
std::string GetUserDataFolder();

// The system's data folders: $XDG_DATA_DIRS, or "/usr/local/share:/usr/share" when it is unset or empty.
std::string GetSystemDataFolders();

// True when one folder of `dataFolders` (absolute folders joined by ":") holds both the desktop
// entry and the mime package: the program was installed system-wide (a Debian package), so a
// per-user association is not needed.
bool IsDesktopAssociationInstalled(std::string_view dataFolders);

// The mime package text; `description` is the type's comment ("Install Project").
std::string MakeMimePackage(std::string_view description);

// The desktop entry text for a program file and an icon file (may be empty). Empty when the
// program path cannot be written into an Exec line (it holds a line break or is not absolute).
std::string MakeDesktopEntry(const std::string& programPath, const std::string& iconPath,
                             std::string_view description);

// Writes both files under `dataFolder`, each only when its content differs from what is there.
// Gives false, with `error` set, when a folder or file cannot be written; files written before
// the failure stay.
bool WriteDesktopAssociation(const std::string& dataFolder, const std::string& programPath,
                             const std::string& iconPath, DesktopAssociationFiles& files,
                             std::string* error = nullptr);

} // namespace qb
