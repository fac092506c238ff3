// The install log's text and reading it back.
#include "runtime/InstallLog.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Round trip of a small log. Format writes the header line, then Version=3, Product, Language and
// InstallDir, then one line per entry with every line ending in CRLF. Parsing that text and
// formatting again must give the same bytes.
TEST(InstallLogTest, FormatsAndReadsBack)
{
    CInstallLog log;
    log.SetProduct("Demo");
    log.SetLanguage("804");
    log.SetInstallDir("C:\\Program Files\\Demo");
    log.Add(CInstallLog::Kind::Folder, "C:\\Program Files\\Demo");
    // The brace form fills kind, path, size and CRC and leaves the detail empty. The File line
    // then gets "|12345|0A1B2C3D": the CRC is written as eight upper-case hex digits with its
    // leading zero kept, and the space in the path stays as it is.
    log.Add({CInstallLog::Kind::File, "C:\\Program Files\\Demo\\a b.txt", 12345, 0x0A1B2C3D, {}});
    log.Add(CInstallLog::Kind::Kept, "C:\\Program Files\\Demo\\settings.ini");
    const std::string text = log.Format();
    EXPECT_EQ(text, "[Quillbundle install log]\r\nVersion=3\r\nProduct=Demo\r\nLanguage=804\r\n"
                    "InstallDir=C:\\Program Files\\Demo\r\nFolder=C:\\Program Files\\Demo\r\n"
                    "File=C:\\Program Files\\Demo\\a b.txt|12345|0A1B2C3D\r\n"
                    "Kept=C:\\Program Files\\Demo\\settings.ini\r\n");
    CInstallLog back;
    ASSERT_TRUE(back.Parse(text));
    EXPECT_EQ(back.Format(), text);
    // Three entries, Folder, File and Kept, so index 1 is the File whose CRC is checked.
    EXPECT_EQ(back.GetEntries().size(), 3u);
    EXPECT_EQ(back.GetEntries()[1].crc32, 0x0A1B2C3Du);
}

// Refused texts: an empty one, Version=4 (above the 3 that Format writes), a File line whose size
// "x" is no number, and an unknown key. Version=1 itself is accepted, so the last two fail on
// their lines, not on the version.
TEST(InstallLogTest, RefusesOtherTexts)
{
    CInstallLog log;
    for (const char* text : {"", "[Quillbundle install log]\r\nVersion=4\r\n",
                             "[Quillbundle install log]\r\nVersion=1\r\nFile=C:\\a|x|00\r\n",
                             "[Quillbundle install log]\r\nVersion=1\r\nUnknown=1\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(log.Parse(text));
    }
}

TEST(InstallLogTest, KeepsTheRecordsOfTheStepsAfterTheFiles)
{
    CInstallLog log;
    log.Add(CInstallLog::Kind::RegistryParent, "HKEY_LOCAL_MACHINE\\Software\\Acme");
    log.Add(CInstallLog::Kind::RegistryKey, "HKEY_CURRENT_USER\\Software\\Acme");
    // The detail holds a '|'. It must come back whole, so the reader may split only at the first
    // bar after the path.
    log.Add(CInstallLog::Kind::RegistryValue, "HKEY_LOCAL_MACHINE\\Software\\Acme", "Name|with bar");
    // An empty value name still round-trips as a RegValue entry.
    log.Add(CInstallLog::Kind::RegistryValue, "HKEY_LOCAL_MACHINE\\Software\\Acme", "");
    log.Add(CInstallLog::Kind::Shortcut, "C:\\Users\\Public\\Desktop\\Demo.lnk");
    log.Add(CInstallLog::Kind::Font, "C:\\Windows\\Fonts\\Face.ttf", "Face (TrueType)");
    log.Add(CInstallLog::Kind::Component, "C:\\Demo\\comp.dll");
    log.Add(CInstallLog::Kind::SharedFile, "C:\\Windows\\Quil-UnInstall.exe");
    log.Add(CInstallLog::Kind::UninstallEntry, "HKEY_LOCAL_MACHINE\\Software\\X\\Demo");
    log.Add(CInstallLog::Kind::UninstallProgram, "C:\\Demo\\unex.exe");
    const std::string text = log.Format();
    // Kind::RegistryValue is written under the key RegValue, with the value name after the path.
    EXPECT_NE(text.find("\r\nRegValue=HKEY_LOCAL_MACHINE\\Software\\Acme|Name|with bar\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nFont=C:\\Windows\\Fonts\\Face.ttf|Face (TrueType)\r\n"), std::string::npos);
    CInstallLog back;
    ASSERT_TRUE(back.Parse(text));
    ASSERT_EQ(back.GetEntries().size(), log.GetEntries().size());
    for (std::size_t i = 0; i < log.GetEntries().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.GetEntries()[i].kind, log.GetEntries()[i].kind);
        EXPECT_EQ(back.GetEntries()[i].path, log.GetEntries()[i].path);
        EXPECT_EQ(back.GetEntries()[i].detail, log.GetEntries()[i].detail);
    }
    // A value or font line without its detail is not one of ours.
    EXPECT_FALSE(back.Parse("[Quillbundle install log]\r\nVersion=2\r\nFont=C:\\a.ttf\r\n"));
}

// Format keeps one line per item, at the place of its last addition. "both.txt" at 160 and
// "BOTH.txt" at 164 differ only in case and count as one item, so only the later line appears,
// after Folder C:\A\sub. The Shortcut added twice appears once, after BOTH.txt. The two RegValue
// lines name different values and both stay.
TEST(InstallLogTest, NamesWhatIsMadeAgainOnceWhereItWasMadeLast)
{
    // A log taken over by a second install: the entries of both, in order.
    CInstallLog log;
    log.Add(CInstallLog::Kind::Folder, "C:\\A");
    log.Add({CInstallLog::Kind::File, "C:\\A\\old.txt", 1, 1, {}});
    log.Add({CInstallLog::Kind::File, "C:\\A\\both.txt", 1, 1, {}});
    log.Add({CInstallLog::Kind::File, "C:\\A\\settings.ini", 1, 1, {}});
    log.Add(CInstallLog::Kind::Shortcut, "C:\\Links\\A.lnk");
    log.Add(CInstallLog::Kind::Folder, "C:\\A\\sub");
    log.Add({CInstallLog::Kind::File, "C:\\A\\BOTH.txt", 2, 2, {}});
    // A Kept entry for a path already logged as File writes no Kept line. The File line stays at
    // its first place, so the uninstall still treats the file as written.
    log.Add(CInstallLog::Kind::Kept, "C:\\A\\settings.ini"); // written by the first install: stays written
    log.Add(CInstallLog::Kind::Shortcut, "C:\\Links\\A.lnk");
    log.Add(CInstallLog::Kind::RegistryValue, "HKEY_LOCAL_MACHINE\\Software\\A", "x");
    log.Add(CInstallLog::Kind::RegistryValue, "HKEY_LOCAL_MACHINE\\Software\\A", "y");
    const std::string text = log.Format();
    // Cuts off the header lines, leaving only the entry lines to compare.
    const std::string entries = text.substr(text.find("Folder="));
    EXPECT_EQ(entries, "Folder=C:\\A\r\nFile=C:\\A\\old.txt|1|00000001\r\n"
                       "File=C:\\A\\settings.ini|1|00000001\r\nFolder=C:\\A\\sub\r\n"
                       "File=C:\\A\\BOTH.txt|2|00000002\r\nShortcut=C:\\Links\\A.lnk\r\n"
                       "RegValue=HKEY_LOCAL_MACHINE\\Software\\A|x\r\n"
                       "RegValue=HKEY_LOCAL_MACHINE\\Software\\A|y\r\n");
}

// A first-version log without Language or InstallDir lines still parses, and its Product and both
// entries are read.
TEST(InstallLogTest, ReadsLogsOfTheFirstVersion)
{
    CInstallLog log;
    ASSERT_TRUE(log.Parse("[Quillbundle install log]\r\nVersion=1\r\nProduct=Old\r\nFolder=C:\\Old\r\n"
                          "File=C:\\Old\\a.txt|3|00000001\r\n"));
    EXPECT_EQ(log.GetProduct(), "Old");
    EXPECT_EQ(log.GetEntries().size(), 2u);
}

} // namespace
} // namespace qb
