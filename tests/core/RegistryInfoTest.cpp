// The registry operation record: its key rule, stored form, loading and code names.
#include "project/RegistryInfo.h"

#include "project/TaskTypes.h"
#include "support/TestSupport.h"
#include "texts/TextResources.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Builds a registry subtask whose fields keep the given order, repeats included. Its default ID
// matches the one a new record writes.
CSubTask RegistrySubTask(std::initializer_list<std::pair<std::uint8_t, const char*>> fields,
                         const char* id = "999999")
{
    CSubTask subTask;
    subTask.SetID(id);
    subTask.SetType(stRegistry);
    for (const auto& [type, value] : fields)
        subTask.AddField(type, value);
    return subTask;
}

// Collects the field values in stored order, so each comparison checks order as well as content.
std::vector<std::string> FieldValues(const CSubTask& subTask)
{
    std::vector<std::string> values;
    for (size_t i = 0; i < subTask.GetFieldCount(); ++i)
        values.push_back(subTask.GetField(i)->GetValue());
    return values;
}

TEST(RegistryInfo, ANewRecordIsStoredWithItsDefaults)
{
    CRegistryInfo info;
    CSubTask stored;
    // The ToXml output is read back through a plain subtask, so the checks cover the stored form
    // rather than the record's own getters.
    stored.LoadFromXml(info.ToXml());
    EXPECT_EQ(stored.GetID(), "999999");
    EXPECT_EQ(stored.GetType(), stRegistry);
    const std::uint8_t order[] = {ftRegRootKey,  ftRegSubKey,   ftRegVarName,  ftRegVarValue,
                                  ftRegDataType, ftRegOperType, ftIsOnlyToKey, ftIsToDelete};
    ASSERT_EQ(stored.GetFieldCount(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(stored.GetField(i)->GetType(), order[i]) << i;
    // Data type, operation and only-to-key all store as "0", while the delete flag stores as "1",
    // so a new record starts marked to delete.
    EXPECT_EQ(FieldValues(stored), (std::vector<std::string>{"", "", "", "", "0", "0", "0", "1"}));
}

// SetKey adds a leading backslash only to a non-empty subkey that lacks one, and it stores the
// root as given.
TEST(RegistryInfo, SetKeyPutsABackslashBeforeTheSubKey)
{
    struct Case
    {
        const char* given;
        const char* stored;
    };
    const Case kCases[] = {{"SOFTWARE\\Acme", "\\SOFTWARE\\Acme"}, {"\\SOFTWARE", "\\SOFTWARE"}, {"", ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.given);
        CRegistryInfo info;
        info.SetKey("HKEY_CURRENT_USER", c.given);
        std::string root, subKey;
        info.GetKey(root, subKey);
        EXPECT_EQ(root, "HKEY_CURRENT_USER");
        EXPECT_EQ(subKey, c.stored);
    }
}

TEST(RegistryInfo, LoadKeepsTheStoredKeyAndRoundTrips)
{
    // Fields are matched by type, not by position, so the second ftRegVarName replaces "Path" with
    // "Later".
    CSubTask stored = RegistrySubTask({{ftRegRootKey, "HKEY_USERS"},
                                       {ftRegSubKey, "Software\\NoSlash"},
                                       {ftRegVarName, "Path"},
                                       {ftRegVarValue, "[InstallDir]"},
                                       {ftRegDataType, "2"},
                                       {ftRegOperType, "1"},
                                       {ftIsOnlyToKey, "5"},
                                       {ftIsToDelete, "0"},
                                       {ftRegVarName, "Later"}},
                                      "10004");
    CRegistryInfo info;
    info.LoadFromSubTask(stored);
    EXPECT_EQ(info.GetSubKey(), "Software\\NoSlash"); // no backslash until the dialog saves it
    EXPECT_EQ(info.GetValueName(), "Later");          // a later field wins
    EXPECT_EQ(info.GetValueText(), "[InstallDir]");
    // A stored data type of 2 reads as rdtBinary, and an operation of 1 reads as rotDelete.
    EXPECT_EQ(info.GetDataType(), rdtBinary);
    EXPECT_EQ(info.GetOperationType(), rotDelete);
    EXPECT_TRUE(info.IsOnlyToKey()); // any value but 0 is on
    EXPECT_FALSE(info.IsToDelete());

    // Writing back stores each flag as "1" or "0", so the loaded "5" comes out as "1". The subkey
    // is written exactly as it was loaded.
    CSubTask written = info.ToSubTask();
    EXPECT_EQ(written.GetID(), "10004"); // the loaded subtask's ID is kept
    EXPECT_EQ(FieldValues(written), (std::vector<std::string>{"HKEY_USERS", "Software\\NoSlash", "Later",
                                                              "[InstallDir]", "2", "1", "1", "0"}));

    CRegistryInfo copy;
    // CopyFrom sets the key through SetKey, which adds the backslash. It does not carry over the
    // source's ID, so the copy writes the default one.
    copy.CopyFrom(info);
    EXPECT_EQ(copy.GetSubKey(), "\\Software\\NoSlash"); // copied through SetKey
    EXPECT_EQ(copy.ToSubTask().GetID(), "999999");
    EXPECT_EQ(copy.GetDataType(), rdtBinary);
}

// Each numeric field must be a plain decimal whole number. A letter, an empty text, a fraction, a
// leading space, hex, or a value as long as 99999999999 leaves that field at its default: string
// data, write operation, only-to-key off and delete on.
TEST(RegistryInfo, ANumberFieldThatIsNotAWholeNumberReadsAsItsDefault)
{
    // Every other field of the entry still loads.
    const char* const kBad[] = {"x", "", "1.5", " 1", "99999999999", "0x1"};
    for (const char* bad : kBad) {
        SCOPED_TRACE(bad);
        CRegistryInfo info;
        info.LoadFromSubTask(RegistrySubTask({{ftRegRootKey, "HKEY_CLASSES_ROOT"},
                                              {ftRegDataType, bad},
                                              {ftRegOperType, bad},
                                              {ftIsOnlyToKey, bad},
                                              {ftIsToDelete, bad},
                                              {ftRegVarValue, "kept"}}));
        EXPECT_EQ(info.GetRootKey(), "HKEY_CLASSES_ROOT");
        EXPECT_EQ(info.GetValueText(), "kept");
        EXPECT_EQ(info.GetDataType(), rdtString);
        EXPECT_EQ(info.GetOperationType(), rotWrite);
        EXPECT_FALSE(info.IsOnlyToKey());
        EXPECT_TRUE(info.IsToDelete());
    }
}

TEST(RegistryInfo, OptionTexts)
{
    test::UseProgramFolder();
    // The texts come from the test program folder's resources for the given language code, and
    // they must load before any option text is asked for.
    ASSERT_TRUE(LoadTextResourcesFor(QB_TEST_PROGRAM_DIR, 0x409));
    EXPECT_EQ(GetRegistryOptionText(roWrite), "Write");
    EXPECT_EQ(GetRegistryOptionText(roDelete), "Delete");
    EXPECT_EQ(GetRegistryOptionText(roInteger), "Integer");
    EXPECT_EQ(GetRegistryOptionText(roString), "String");
    EXPECT_EQ(GetRegistryOptionText(roBinary), "Binary");
    // Indexes past either end of the known options give "InvalidOption".
    EXPECT_EQ(GetRegistryOptionText(7), "InvalidOption");
    EXPECT_EQ(GetRegistryOptionText(-1), "InvalidOption");
    // Mapping a stored type to its option index gives -1 for a value with no option, such as data
    // type 3 or operation -1.
    EXPECT_EQ(DataTypeOption(rdtInteger), roInteger);
    EXPECT_EQ(DataTypeOption(3), -1);
    EXPECT_EQ(OperationTypeOption(rotDelete), roDelete);
    EXPECT_EQ(OperationTypeOption(-1), -1);
    // Unloads the texts so they are not left loaded after this test.
    UnloadTextResources();
}

} // namespace
} // namespace qb
