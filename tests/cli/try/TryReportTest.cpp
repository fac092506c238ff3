// What a try run counts as left behind, kept, pending or removed, and how it reads commands.
#include "cli/try/TryReport.h"

#include <gtest/gtest.h>

namespace qb::cli {
namespace {

// A file entry whose last two members default to 1. Folder sets the second member true and the
// last two to 0 and 1.
FileState File(const std::string& path, std::uint64_t size = 1, std::int64_t changed = 1)
{
    return {path, false, size, changed};
}

FileState Folder(const std::string& path)
{
    return {path, true, 0, 1};
}

// Files and registry keys are both keyed by RegistryKeyId, so a second Put of the same path
// replaces the first.
void Put(PrefixSnapshot& snapshot, const FileState& state)
{
    snapshot.files[RegistryKeyId(state.windowsPath)] = state;
}

// Creates the key on first use and sets both its path and one value; calling it again adds to the
// same key.
void PutValue(PrefixSnapshot& snapshot, const std::string& key, const std::string& name,
              const std::string& data)
{
    RegistryKey& entry = snapshot.registry[RegistryKeyId(key)];
    entry.path = key;
    entry.values[name] = data;
}

// Makes one string per item, "kind path" plus "|name" when named, so one comparison checks kinds,
// names and order together.
std::vector<std::string> Paths(const std::vector<Remnant>& items)
{
    std::vector<std::string> paths;
    for (const Remnant& item : items)
        paths.push_back(item.kind + " " + item.path + (item.name.empty() ? "" : "|" + item.name));
    return paths;
}

// rewritten.txt keeps its size and differs only in the last member (10, then 11), yet counts as
// added. same.txt, equal in all, is not reported, and gone.txt, present only before, is removed.
TEST(TryReportTest, ComparesFilesByContentChangeNotWriteTime)
{
    PrefixSnapshot before, after;
    Put(before, File("C:\\same.txt", 5, 10));
    Put(before, File("C:\\rewritten.txt", 5, 10));
    Put(before, File("C:\\gone.txt"));
    Put(after, File("C:\\same.txt", 5, 10));
    Put(after, File("C:\\rewritten.txt", 5, 11)); // same size, written again
    Put(after, File("C:\\new.txt"));
    Put(after, Folder("C:\\New Folder"));
    const SnapshotDiff diff = CompareSnapshots(before, after);
    std::vector<std::string> added;
    for (const FileState& state : diff.filesAdded)
        added.push_back(state.windowsPath);
    EXPECT_EQ(added, (std::vector<std::string>{"C:\\New Folder", "C:\\new.txt", "C:\\rewritten.txt"}));
    ASSERT_EQ(diff.filesRemoved.size(), 1u);
    EXPECT_EQ(diff.filesRemoved[0].windowsPath, "C:\\gone.txt");
}

// An added key appears as an entry with an empty name, next to its new values. The host font
// pointing into unix, Wine's own Fonts key, the DISPLAY enum date and the Users value of
// CurrentVersion must all be left out.
TEST(TryReportTest, LeavesOutWhatWineChangesByItself)
{
    PrefixSnapshot before, after;
    const std::string fonts = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    PutValue(after, fonts, "Host (TrueType)", "\"\\\\??\\\\unix\\\\usr\\\\share\\\\fonts\\\\host.ttf\"");
    PutValue(after, fonts, "QbTest Sans (TrueType)", "\"C:\\\\windows\\\\Fonts\\\\qbtest.ttf\"");
    PutValue(after, "HKEY_CURRENT_USER\\Software\\Wine\\Fonts", "x", "\"y\"");
    PutValue(after, "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\DISPLAY\\0000", "Date", "hex:01");
    PutValue(after, "HKEY_LOCAL_MACHINE\\Software\\Acme", "Version", "\"1\"");
    const std::string version = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";
    // CurrentVersion exists before, so only its new Users value is a change, and even that one
    // must be dropped.
    before.registry[RegistryKeyId(version)].path = version;
    PutValue(after, version, "Users", "str(2):\"%SystemDrive%\\\\Users\"");
    const SnapshotDiff diff = CompareSnapshots(before, after);
    std::vector<std::string> added;
    for (const RegistryChange& change : diff.registryAdded)
        added.push_back(change.key + "|" + change.name);
    EXPECT_EQ(added, (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\Acme|",
                                               "HKEY_LOCAL_MACHINE\\Software\\Acme|Version", fonts + "|",
                                               fonts + "|QbTest Sans (TrueType)"}));
}

// Four classes. The file named in PendingFileRenameOperations and that value are pending. Kept
// items, with the folders and keys holding them, are kept. Other new items are leftovers.
// system.ini, present only before, is removed.
TEST(TryReportTest, SortsWhatTheUninstallLeft)
{
    PrefixSnapshot before, after;
    const std::string session = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager";
    PutValue(before, session, "Other", "\"x\"");
    PutValue(before, "HKEY_LOCAL_MACHINE\\Software\\Existing", "Old", "\"1\"");
    Put(before, File("C:\\windows\\system.ini"));
    Put(after, File("C:\\windows\\Quil-UnInstall.exe.~qbdel"));
    PutValue(after, session, "Other", "\"x\"");
    // The data lists the file followed by an empty destination, the form RegistryStringList reads
    // as a pending deletion.
    PutValue(after, session, "PendingFileRenameOperations",
             "str(7):\"\\\\??\\\\C:\\\\windows\\\\Quil-UnInstall.exe.~qbdel\\0\\0\"");
    Put(after, Folder("C:\\Program Files\\Demo"));
    Put(after, File("C:\\Program Files\\Demo\\settings.ini"));
    Put(after, File("C:\\Program Files\\Demo\\changed.txt"));
    Put(after, File("C:\\users\\Public\\Desktop\\Demo.lnk"));
    // Acme gets a path but no values. It is kept because Keep lies inside it, although Stray, a
    // leftover, lies inside it too.
    after.registry[RegistryKeyId("HKEY_LOCAL_MACHINE\\Software\\Acme")].path =
        "HKEY_LOCAL_MACHINE\\Software\\Acme";
    PutValue(after, "HKEY_LOCAL_MACHINE\\Software\\Acme\\Keep", "Licence", "\"k\"");
    PutValue(after, "HKEY_LOCAL_MACHINE\\Software\\Acme\\Stray", "Left", "\"l\"");
    PutValue(after, "HKEY_LOCAL_MACHINE\\Software\\Existing", "Old", "\"1\"");

    KeptItems kept;
    // Written in upper case, yet they match the mixed-case paths; a kept value is written as
    // "KEY|NAME".
    kept.files = {"C:\\PROGRAM FILES\\DEMO\\SETTINGS.INI"};
    kept.values = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\ACME\\KEEP|LICENCE"};
    TryReport report;
    SortRemnants(CompareSnapshots(before, after), after, kept, report);

    EXPECT_EQ(Paths(report.pending),
              (std::vector<std::string>{"file C:\\windows\\Quil-UnInstall.exe.~qbdel",
                                        "value " + session + "|PendingFileRenameOperations"}));
    EXPECT_EQ(Paths(report.kept),
              (std::vector<std::string>{
                  "folder C:\\Program Files\\Demo", "file C:\\Program Files\\Demo\\settings.ini",
                  "key HKEY_LOCAL_MACHINE\\Software\\Acme", "key HKEY_LOCAL_MACHINE\\Software\\Acme\\Keep",
                  "value HKEY_LOCAL_MACHINE\\Software\\Acme\\Keep|Licence"}));
    // The .lnk file is reported with the kind "shortcut" rather than "file". Unchanged items such
    // as Other and Existing's Old appear in no list.
    EXPECT_EQ(Paths(report.leftovers),
              (std::vector<std::string>{"file C:\\Program Files\\Demo\\changed.txt",
                                        "shortcut C:\\users\\Public\\Desktop\\Demo.lnk",
                                        "key HKEY_LOCAL_MACHINE\\Software\\Acme\\Stray",
                                        "value HKEY_LOCAL_MACHINE\\Software\\Acme\\Stray|Left"}));
    EXPECT_EQ(Paths(report.removed), (std::vector<std::string>{"file C:\\windows\\system.ini"}));
}

// The baseline passes although pending and kept items are present. Each case then spoils one field
// and must fail.
TEST(TryReportTest, PassesOnlyACleanRun)
{
    TryReport report;
    report.installExitCode = 0;
    report.entries.push_back({"k", "q", "u", "C:\\Demo"});
    report.uninstallRan = true;
    report.uninstallExitCode = 0;
    report.files.push_back({{"[InstallDir]\\a", "C:\\Demo\\a", 1, 2}, FileCheck::Identical, 1, 2});
    report.pending.push_back({"file", "C:\\windows\\x.~qbdel", {}});
    report.kept.push_back({"file", "C:\\Demo\\keep.ini", {}});
    EXPECT_TRUE(report.Passed());

    struct Case
    {
        const char* what;
        void (*spoil)(TryReport&);
    };
    const Case kCases[] = {
        {"install failed", [](TryReport& r) { r.installExitCode = 8; }},
        {"a file differs", [](TryReport& r) { r.files[0].check = FileCheck::Differs; }},
        {"a file is missing", [](TryReport& r) { r.files[0].check = FileCheck::Missing; }},
        {"no uninstall entry", [](TryReport& r) { r.entries.clear(); }},
        {"uninstall not run", [](TryReport& r) { r.uninstallRan = false; }},
        {"uninstall failed", [](TryReport& r) { r.uninstallExitCode = 4; }},
        {"a leftover",
         [](TryReport& r) {
             r.leftovers.push_back({"file", "C:\\x", {}});
         }},
        {"removed before",
         [](TryReport& r) {
             r.removed.push_back({"file", "C:\\y", {}});
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, so each failure comes from its own change alone.
        TryReport spoiled = report;
        c.spoil(spoiled);
        EXPECT_FALSE(spoiled.Passed());
    }
}

// Blanks outside quotes split, even when repeated, and an empty quoted part stays. Backslashes are
// literal except before a quote: the raw text a\\"b c" d gives a\b c and d, while a\"b gives a"b.
// Trailing backslashes stay, and an empty command gives no parts.
TEST(TryReportTest, SplitsWindowsCommandLines)
{
    struct Case
    {
        const char* command;
        std::vector<std::string> parts;
    };
    const Case kCases[] = {
        {"C:\\windows\\Quil-UnInstall.exe /S \"C:\\Program Files\\Demo\\Quil-Install-Demo.log\"",
         {"C:\\windows\\Quil-UnInstall.exe", "/S", "C:\\Program Files\\Demo\\Quil-Install-Demo.log"}},
        {"\"C:\\Program Files\\Acme\\uninst.exe\"  /quiet",
         {"C:\\Program Files\\Acme\\uninst.exe", "/quiet"}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\\\\\"b c\" d", {"a\\b c", "d"}},
        {"a\\\"b", {"a\"b"}},
        {"C:\\dir\\ end\\", {"C:\\dir\\", "end\\"}},
        {"", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(SplitWindowsCommand(c.command), c.parts);
    }
}

// Tokens resolve against the install folder and user name passed in. InstallDir goes to C:\Demo,
// Windows Directory to C:\windows, Desktop Directory to the public desktop, TempFileDir to ann's
// local Temp, and Absolute Directory to the path after it. An unknown token leaves the path empty.
TEST(TryReportTest, PlacesTheFilesOfATokenInAWinePrefix)
{
    std::vector<ExpectedFile> files = {{"[InstallDir]\\bin\\app.exe", {}, 0, 0},
                                       {"[Windows Directory]\\Quil-UnInstall.exe", {}, 0, 0},
                                       {"[Desktop Directory]\\a.txt", {}, 0, 0},
                                       {"[TempFileDir]\\t.tmp", {}, 0, 0},
                                       {"[Absolute Directory]\\D:\\x\\y.ini", {}, 0, 0},
                                       {"[Unknown]\\z", {}, 0, 0}};
    PlaceExpectedFiles(files, "C:\\Demo", "ann");
    EXPECT_EQ(files[0].windowsPath, "C:\\Demo\\bin\\app.exe");
    EXPECT_EQ(files[1].windowsPath, "C:\\windows\\Quil-UnInstall.exe");
    EXPECT_EQ(files[2].windowsPath, "C:\\users\\Public\\Desktop\\a.txt");
    EXPECT_EQ(files[3].windowsPath, "C:\\users\\ann\\AppData\\Local\\Temp\\t.tmp");
    EXPECT_EQ(files[4].windowsPath, "D:\\x\\y.ini");
    EXPECT_EQ(files[5].windowsPath, "");
}

} // namespace
} // namespace qb::cli
