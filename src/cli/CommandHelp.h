// The help texts of quillbundle-cli: the overview and one page per command.
#pragma once

#include <string>

namespace qb::cli {

// The overview of all commands.
std::string UsageText();
// The help of one command; empty for a command that does not exist.
std::string CommandHelpText(const std::string& command);

} // namespace qb::cli
