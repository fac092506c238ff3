// The project-file reader's fuzz entry, shared by the libFuzzer target and the native replay of
// its seeds under ctest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qb::fuzz {

// Reads one input; it must return, whatever the bytes, within bounded time and memory. The first
// byte chooses what the rest is: even, a text for the tree parser of text files (XsNode); odd, a
// project file, loaded from a file and written back to text.
void ReadProjectFileInput(const std::uint8_t* data, std::size_t size);

} // namespace qb::fuzz
