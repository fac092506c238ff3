// Writing to standard error from a Windows GUI program.
#include "runtime/win32/StandardError.h"

#include <windows.h>

namespace qb {

void WriteStandardError(const std::string& program, const std::string& text)
{
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    const std::string line = program + ": " + text + "\n";
    DWORD written = 0;
    WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

} // namespace qb
