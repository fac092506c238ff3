# The package reader and what it needs of this folder: the shared format headers, the file wrapper
# and the Windows name rules at the root, the decoders of codec/ and the reader of reader/. None of
# them includes build/ or a POSIX header, so the installer runtime compiles the same list for
# Windows. The decoder's inflate and CRC-32 (codec/RawInflater.h) are not in it:
# codec/RawInflaterLibdeflate.cpp natively, codec/RawInflaterZlib.cpp and codec/Crc32Zlib.cpp in
# the runtime.
set(QB_PACKAGE_READER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ChunkFormat.h
    ${CMAKE_CURRENT_LIST_DIR}/File.h
    ${CMAKE_CURRENT_LIST_DIR}/File.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackageLayout.h
    ${CMAKE_CURRENT_LIST_DIR}/WindowsNames.h
    ${CMAKE_CURRENT_LIST_DIR}/WindowsNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/codec/DataDecompress.h
    ${CMAKE_CURRENT_LIST_DIR}/codec/DataDecompress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/codec/DecodeError.h
    ${CMAKE_CURRENT_LIST_DIR}/codec/DecodeError.cpp
    ${CMAKE_CURRENT_LIST_DIR}/codec/Lzma2Decoder.h
    ${CMAKE_CURRENT_LIST_DIR}/codec/Lzma2Decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/codec/RawInflater.h
    ${CMAKE_CURRENT_LIST_DIR}/codec/X86Filter.h
    ${CMAKE_CURRENT_LIST_DIR}/reader/PackageReader.h
    ${CMAKE_CURRENT_LIST_DIR}/reader/PackageReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader/PackageStructure.h
    ${CMAKE_CURRENT_LIST_DIR}/reader/PackageStructure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader/PackageValidation.h
    ${CMAKE_CURRENT_LIST_DIR}/reader/PackageValidation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader/SolidBlockReader.h
    ${CMAKE_CURRENT_LIST_DIR}/reader/SolidBlockReader.cpp
)
