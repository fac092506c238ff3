// The rules a file or folder name must follow to exist on Windows, shared by the builder, the
// package reader and the installer runtime.
#pragma once

#include <cstddef>
#include <string_view>

namespace qb {

// The longest file or folder name Windows holds, in UTF-16 units (a character beyond the Basic
// Multilingual Plane takes two). The installer file's name, the project name + ".exe", is one
// such name, so a project name may have 4 units fewer.
inline constexpr std::size_t kMaxWindowsNameUnits = 255;

// The length of `name` (UTF-8) in UTF-16 units; 0 when it is not UTF-8.
std::size_t WindowsNameUnits(std::string_view name);

// True when Windows can hold `name` as a file or folder name: valid UTF-8 of at most
// kMaxWindowsNameUnits UTF-16 units, no control character, none of \ / : * ? " < > |, no final
// dot or blank, not a reserved device name.
bool IsWindowsFileName(std::string_view name);

// True for the drive that begins the path of an "[Absolute Directory]" target: one letter and a
// colon ("D:"), so "[Absolute Directory]\D:\Some\app.ini" names D:\Some\app.ini.
bool IsDriveName(std::string_view part);

} // namespace qb
