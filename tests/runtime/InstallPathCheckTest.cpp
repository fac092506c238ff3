// The wizard's install folder checks over a fake file system: the path's form, the nearest
// existing folder, a folder that takes no new file and too little space.
#include "runtime/InstallPathCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qb {
namespace {

class CFakeProbe : public IInstallPathProbe
{
public:
    std::map<std::string, Kind> kinds;
    std::set<std::string> writable;
    std::map<std::string, std::uint64_t> freeBytes;
    std::vector<std::string> asked; // every path GetKind was asked about

    Kind GetKind(const std::string& path) override
    {
        asked.push_back(path);
        const auto found = kinds.find(path);
        return found == kinds.end() ? Kind::Missing : found->second;
    }
    bool CanCreateFileIn(const std::string& folder) override { return writable.count(folder) != 0; }
    bool GetFreeBytes(const std::string& folder, std::uint64_t& bytes) override
    {
        const auto found = freeBytes.find(folder);
        if (found == freeBytes.end())
            return false;
        bytes = found->second;
        return true;
    }
};

TEST(InstallPathCheckTest, AcceptsOnlyFullPathsBelowARoot)
{
    struct Case
    {
        const char* path;
        bool valid;
    };
    const Case kCases[] = {
        {"C:\\Demo", true},
        {"d:\\Tools\\Demo", true},
        {"\\\\server\\share\\Demo", true},
        {"C:\\", false},              // a drive root
        {"\\\\server\\share", false}, // a share root
        {"\\\\server\\share\\", false},
        {"\\\\server", false},
        {"C:Demo", false},  // relative to the drive's current folder
        {"C:/Demo", false}, // a drive path takes a backslash
        {"Demo", false},
        {"\\Demo", false},
        {"", false},
        {"1:\\Demo", false},
        {"C:\\De*mo", false},
        {"C:\\Demo?", false},
        {"C:\\\"Demo\"", false},
        {"C:\\<Demo>", false},
        {"C:\\Demo|x", false},
        {"C:\\Démo", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsInstallPathForm(c.path), c.valid);
        CFakeProbe probe;
        probe.kinds["C:"] = probe.kinds["d:"] = IInstallPathProbe::Kind::Folder;
        probe.writable = {"C:", "d:"};
        probe.kinds["\\\\server\\share"] = IInstallPathProbe::Kind::Folder;
        probe.writable.insert("\\\\server\\share");
        EXPECT_EQ(CheckInstallPath(c.path, 0, probe).problem,
                  c.valid ? InstallPathProblem::None : InstallPathProblem::Invalid);
    }
}

TEST(InstallPathCheckTest, WalksUpToTheNearestExistingFolder)
{
    CFakeProbe probe;
    probe.kinds["C:"] = IInstallPathProbe::Kind::Folder;
    probe.kinds["C:\\Program Files"] = IInstallPathProbe::Kind::Folder;
    probe.kinds["C:\\notes.txt"] = IInstallPathProbe::Kind::Other;
    EXPECT_EQ(NearestExistingFolder("C:\\Program Files\\Demo\\bin", probe), "C:\\Program Files");
    EXPECT_EQ(probe.asked, (std::vector<std::string>{"C:\\Program Files\\Demo\\bin",
                                                     "C:\\Program Files\\Demo", "C:\\Program Files"}));
    EXPECT_EQ(NearestExistingFolder("C:\\Program Files", probe), "C:\\Program Files");
    // A file on the way: nothing can be made below it.
    EXPECT_EQ(NearestExistingFolder("C:\\notes.txt\\Demo", probe), "");
    // Up to the drive, which is asked for without its separator.
    EXPECT_EQ(NearestExistingFolder("C:\\Demo", probe), "C:");
    // A share whose root is not there: the walk ends at the server's name.
    EXPECT_EQ(NearestExistingFolder("\\\\server\\share\\Demo", probe), "");
}

TEST(InstallPathCheckTest, RefusesAFolderWithoutANewFileOrSpace)
{
    CFakeProbe probe;
    probe.kinds["C:\\Program Files"] = IInstallPathProbe::Kind::Folder;
    probe.kinds["C:\\notes.txt"] = IInstallPathProbe::Kind::Other;
    const std::uint64_t needed = 50u << 20;

    // The nearest folder does not take a new file (read-only, or no rights).
    EXPECT_EQ(CheckInstallPath("C:\\Program Files\\Demo", needed, probe).problem,
              InstallPathProblem::CannotCreate);
    EXPECT_EQ(CheckInstallPath("C:\\notes.txt\\Demo", needed, probe).problem,
              InstallPathProblem::CannotCreate);
    EXPECT_EQ(CheckInstallPath("D:\\Demo", needed, probe).problem, InstallPathProblem::CannotCreate);

    probe.writable.insert("C:\\Program Files");
    // The space is not known: the install goes ahead and finds out.
    EXPECT_EQ(CheckInstallPath("C:\\Program Files\\Demo", needed, probe).problem, InstallPathProblem::None);

    probe.freeBytes["C:\\Program Files"] = needed - 1;
    const InstallPathVerdict tight = CheckInstallPath("C:\\Program Files\\Demo", needed, probe);
    EXPECT_EQ(tight.problem, InstallPathProblem::DiskSpace);
    EXPECT_EQ(tight.freeBytes, needed - 1);

    probe.freeBytes["C:\\Program Files"] = needed;
    EXPECT_EQ(CheckInstallPath("C:\\Program Files\\Demo", needed, probe).problem, InstallPathProblem::None);
}

} // namespace
} // namespace qb
