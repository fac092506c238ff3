// Command lines of the programs the installer and uninstaller start, without a command shell.
#pragma once

#include <string>

namespace qb {

// One argument quoted so that the C runtime's parser (CommandLineToArgvW) reads it back as it
// is: unchanged when it holds no blank, tab or quote; else in quotes, with the backslashes
// before a quote or the closing quote doubled and every quote escaped.
std::string QuoteArgument(const std::string& argument);

// The command line of `program` with the command-line tail `arguments` (may be empty).
std::string MakeCommandLine(const std::string& program, const std::string& arguments);

} // namespace qb
