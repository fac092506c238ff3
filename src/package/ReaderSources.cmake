# The package reader and what it needs of this folder: the layout, the chunk format, the decoder,
# the file wrapper and the Windows name rules. None of them includes the packer, the preparation
# code or a POSIX header, so the installer runtime compiles the same list for Windows. The decoder's
# inflate and CRC-32 (RawInflater.h) are not in it: RawInflaterLibdeflate.cpp natively,
# RawInflaterZlib.cpp and Crc32Zlib.cpp in the runtime.
set(QB_PACKAGE_READER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ChunkFormat.h
    ${CMAKE_CURRENT_LIST_DIR}/DataDecompress.h
    ${CMAKE_CURRENT_LIST_DIR}/DataDecompress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecodeError.h
    ${CMAKE_CURRENT_LIST_DIR}/DecodeError.cpp
    ${CMAKE_CURRENT_LIST_DIR}/File.h
    ${CMAKE_CURRENT_LIST_DIR}/Lzma2Decoder.h
    ${CMAKE_CURRENT_LIST_DIR}/Lzma2Decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/File.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackageLayout.h
    ${CMAKE_CURRENT_LIST_DIR}/PackageReader.h
    ${CMAKE_CURRENT_LIST_DIR}/PackageReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RawInflater.h
    ${CMAKE_CURRENT_LIST_DIR}/SolidBlockReader.h
    ${CMAKE_CURRENT_LIST_DIR}/SolidBlockReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackageValidation.h
    ${CMAKE_CURRENT_LIST_DIR}/PackageValidation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackageStructure.h
    ${CMAKE_CURRENT_LIST_DIR}/PackageStructure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowsNames.h
    ${CMAKE_CURRENT_LIST_DIR}/WindowsNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/X86Filter.h
)
