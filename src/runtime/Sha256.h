// SHA-256 (FIPS 180-4) of the install log, whose digest the uninstaller checks: the runtime links
// no cryptographic library, and this is the one digest it needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

class CSha256
{
public:
    CSha256();
    void Update(const void* data, std::size_t size);
    // The digest of everything given; the object is then spent.
    std::array<std::uint8_t, 32> Finish();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0; // bytes given
};

// The digest of `bytes` as 64 upper-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

} // namespace qb
