# Source lists of the installer runtime, read by src/runtime/CMakeLists.txt (Windows) and by
# tests/runtime (the portable part, built natively for unit tests). Paths below ${SRC}.
set(QB_RUNTIME_PORTABLE_SOURCES
    ${SRC}/runtime/BlockQueue.cpp ${SRC}/runtime/BlockQueue.h
    ${SRC}/runtime/CommandLine.cpp ${SRC}/runtime/CommandLine.h
    ${SRC}/runtime/DocumentText.cpp ${SRC}/runtime/DocumentText.h
    ${SRC}/runtime/ExitCodes.h
    ${SRC}/runtime/InstallFolder.cpp ${SRC}/runtime/InstallFolder.h
    ${SRC}/runtime/InstallPathCheck.cpp ${SRC}/runtime/InstallPathCheck.h
    ${SRC}/runtime/InstallJournal.cpp ${SRC}/runtime/InstallJournal.h
    ${SRC}/runtime/InstallNames.h
    ${SRC}/runtime/InstallSession.cpp ${SRC}/runtime/InstallSession.h
    ${SRC}/runtime/InstallSteps.cpp ${SRC}/runtime/InstallSteps.h
    ${SRC}/runtime/RegistryValueText.cpp ${SRC}/runtime/RegistryValueText.h
    ${SRC}/runtime/RunTrace.cpp ${SRC}/runtime/RunTrace.h
    ${SRC}/runtime/SystemActions.h
    ${SRC}/runtime/UnInstallOptions.cpp ${SRC}/runtime/UnInstallOptions.h
    ${SRC}/runtime/UnInstaller.cpp ${SRC}/runtime/UnInstaller.h
    ${SRC}/runtime/InstallLog.cpp ${SRC}/runtime/InstallLog.h
    ${SRC}/runtime/InstallTargets.cpp ${SRC}/runtime/InstallTargets.h
    ${SRC}/runtime/InstallerTexts.cpp ${SRC}/runtime/InstallerTexts.h
    ${SRC}/runtime/PackageInstaller.cpp ${SRC}/runtime/PackageInstaller.h
    ${SRC}/runtime/PrivateFolder.cpp ${SRC}/runtime/PrivateFolder.h
    ${SRC}/runtime/ProductRecord.cpp ${SRC}/runtime/ProductRecord.h
    ${SRC}/runtime/InstallLogRules.cpp ${SRC}/runtime/InstallLogRules.h
    ${SRC}/runtime/FileVersion.cpp ${SRC}/runtime/FileVersion.h
    ${SRC}/runtime/FontName.cpp ${SRC}/runtime/FontName.h
    ${SRC}/runtime/SetupOptions.cpp ${SRC}/runtime/SetupOptions.h
    ${SRC}/runtime/Sha256.cpp ${SRC}/runtime/Sha256.h
    ${SRC}/runtime/WizardPlan.cpp ${SRC}/runtime/WizardPlan.h
    ${SRC}/runtime/LoaderHandoff.cpp ${SRC}/runtime/LoaderHandoff.h
)

# The core for Windows: each core folder's own source list, so that a file added there reaches
# the runtime too, with the Win32 side of the platform layer, and the package reader with its
# decoder on zlib. What the programs do not use stays out of them: the library is static.
include(${SRC}/platform/PlatformSources.cmake)
include(${SRC}/common/CommonSources.cmake)
include(${SRC}/xml/XmlSources.cmake)
include(${SRC}/texts/TextsSources.cmake)
include(${SRC}/project/ProjectSources.cmake)
include(${SRC}/package/ReaderSources.cmake)
set(QB_RUNTIME_CORE_SOURCES
    ${QB_PLATFORM_SOURCES}
    ${QB_PLATFORM_WIN32_SOURCES}
    ${QB_COMMON_SOURCES}
    ${QB_XML_SOURCES}
    ${QB_TEXTS_SOURCES}
    ${QB_PROJECT_SOURCES}
    ${QB_PACKAGE_READER_SOURCES}
    ${SRC}/package/codec/RawInflaterZlib.cpp
)
# The CRC-32 is linked by each program: zlib's where the inflater brings it anyway.
set(QB_RUNTIME_ZLIB_CRC32 ${SRC}/package/codec/Crc32Zlib.cpp)
