// Opening a package for inspect, verify and extract.
#include "cli/PackageCommon.h"

#include "cli/CliCommon.h"
#include "common/EscapedText.h"
#include "package/build/StubFiles.h"
#include "package/codec/CompressSettings.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>

namespace qb::cli {

// Each step runs only if the one before it succeeded, so `error` holds the message of the first
// step that failed.
bool OpenPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                 std::vector<FileRecord>& records, std::string& error)
{
    std::string text;
    return reader.Open(path, &error) && reader.ReadScript(text, GetCompressPassword(), &error) &&
           ParseBuildScript(text, script, records, &error);
}

namespace {

// A package that names the uninstaller its stub carries needs a stub that carries that very copy.
void CheckCarriedUninstaller(const CPackageReader& reader, const ValidatedPackage& package,
                             std::vector<std::string>& problems)
{
    // The stub is what lies before the first stream byte a record uses.
    std::uint64_t stubEnd = reader.GetTrailer().offset;
    // If more than one record is carried, the last one is the one that gets checked.
    const FileRecord* carried = nullptr;
    for (const FileRecord& record : package.records) {
        if (IsCarriedRecord(record.flag))
            carried = &record;
        else if (record.length > 0)
            stubEnd = std::min(stubEnd, record.position);
    }
    if (!carried)
        return;
    // The record's index, which is found from its address, gives its checksum and the number shown
    // in the message (index + 1).
    const std::size_t index = static_cast<std::size_t>(carried - package.records.data());
    CarriedUninstallerFacts facts;
    if (!ReadCarriedUninstaller(reader.GetInstallerPath(), stubEnd, facts))
        problems.push_back("the installer stub cannot be read: " + LastSystemError());
    else if (!facts.carried || facts.size != carried->length || facts.crc != package.checksums[index])
        problems.push_back("record " + std::to_string(index + 1) + " (" + Printable(carried->target) +
                           "): the installer stub does not carry this uninstaller");
}

} // namespace

// If the reader cannot open the file, this returns at once and prints no problems.
bool OpenValidPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                      ValidatedPackage& package, std::string& error)
{
    if (!reader.Open(path, &error))
        return false;
    std::vector<std::string> problems;
    // The check of the carried uninstaller runs only when validation succeeds; the problems it
    // adds are printed below with those of the validation.
    if (ValidatePackage(reader, GetCompressPassword(), script, package, problems)) {
        CheckCarriedUninstaller(reader, package, problems);
        if (problems.empty())
            return true;
    }
    for (const std::string& problem : problems) {
        if (IsJsonOutput())
            PrintJsonMessage("error", "damaged", problem);
        else
            std::fprintf(stderr, "quillbundle-cli: %s\n", EscapeControls(problem).c_str());
    }
    // For example, a package with three problems gives "PATH is damaged: 3 problems".
    error = path + " is damaged: " + std::to_string(problems.size()) +
            (problems.size() == 1 ? " problem" : " problems");
    return false;
}

} // namespace qb::cli
