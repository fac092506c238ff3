// The install project container and the default template.
#include "project/InstallProject.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::FakeProgramFolder;
using test::MemorySettingsStore;

// Fake view that only records what the project sends it: each AddTreeNode call becomes a Node,
// ExpandTree sets a flag and SetWindowCaption keeps the last caption, so tests can compare the
// tree with exact id and image lists.
class RecordingView : public IProjectView
{
public:
    // Clearing the record means only nodes added after the last ClearTree are kept, so a rebuilt
    // tree replaces the old one instead of adding to it.
    void ClearTree() override { nodes.clear(); }
    void AddTreeNode(const std::string& text, int image, int selected, int data) override
    {
        nodes.push_back({text, image, selected, data});
    }
    void ExpandTree() override { expanded = true; }
    void SetWindowCaption(const std::string& text) override { caption = text; }

    // The four AddTreeNode arguments, kept as given: the tests read data as the node's id and
    // expect image and selected to be equal.
    struct Node
    {
        std::string text;
        int image, selected, data;
    };
    std::vector<Node> nodes;
    bool expanded = false;
    std::string caption;
};

// Each test gets a fresh project made by NewProject from the default template, with RecordingView
// attached and the settings store already filled in.
class InstallProjectTest : public ::testing::Test
{
protected:
    MemorySettingsStore settings;
    FakeProgramFolder folder;
    RecordingView view;
    CInstallProject project;

    void SetUp() override
    {
        // The company description must be stored before NewProject runs, because TemplateValues
        // expects it back as the Properties task's ftCompanyDesc value.
        settings.SetString(kProgramRegistryKey, "SoftCompanyDesc", "Marrowby Ltd");
        // The view is attached before NewProject so that the tree, the expand call and the caption
        // it produces all reach RecordingView.
        project.SetView(&view);
        project.NewProject();
    }
};

// The template holds 23 tasks in a fixed order, but the tree shows only 14 nodes, so tree order
// and task order are checked separately.
TEST_F(InstallProjectTest, TemplateTasksAndTreeInOrder)
{
    std::vector<std::string> ids;
    // GetTask by index returns tasks in template order, which is the order the expected ID list
    // gives.
    for (size_t i = 0; i < project.GetTaskCount(); ++i)
        ids.push_back(project.GetTask(i)->GetID());
    EXPECT_EQ(ids, (std::vector<std::string>{kTaskProperties,
                                             kTaskWelcome,
                                             kTaskLicence,
                                             kTaskReadme,
                                             kTaskProgramFolder,
                                             kTaskInstallPath,
                                             kTaskNoSettings,
                                             kTaskFinish1,
                                             kTaskFinish2,
                                             kTaskBoundFolders,
                                             kTaskComponents,
                                             kTaskShortcuts,
                                             kTaskRegisterComponents,
                                             kTaskRegistry,
                                             kTaskFonts,
                                             kTaskFileFilter,
                                             kTaskKeptFiles,
                                             kTaskNoCompress,
                                             kTaskCleanUp,
                                             kTaskRunAfterInstall,
                                             kTaskUninstall,
                                             kTaskIconList,
                                             kTaskExtractFiles}));
    // The tree is checked through each node's data value and image. The third node, data 2001 and
    // image 6, is the one whose text must be "Dialogs".
    std::vector<int> nodeIds;
    std::vector<int> images;
    for (const auto& node : view.nodes) {
        nodeIds.push_back(node.data);
        images.push_back(node.image);
        // Each node uses the same image whether or not it is selected.
        EXPECT_EQ(node.image, node.selected);
    }
    EXPECT_EQ(nodeIds, (std::vector<int>{2401, 2402, 2001, 2403, 2404, 2405, 2406, 2407, 2414, 2413, 2408,
                                         2409, 2415, 2410}));
    EXPECT_EQ(images, (std::vector<int>{3, 4, 6, 5, 7, 8, 9, 10, 8, 8, 12, 8, 8, 11}));
    EXPECT_EQ(view.nodes[2].text, "Dialogs");
    EXPECT_TRUE(view.expanded);
    // The caption is the program title, " - ", then the default project name MyProject.
    EXPECT_EQ(view.caption, "Quillbundle5.4 - MyProject");
    EXPECT_EQ(project.GetProjectName(), "MyProject");
    // A newly made project counts as saved, so the later tests can use IsSaved to see whether a
    // call changed it.
    EXPECT_TRUE(project.IsSaved());
    EXPECT_EQ(project.FindTask(kTaskProperties)->GetName(), "Properties");
    EXPECT_EQ(project.FindTask(kTaskBoundFolders)->GetType(), ttDataSetting);
    EXPECT_EQ(project.FindTask(kTaskNoSettings)->GetType(), ttShowDialogBox);
    // Two tasks of the same dialog type differ in GetIsExec: NoSettings is executed and Finish1 is
    // not.
    EXPECT_TRUE(project.FindTask(kTaskNoSettings)->GetIsExec());
    EXPECT_FALSE(project.FindTask(kTaskFinish1)->GetIsExec());
    EXPECT_EQ(project.FindTask(kTaskExtractFiles)->GetType(), ttExtractFiles);
}

TEST_F(InstallProjectTest, TemplateValues)
{
    EXPECT_EQ(project.GetFieldValue(kTaskProperties, stGetAllVar, ftDiskSize), "671088640");
    // The default install path is DefaultInstallPath applied to the project name, just as "Demo"
    // gives "[Program Files]\Demo" in the DefaultTasks test.
    EXPECT_EQ(project.GetFieldValue(kTaskProperties, stGetAllVar, ftInstallPath),
              "[Program Files]\\MyProject");
    EXPECT_EQ(project.GetFieldValue(kTaskProperties, stGetAllVar, ftCompanyDesc), "Marrowby Ltd");
    // A missing field and an unknown task ID ("9999") both give an empty string rather than an
    // error.
    EXPECT_EQ(project.GetFieldValue(kTaskShortcuts, stGetValue, ftDescription), "");
    EXPECT_EQ(project.GetFieldValue("9999", stGetValue, ftDescription), "");
    // The Welcome description is kept unexpanded, as |Name| references that the installer text
    // files must define.
    EXPECT_EQ(project.GetFieldValue(kTaskWelcome, stGetValue, ftDescription),
              "|WelcomeWndDesc1||ProjectName||WelcomeWndDesc2|");
    const CTask* finish2 = project.FindTask(kTaskFinish2);
    // Finish2 has three subtasks, with IDs counting up from 10001 to 10003.
    ASSERT_EQ(finish2->GetSubTaskCount(), 3u);
    EXPECT_EQ(finish2->GetSubTask(0)->GetID(), "10001");
    EXPECT_EQ(finish2->GetSubTask(2)->GetID(), "10003");

    std::vector<std::string> folders;
    // Without tokens-only, each entry is a folder token followed by "=" and an empty value.
    project.GetBoundFolders(folders, false);
    EXPECT_EQ(folders, (std::vector<std::string>{
                           "[InstallDir]=", "[Windows Directory]=", "[Windows Directory]\\Fonts=",
                           "[System Directory]=", "[Desktop Directory]=", "[Program Files]="}));
    // The same vector is passed again, and it still holds six entries afterwards, so
    // GetBoundFolders replaces the contents instead of appending to them.
    project.GetBoundFolders(folders, true);
    EXPECT_EQ(folders.front(), "[InstallDir]");
    EXPECT_EQ(folders.size(), 6u);

    // Languages start all checked, components none.
    EXPECT_EQ(project.GetLanguageList().GetCount(), 2u);
    // A new project starts with every language checked (index 1 is tested) and no component
    // checked (index 0 is tested).
    EXPECT_TRUE(project.GetLanguageList().IsChecked(1));
    EXPECT_EQ(project.GetComponentList().GetCount(), 2u);
    EXPECT_FALSE(project.GetComponentList().IsChecked(0));
}

// Shortcuts is replaced with three subtasks: first an stOptions one, then two stGetValue ones.
// Lookups must pass over the first, even though it also has an ftFile field.
TEST_F(InstallProjectTest, FieldValueLookupsAcrossSubtasks)
{
    CTask task;
    task.SetID(kTaskShortcuts);
    task.SetType(ttDataSetting);
    CSubTask a;
    a.SetID("10001");
    a.SetType(stGetValue);
    a.AddField(ftFile, "first");
    // b is a copy of a, and its field is then changed through b, so a keeps "first" and b holds
    // "second".
    CSubTask b = a;
    b.SetID("10002");
    b.GetField(0)->SetValue("second");
    CSubTask other;
    other.SetType(stOptions);
    other.AddField(ftFile, "elsewhere");
    task.AddSubTask(other);
    task.AddSubTask(a);
    task.AddSubTask(b);
    // ReplaceTask finds the existing task by ID, swaps the new one in and marks the project
    // unsaved.
    EXPECT_TRUE(project.ReplaceTask(task));
    EXPECT_FALSE(project.IsSaved());

    // GetFieldValue returns the first match in subtask order, so it gives "first". GetFieldValues
    // collects every match in that same order.
    EXPECT_EQ(project.GetFieldValue(kTaskShortcuts, stGetValue, ftFile), "first");
    std::vector<std::string> values;
    project.GetFieldValues(kTaskShortcuts, stGetValue, ftFile, values);
    EXPECT_EQ(values, (std::vector<std::string>{"first", "second"}));

    // Saved is set back to true first, to show that AddFieldValues leaves it unchanged, unlike
    // ReplaceTask.
    project.SetSaved(true);
    project.AddFieldValues(kTaskShortcuts, stGetValue, ftDescription, {"x", "y", "z"});
    EXPECT_TRUE(project.IsSaved());
    // Subtask 0 is the stOptions one, so indexes 1 and 2 are a and b: each has 1 field plus 3
    // added, which makes 4. That gives 2 subtasks × 3 descriptions = 6 values.
    EXPECT_EQ(project.FindTask(kTaskShortcuts)->GetSubTask(1)->GetFieldCount(), 4u);
    EXPECT_EQ(project.FindTask(kTaskShortcuts)->GetSubTask(2)->GetFieldCount(), 4u);
    project.GetFieldValues(kTaskShortcuts, stGetValue, ftDescription, values);
    EXPECT_EQ(values.size(), 6u);
}

TEST_F(InstallProjectTest, ReplaceTask)
{
    // An ID that is not in the project is not added: ReplaceTask returns false and the project
    // stays saved.
    CTask unknown;
    unknown.SetID("7777");
    EXPECT_FALSE(project.ReplaceTask(unknown));
    EXPECT_TRUE(project.IsSaved());
    EXPECT_EQ(project.FindTask("7777"), nullptr);

    // Even an identical task marks the project unsaved.
    CTask same;
    // A ToXml/LoadFromXml round trip gives a task equal to the stored one. Replacing with it still
    // marks the project unsaved, and other tasks are left as they were.
    same.LoadFromXml(project.FindTask(kTaskUninstall)->ToXml());
    EXPECT_TRUE(project.ReplaceTask(same));
    EXPECT_FALSE(project.IsSaved());
    EXPECT_EQ(project.FindTask(kTaskUninstall)->ToXml(), same.ToXml());
    EXPECT_EQ(project.FindTask(kTaskProperties)->GetName(), "Properties");
}

// The table functions return fallbacks rather than failing: an unknown or empty ID gives index 25,
// an index out of range or an unused one (5) gives "", some variable slots give "||", and folder
// index 9 gives "[]".
TEST(DefaultTasks, Tables)
{
    EXPECT_EQ(DefaultTaskIndex("2407"), 18);
    EXPECT_EQ(DefaultTaskIndex("2001"), 0);
    EXPECT_EQ(DefaultTaskIndex("9999"), 25);
    EXPECT_EQ(DefaultTaskIndex(""), 25);
    EXPECT_EQ(DefaultTaskID(99), "");
    EXPECT_EQ(DefaultTaskID(-1), "");
    EXPECT_EQ(DefaultTaskID(5), "");
    EXPECT_EQ(DefaultTaskID(24), "2415");
    EXPECT_EQ(DefaultVariable(17), "|ProjectName|");
    EXPECT_EQ(DefaultVariable(50), "|ShowFinishTwoDesc2|");
    EXPECT_EQ(DefaultVariable(27), "||");
    EXPECT_EQ(DefaultVariable(51), "||");
    EXPECT_EQ(SpecialFolderToken(0), "[Program Files]");
    EXPECT_EQ(SpecialFolderToken(8), "[Startup]");
    EXPECT_EQ(SpecialFolderToken(9), "[]");
    EXPECT_EQ(DefaultInstallPath("Demo"), "[Program Files]\\Demo");
}

} // namespace
} // namespace qb
