// The rules a file or folder name must follow to exist on Windows, shared by the builder, the
// package reader and the installer runtime.
#pragma once

#include <string_view>

namespace qb {

// True when Windows can hold `name` as a file or folder name: valid UTF-8, no control
// character, none of \ / : * ? " < > |, no final dot or blank, not a reserved device name.
bool IsWindowsFileName(std::string_view name);

// True for the drive that begins the path of an "[Absolute Directory]" target: one letter and a
// colon ("D:"), so "[Absolute Directory]\D:\Some\app.ini" names D:\Some\app.ini.
bool IsDriveName(std::string_view part);

} // namespace qb
