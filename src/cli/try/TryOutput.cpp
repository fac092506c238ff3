// Printing the try report; the JSON members are documented in docs/cli.md.
#include "cli/try/TryOutput.h"

#include "cli/CliCommon.h"
#include "common/EscapedText.h"

#include <cstdio>

namespace qb::cli {
namespace {

// A value not listed gives an empty name.
const char* CheckName(FileCheck check)
{
    switch (check) {
    case FileCheck::Identical:
        return "identical";
    case FileCheck::Differs:
        return "differs";
    case FileCheck::Missing:
        return "missing";
    case FileCheck::Unplaced:
        return "unplaced";
    }
    return "";
}

// Eight uppercase hex digits with leading zeros, plus the terminator, fill the 9 bytes: 0xABC
// gives "00000ABC".
std::string Hex(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// The text output passes text taken from the prefix or the command line through here, with control
// characters escaped by EscapeControls.
std::string Shown(const std::string& text)
{
    return EscapeControls(text);
}

// A value prints as "key | name", with "(default)" for the unnamed value. Keys and files print as
// their path.
std::string RemnantText(const Remnant& item)
{
    if (item.kind == "value")
        return item.path + " | " + (item.name.empty() ? "(default)" : item.name);
    return item.path;
}

// One JSON object per remnant under the given event. Only values carry a name.
void PrintRemnantsJson(const char* event, const std::vector<Remnant>& items)
{
    for (const Remnant& item : items) {
        CJsonObject object;
        object.Add("event", event).Add("kind", item.kind).Add("path", item.path);
        if (item.kind == "value")
            object.Add("name", item.name);
        PrintJson(object);
    }
}

// Prints one JSON object per item, section by section in a fixed order, then the summary fields
// through JsonEndFields. Counts are cast to uint64 for Add.
void PrintJsonReport(const std::string& installer, const TryReport& report)
{
    for (const FileResult& file : report.files)
        PrintJson(CJsonObject()
                      .Add("event", "file")
                      .Add("target", file.expected.target)
                      .Add("path", file.expected.windowsPath)
                      .Add("check", CheckName(file.check))
                      .Add("expected_size", file.expected.size)
                      .Add("expected_crc32", Hex(file.expected.crc))
                      .Add("size", file.size)
                      .Add("crc32", Hex(file.crc)));
    for (const MadeFile& made : report.made)
        PrintJson(CJsonObject()
                      .Add("event", "made")
                      .Add("path", made.path)
                      .Add("folder", made.folder)
                      .Add("size", made.size)
                      .Add("crc32", Hex(made.crc)));
    for (const RegistryChange& change : report.registry) {
        CJsonObject object;
        object.Add("event", "registry").Add("key", change.key);
        // A whole key carries only the key. A value adds its name and its described data.
        if (!change.wholeKey)
            object.Add("name", change.name).Add("data", DescribeRegistryData(change.data));
        PrintJson(object);
    }
    for (const MadeShortcut& shortcut : report.shortcuts)
        PrintJson(CJsonObject()
                      .Add("event", "shortcut")
                      .Add("path", shortcut.path)
                      .Add("target", shortcut.link.target)
                      .Add("arguments", shortcut.link.arguments)
                      .Add("readable", shortcut.readable));
    for (const std::string& font : report.fonts)
        PrintJson(CJsonObject().Add("event", "font").Add("path", font));
    for (const UninstallEntry& entry : report.entries)
        PrintJson(CJsonObject()
                      .Add("event", "uninstall_entry")
                      .Add("key", entry.key)
                      .Add("quiet_uninstall", entry.quietCommand)
                      .Add("uninstall", entry.command)
                      .Add("install_location", entry.installLocation));
    PrintRemnantsJson("leftover", report.leftovers);
    PrintRemnantsJson("kept", report.kept);
    PrintRemnantsJson("pending", report.pending);
    PrintRemnantsJson("removed", report.removed);
    for (const WizardShot& shot : report.shots)
        PrintJson(CJsonObject()
                      .Add("event", "screenshot")
                      .Add("language", shot.language)
                      .Add("order", static_cast<std::uint64_t>(shot.order))
                      .Add("page", shot.page)
                      .Add("path", shot.path)
                      .Add("size", shot.size));
    if (!report.shotsProblem.empty())
        PrintJson(CJsonObject().Add("event", "screenshot_failed").Add("text", report.shotsProblem));
    // Adding each comparison's bool result counts the identical files.
    std::uint64_t identical = 0;
    for (const FileResult& file : report.files)
        identical += file.check == FileCheck::Identical;
    JsonEndFields()
        .Add("installer", installer)
        .Add("install_exit_code", report.installExitCode)
        .Add("install_meaning", InstallExitMeaning(report.installExitCode))
        .Add("uninstall_exit_code", report.uninstallExitCode)
        .Add("files_expected", static_cast<std::uint64_t>(report.files.size()))
        .Add("files_identical", identical)
        .Add("leftovers", static_cast<std::uint64_t>(report.leftovers.size()))
        .Add("removed", static_cast<std::uint64_t>(report.removed.size()))
        .Add("screenshots", static_cast<std::uint64_t>(report.shots.size()));
}

// An empty section is left out entirely, while the sections printed inline show a count of 0.
void PrintRemnants(const char* title, const std::vector<Remnant>& items)
{
    if (items.empty())
        return;
    std::printf("\n%s (%zu):\n", title, items.size());
    for (const Remnant& item : items)
        std::printf("  %s %s\n", item.kind.c_str(), Shown(RemnantText(item)).c_str());
}

} // namespace

// In text mode, progress goes to stderr, keeping it apart from the report printed to stdout. With
// JSON output, each step becomes a progress event.
void ShowTryStep(const std::string& step, const std::string& text)
{
    if (IsJsonOutput())
        PrintJson(CJsonObject().Add("event", "progress").Add("step", step).Add("text", text));
    else
        std::fprintf(stderr, "%s\n", Shown(text).c_str());
}

// Text layout: one section per part of the report, ending with Passed(), the same test Run uses
// for the exit code.
void PrintTryReport(const std::string& installer, const TryReport& report)
{
    if (IsJsonOutput()) {
        PrintJsonReport(installer, report);
        return;
    }
    std::printf("Installer: %s\n", Shown(installer).c_str());
    // When there is an install problem, it is shown instead of the exit code.
    if (!report.installProblem.empty())
        std::printf("Install: %s\n", Shown(report.installProblem).c_str());
    else
        std::printf("Install: exit code %d: %s\n", report.installExitCode,
                    InstallExitMeaning(report.installExitCode).c_str());
    std::printf("\nFiles of the package (%zu): check size CRC-32 path\n", report.files.size());
    // A file that could not be placed has no Windows path and shows its target instead. A
    // differing file gets a second line with the expected size and CRC.
    for (const FileResult& file : report.files) {
        std::printf(
            "  %-9s %llu %s %s\n", CheckName(file.check), static_cast<unsigned long long>(file.size),
            Hex(file.crc).c_str(),
            Shown(file.expected.windowsPath.empty() ? file.expected.target : file.expected.windowsPath)
                .c_str());
        if (file.check == FileCheck::Differs)
            std::printf("            expected %llu %s\n", static_cast<unsigned long long>(file.expected.size),
                        Hex(file.expected.crc).c_str());
    }
    std::printf("\nMade by the install (%zu): size CRC-32 path\n", report.made.size());
    for (const MadeFile& made : report.made) {
        // A folder is printed without size or CRC.
        if (made.folder)
            std::printf("  folder %s\n", Shown(made.path).c_str());
        else
            std::printf("  %llu %s %s\n", static_cast<unsigned long long>(made.size), Hex(made.crc).c_str(),
                        Shown(made.path).c_str());
    }
    std::printf("\nRegistry added (%zu):\n", report.registry.size());
    for (const RegistryChange& change : report.registry) {
        if (change.wholeKey)
            std::printf("  key %s\n", Shown(change.key).c_str());
        else
            std::printf("  %s | %s = %s\n", Shown(change.key).c_str(),
                        Shown(change.name.empty() ? "(default)" : change.name).c_str(),
                        Shown(DescribeRegistryData(change.data)).c_str());
    }
    std::printf("\nShortcuts (%zu):\n", report.shortcuts.size());
    for (const MadeShortcut& shortcut : report.shortcuts)
        std::printf("  %s -> %s %s\n", Shown(shortcut.path).c_str(),
                    shortcut.readable ? Shown(shortcut.link.target).c_str() : "(unreadable)",
                    Shown(shortcut.link.arguments).c_str());
    std::printf("\nFonts (%zu):\n", report.fonts.size());
    for (const std::string& font : report.fonts)
        std::printf("  %s\n", Shown(font).c_str());
    if (report.entries.empty())
        std::printf("\nUninstall entry: none\n");
    for (const UninstallEntry& entry : report.entries)
        std::printf("\nUninstall entry: %s\n  quiet: %s\n  uninstall: %s\n", Shown(entry.key).c_str(),
                    Shown(entry.quietCommand).c_str(), Shown(entry.command).c_str());
    // Three cases: not run, with the reason if there is one; run with a problem; or run with its
    // exit code.
    if (!report.uninstallRan)
        std::printf("\nUninstall: not run%s%s\n", report.uninstallProblem.empty() ? "" : ": ",
                    Shown(report.uninstallProblem).c_str());
    else if (!report.uninstallProblem.empty())
        std::printf("\nUninstall: %s\n", Shown(report.uninstallProblem).c_str());
    else
        std::printf("\nUninstall: exit code %d\n", report.uninstallExitCode);
    PrintRemnants("Left behind", report.leftovers);
    PrintRemnants("Kept as the package says", report.kept);
    PrintRemnants("Waiting for a restart", report.pending);
    PrintRemnants("Removed though there before the install", report.removed);
    // The header appears when there are shots or a failure, so a failed walk with no shots still
    // shows.
    if (!report.shots.empty() || !report.shotsProblem.empty())
        std::printf("\nWizard screenshots (%zu):\n", report.shots.size());
    // The order prints with at least two digits: 3 shows as 03.
    for (const WizardShot& shot : report.shots)
        std::printf("  %s %02zu %s %s\n", shot.language.c_str(), shot.order, shot.page.c_str(),
                    Shown(shot.path).c_str());
    if (!report.shotsProblem.empty())
        std::printf("  FAILED: %s\n", Shown(report.shotsProblem).c_str());
    std::printf("\nResult: %s\n", report.Passed() ? "passed" : "FAILED");
}

} // namespace qb::cli
