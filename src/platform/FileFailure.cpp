// The wording of file failures.
#include "platform/FileFailure.h"

#include <atomic>

namespace qb {
namespace {

// Holds the installed wording; null selects the built-in English one. It is atomic so that
// installing a wording and wording a failure may happen on different threads.
std::atomic<FileFailureWording> g_wording{nullptr};

} // namespace

void SetFileFailureWording(FileFailureWording wording)
{
    g_wording.store(wording);
}

std::string WordFileFailure(FileFailure failure, const std::string& path, const std::string& system)
{
    // The pointer is loaded once so that the null check and the call use the same value, even when
    // another thread installs a wording in between.
    FileFailureWording wording = g_wording.load();
    return wording ? wording(failure, path, system) : WordFileFailureInEnglish(failure, path, system);
}

// Each case builds a sentence around `path`. For example, Open with "a.qbs" and system "No such
// file" gives "a.qbs cannot be opened. (No such file)".
std::string WordFileFailureInEnglish(FileFailure failure, const std::string& path, const std::string& system)
{
    std::string text;
    // A value that matches no case leaves the sentence empty.
    switch (failure) {
    case FileFailure::Open:
        text = path + " cannot be opened.";
        break;
    case FileFailure::Read:
        text = path + " cannot be read.";
        break;
    case FileFailure::TooLarge:
        text = path + " is too large.";
        break;
    case FileFailure::ReadLink:
        text = "The link " + path + " cannot be read.";
        break;
    case FileFailure::LinkLoop:
        text = "The links of " + path + " lead round in a circle.";
        break;
    case FileFailure::CreateTemp:
        text = "No temporary file can be made in the folder " + path + ".";
        break;
    case FileFailure::Write:
        text = path + " cannot be written.";
        break;
    case FileFailure::Replace:
        text = path + " cannot be replaced.";
        break;
    case FileFailure::NotRegular:
        text = path + " is not a regular file.";
        break;
    case FileFailure::Create:
        text = path + " cannot be created.";
        break;
    case FileFailure::CreateFolder:
        text = "The folder " + path + " cannot be created.";
        break;
    case FileFailure::ReadFolder:
        text = "The folder " + path + " cannot be read.";
        break;
    case FileFailure::CopyOntoItself:
        text = path + " cannot be copied onto itself.";
        break;
    case FileFailure::Remove:
        text = path + " cannot be removed.";
        break;
    case FileFailure::Damaged:
        text = path + " is damaged.";
        break;
    }
    // An empty system text adds nothing, so no empty parentheses appear.
    if (!system.empty())
        text += " (" + system + ")";
    return text;
}

} // namespace qb
