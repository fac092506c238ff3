// Shared pieces of the command-line commands.
#include "cli/CliCommon.h"

#include "common/EscapedText.h"
#include "common/MessageSink.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "project/ProjectDamage.h"
#include "texts/TextResources.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace qb::cli {
namespace {

// Messages of the core go to standard error; questions are answered with their default.
class CliMessageSink : public IMessageSink
{
public:
    // The ": " separator appears only when there is a caption. The default answer comes back so no
    // question blocks a script.
    MessageAnswer Show(const MessageRequest& request) override
    {
        std::fprintf(stderr, "quillbundle-cli: %s%s%s\n", EscapeControls(request.caption).c_str(),
                     request.caption.empty() ? "" : ": ", EscapeControlsKeepingLines(request.text).c_str());
        return request.defaultAnswer;
    }
};

// The JSON output of this run of the program: one command per process.
struct JsonOutput
{
    // Set by BeginJsonOutput; until then Fail and UsageError write to standard error only.
    bool on = false;
    std::string command;
    std::chrono::steady_clock::time_point start;
    CJsonObject endFields;
    // Held by PrintJson across each write, so events from the build thread and the main thread
    // stay whole lines.
    std::mutex mutex;
};

// A function-local static, built on first use and shared by every function here.
JsonOutput& Json()
{
    static JsonOutput output;
    return output;
}

} // namespace

// The text goes to standard error first, then, with JSON on, as an error event without a key.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "quillbundle-cli: %s\n", EscapeControlsKeepingLines(message).c_str());
    if (IsJsonOutput())
        PrintJsonMessage("error", {}, message);
    return 1;
}

// The JSON event, with key "usage", is printed before the standard-error text and its help hint.
int UsageError(const std::string& message)
{
    if (IsJsonOutput())
        PrintJsonMessage("error", "usage", message);
    std::fprintf(stderr, "quillbundle-cli: %s\nTry 'quillbundle-cli help'.\n",
                 EscapeControlsKeepingLines(message).c_str());
    return 2;
}

// The sink is static so the pointer stays valid for the process. It is set before loading so any
// message from the loader reaches standard error.
void LoadTextsQuietly()
{
    static CliMessageSink sink;
    SetMessageSink(&sink);
    LoadTextResources();
}

bool LoadProjectFile(CInstallProject& project, const std::string& path, std::string& error)
{
    // The kind is checked first, so a missing path and a pipe or folder each get their own
    // message, and neither reaches project.Load.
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

std::string DamageNotice(const CInstallProject& project, const std::string& path)
{
    if (project.GetLoadDamage().empty())
        return {};
    return "the project file " + path + " is damaged: " + DescribeProjectDamage(project.GetLoadDamage());
}

// Removes every "--json" wherever it stands: ["--json", "x", "--json"] becomes ["x"] and gives
// true.
bool TakeJsonOption(Args& args)
{
    size_t before = args.size();
    std::erase(args, std::string("--json"));
    return args.size() != before;
}

void BeginJsonOutput(const std::string& command)
{
    JsonOutput& json = Json();
    json.on = true;
    json.command = command;
    json.start = std::chrono::steady_clock::now();
    // The end event of an interrupt that ends the process at once, written by the signal handler.
    const std::string interrupted = CJsonObject()
                                        .Add("event", "end")
                                        .Add("command", command)
                                        .Add("outcome", "cancelled")
                                        .Add("exit_code", kExitCancelled)
                                        .Add("duration_ms", std::int64_t{0})
                                        .Text();
    // Splits around the last '0', the duration_ms value added last. The signal handler gets the
    // text before it and the text after it plus a newline.
    const std::size_t cut = interrupted.rfind('0');
    SetInterruptEndLine(interrupted.substr(0, cut), interrupted.substr(cut + 1) + "\n");
    // The start event is printed only after the end line is in place, so an interrupt after the
    // start event already has its end event.
    PrintJson(CJsonObject().Add("event", "start").Add("command", command).Add("version", kCliVersion));
}

bool IsJsonOutput()
{
    return Json().on;
}

void PrintJson(const CJsonObject& object)
{
    std::lock_guard lock(Json().mutex);
    WriteStandardOutput(object.Text() + "\n");
}

void PrintJsonMessage(std::string_view severity, std::string_view key, const std::string& text,
                      const std::string& file)
{
    CJsonObject event;
    event.Add("event", "message").Add("severity", severity).Add("key", key).Add("text", text);
    // "key" is always present, even empty; "file" only when given.
    if (!file.empty())
        event.Add("file", file);
    PrintJson(event);
}

CJsonObject& JsonEndFields()
{
    return Json().endFields;
}

int EndJsonOutput(int code)
{
    // From here the process ends with `code`, and no interrupt may end it with another one.
    EndInterrupts();
    JsonOutput& json = Json();
    if (!json.on)
        return code;
    // 0 is "succeeded", 130 is "cancelled", and any other code, usage errors included, is
    // "failed".
    const char* outcome = code == 0 ? "succeeded" : code == kExitCancelled ? "cancelled" : "failed";
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - json.start);
    CJsonObject end;
    end.Add("event", "end").Add("command", json.command).Add("outcome", outcome).Add("exit_code", code);
    end.Add("duration_ms", static_cast<std::int64_t>(elapsed.count()));
    // The command's extra fields, such as the build's sizes, are merged into the one end event.
    PrintJson(end.Merge(json.endFields));
    return code;
}

} // namespace qb::cli
