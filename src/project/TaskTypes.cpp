// The three type tables.
#include "project/TaskTypes.h"

#include "common/TextCase.h"

namespace qb {
namespace {

// Indexed by task type code. The last entry is what unknown codes map to, so a name not in the
// table gives 3.
constexpr const char* kTaskTypeNames[] = {"ShowDialogBox", "DataSetting", "ExtractFiles", "InvalidType"};

// Indexed by subtask type code. The null at index 11 is a code with no enumerator: NameOf turns 11
// into the last entry, and CodeOf never matches it.
constexpr const char* kSubTaskTypeNames[] = {
    "RunApp",         "GetValue",           "FileList",     "FolderList",  "GetAllVar",  "ShowText",
    "CreateCheckBox", "ShowBitmap",         "ShowTopFrame", "ShowSoftDoc", "ShowReadme", nullptr,
    "Registry",       "CreateShortcutMenu", "Options",      "InvalidType",
};

// Indexed by field type code. The nulls at 41, 42, 51 and 52 are codes with no enumerator. The
// last entry names every unknown code.
constexpr const char* kFieldTypeNames[] = {
    "PosX",
    "PosY",
    "Width",
    "Height",
    "DefaultValue",
    "IsWide",
    "Subject",
    "Description",
    "File",
    "Folder",
    "SoftwareSize",
    "AppParameter",
    "FileType",
    "Content",
    "IsShow",
    "ProjectName",
    "InstallPath",
    "CompanyDesc",
    "ProductVersion",
    "DiskSize",
    "TopFramePicture",
    "AdPicture",
    "OutPutPath",
    "PathLoadFromRegistry",
    "IsNoFoundStopInstall",
    "InstallStopDesc",
    "UnInstallEx",
    "Language",
    "PathDesc",
    "PathValue",
    "ProvideForInstall",
    "AppFileIcon",
    "RegRootKey",
    "RegSubKey",
    "RegVarName",
    "RegVarValue",
    "RegDataType",
    "RegOperType",
    "IsOnlyToKey",
    "IsToDelete",
    "Parameter",
    nullptr,
    nullptr,
    "ComList",
    "CreateUnInstall1",
    "CreateUnInstall2",
    "IconFile",
    "IsToFileLinkGroup",
    "IsToDesktop",
    "IsToStartup",
    "FileQty",
    nullptr,
    nullptr,
    "IsToQuickLaunch",
    "IsSpecExec",
    "SpecExecDesc",
    "InvalidField",
};

// Each table is exactly one entry longer than its invalid code, so the last index is the invalid
// code. An enumerator added without a name fails to compile here.
static_assert(std::size(kSubTaskTypeNames) == stInvalidType + 1);
static_assert(std::size(kFieldTypeNames) == ftInvalidField + 1);

// Codes at or past the last index, and codes whose entry is null, give the last entry. For
// example, field code 41 or 200 gives the invalid-field name.
template <size_t N> const char* NameOf(const char* const (&table)[N], std::uint8_t code)
{
    if (code < N - 1 && table[code])
        return table[code];
    return table[N - 1];
}

// A linear, case-insensitive scan over every entry but the last, skipping nulls. A name that
// matches nothing falls through to N - 1, the invalid code.
template <size_t N> std::uint8_t CodeOf(const char* const (&table)[N], std::string_view name)
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (table[i] && EqualsNoCase(table[i], name))
            return static_cast<std::uint8_t>(i);
    return static_cast<std::uint8_t>(N - 1);
}

} // namespace

const char* GetTaskTypeName(std::uint8_t code)
{
    return NameOf(kTaskTypeNames, code);
}
const char* GetSubTaskTypeName(std::uint8_t code)
{
    return NameOf(kSubTaskTypeNames, code);
}
const char* GetFieldTypeName(std::uint8_t code)
{
    return NameOf(kFieldTypeNames, code);
}

std::uint8_t GetTaskTypeFromName(std::string_view name)
{
    return CodeOf(kTaskTypeNames, name);
}
std::uint8_t GetSubTaskTypeFromName(std::string_view name)
{
    return CodeOf(kSubTaskTypeNames, name);
}

// For example, in "<PosX>10</PosX>" the first '>' is at 5, so the name is characters 1 to 4,
// "PosX", giving 0. A closing line "</PosX>" yields "/PosX", which matches nothing, so 56.
std::uint8_t GetFieldTypeFromLine(std::string_view line)
{
    size_t gt = line.find('>');
    std::string_view name = line;
    // When gt is 0 the name would be empty, so the whole line is compared instead.
    if (gt != std::string_view::npos && gt > 0)
        name = line.substr(1, gt - 1);
    return CodeOf(kFieldTypeNames, name);
}

} // namespace qb
