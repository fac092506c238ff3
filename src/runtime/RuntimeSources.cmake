# Source lists of the installer runtime, read by src/runtime/CMakeLists.txt (Windows) and by
# tests/runtime (the portable part, built natively for unit tests). Paths below ${SRC}.
set(QB_RUNTIME_PORTABLE_SOURCES
    ${SRC}/runtime/ExitCodes.h
    ${SRC}/runtime/InstallLog.cpp ${SRC}/runtime/InstallLog.h
    ${SRC}/runtime/InstallTargets.cpp ${SRC}/runtime/InstallTargets.h
    ${SRC}/runtime/PackageInstaller.cpp ${SRC}/runtime/PackageInstaller.h
    ${SRC}/runtime/SetupOptions.cpp ${SRC}/runtime/SetupOptions.h
)

# The core for Windows: the package reader and its decoder on zlib, the project reader and task
# model, and the Win32 side of the platform layer.
set(QB_RUNTIME_CORE_SOURCES
    ${SRC}/platform/Gb18030Codec.cpp
    ${SRC}/platform/SettingsStore.cpp
    ${SRC}/platform/SystemLocale.cpp
    ${SRC}/platform/win32/Clock.cpp
    ${SRC}/platform/win32/CodePage.cpp
    ${SRC}/platform/win32/FileIO.cpp
    ${SRC}/platform/win32/FileSystem.cpp
    ${SRC}/platform/win32/NativeFile.cpp
    ${SRC}/platform/win32/ProgramDir.cpp
    ${SRC}/platform/win32/RegistrySettingsStore.cpp
    ${SRC}/platform/win32/WideText.cpp ${SRC}/platform/win32/WideText.h
    ${SRC}/common/MessageSink.cpp
    ${SRC}/common/ProgramDir.cpp
    ${SRC}/common/PublicFunctions.cpp
    ${SRC}/common/ResourceKeys.cpp
    ${SRC}/common/TextCase.cpp
    ${SRC}/common/TextResources.cpp
    ${SRC}/common/Utf16TextFile.cpp
    ${SRC}/xml/CatalogueEntry.cpp
    ${SRC}/xml/ComList.cpp
    ${SRC}/xml/LanguageList.cpp
    ${SRC}/xml/TextReplace.cpp
    ${SRC}/xml/XmlFile.cpp
    ${SRC}/xml/XsNode.cpp
    ${SRC}/project/DefaultTasks.cpp
    ${SRC}/project/InstallProject.cpp
    ${SRC}/project/ProjectTemplate.cpp
    ${SRC}/project/RegistryInfo.cpp
    ${SRC}/project/SpecialFolders.cpp
    ${SRC}/project/Task.cpp
    ${SRC}/project/TaskTypes.cpp
    ${SRC}/build/BuildTexts.cpp
    ${SRC}/build/DataDecompress.cpp
    ${SRC}/build/File.cpp
    ${SRC}/build/PackagePreparation.cpp
    ${SRC}/build/PackageReader.cpp
    ${SRC}/build/RawInflaterZlib.cpp
)
