// The words of a failed file operation: the platform says what failed, the layer that knows
// the interface language words it.
#pragma once

#include <string>

namespace qb {

enum class FileFailure
{
    Open,           // the file cannot be opened
    Read,           // reading it failed
    TooLarge,       // it is larger than the reader takes
    ReadLink,       // a symbolic link cannot be read
    LinkLoop,       // links lead round in a circle
    CreateTemp,     // no temporary file can be made in the folder
    Write,          // writing failed
    Replace,        // the new file cannot take the old one's place
    NotRegular,     // a pipe, a device or a folder where a file is needed
    Create,         // a file cannot be created
    CreateFolder,   // a folder cannot be created
    ReadFolder,     // a folder cannot be listed
    CopyOntoItself, // a copy whose source and target are one file
    Remove,         // a file or folder cannot be removed
    Damaged,        // a file of our own does not hold what it must
};

// Words a failure about `path`; `system` is the system's own text of the cause (may be empty),
// shown after the sentence in parentheses.
using FileFailureWording = std::string (*)(FileFailure failure, const std::string& path,
                                           const std::string& system);

// Installs the wording (null: the built-in English one).
void SetFileFailureWording(FileFailureWording wording);

// The failure in the installed wording.
std::string WordFileFailure(FileFailure failure, const std::string& path, const std::string& system);

// The built-in English wording, for tools that run without interface texts.
std::string WordFileFailureInEnglish(FileFailure failure, const std::string& path, const std::string& system);

} // namespace qb
