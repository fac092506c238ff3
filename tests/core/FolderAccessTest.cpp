// Files made through an open folder: links, pipes and hard links planted in the folder are
// replaced, never opened or written through.
#include "platform/FolderAccess.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The root folder is reached only through its handle. The file outside holds "keep", and that
// content must survive every test.
class FolderAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.File("root"));
        std::filesystem::create_directories(dir.File("outside"));
        WriteFile(dir.File("outside/secret"), "keep");
        root = OpenFolderHandle(dir.File("root"));
        ASSERT_NE(root, kInvalidFolderHandle);
    }
    void TearDown() override { CloseFolderHandle(root); }

    // Writes `bytes` as `name` in the root folder; false when it is refused.
    bool Create(const std::string& name, const std::string& bytes)
    {
        std::string error;
        // On a refused creation, the error text is ignored here; callers only see false.
        NativeFileHandle file = CreateFileInFolder(root, name, &error);
        if (file == kInvalidFileHandle)
            return false;
        bool ok = WriteNativeFile(file, bytes.data(), bytes.size());
        CloseNativeFile(file);
        return ok;
    }

    TempDir dir;
    FolderHandle root = kInvalidFolderHandle;
};

TEST_F(FolderAccessTest, PlantedEntriesAreReplacedNotWrittenThrough)
{
    // A link to a file outside, a hard link to it, a pipe and an old plain file.
    std::filesystem::create_symlink(dir.File("outside/secret"), dir.File("root/link"));
    std::filesystem::create_hard_link(dir.File("outside/secret"), dir.File("root/hard"));
    // A writer opening a FIFO blocks until a reader appears, so the test only finishes if the pipe
    // is replaced rather than opened.
    ASSERT_EQ(mkfifo(dir.File("root/pipe").c_str(), 0600), 0);
    // The old contents are longer than "new", so reading exactly "new" shows none of the old bytes
    // remain.
    WriteFile(dir.File("root/old"), "old contents that are longer");
    for (const char* name : {"link", "hard", "pipe", "old", "new"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Create(name, "new"));
        EXPECT_FALSE(std::filesystem::is_symlink(dir.File("root/") + name));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("root/") + name));
        EXPECT_EQ(ReadFile(dir.File("root/") + name), "new");
        EXPECT_EQ(GetEntryKind(root, name), EntryKind::Regular);
    }
    EXPECT_EQ(ReadFile(dir.File("outside/secret")), "keep");
    // A link count of 1 shows the "hard" entry was replaced by a new file instead of written into,
    // which would have changed the secret.
    EXPECT_EQ(std::filesystem::hard_link_count(dir.File("outside/secret")), 1u);
}

TEST_F(FolderAccessTest, FoldersAreNeverReachedThroughLinks)
{
    std::filesystem::create_directory_symlink(dir.File("outside"), dir.File("root/away"));
    WriteFile(dir.File("root/file"), "x");
    std::filesystem::create_directories(dir.File("root/folder"));
    std::string error;
    EXPECT_EQ(OpenChildFolder(root, "away", &error), kInvalidFolderHandle);
    // A link to a folder is refused as "not a folder" rather than followed.
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    EXPECT_EQ(OpenChildFolder(root, "file", &error), kInvalidFolderHandle);
    // "..", and names with "/", are refused, so the handle never reaches outside root.
    EXPECT_EQ(OpenChildFolder(root, "..", &error), kInvalidFolderHandle);
    EXPECT_EQ(OpenChildFolder(root, "a/b", &error), kInvalidFolderHandle);
    EXPECT_EQ(CreateFileInFolder(root, "folder", &error), kInvalidFileHandle) << "a folder is not replaced";
    EXPECT_EQ(CreateFileInFolder(root, "../outside/secret", &error), kInvalidFileHandle);
    // The link is reported as Other, so GetEntryKind does not follow it.
    EXPECT_EQ(GetEntryKind(root, "away"), EntryKind::Other);
    EXPECT_EQ(GetEntryKind(root, "folder"), EntryKind::Folder);
    EXPECT_EQ(GetEntryKind(root, "missing"), EntryKind::Missing);

    // A missing child folder is created; calling again on it opens the existing one.
    FolderHandle made = OpenChildFolder(root, "made", &error);
    ASSERT_NE(made, kInvalidFolderHandle) << error;
    FolderHandle again = OpenChildFolder(root, "made", &error);
    EXPECT_NE(again, kInvalidFolderHandle) << "an existing folder is opened";
    CloseFolderHandle(again);
    CloseFolderHandle(made);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("root/made")));
    EXPECT_EQ(ReadFile(dir.File("outside/secret")), "keep");
}

TEST(FreeSpaceTest, TheFreeSpaceOfAFolderIsKnown)
{
    TempDir dir;
    std::uint64_t bytes = 0;
    EXPECT_TRUE(GetFreeSpace(dir.Path(), bytes));
    EXPECT_GT(bytes, 0u);
    // A path that does not exist yields false.
    EXPECT_FALSE(GetFreeSpace(dir.File("missing/below"), bytes));
}

} // namespace
} // namespace qb
