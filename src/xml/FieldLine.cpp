// The value of one line of the line-oriented text files.
#include "xml/FieldLine.h"

namespace qb {

std::string GetFieldValueFromLine(std::string_view line)
{
    size_t gt = line.find('>');
    size_t lt = line.size() > 1 ? line.find('<', 1) : std::string_view::npos;
    if (gt == std::string_view::npos || lt == std::string_view::npos || lt < gt)
        return {};
    return std::string(line.substr(gt + 1, lt - gt - 1));
}

} // namespace qb
