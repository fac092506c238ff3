// libFuzzer entry point for the project-file reader: whatever the bytes, parsing them as a text
// tree or loading them as a project file and writing it back must end within bounded time and
// memory. The input's form is in ProjectFileInput.h.
#include "ProjectFileInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qb::fuzz::ReadProjectFileInput(data, size);
    return 0;
}
