// The output folder of a build: locked while the build runs; the new installer and its volume
// files are written into a work folder inside it and put in place only once they are complete,
// so a failed, cancelled or killed build never damages the package it would replace.
#pragma once

#include "platform/FolderLock.h"

#include <cstdint>
#include <string>

namespace qb {

// The folder of the files of a running build, inside the output folder.
inline constexpr const char* kOutputWorkFolder = ".quillbundle-build";
// The work folder of a finished build while its files are put in place; what of it a killed
// build leaves is put in place by the next build of the folder.
inline constexpr const char* kOutputPublishFolder = ".quillbundle-publish";
// In the publish folder: the installer's file name and the number of the last volume file.
inline constexpr const char* kPublishListName = "publish.txt";
// The suffix of the signed installer while the signer writes it.
inline constexpr const char* kSigningSuffix = ".signing";

class COutputFolder
{
public:
    explicit COutputFolder(std::string folder) : m_folder(std::move(folder)) {}

    const std::string& Folder() const { return m_folder; }
    std::string WorkFolder() const;
    // A file of the work folder.
    std::string WorkPath(const std::string& name) const;

    // Takes the folder's lock. Gives false, with `error` set to the message to show, when
    // another build writes into the folder or the folder cannot be opened.
    bool Lock(std::string* error);
    void Unlock() { m_lock.Unlock(); }

    // What killed builds left: a publish folder is put in place, a work folder removed, and a
    // signed installer of an older version (`installerName` + ".signing") removed. Gives false,
    // with `error` set to the message, when that fails.
    bool TidyLeftovers(const std::string& installerName, std::string* error);
    // Makes the empty work folder; false, with `error` set to the message, on failure.
    bool CreateWorkFolder(std::string* error);
    // Removes the work folder with the files of this build in it (after a failure or cancel).
    void DiscardWork();

    // Puts the finished installer `installerName` and the volume files of the work folder in
    // place: the volume files first, the installer last, then the volume files of the replaced
    // package numbered above the new ones are removed. Gives false, with `error` set to the
    // message, on failure; what is left is put in place by the next build.
    bool Publish(const std::string& installerName, std::string* error);

private:
    bool FinishPublishing(std::string* error);

    std::string m_folder;
    CFolderLock m_lock;
};

// The number of a volume file's name ("Setup12.Cab" gives 12); 0 for any other name.
std::uint32_t VolumeNumberOf(const std::string& name);

} // namespace qb
