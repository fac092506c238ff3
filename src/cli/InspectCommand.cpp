// quillbundle-cli inspect INSTALLER.exe
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/PackageCommon.h"

#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <cstdio>

namespace qb::cli {
namespace {

// One object for the package, one per volume, one per task of the build script and one per file record.
void PrintInspectJson(const std::string& path, const CPackageReader& reader, const CInstallProject& script,
                      const std::vector<FileRecord>& records)
{
    // The trailer is taken from the reader after OpenPackage has read the script, so its fields
    // describe the package that was just parsed.
    const PackageTrailer& trailer = reader.GetTrailer();
    // The script length is written as a signed number and every other count as an unsigned one, as
    // in the text output's %lld and %llu.
    PrintJson(CJsonObject()
                  .Add("event", "package")
                  .Add("installer", path)
                  .Add("installer_bytes", static_cast<std::uint64_t>(reader.GetInstallerSize()))
                  .Add("build_tag", trailer.buildTag)
                  .Add("script_offset", static_cast<std::uint64_t>(trailer.offset))
                  .Add("script_length", static_cast<std::int64_t>(trailer.size))
                  .Add("count", static_cast<std::uint64_t>(trailer.count))
                  .Add("number", static_cast<std::uint64_t>(trailer.number))
                  .Add("volume_size", static_cast<std::uint64_t>(reader.GetVolumeSize()))
                  .Add("stream_end", static_cast<std::uint64_t>(reader.GetStreamEnd())));
    // One event per volume; a package with no volumes gets none, and its volume_size still appears
    // in the package event.
    for (const VolumeInfo& volume : reader.GetVolumes())
        PrintJson(CJsonObject()
                      .Add("event", "volume")
                      .Add("number", static_cast<std::uint64_t>(volume.number))
                      .Add("path", volume.path)
                      .Add("data_bytes", static_cast<std::uint64_t>(volume.dataSize)));
    // Only the total number of fields across all subtasks is written per task; unlike the text
    // output, the subtasks and field values are not listed.
    for (size_t t = 0; t < script.GetTaskCount(); ++t) {
        const CTask* task = script.GetTask(t);
        std::uint64_t fields = 0;
        for (size_t s = 0; s < task->GetSubTaskCount(); ++s)
            fields += task->GetSubTask(s)->GetFieldCount();
        PrintJson(CJsonObject()
                      .Add("event", "task")
                      .Add("id", task->GetID())
                      .Add("type", GetTaskTypeName(task->GetType()))
                      .Add("exec", task->GetIsExec())
                      .Add("subtasks", static_cast<std::uint64_t>(task->GetSubTaskCount()))
                      .Add("fields", fields));
    }
    // One event per file record, in the order the build script lists them.
    for (const FileRecord& record : records)
        PrintJson(CJsonObject()
                      .Add("event", "file")
                      .Add("target", record.target)
                      .Add("position", static_cast<std::uint64_t>(record.position))
                      .Add("length", static_cast<std::uint64_t>(record.length))
                      .Add("flag", record.flag)
                      .Add("hidden", record.hidden)
                      .Add("read_only", record.readOnly)
                      .Add("time", record.time));
    // The installer path and the number of file records are handed to JsonEndFields.
    JsonEndFields().Add("installer", path).Add("files", static_cast<std::uint64_t>(records.size()));
}

} // namespace

// args holds only the installer path; whether --json was given is read through IsJsonOutput, not
// from args.
int RunInspectCommand(const Args& args)
{
    if (args.size() != 1)
        return UsageError("usage: inspect INSTALLER.exe [--json]");
    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    std::string error;
    // OpenPackage only reads the trailer, the script and the records; unlike verify and extract,
    // which use OpenValidPackage, it does not read the packed files, so a damaged package can
    // still be inspected.
    if (!OpenPackage(args[0], reader, script, records, error))
        return Fail(error);
    // In JSON mode nothing else is printed, so standard output holds only JSON lines.
    if (IsJsonOutput()) {
        PrintInspectJson(args[0], reader, script, records);
        return 0;
    }

    const PackageTrailer& trailer = reader.GetTrailer();
    std::printf("Installer: %s (%llu bytes)\n", Printable(args[0]).c_str(),
                static_cast<unsigned long long>(reader.GetInstallerSize()));
    std::printf("Build tag: %s\n", Printable(trailer.buildTag, true).c_str());
    std::printf("Trailer: script at %llu, script length %lld, count %u, number %u\n",
                static_cast<unsigned long long>(trailer.offset), static_cast<long long>(trailer.size),
                trailer.count, trailer.number);
    // Without volumes the volume size is left out, because it says nothing then.
    if (reader.GetVolumes().empty()) {
        std::printf("Volumes: none\n");
    } else {
        std::printf("Volume size: %llu\n", static_cast<unsigned long long>(reader.GetVolumeSize()));
        std::printf("Volumes:\n");
        for (const VolumeInfo& volume : reader.GetVolumes())
            std::printf("  %u %s: %llu stream bytes\n", volume.number, Printable(volume.path).c_str(),
                        static_cast<unsigned long long>(volume.dataSize));
    }
    // The stream end is printed whether or not there are volumes.
    std::printf("Stream end: %llu\n", static_cast<unsigned long long>(reader.GetStreamEnd()));

    // The settings the installer will carry; the file records of the kTaskExtractFiles task follow below.
    std::printf("\nBuild script tasks:\n");
    for (size_t t = 0; t < script.GetTaskCount(); ++t) {
        const CTask* task = script.GetTask(t);
        size_t fields = 0;
        for (size_t s = 0; s < task->GetSubTaskCount(); ++s)
            fields += task->GetSubTask(s)->GetFieldCount();
        std::printf("  %s %s%s: %zu subtasks, %zu fields\n", Printable(task->GetID()).c_str(),
                    GetTaskTypeName(task->GetType()), task->GetIsExec() ? " exec" : "",
                    task->GetSubTaskCount(), fields);
        // The summary line of the kTaskExtractFiles task is still printed; only its subtasks and
        // fields are skipped, because the file records below list what it holds.
        if (task->GetID() == kTaskExtractFiles)
            continue;
        for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
            const CSubTask* subTask = task->GetSubTask(s);
            std::printf("    %s %s\n", Printable(subTask->GetID()).c_str(),
                        GetSubTaskTypeName(subTask->GetType()));
            for (size_t f = 0; f < subTask->GetFieldCount(); ++f) {
                const CTaskField* field = subTask->GetField(f);
                std::printf("      %s = %s\n", GetFieldTypeName(field->GetType()),
                            Printable(field->GetValue()).c_str());
            }
        }
    }

    // The column names in this header follow the order of the values printed in the loop below.
    std::printf("\nFiles (%zu): position length flag marks time target\n", records.size());
    for (const FileRecord& record : records) {
        // The mark is "HR", "H" or "R", and it is printed as "-" when the file is neither hidden
        // nor read-only.
        std::string marks = std::string(record.hidden ? "H" : "") + (record.readOnly ? "R" : "");
        std::printf("  %llu %llu %s %s %s %s\n", static_cast<unsigned long long>(record.position),
                    static_cast<unsigned long long>(record.length), Printable(record.flag).c_str(),
                    marks.empty() ? "-" : marks.c_str(), Printable(record.time).c_str(),
                    Printable(record.target).c_str());
    }
    return 0;
}

} // namespace qb::cli
