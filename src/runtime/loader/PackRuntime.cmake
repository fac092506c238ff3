# Packs the installer runtime for the loader to carry (cmake -P, run by the build):
#   xz --format=raw --x86 --lzma2=preset=9e   LZMA2 without a container, over the x86 branch filter
# and writes CarriedRuntimeFacts.h with its size and CRC-32, which the loader checks after unpacking.
# The CRC-32 is the one gzip stores in its trailer (the last 8 bytes: CRC-32, size, little-endian).
# In: XZ, GZIP, RUNTIME (the program), OUTPUT_DIR.
execute_process(COMMAND ${XZ} --format=raw --x86 --lzma2=preset=9e --stdout ${RUNTIME}
                OUTPUT_FILE ${OUTPUT_DIR}/SetupRuntime.xz RESULT_VARIABLE packed)
execute_process(COMMAND ${GZIP} -n --stdout ${RUNTIME}
                OUTPUT_FILE ${OUTPUT_DIR}/SetupRuntime.gz RESULT_VARIABLE zipped)
if(NOT packed EQUAL 0 OR NOT zipped EQUAL 0)
    message(FATAL_ERROR "cannot pack ${RUNTIME} with ${XZ} and ${GZIP}")
endif()
file(SIZE ${RUNTIME} size)
file(SIZE ${OUTPUT_DIR}/SetupRuntime.gz zippedSize)
math(EXPR trailer "${zippedSize} - 8")
file(READ ${OUTPUT_DIR}/SetupRuntime.gz crcBytes OFFSET ${trailer} LIMIT 4 HEX)
file(REMOVE ${OUTPUT_DIR}/SetupRuntime.gz)
string(SUBSTRING ${crcBytes} 0 2 b0)
string(SUBSTRING ${crcBytes} 2 2 b1)
string(SUBSTRING ${crcBytes} 4 2 b2)
string(SUBSTRING ${crcBytes} 6 2 b3)
file(WRITE ${OUTPUT_DIR}/CarriedRuntimeFacts.h.new
"// Made by the build (src/runtime/loader/PackRuntime.cmake): the carried runtime's resource, size and CRC-32.
#pragma once

#include <cstdint>

namespace qb {

inline constexpr unsigned kCarriedRuntimeResource = 2;
inline constexpr std::uint32_t kCarriedRuntimeSize = ${size}u;
inline constexpr std::uint32_t kCarriedRuntimeCrc = 0x${b3}${b2}${b1}${b0}u;

} // namespace qb
")
file(COPY_FILE ${OUTPUT_DIR}/CarriedRuntimeFacts.h.new ${OUTPUT_DIR}/runtime/loader/CarriedRuntimeFacts.h
     ONLY_IF_DIFFERENT)
