// The loader's switch read off the runtime's command line.
#include "runtime/LoaderHandoff.h"

namespace qb {

HandoffResult TakeLoaderHandoff(std::string_view line, LoaderHandoff& handoff, std::string_view& tail)
{
    if (line.substr(0, kLoaderSwitch.size()) != kLoaderSwitch)
        return HandoffResult::None;
    std::string_view rest = line.substr(kLoaderSwitch.size());
    std::uint64_t password = 0;
    std::size_t digits = 0;
    // At most ten digits are read, so the value cannot overflow 64 bits. An eleventh digit is left
    // in place and fails the colon-quote check. A value such as 4294967296 fits ten digits but
    // exceeds 32 bits, so it is Malformed.
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 10)
        password = password * 10 + static_cast<std::uint64_t>(rest[digits++] - '0');
    if (digits == 0 || password > 0xFFFFFFFFu)
        return HandoffResult::Malformed;
    rest.remove_prefix(digits);
    // A Windows path holds no quote, so the next one closes it.
    if (rest.substr(0, 2) != ":\"")
        return HandoffResult::Malformed;
    rest.remove_prefix(2);
    const std::size_t close = rest.find('"');
    // A close at zero is an empty path, as in :"" after the digits.
    if (close == 0 || close == std::string_view::npos)
        return HandoffResult::Malformed;
    handoff.installerFile = std::string(rest.substr(0, close));
    handoff.password = static_cast<std::uint32_t>(password);
    rest.remove_prefix(close + 1);
    // Only the end of the line or a blank may follow the closing quote. The one blank is dropped
    // so that the tail starts at the installer's own command line.
    if (!rest.empty() && rest.front() != ' ')
        return HandoffResult::Malformed;
    if (!rest.empty())
        rest.remove_prefix(1);
    tail = rest;
    return HandoffResult::Taken;
}

} // namespace qb
