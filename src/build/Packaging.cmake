# Sources of the packager, the preparation, the build and the package reader.
target_sources(qbcore PRIVATE
    PackageLayout.h
    File.h File.cpp
    FileCompress.h FileCompress.cpp
    DuplicateFinder.h DuplicateFinder.cpp
    CompressPipeline.h CompressPipeline.cpp
    BuildObserver.h
    BuildState.h BuildState.cpp
    BuildTexts.h BuildTexts.cpp
    BuildTag.h BuildTag.cpp
    StubFiles.h StubFiles.cpp
    PackagePreparation.h PackagePreparation.cpp
    BuildCommand.h BuildCommand.cpp
    BuildThread.h BuildThread.cpp
    PackageReader.h PackageReader.cpp
)
