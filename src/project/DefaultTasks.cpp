// Default task and variable tables.
#include "project/DefaultTasks.h"

#include "common/TextCase.h"

#include <iterator>

namespace qb {
namespace {

struct DefaultTaskRow
{
    const char* id;
    int image;
};

// The row position is the default index, so "2402" is index 11 with image 4; the empty ID at index
// 5 keeps the later rows at their indexes.
constexpr DefaultTaskRow kTasks[kDefaultTaskCount] = {
    {"2001", 6},  {"2401", 3},  {"2002", -1}, {"2003", -1}, {"2004", -1}, {"", -1},     {"2006", -1},
    {"2007", -1}, {"2008", -1}, {"2009", -1}, {"2010", -1}, {"2402", 4},  {"2403", 5},  {"2404", 7},
    {"2405", 8},  {"2409", 8},  {"2406", 9},  {"2410", 11}, {"2407", 10}, {"2408", 12}, {"2411", -1},
    {"2412", -1}, {"2413", 8},  {"2414", 8},  {"2415", 8},
};

// Indexes 26 to 30 are unused (null).
constexpr const char* kVariables[] = {
    "InstallDesc",
    "LoadingInstallFiles",
    "ReadFileErrorDesc",
    "WriteFileErrorDesc",
    "ErrorExitInstallDesc",
    "CancelInstall",
    "AcceptDesc",
    "RejectDesc",
    "InsertMediaDesc1",
    "InsertMediaDesc2",
    "InsertMediaDesc3",
    "InsertMediaBrowseDesc",
    "BackButtonDesc",
    "NextButtonDesc",
    "CancelButtonDesc",
    "CompleteButtonDesc",
    "ExitInstallMessage",
    "ProjectName",
    "WelcomeWndDesc1",
    "WelcomeWndDesc2",
    "WelcomeWndDesc3",
    "WelcomeWndDesc4",
    "ReadSoftDocSubject",
    "ReadSoftDocDesc",
    "ShowReadmeSubject",
    "ShowReadmeDesc",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "ProgramFolderSubject",
    "ProgramFolderDesc",
    "ProgramFolderDesc2",
    "ProgramFolderDesc3",
    "ChangePathSubject",
    "ChangePathDesc",
    "ChangePathDesc2",
    "ChangePathFreeSpaceDesc1",
    "ChangePathFreeSpaceDesc2",
    "ChangePathSoftSizeDesc1",
    "ChangePathSoftSizeDesc2",
    "ShowFinishOneSubject",
    "ShowFinishOneDesc",
    "ShowFinishOneDesc2",
    "ShowFinishOneDesc3",
    "ShowFinishOneDesc4",
    "ShowFinishOneDesc5",
    "ShowFinishTwoSubject",
    "ShowFinishTwoDesc",
    "ShowFinishTwoDesc2",
};

} // namespace

// Index 5 gives an empty string, the same as an index outside 0..24, so an empty result does not
// tell the two apart.
std::string DefaultTaskID(int index)
{
    if (index < 0 || index >= kDefaultTaskCount)
        return {};
    return kTasks[index].id;
}

int DefaultTaskIndex(std::string_view id)
{
    // The empty-ID check keeps index 5 from ever matching, so an empty `id` gives 25 rather than
    // 5.
    for (int i = 0; i < kDefaultTaskCount; ++i)
        if (*kTasks[i].id && EqualsNoCase(kTasks[i].id, id))
            return i;
    return kUnknownTaskIndex;
}

int DefaultTaskImage(int index)
{
    if (index < 0 || index >= kDefaultTaskCount)
        return -1;
    return kTasks[index].image;
}

// Entries 26 to 30 are null and fall into the "||" case with the out-of-range indexes: 17 gives
// "|ProjectName|", while 27 gives "||".
std::string DefaultVariable(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kVariables)) || !kVariables[index])
        return "||";
    return std::string("|") + kVariables[index] + "|";
}

// The count is the whole table: 51 entries, including the five nulls at 26 to 30, so a caller
// walking the array must check each pointer.
const char* const* DefaultVariableNames(size_t& count)
{
    count = std::size(kVariables);
    return kVariables;
}

} // namespace qb
