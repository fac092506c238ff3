// The platform layer: encodings, the settings file and the locale.
#include "platform/ByteEscape.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/ProgramRun.h"
#include "platform/SingleInstance.h"
#include "platform/SystemLocale.h"
#include "platform/posix/FileSettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace qb {
namespace {

using test::ReadFile;
using test::SavedEnvironment;
using test::TempDir;
using test::WriteFile;

TEST(CodePage, RoundTrips)
{
    const std::string texts[] = {"", "plain ASCII", "简体中文", "繁體中文", "€ and 😀 (outside GB2312)"};
    for (const std::string& text : texts) {
        std::string gb, back;
        ASSERT_TRUE(Utf8ToGb18030(text, gb)) << text;
        ASSERT_TRUE(Gb18030ToUtf8(gb, back));
        EXPECT_EQ(back, text);
        std::string utf16;
        ASSERT_TRUE(Utf8ToUtf16Le(text, utf16));
        ASSERT_TRUE(Utf16LeToUtf8(utf16, back));
        EXPECT_EQ(back, text);
    }
    // GB2312 bytes of 中文 read as they are.
    std::string utf8;
    EXPECT_TRUE(Gb18030ToUtf8("\xD6\xD0\xCE\xC4", utf8));
    EXPECT_EQ(utf8, "中文");
    // Broken input is reported and replaced, never dropped silently.
    EXPECT_FALSE(Gb18030ToUtf8("a\x81", utf8));
    EXPECT_EQ(utf8, "a\xEF\xBF\xBD");
    EXPECT_FALSE(Utf8ToGb18030("bad \xFF", utf8));
    EXPECT_FALSE(Utf16LeToUtf8(std::string("A\0B", 3), utf8)); // odd length
}

// Every byte sequence survives a reading and a writing; what does not decode is visible as
// byte escapes, and no real character is ever taken for one.
TEST(CodePage, EscapedRoundTripKeepsEveryByte)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string utf8; // the reading; empty: not checked
    };
    std::string euro;
    AppendByteEscape(euro, 0x80);
    std::string realEscapePoint; // U+EF80 in GB18030, escaped byte by byte
    AppendByteEscape(realEscapePoint, 0x83);
    realEscapePoint += '8';
    AppendByteEscape(realEscapePoint, 0x89);
    realEscapePoint += '9';
    const Case kCases[] = {
        {"plain", "a=b", "a=b"},
        {"Chinese", "\xD6\xD0\xCE\xC4", "中文"},
        {"Windows euro byte", "price 5\x80", "price 5" + euro},
        {"lone 0xFF", "\xFF", ""},
        {"lead byte at the end", "ab\x81", ""},
        {"lead byte before ASCII", "\x81<x", ""},
        {"UTF-8 edited file", "caf\xC3\xA9 \xE4\xB8\xAD", ""},
        {"real U+EF80", "\x83\x38\x89\x39", realEscapePoint},
        {"real private-use character", "\xAA\xA1", "\xEE\x80\x80"}, // U+E000
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string utf8 = Gb18030ToUtf8Escaped(c.bytes);
        if (!c.utf8.empty()) {
            EXPECT_EQ(utf8, c.utf8);
        }
        std::string back;
        ASSERT_TRUE(Utf8ToGb18030Escaped(utf8, back));
        EXPECT_EQ(back, c.bytes);
        EXPECT_EQ(Gb18030ToUtf8Escaped(back), utf8);
    }

    // Random bytes of every kind.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 64, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::string back;
        ASSERT_TRUE(Utf8ToGb18030Escaped(Gb18030ToUtf8Escaped(bytes), back));
        ASSERT_EQ(back, bytes) << round;
    }

    // The writer still refuses text that is not UTF-8.
    std::string out;
    EXPECT_FALSE(Utf8ToGb18030Escaped("bad \xFF", out));
}

TEST(SettingsFile, CaseInsensitiveAtomicAndEscaped)
{
    TempDir dir;
    std::string path = dir.File("sub/settings.ini");
    {
        FileSettingsStore store(path);
        std::string value;
        EXPECT_FALSE(store.GetString("\\SOFTWARE\\Marrowby\\Quillbundle", "FileCount", value));
        ASSERT_TRUE(store.SetString("\\SOFTWARE\\Marrowby\\Quillbundle", "FileCount", "2"));
        ASSERT_TRUE(store.SetString("\\Software\\Marrowby\\Quillbundle", "FILEURL0", "C:\\a=b\nnext"));
        ASSERT_TRUE(store.SetString("\\Software\\Other", "FileCount", "x"));
        ASSERT_TRUE(store.SetString("\\software\\marrowby\\quillbundle", "filecount", "3"));
    }
    FileSettingsStore store(path);
    std::string value;
    ASSERT_TRUE(store.GetString("Software\\Marrowby\\Quillbundle", "FileCount", value));
    EXPECT_EQ(value, "3");
    ASSERT_TRUE(store.GetString("\\SOFTWARE\\MARROWBY\\QUILLBUNDLE", "FileURL0", value));
    EXPECT_EQ(value, "C:\\a=b\nnext");
    ASSERT_TRUE(store.GetString("\\Software\\Other", "filecount", value));
    EXPECT_EQ(value, "x");
    ASSERT_TRUE(store.RemoveValue("\\Software\\Other", "FileCount"));
    EXPECT_FALSE(store.GetString("\\Software\\Other", "FileCount", value));
    // No temporary file is left behind.
    EXPECT_EQ(GetFileSize(path + ".tmp-" + std::to_string(getpid())), -1);

    // A store that cannot be written says so.
    FileSettingsStore blocked(dir.File("sub/settings.ini/child.ini"));
    EXPECT_FALSE(blocked.SetString("\\K", "N", "V"));
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    EXPECT_TRUE(ListFolder(folder, names));
    return names;
}

// Saving through a symbolic link replaces the file it leads to and keeps the link.
TEST(AtomicWrite, SavesThroughLinksAndRefusesSpecialFiles)
{
    TempDir dir;
    std::string real = dir.File("real/Project.QBS");
    WriteFile(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    std::string link = dir.File("Project.QBS");
    ASSERT_EQ(::symlink("real/Project.QBS", link.c_str()), 0);
    std::string chain = dir.File("Chain.QBS");
    ASSERT_EQ(::symlink(link.c_str(), chain.c_str()), 0);

    ASSERT_TRUE(WriteFileAtomically(chain, "new"));
    EXPECT_TRUE(IsSymbolicLink(link));
    EXPECT_TRUE(IsSymbolicLink(chain));
    EXPECT_EQ(ReadFile(real), "new");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The temporary file was made beside the target and is gone.
    EXPECT_EQ(FolderNames(dir.File("real")), std::vector<std::string>{"Project.QBS"});

    // A pipe, a device or a folder is never written over.
    std::string fifo = dir.File("pipe.QBS");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(fifo, "x", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(GetFileKind(fifo), FileKind::Other);
    std::string toNull = dir.File("null.QBS");
    ASSERT_EQ(::symlink("/dev/null", toNull.c_str()), 0);
    EXPECT_FALSE(WriteFileAtomically(toNull, "x"));
    EXPECT_TRUE(IsSymbolicLink(toNull));
    EXPECT_FALSE(WriteFileAtomically(dir.File("real"), "x"));
    EXPECT_EQ(GetFileKind(dir.File("real")), FileKind::Folder);

    // A link loop is an error, not a hang.
    std::string loop = dir.File("loop.QBS");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    EXPECT_FALSE(WriteFileAtomically(loop, "x"));
}

// The temporary file has a short name of its own, so a file whose name is near the length
// limit can be saved, and nothing planted under a predictable name is touched.
TEST(AtomicWrite, TemporaryFilesAreShortFreshAndCleanedUp)
{
    TempDir dir;
    std::string longName = dir.File(std::string(250, 'p') + ".QBS");
    ASSERT_TRUE(WriteFileAtomically(longName, "saved"));
    EXPECT_EQ(ReadFile(longName), "saved");

    // The old predictable name of this process, planted as a link to a victim file.
    std::string victim = dir.File("victim");
    WriteFile(victim, "keep");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    std::string target = dir.File("t.QBS");
    std::string planted = target + ".~save" + std::to_string(::getpid());
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);

    // Left-overs of killed saves: old ones go, a fresh one (a save in progress) and look-alikes
    // that are not ours stay.
    auto plant = [&](const std::string& name, time_t age) {
        WriteFile(dir.File(name), "stale");
        struct timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(name).c_str(), times, 0), 0);
    };
    plant(".~qbabcd1234", 3600);
    plant(".~qbfresh123", 0);
    plant(".~qbTOOLONG123", 3600);
    ASSERT_EQ(::symlink(victim.c_str(), dir.File(".~qblinked12").c_str()), 0);

    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ReadFile(victim), "keep");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(IsSymbolicLink(planted));
    EXPECT_EQ(GetFileKind(dir.File(".~qbabcd1234")), FileKind::Missing);
    EXPECT_EQ(GetFileKind(dir.File(".~qbfresh123")), FileKind::Regular);
    EXPECT_EQ(GetFileKind(dir.File(".~qbTOOLONG123")), FileKind::Regular);
    EXPECT_TRUE(IsSymbolicLink(dir.File(".~qblinked12")));
    std::vector<std::string> expected = {".~qbTOOLONG123", ".~qbfresh123",
                                         ".~qblinked12",   longName.substr(dir.Path().size() + 1),
                                         "t.QBS",          "t.QBS.~save" + std::to_string(::getpid()),
                                         "victim"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir.Path()), expected);
}

// The folder a later start reaches the running program through: made private, and refused
// when someone else's or open to others, so that only the same user can hand it files.
TEST(SingleInstance, PrivateFolderIsOnlyEverThisUsers)
{
    TempDir dir;
    SavedEnvironment environment({kRuntimeFolderVariable});
    ASSERT_EQ(setenv(kRuntimeFolderVariable, dir.Path().c_str(), 1), 0);
    const std::string expected = dir.File("Private-" + std::to_string(getuid()));

    EXPECT_EQ(SingleInstanceLock::PrivateFolder("Private"), expected);
    struct stat st
    {
    };
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(SingleInstanceLock::PrivateFolder("Private"), expected); // made once, then found

    ASSERT_EQ(chmod(expected.c_str(), 0755), 0);
    EXPECT_EQ(SingleInstanceLock::PrivateFolder("Private"), "");
    ASSERT_EQ(mkdir(dir.File("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File("Linked-" + std::to_string(getuid())).c_str()),
              0);
    EXPECT_EQ(SingleInstanceLock::PrivateFolder("Linked"), "");
    WriteFile(dir.File("Plain-" + std::to_string(getuid())), "not a folder");
    EXPECT_EQ(SingleInstanceLock::PrivateFolder("Plain"), "");
}

TEST(SystemLocale, Names)
{
    struct Case
    {
        const char* name;
        std::uint32_t id;
    };
    const Case kCases[] = {
        {"zh_CN.UTF-8", 0x804}, {"zh_SG", 0x804},       {"zh_TW.Big5", 0x404},
        {"zh_HK.UTF-8", 0x404}, {"en_US.UTF-8", 0x409}, {"en_GB", 0x809},
        {"C", 0x409},           {"POSIX", 0x409},       {"", 0x409},
        {"de_DE@euro", 0x407},  {"ja_JP.UTF-8", 0x411}, {"xx_YY", 0x409},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(LocaleIdFromName(c.name), c.id) << c.name;
}

TEST(SystemLocale, EnvironmentOrder)
{
    SavedEnvironment environment({"QUILLBUNDLE_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"});
    ::unsetenv("QUILLBUNDLE_LOCALE");
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x404u);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x409u);
    ::setenv("QUILLBUNDLE_LOCALE", "804", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x804u);
    ::setenv("QUILLBUNDLE_LOCALE", "de", 1); // a language name, not 0xDE
    EXPECT_EQ(GetSystemLocaleId(), 0x407u);
    ::setenv("QUILLBUNDLE_LOCALE", "zh_TW", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x404u);
}

TEST(ProgramRun, ArgumentsArriveAsTheyAreAndTheSecretThroughItsPipe)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string secret;
        bool hasSecret;
        int code;
        std::string output;
    };
    const Case kCases[] = {
        // No shell: quotes, blanks, $() and globs are plain bytes.
        {{"printf", "%s|", "a b", "'$(touch x)'", "*", ""}, "", false, 0, "a b|'$(touch x)'|*||"},
        {{"cat", SecretInputPath()}, "se cret\n$HOME", true, 0, "se cret\n$HOME"},
        {{"cat", SecretInputPath()}, "", true, 0, ""},
        {{"false"}, "", false, 1, ""},
        // Standard input reads nothing.
        {{"cat"}, "", false, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        ProgramRun run;
        run.arguments = c.arguments;
        run.secretInput = c.secret;
        run.hasSecretInput = c.hasSecret;
        std::string output, error;
        EXPECT_EQ(RunProgram(run, &output, &error), c.code) << error;
        EXPECT_EQ(output, c.output);
    }
    // Standard error is collected with standard output.
    ProgramRun failing;
    failing.arguments = {"cat", "/nonexistent/file"};
    std::string output;
    EXPECT_EQ(RunProgram(failing, &output), 1);
    EXPECT_NE(output.find("/nonexistent/file"), std::string::npos) << output;
}

TEST(ProgramRun, MissingProgramsAndOversizedSecretsAreRefused)
{
    std::string error;
    ProgramRun missing;
    missing.arguments = {"quillbundle-no-such-program"};
    EXPECT_EQ(RunProgram(missing, nullptr, &error), -1);
    EXPECT_NE(error.find("quillbundle-no-such-program is not installed"), std::string::npos) << error;
    EXPECT_TRUE(FindProgram("quillbundle-no-such-program").empty());
    EXPECT_FALSE(FindProgram("cat").empty());

    ProgramRun large;
    large.arguments = {"cat", SecretInputPath()};
    large.secretInput = std::string(5000, 's');
    large.hasSecretInput = true;
    EXPECT_EQ(RunProgram(large, nullptr, &error), -1);
    EXPECT_EQ(RunProgram(ProgramRun{}, nullptr, &error), -1);
}

} // namespace
} // namespace qb
