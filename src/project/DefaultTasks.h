// The fixed task IDs of every project and the default variable names of the installer pages.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// Task IDs by role.
inline constexpr const char* kTaskDialogs = "2001"; // tree node only
inline constexpr const char* kTaskWelcome = "2002";
inline constexpr const char* kTaskLicence = "2003";
inline constexpr const char* kTaskReadme = "2004";
inline constexpr const char* kTaskProgramFolder = "2006";
inline constexpr const char* kTaskInstallPath = "2007";
inline constexpr const char* kTaskNoSettings = "2008";
inline constexpr const char* kTaskFinish1 = "2009";
inline constexpr const char* kTaskFinish2 = "2010";
inline constexpr const char* kTaskProperties = "2401";
inline constexpr const char* kTaskBoundFolders = "2402";
inline constexpr const char* kTaskComponents = "2403";
inline constexpr const char* kTaskShortcuts = "2404";
inline constexpr const char* kTaskRegisterComponents = "2405";
inline constexpr const char* kTaskRegistry = "2406";
inline constexpr const char* kTaskFonts = "2407";
inline constexpr const char* kTaskNoCompress = "2408";
inline constexpr const char* kTaskCleanUp = "2409";
inline constexpr const char* kTaskUninstall = "2410";
inline constexpr const char* kTaskIconList = "2411";
inline constexpr const char* kTaskExtractFiles = "2412";
inline constexpr const char* kTaskKeptFiles = "2413";
inline constexpr const char* kTaskFileFilter = "2414";
inline constexpr const char* kTaskRunAfterInstall = "2415";

inline constexpr int kDefaultTaskCount = 25; // indexes 0..24; index 5 unused
inline constexpr int kUnknownTaskIndex = 25;

// The ID of a default index; empty outside the table (and for the unused index 5).
std::string DefaultTaskID(int index);
// The index of an ID (case ignored); 25 for an unknown ID.
int DefaultTaskIndex(std::string_view id);
// The tree image of a default index; -1 when the task has no tree node.
int DefaultTaskImage(int index);

// "|" + name + "|" of a default variable; "||" outside the table.
std::string DefaultVariable(int index);
// Every default variable name, in index order (unused indexes skipped).
const char* const* DefaultVariableNames(size_t& count);

} // namespace qb
