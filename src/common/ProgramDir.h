// The program folder, where Config/, Com/ and the stub lie.
#pragma once

#include <string>

namespace qb {

// The program folder's folder of configuration files: texts, catalogues and installer texts.
inline constexpr const char* kConfigFolder = "Config";

// Environment variable that points the program at another program folder (tests, tools).
inline constexpr const char* kProgramDirVariable = "QUILLBUNDLE_PROGRAM_DIR";

// Where an installed program keeps its folder, relative to the prefix of its executable's
// "bin" folder (/usr/bin/quillbundle reads /usr/lib/quillbundle/).
inline constexpr const char* kInstalledProgramDir = "lib/quillbundle/";

// The program folder that belongs to the executable folder `executableDir` (with its final
// separator): the folder itself when it holds Config/ (a build tree), else, for a folder named
// "bin", the installed program folder beside it when that holds Config/; else `executableDir`.
std::string ProgramDirOfExecutable(const std::string& executableDir);

// The program folder with its final separator: ProgramDirOfExecutable of the running program,
// unless overridden by SetProgramDir or QUILLBUNDLE_PROGRAM_DIR.
std::string GetProgramDir();

// Overrides the program folder for this process; an empty path removes the override.
void SetProgramDir(const std::string& folder);

} // namespace qb
