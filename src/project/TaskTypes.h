// Type codes of tasks, subtasks and fields, and their names in the project file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

enum TaskType : std::uint8_t
{
    ttShowDialogBox = 0,
    ttDataSetting = 1,
    ttExtractFiles = 2,
    ttInvalidType = 3,
};

enum SubTaskType : std::uint8_t
{
    stRunApp = 0,
    stGetValue = 1,
    stFileList = 2,
    stFolderList = 3,
    stGetAllVar = 4,
    stShowText = 5,
    stCreateCheckBox = 6,
    stShowBitmap = 7,
    stShowTopFrame = 8,
    stShowSoftDoc = 9,
    stShowReadme = 10,
    stRegistry = 12,
    stCreateShortcutMenu = 13,
    stOptions = 14,
    stInvalidType = 15,
};

enum FieldType : std::uint8_t
{
    ftPosX = 0,
    ftPosY = 1,
    ftWidth = 2,
    ftHeight = 3,
    ftDefaultValue = 4,
    ftIsWide = 5,
    ftSubject = 6,
    ftDescription = 7,
    ftFile = 8,
    ftFolder = 9,
    ftSoftwareSize = 10,
    ftAppParameter = 11,
    ftFileType = 12,
    ftContent = 13,
    ftIsShow = 14,
    ftProjectName = 15,
    ftInstallPath = 16,
    ftCompanyDesc = 17,
    ftProductVersion = 18,
    ftDiskSize = 19,
    ftTopFramePicture = 20,
    ftAdPicture = 21,
    ftOutPutPath = 22,
    ftPathLoadFromRegistry = 23,
    ftIsNoFoundStopInstall = 24,
    ftInstallStopDesc = 25,
    ftUnInstallEx = 26,
    ftLanguage = 27,
    ftPathDesc = 28,
    ftPathValue = 29,
    ftProvideForInstall = 30,
    ftAppFileIcon = 31,
    ftRegRootKey = 32,
    ftRegSubKey = 33,
    ftRegVarName = 34,
    ftRegVarValue = 35,
    ftRegDataType = 36,
    ftRegOperType = 37,
    ftIsOnlyToKey = 38,
    ftIsToDelete = 39,
    ftParameter = 40,
    ftComList = 43,
    ftCreateUnInstall1 = 44,
    ftCreateUnInstall2 = 45,
    ftIconFile = 46,
    ftIsToFileLinkGroup = 47,
    ftIsToDesktop = 48,
    ftIsToStartup = 49,
    ftFileQty = 50,
    ftIsToQuickLaunch = 53,
    ftIsSpecExec = 54,
    ftSpecExecDesc = 55,
    ftInvalidField = 56,
};

// Names of the codes; unused and unknown codes give "InvalidType" / "InvalidField".
const char* GetTaskTypeName(std::uint8_t code);
const char* GetSubTaskTypeName(std::uint8_t code);
const char* GetFieldTypeName(std::uint8_t code);

// Codes of names, compared without regard to case; unknown names give 3 and 15.
std::uint8_t GetTaskTypeFromName(std::string_view name);
std::uint8_t GetSubTaskTypeFromName(std::string_view name);

// The field type of a field line: the element name runs from the second character to
// the first ">" (the whole line when ">" is missing or first); unknown names give 56.
std::uint8_t GetFieldTypeFromLine(std::string_view line);

} // namespace qb
