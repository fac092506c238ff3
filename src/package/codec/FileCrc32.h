// The CRC-32 and size of a whole file, as the package records a stored file's.
#pragma once

#include <cstdint>
#include <string>

namespace qb {

// Reads `path` in blocks; false when it cannot be opened or read.
bool ComputeFileCrc32(const std::string& path, std::uint32_t& crc, std::uint64_t& size);

} // namespace qb
