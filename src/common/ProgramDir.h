// The program folder, where Config/, Com/ and the stub lie.
#pragma once

#include <string>

namespace qb {

// The program folder's folder of configuration files: texts, catalogues and installer texts.
inline constexpr const char* kConfigFolder = "Config";

// Environment variable that points the program at another program folder (tests, tools).
inline constexpr const char* kProgramDirVariable = "QUILLBUNDLE_PROGRAM_DIR";

// The folder of the running program with its final separator, unless overridden by
// SetProgramDir or QUILLBUNDLE_PROGRAM_DIR.
std::string GetProgramDir();

// Overrides the program folder for this process; an empty path removes the override.
void SetProgramDir(const std::string& folder);

} // namespace qb
