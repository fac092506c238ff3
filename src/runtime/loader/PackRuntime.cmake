# Packs the installer runtime and the uninstaller for the loader to carry (cmake -P, run by the build):
#   xz --format=raw --x86 --lzma2=preset=9e   LZMA2 without a container, over the x86 branch filter
# of the two programs joined, the runtime first: one stream, so the uninstaller's share of library
# code costs little after the runtime's. Writes CarriedRuntimeFacts.h with the size and CRC-32 of
# each, which the loader checks after unpacking. The CRC-32 is the one gzip stores in its trailer
# (the last 8 bytes: CRC-32, size, little-endian).
# In: XZ, GZIP, RUNTIME and UNINSTALLER (the programs), OUTPUT_DIR.
set(joined ${OUTPUT_DIR}/Carried.bin)
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${RUNTIME} ${UNINSTALLER} OUTPUT_FILE ${joined}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot join ${RUNTIME} and ${UNINSTALLER}")
endif()
execute_process(COMMAND ${XZ} --format=raw --x86 --lzma2=preset=9e --stdout ${joined}
                OUTPUT_FILE ${OUTPUT_DIR}/SetupRuntime.xz RESULT_VARIABLE packed)
file(REMOVE ${joined})
if(NOT packed EQUAL 0)
    message(FATAL_ERROR "cannot pack ${RUNTIME} and ${UNINSTALLER} with ${XZ}")
endif()

# Sets <prefix>_SIZE and <prefix>_CRC (0x and 8 hexadecimal digits) of `program`.
function(qb_size_and_crc program prefix)
    execute_process(COMMAND ${GZIP} -n --stdout ${program} OUTPUT_FILE ${OUTPUT_DIR}/Carried.gz
                    RESULT_VARIABLE zipped)
    if(NOT zipped EQUAL 0)
        message(FATAL_ERROR "cannot read ${program} with ${GZIP}")
    endif()
    file(SIZE ${program} size)
    file(SIZE ${OUTPUT_DIR}/Carried.gz zippedSize)
    math(EXPR trailer "${zippedSize} - 8")
    file(READ ${OUTPUT_DIR}/Carried.gz crcBytes OFFSET ${trailer} LIMIT 4 HEX)
    file(REMOVE ${OUTPUT_DIR}/Carried.gz)
    string(SUBSTRING ${crcBytes} 0 2 b0)
    string(SUBSTRING ${crcBytes} 2 2 b1)
    string(SUBSTRING ${crcBytes} 4 2 b2)
    string(SUBSTRING ${crcBytes} 6 2 b3)
    set(${prefix}_SIZE ${size} PARENT_SCOPE)
    set(${prefix}_CRC 0x${b3}${b2}${b1}${b0} PARENT_SCOPE)
endfunction()
qb_size_and_crc(${RUNTIME} runtime)
qb_size_and_crc(${UNINSTALLER} uninstaller)

file(WRITE ${OUTPUT_DIR}/CarriedRuntimeFacts.h.new
"// Made by the build (src/runtime/loader/PackRuntime.cmake): the carried programs' resource, sizes
// and CRC-32s; the uninstaller follows the runtime in the unpacked bytes.
#pragma once

#include <cstdint>

namespace qb {

inline constexpr unsigned kCarriedRuntimeResource = 2;
inline constexpr std::uint32_t kCarriedRuntimeSize = ${runtime_SIZE}u;
inline constexpr std::uint32_t kCarriedRuntimeCrc = ${runtime_CRC}u;
inline constexpr std::uint32_t kCarriedUninstallerSize = ${uninstaller_SIZE}u;
inline constexpr std::uint32_t kCarriedUninstallerCrc = ${uninstaller_CRC}u;

} // namespace qb
")
file(COPY_FILE ${OUTPUT_DIR}/CarriedRuntimeFacts.h.new ${OUTPUT_DIR}/runtime/loader/CarriedRuntimeFacts.h
     ONLY_IF_DIFFERENT)
