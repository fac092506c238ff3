// Reading a source file in pieces of a wanted size, shared by the packager's readers.
#pragma once

#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>

namespace qb {

// Reads until `count` bytes are in or the input ends; gives the count read, or -1 on a read error.
inline std::int64_t ReadUpTo(NativeFileHandle handle, std::uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        std::int64_t n = ReadNativeFile(handle, buffer + done, count - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace qb
