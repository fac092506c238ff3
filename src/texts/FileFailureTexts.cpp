// File failures worded in the interface language.
#include "texts/FileFailureTexts.h"

#include "texts/TextResources.h"
#include "xml/TextReplace.h"

namespace qb {

const char* FileFailureKey(FileFailure failure)
{
    switch (failure) {
    case FileFailure::Open:
        return "FileOpenError";
    case FileFailure::Read:
        return "FileReadError";
    case FileFailure::TooLarge:
        return "FileTooLargeError";
    case FileFailure::ReadLink:
        return "FileLinkError";
    case FileFailure::LinkLoop:
        return "FileLinkLoopError";
    case FileFailure::CreateTemp:
        return "FileTempError";
    case FileFailure::Write:
        return "FileWriteError";
    case FileFailure::Replace:
        return "FileReplaceError";
    case FileFailure::NotRegular:
        return "FileNotRegularError";
    case FileFailure::Create:
        return "FileCreateError";
    case FileFailure::CreateFolder:
        return "FolderCreateError";
    case FileFailure::ReadFolder:
        return "FolderReadError";
    case FileFailure::CopyOntoItself:
        return "FileCopyOntoItselfError";
    case FileFailure::Remove:
        return "FileRemoveError";
    case FileFailure::Damaged:
        return "FileDamagedError";
    }
    // A value that matches none of the cases above gets the read-failure key.
    return "FileReadError";
}

std::string WordFileFailureFromTexts(FileFailure failure, const std::string& path, const std::string& system)
{
    // An empty text means the loaded texts lack the key or no texts are loaded. Either way the
    // failure is worded by the built-in English instead.
    std::string text = GetResourceText(ResourceSection::Message, FileFailureKey(failure));
    if (text.empty())
        return WordFileFailureInEnglish(failure, path, system);
    // The path goes in for "[1]"; no other insert is filled.
    text = ReplaceAll(text, "[1]", path);
    // The system's own message is added only when there is one, e.g. "... (Access is denied.)".
    if (!system.empty())
        text += " (" + system + ")";
    return text;
}

} // namespace qb
