# Sources of the packager, the preparation and the build.
target_sources(qbcore PRIVATE
    FileCompress.h FileCompress.cpp
    DuplicateFinder.h DuplicateFinder.cpp
    CompressPipeline.h CompressPipeline.cpp
    SolidPacker.h SolidPacker.cpp
    BuildObserver.h
    CancelToken.h
    BuildLists.h
    BuildTexts.h BuildTexts.cpp
    BuildTag.h BuildTag.cpp
    StubFiles.h StubFiles.cpp
    CarriedUninstaller.h CarriedUninstaller.cpp
    PackagePreparation.h PackagePreparation.cpp
    OutputFolder.h OutputFolder.cpp
    BuildPreparation.h BuildPreparation.cpp
    ProjectCopy.h ProjectCopy.cpp
    BuildThread.h BuildThread.cpp
    CodeSigning.h CodeSigning.cpp
    SigningTrial.h SigningTrial.cpp
    BuildSummary.h BuildSummary.cpp
)
