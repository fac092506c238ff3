// Shared pieces of the command-line commands.
#include "cli/CliCommon.h"

#include "common/EscapedText.h"
#include "common/MessageSink.h"
#include "platform/FileSystem.h"
#include "texts/TextResources.h"

#include <cstdio>

namespace qb::cli {
namespace {

// Messages of the core go to standard error; questions are answered with their default.
class CliMessageSink : public IMessageSink
{
public:
    MessageAnswer Show(const MessageRequest& request) override
    {
        std::fprintf(stderr, "quillbundle-cli: %s%s%s\n", EscapeControls(request.caption).c_str(),
                     request.caption.empty() ? "" : ": ", EscapeControlsKeepingLines(request.text).c_str());
        return request.defaultAnswer;
    }
};

} // namespace

int Fail(const std::string& message)
{
    std::fprintf(stderr, "quillbundle-cli: %s\n", EscapeControlsKeepingLines(message).c_str());
    return 1;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "quillbundle-cli: %s\nTry 'quillbundle-cli help'.\n",
                 EscapeControlsKeepingLines(message).c_str());
    return 2;
}

void LoadTextsQuietly()
{
    static CliMessageSink sink;
    SetMessageSink(&sink);
    LoadTextResources();
}

bool LoadProjectFile(CInstallProject& project, const std::string& path, std::string& error)
{
    FileKind kind = GetFileKind(path);
    if (kind == FileKind::Missing) {
        error = "cannot open " + path;
        return false;
    }
    if (kind != FileKind::Regular) {
        error = "cannot read " + path + ": it is not a regular file";
        return false;
    }
    // Loading never writes: an empty file reads as a new project and stays empty.
    if (!project.Load(path, CInstallProject::EmptyFile::LeaveUnwritten)) {
        error = "cannot read " + path + " as a project file";
        return false;
    }
    return true;
}

} // namespace qb::cli
