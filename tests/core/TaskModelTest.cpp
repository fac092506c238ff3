// Task, subtask and field text forms and the type tables.
#include "project/Task.h"

#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "xml/FieldLine.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(TaskTypes, NamesAndCodes)
{
    // Names are looked up by numeric code. A code past the table, such as 200, gives
    // "InvalidType".
    EXPECT_STREQ(GetTaskTypeName(0), "ShowDialogBox");
    EXPECT_STREQ(GetTaskTypeName(2), "ExtractFiles");
    EXPECT_STREQ(GetTaskTypeName(200), "InvalidType");
    EXPECT_STREQ(GetSubTaskTypeName(11), "InvalidType"); // unused code
    EXPECT_STREQ(GetSubTaskTypeName(13), "CreateShortcutMenu");
    // The field table has gaps: 41 and 57 give "InvalidField", while 55 has a name.
    EXPECT_STREQ(GetFieldTypeName(41), "InvalidField");
    EXPECT_STREQ(GetFieldTypeName(55), "SpecExecDesc");
    EXPECT_STREQ(GetFieldTypeName(57), "InvalidField");

    // Lookup by name ignores letter case. An unknown or empty name gives the invalid code.
    EXPECT_EQ(GetTaskTypeFromName("datasetting"), ttDataSetting);
    EXPECT_EQ(GetTaskTypeFromName("Nope"), ttInvalidType);
    EXPECT_EQ(GetSubTaskTypeFromName("REGISTRY"), stRegistry);
    EXPECT_EQ(GetSubTaskTypeFromName(""), stInvalidType);
    // Every named code reads back from its own name.
    for (int code = 0; code < 56; ++code) {
        std::string line = std::string("<") + GetFieldTypeName(static_cast<std::uint8_t>(code)) + ">v</x>";
        std::uint8_t read = GetFieldTypeFromLine(line);
        if (std::string(GetFieldTypeName(static_cast<std::uint8_t>(code))) != "InvalidField") {
            EXPECT_EQ(read, code) << line;
        }
    }
}

TEST(TaskTypes, FieldLines)
{
    struct Case
    {
        const char* line;
        std::uint8_t type;
        const char* value;
    };
    // The name is matched without regard to case. The value runs from the first ">" to the next
    // "<", so a ">" inside a value is kept, while a "<" ends it. Without any "<" after the ">",
    // the value is empty.
    const Case kCases[] = {
        {"<posx>12</posx>", ftPosX, "12"},
        {"<Foo>bar</Foo>", ftInvalidField, "bar"},
        {"<File></File>", ftFile, ""},
        {"<Content>a>b</Content>", ftContent, "a>b"},
        {"<Content>a<b</Content>", ftContent, "a"}, // cut at "<"
        {"Content", ftContent, ""},                 // no ">": the whole line is the name
        {">x<", ftInvalidField, "x"},               // ">" first: the name is the whole line
        {"", ftInvalidField, ""},
        {"<File>x", ftFile, ""}, // no closing "<"
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GetFieldTypeFromLine(c.line), c.type);
        EXPECT_EQ(GetFieldValueFromLine(c.line), c.value);
    }
}

TEST(TaskModel, UninstallTaskTextForm)
{
    CTask task;
    task.SetID(kTaskUninstall);
    task.SetType(ttDataSetting);
    CSubTask subTask;
    subTask.SetID("10001");
    subTask.SetType(stGetValue);
    subTask.AddField(ftCreateUnInstall1, "1");
    subTask.AddField(ftCreateUnInstall2, "0");
    subTask.AddField(ftUnInstallEx, "");
    task.AddSubTask(subTask);
    // Every line ends in CRLF, and IsExec is written as "0" when it was never set. The task ID
    // kTaskUninstall appears as "2410".
    EXPECT_EQ(task.ToXml(), "<Task ID=\"2410\" Type=\"DataSetting\" IsExec=\"0\">\r\n"
                            "<SubTask ID=\"10001\" Type=\"GetValue\">\r\n"
                            "<CreateUnInstall1>1</CreateUnInstall1>\r\n"
                            "<CreateUnInstall2>0</CreateUnInstall2>\r\n"
                            "<UnInstallEx></UnInstallEx>\r\n"
                            "</SubTask>\r\n"
                            "</Task>\r\n");

    CTask copy;
    // Reading the written text back must give the same text, the same ID and type, and all three
    // fields, including the empty one.
    copy.LoadFromXml(task.ToXml());
    EXPECT_EQ(copy.ToXml(), task.ToXml());
    EXPECT_EQ(copy.GetID(), kTaskUninstall);
    EXPECT_EQ(copy.GetType(), ttDataSetting);
    ASSERT_EQ(copy.GetSubTaskCount(), 1u);
    EXPECT_EQ(copy.GetSubTask(0)->GetFieldCount(), 3u);
}

TEST(TaskModel, AddSubTaskCopiesThroughTheTextForm)
{
    CSubTask subTask;
    subTask.SetID("10001");
    subTask.SetType(stOptions);
    subTask.AddField(ftInvalidField, "bar");
    subTask.AddField(ftIsShow, "1");
    CTask task;
    task.AddSubTask(subTask);
    // The original is changed after adding. The stored copy must keep the values it had when it
    // was added.
    subTask.GetField(1)->SetValue("0");
    subTask.SetID("changed");
    const CSubTask* stored = task.GetSubTask(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetID(), "10001");
    EXPECT_EQ(stored->GetField(1)->GetValue(), "1");
    // An unknown field type is written under the name "InvalidField".
    EXPECT_EQ(stored->GetField(0)->ToXml(), "<InvalidField>bar</InvalidField>");
    // An index past the last subtask gives nullptr rather than failing.
    EXPECT_EQ(task.GetSubTask(1), nullptr);
}

TEST(TaskModel, ReadingIsForgiving)
{
    // Lower-case structural words, an unknown element, blanks after the subtask's ">".
    CTask task;
    // The stray "</SubTask>" after the first subtask closes nothing and is skipped. The following
    // subtask still starts a second entry.
    task.LoadFromXml("<task ID=\"2404\" Type=\"datasetting\" IsExec=\"1\">\r\n"
                     "<subtask ID=\"10001\" Type=\"GetValue\">\r\n"
                     "<Description>Menu</Description>\r\n"
                     "</subtask>\r\n"
                     "</SubTask>\r\n"                                // end line outside a subtask
                     "<SubTask ID=\"10002\" Type=\"Options\">  \r\n" // trailing blanks
                     "<Foo>bar</Foo>\r\n"
                     "</SubTask>\r\n"
                     "</Task>\r\n");
    EXPECT_EQ(task.GetID(), kTaskShortcuts);
    EXPECT_EQ(task.GetType(), ttDataSetting);
    EXPECT_TRUE(task.GetIsExec());
    ASSERT_EQ(task.GetSubTaskCount(), 2u);
    EXPECT_EQ(task.GetSubTask(0)->GetType(), stGetValue);
    EXPECT_EQ(task.GetSubTask(0)->GetField(0)->GetValue(), "Menu");
    EXPECT_EQ(task.GetSubTask(1)->GetType(), stOptions);
    EXPECT_EQ(task.GetSubTask(1)->GetField(0)->GetType(), ftInvalidField);

    struct Case
    {
        const char* isExec;
        bool expected;
    };
    // IsExec is true only for exactly "1". "true", "11" and an empty value all read as false.
    for (Case c :
         {Case{"1", true}, Case{"0", false}, Case{"true", false}, Case{"11", false}, Case{"", false}}) {
        CTask t;
        t.LoadFromXml(std::string("<Task ID=\"2001\" Type=\"ShowDialogBox\" IsExec=\"") + c.isExec +
                      "\">\r\n</Task>\r\n");
        EXPECT_EQ(t.GetIsExec(), c.expected) << c.isExec;
        EXPECT_EQ(t.GetSubTaskCount(), 0u);
    }

    // A task without subtasks writes just its start and end lines.
    CTask empty;
    empty.SetID(kTaskShortcuts);
    empty.SetType(ttDataSetting);
    EXPECT_EQ(empty.ToXml(), "<Task ID=\"2404\" Type=\"DataSetting\" IsExec=\"0\">\r\n</Task>\r\n");

    // Garbage never crashes and gives a partial task.
    for (const char* text :
         {"", "<Task", "<Task x", "<Task ID=\"1", "<Task ID=\"1\" Type", "<Task ID=\"1\" Type=\"",
          "<Task ID=\"1\" Type=\"x\" IsExec", "<SubTask ID=\"1\">\r\n</Task>"}) {
        // These only check that reading truncated text returns, for both a task and a lone
        // subtask. Nothing is asserted about the result.
        CTask t;
        t.LoadFromXml(text);
        CSubTask s;
        s.LoadFromXml(text);
    }
}

// Hand-edited start lines: attributes are found by name, whatever the spacing and order.
TEST(TaskModel, StartLineAttributesAreReadByName)
{
    struct Case
    {
        const char* taskLine;
        const char* subTaskLine;
        const char* id;
        std::uint8_t type;
        bool isExec;
        const char* subTaskId;
        std::uint8_t subTaskType;
    };
    // Attributes may come in any order, with tabs, extra blanks or spaces around "=", and in
    // single or double quotes. A missing ID reads as "", a missing Type as the invalid code, and a
    // missing IsExec as false.
    const Case kCases[] = {
        // As the program writes them.
        {"<Task ID=\"2404\" Type=\"DataSetting\" IsExec=\"1\">", "<SubTask ID=\"10001\" Type=\"GetValue\">",
         kTaskShortcuts, ttDataSetting, true, "10001", stGetValue},
        {"<Task ID=\"2404\" Type=\"DataSetting\" IsExec=\"1\" >", "<SubTask ID=\"10001\" Type=\"GetValue\" >",
         kTaskShortcuts, ttDataSetting, true, "10001", stGetValue},
        {"<Task  ID = \"2404\"\tType= 'DataSetting'  IsExec =\"1\"  >",
         "<SubTask   Type = \"GetValue\"  ID=\"10001\">", kTaskShortcuts, ttDataSetting, true, "10001",
         stGetValue},
        {"<Task IsExec=\"1\" Type=\"ShowDialogBox\" ID=\"2002\">", "<SubTask ID=\"7\" Type=\"Options\">",
         kTaskWelcome, ttShowDialogBox, true, "7", stOptions},
        // Missing attributes: the rest of the task is still read.
        {"<Task ID=\"2404\" Type=\"DataSetting\">", "<SubTask ID=\"10001\">", kTaskShortcuts, ttDataSetting,
         false, "10001", stInvalidType},
        {"<Task Type=\"DataSetting\">", "<SubTask Type=\"GetValue\">", "", ttDataSetting, false, "",
         stGetValue},
        {"<Task ID=\"2404\" IsExec=\"1\">", "<SubTask ID=\"10001\" Type=\"GetValue\">", kTaskShortcuts,
         ttInvalidType, true, "10001", stGetValue},
        // A value that holds ">" or a blank stays whole.
        {"<Task ID=\"a b>\" Type=\"DataSetting\" IsExec=\"0\">", "<SubTask ID=\"x>y\" Type=\"GetValue\">",
         "a b>", ttDataSetting, false, "x>y", stGetValue},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.taskLine);
        CTask task;
        // Each case's start lines are wrapped in the same body, so the single field "Menu" checks
        // that the rest of the task was read.
        task.LoadFromXml(std::string(c.taskLine) + "\r\n" + c.subTaskLine +
                         "\r\n<Description>Menu</Description>\r\n</SubTask>\r\n</Task>\r\n");
        EXPECT_EQ(task.GetID(), c.id);
        EXPECT_EQ(task.GetType(), c.type);
        EXPECT_EQ(task.GetIsExec(), c.isExec);
        ASSERT_EQ(task.GetSubTaskCount(), 1u);
        EXPECT_EQ(task.GetSubTask(0)->GetID(), c.subTaskId);
        EXPECT_EQ(task.GetSubTask(0)->GetType(), c.subTaskType);
        ASSERT_EQ(task.GetSubTask(0)->GetFieldCount(), 1u);
        EXPECT_EQ(task.GetSubTask(0)->GetField(0)->GetValue(), "Menu");
    }
}

TEST(TaskModel, IterationHelpersVisitInOrder)
{
    CTask task;
    task.LoadFromXml(
        "<Task ID=\"2402\" Type=\"DataSetting\" IsExec=\"0\">\r\n"
        "<SubTask ID=\"1\" Type=\"GetValue\">\r\n<File>a</File>\r\n</SubTask>\r\n"
        "<SubTask ID=\"2\" Type=\"GetAllVar\">\r\n<File>b</File>\r\n<Folder>x</Folder>\r\n"
        "<File>c</File>\r\n</SubTask>\r\n"
        "<SubTask ID=\"3\" Type=\"GetAllVar\">\r\n<Folder>y</Folder>\r\n<File>d</File>\r\n</SubTask>\r\n"
        "</Task>\r\n");
    std::vector<std::string> ids;
    // SubTasksOfType visits only subtasks of that type, in stored order, skipping subtask 1.
    for (const CSubTask& subTask : task.SubTasksOfType(stGetAllVar))
        ids.push_back(subTask.GetID());
    EXPECT_EQ(ids, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(task.SubTasks().size(), 3u);

    std::vector<std::string> files;
    // ForEachField crosses subtask boundaries. It visits matching fields in matching subtasks in
    // order, which gives b, c, d and skips the GetValue subtask's "a".
    task.ForEachField(stGetAllVar, ftFile,
                      [&files](const CTaskField& field) { files.push_back(field.GetValue()); });
    EXPECT_EQ(files, (std::vector<std::string>{"b", "c", "d"}));

    // FindFirstValue returns a pointer to the first match, or nullptr when the subtask type or the
    // field type has no match.
    ASSERT_NE(task.FindFirstValue(stGetAllVar, ftFolder), nullptr);
    EXPECT_EQ(*task.FindFirstValue(stGetAllVar, ftFolder), "x");
    EXPECT_EQ(*task.FindFirstValue(stGetValue, ftFile), "a");
    EXPECT_EQ(task.FindFirstValue(stGetValue, ftFolder), nullptr);
    EXPECT_EQ(task.FindFirstValue(stOptions, ftFile), nullptr);

    // Changing through the views changes the task.
    for (CSubTask& subTask : task.SubTasksOfType(stGetAllVar))
        for (CTaskField& field : subTask.FieldsOfType(ftFolder))
            field.SetValue(field.GetValue() + "!");
    EXPECT_EQ(task.GetSubTask(2)->GetField(0)->GetValue(), "y!");
}

TEST(TaskModel, ValuesTheTextFormCannotHoldAreKeptUntilSaved)
{
    // Read back from text, such values change...
    CSubTask subTask;
    subTask.SetID("10001");
    subTask.SetType(stGetValue);
    subTask.AddField(ftContent, "a<b");
    subTask.AddField(ftContent, "line1\r\nline2");
    subTask.AddField(static_cast<std::uint8_t>(77), "unknown code");
    CSubTask copy;
    // The "<" cuts the first value to "a", and the CRLF inside the second value splits it over two
    // lines. So reading back gives four fields from three.
    copy.LoadFromXml(subTask.ToXml());
    EXPECT_EQ(copy.GetField(0)->GetValue(), "a");
    EXPECT_EQ(copy.GetFieldCount(), 4u);

    // ...so adding such a subtask copies it as it is, for the project file writer to refuse
    // by name instead of storing a silently cut value.
    CTask task;
    // Added this way, all three values survive whole, and the unknown code 77 comes back as
    // ftInvalidField.
    task.AddSubTask(subTask);
    const CSubTask* kept = task.GetSubTask(0);
    ASSERT_EQ(kept->GetFieldCount(), 3u);
    EXPECT_EQ(kept->GetField(0)->GetValue(), "a<b");
    EXPECT_EQ(kept->GetField(1)->GetValue(), "line1\r\nline2");
    EXPECT_EQ(kept->GetField(2)->GetType(), ftInvalidField);
}

} // namespace
} // namespace qb
