// The folder of the running executable.
#pragma once

#include <string>

namespace qb {

// The folder of the running program file with its final separator; empty when it cannot be found.
std::string GetExecutableDir();

} // namespace qb
