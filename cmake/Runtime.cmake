# The Windows installer runtime (Setup.dll, Quil-UnInstall.exe) is a project of its own,
# cross-compiled with mingw-w64 and placed into the program folder. The native build only
# runs it; nothing of the native build depends on how it is made.
# Left out of the sanitizer build: its flags are for native code, and the runtime is tested under wine.
set(QB_RUNTIME_DEFAULT ON)
if(QB_SANITIZE)
    set(QB_RUNTIME_DEFAULT OFF)
endif()
option(QB_BUILD_RUNTIME "Build the Windows installer runtime with mingw-w64" ${QB_RUNTIME_DEFAULT})

set(QB_RUNTIME_BUILT OFF)
if(NOT QB_BUILD_RUNTIME)
    return()
endif()

find_program(QB_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(QB_MINGW_RC x86_64-w64-mingw32-windres)
if(NOT QB_MINGW_CXX OR NOT QB_MINGW_RC OR NOT EXISTS /usr/x86_64-w64-mingw32/lib/libz.a)
    message(WARNING
        "mingw-w64 (g++-mingw-w64-x86-64-posix, libz-mingw-w64-dev) is not installed: the installer "
        "runtime Setup.dll and Quil-UnInstall.exe is not built, and builds need --stub and "
        "--uninstaller. scripts/setup installs it.")
    return()
endif()

include(ExternalProject)
set(QB_RUNTIME_BINARY_DIR ${CMAKE_BINARY_DIR}/runtime)
set(QB_RUNTIME_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/MingwToolchain.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DQB_SOURCE_ROOT=${CMAKE_SOURCE_DIR}
    -DQB_PROGRAM_DIR=${QB_PROGRAM_DIR}
    -DQB_WERROR=${QB_WERROR})
if(CMAKE_CXX_COMPILER_LAUNCHER)
    # The launcher may be a list (cmake -E env ... ccache); "|" carries it through.
    string(REPLACE ";" "|" QB_RUNTIME_LAUNCHER "${CMAKE_CXX_COMPILER_LAUNCHER}")
    list(APPEND QB_RUNTIME_ARGS -DCMAKE_CXX_COMPILER_LAUNCHER=${QB_RUNTIME_LAUNCHER})
endif()
ExternalProject_Add(qb_runtime
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/src/runtime
    BINARY_DIR ${QB_RUNTIME_BINARY_DIR}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    LIST_SEPARATOR |
    CMAKE_ARGS ${QB_RUNTIME_ARGS}
    # One job: the outer build runs its own jobs beside this one.
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j 1
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${QB_PROGRAM_DIR}/Setup.dll ${QB_PROGRAM_DIR}/Quil-UnInstall.exe)
set(QB_RUNTIME_BUILT ON)
