# Source lists of the installer runtime, read by src/runtime/CMakeLists.txt (Windows) and by
# tests/runtime (the portable part, built natively for unit tests). Paths below ${SRC}.
set(QB_RUNTIME_PORTABLE_SOURCES
    ${SRC}/runtime/BlockQueue.cpp ${SRC}/runtime/BlockQueue.h
    ${SRC}/runtime/CommandLine.cpp ${SRC}/runtime/CommandLine.h
    ${SRC}/runtime/DocumentText.cpp ${SRC}/runtime/DocumentText.h
    ${SRC}/runtime/ExitCodes.h
    ${SRC}/runtime/InstallFolder.cpp ${SRC}/runtime/InstallFolder.h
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
    ${SRC}/runtime/GzipMember.cpp ${SRC}/runtime/GzipMember.h
    ${SRC}/runtime/LoaderHandoff.cpp ${SRC}/runtime/LoaderHandoff.h
)

# The core for Windows: the package reader with its decoder on zlib, the project reader and task
# model with the layers below them, and the Win32 side of the platform layer.
include(${SRC}/package/ReaderSources.cmake)
set(QB_RUNTIME_CORE_SOURCES
    ${SRC}/platform/FileFailure.cpp
    ${SRC}/platform/Gb18030Codec.cpp
    ${SRC}/platform/Gb18030Escapes.cpp
    ${SRC}/platform/SettingsStore.cpp
    ${SRC}/platform/SystemLocale.cpp
    ${SRC}/platform/win32/Clock.cpp
    ${SRC}/platform/win32/CodePage.cpp
    ${SRC}/platform/win32/ExecutableDir.cpp
    ${SRC}/platform/win32/FileIO.cpp
    ${SRC}/platform/win32/FileSystem.cpp
    ${SRC}/platform/win32/NativeFile.cpp
    ${SRC}/platform/win32/NumberFormat.cpp
    ${SRC}/platform/win32/RegistrySettingsStore.cpp
    ${SRC}/platform/win32/TempFolder.cpp
    ${SRC}/platform/win32/Thread.cpp
    ${SRC}/platform/WideText.h
    ${SRC}/platform/win32/FileTime.h
    ${SRC}/platform/win32/WideText.cpp
    ${SRC}/common/MessageSink.cpp
    ${SRC}/common/ProgramDir.cpp
    ${SRC}/common/PublicFunctions.cpp
    ${SRC}/common/NameCase.cpp
    ${SRC}/common/TextCase.cpp
    ${SRC}/common/Utf16TextFile.cpp
    ${SRC}/xml/CatalogueEntry.cpp
    ${SRC}/xml/ComList.cpp
    ${SRC}/xml/FieldLine.cpp
    ${SRC}/xml/LanguageList.cpp
    ${SRC}/xml/TextReplace.cpp
    ${SRC}/xml/XmlFile.cpp
    ${SRC}/xml/XsNode.cpp
    ${SRC}/texts/CoreTexts.cpp
    ${SRC}/texts/FileFailureTexts.cpp
    ${SRC}/texts/ResourceKeys.cpp
    ${SRC}/texts/TextHelpers.cpp
    ${SRC}/texts/TextResources.cpp
    ${SRC}/project/DefaultTasks.cpp
    ${SRC}/project/InstallProject.cpp
    ${SRC}/project/ProjectDamage.cpp
    ${SRC}/project/ProjectTemplate.cpp
    ${SRC}/project/RegistryInfo.cpp
    ${SRC}/project/SpecialFolders.cpp
    ${SRC}/project/Task.cpp
    ${SRC}/project/TaskTypes.cpp
    ${QB_PACKAGE_READER_SOURCES}
    ${SRC}/package/RawInflaterZlib.cpp
)
# The CRC-32 is linked by each program: zlib's where the inflater brings it anyway.
set(QB_RUNTIME_ZLIB_CRC32 ${SRC}/package/Crc32Zlib.cpp)
