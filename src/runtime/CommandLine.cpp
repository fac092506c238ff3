// Quoting arguments the way Windows programs read them.
#include "runtime/CommandLine.h"

namespace qb {

// For example, `C:\My dir\` becomes `"C:\My dir\\"`. An empty argument becomes `""`, so it still
// counts as one argument.
std::string QuoteArgument(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // n backslashes before a quote become 2n + 1: the n doubled, plus one escaping the quote.
        // Backslashes elsewhere are kept as they are.
        if (c == '"')
            backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string MakeCommandLine(const std::string& program, const std::string& arguments)
{
    std::string line = QuoteArgument(program);
    // The tail is appended unquoted.
    if (!arguments.empty())
        line += " " + arguments;
    return line;
}

} // namespace qb
