// The wizard's walk against stand-ins for xdotool, import and convert: a "wizard" whose page
// number goes up with each key press and whose window is gone after a given page.
#include "cli/try/WizardWalk.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qb::cli {
namespace {
namespace fs = std::filesystem;

// The stand-ins keep the wizard's state in files of $WALK_STATE: page (shown now), last (the
// last page the window lives to show) and keys (each key press, one line per call).
void WriteTools(const std::string& bin)
{
    const auto script = [&bin](const std::string& name, const std::string& body) {
        test::WriteFile(bin + "/" + name,
                        "#!/bin/sh\nstate=$WALK_STATE\npage=$(cat \"$state/page\")\n" + body);
        fs::permissions(bin + "/" + name, fs::perms::owner_all);
    };
    script("xdotool",
           "case $1 in\n"
           "search) echo 4242 ;;\n"
           "getwindowname) [ \"$page\" -le \"$(cat \"$state/last\")\" ] ;;\n"
           "key) shift 3; echo \"$*\" >> \"$state/keys\"; echo $((page + 1)) > \"$state/page\" ;;\n"
           "esac\n");
    // import -silent -window ID ppm:FILE
    script("import", "[ \"$page\" -le \"$(cat \"$state/last\")\" ] || exit 1\n"
                     "echo \"picture of page $page\" > \"${4#ppm:}\"\n");
    // convert SOURCE -strip png:TARGET
    script("convert", "cp \"$1\" \"${3#png:}\"\n");
}

struct WalkFixture
{
    test::TempDir dir;
    test::SavedEnvironment saved{{"PATH", "WALK_STATE"}};
    WalkSetup setup;

    explicit WalkFixture(int lastPage)
    {
        WriteTools(dir.File("bin"));
        test::WriteFile(dir.File("state/page"), "1\n");
        test::WriteFile(dir.File("state/last"), std::to_string(lastPage) + "\n");
        test::WriteFile(dir.File("state/keys"), "");
        fs::create_directories(dir.File("out"));
        ::setenv("PATH", (dir.File("bin") + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("WALK_STATE", dir.File("state").c_str(), 1);
        setup.windowClass = "demo.exe";
        setup.work = dir.Path();
        setup.outFolder = dir.File("out");
        setup.language = {"zh", "zh_CN.UTF-8", false};
        setup.pages = {WizardPage::Welcome, WizardPage::Licence, WizardPage::Progress};
        setup.secondsLeft = [] { return 600; };
        setup.stop = [] { return false; };
    }
};

TEST(WizardWalkTest, ShootsEachPageAndLeavesItWithItsKeys)
{
    WalkFixture f(3);
    std::vector<WizardShot> shots;
    std::string problem;
    ASSERT_TRUE(WalkWizard(f.setup, shots, problem)) << problem;
    ASSERT_EQ(shots.size(), 3u);
    const char* names[] = {"zh-01-welcome.png", "zh-02-licence.png", "zh-03-progress.png"};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(shots[i].path, f.dir.File(std::string("out/") + names[i]));
        EXPECT_EQ(test::ReadFile(shots[i].path), "picture of page " + std::to_string(i + 1) + "\n");
        EXPECT_EQ(shots[i].size, test::ReadFile(shots[i].path).size());
        EXPECT_EQ(shots[i].order, i + 1);
        EXPECT_EQ(shots[i].language, "zh");
    }
    // The licence is accepted before Next; the last page is left open, nothing pressed on it.
    EXPECT_EQ(test::ReadFile(f.dir.File("state/keys")), "Return\nalt+a Return\n");
}

TEST(WizardWalkTest, AWizardThatEndsEarlyNamesThePageThatDidNotAppear)
{
    WalkFixture f(1);
    std::vector<WizardShot> shots;
    std::string problem;
    EXPECT_FALSE(WalkWizard(f.setup, shots, problem));
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_EQ(problem, "the wizard's page 2 (licence) did not appear (language zh)");
}

TEST(WizardWalkTest, NamesTheMissingTools)
{
    test::TempDir dir;
    test::SavedEnvironment saved{{"PATH"}};
    ::setenv("PATH", dir.Path().c_str(), 1);
    EXPECT_EQ(MissingWalkTools(true), (std::vector<std::string>{"xdotool", "import", "convert"}));
    EXPECT_EQ(MissingWalkTools(false), (std::vector<std::string>{"xdotool", "import", "convert", "Xvfb"}));
}

} // namespace
} // namespace qb::cli
