# Sources of the packager, the preparation and the build.
target_sources(qbcore PRIVATE
    build/FileCompress.h build/FileCompress.cpp
    build/DuplicateFinder.h build/DuplicateFinder.cpp
    build/CompressPipeline.h build/CompressPipeline.cpp
    build/SolidPacker.h build/SolidPacker.cpp
    build/BuildObserver.h
    build/CancelToken.h
    build/BuildLists.h
    build/BuildTexts.h build/BuildTexts.cpp
    build/BuildTag.h build/BuildTag.cpp
    build/StubFiles.h build/StubFiles.cpp
    build/CarriedUninstaller.h build/CarriedUninstaller.cpp
    build/PackagePreparation.h build/PackagePreparation.cpp
    build/OutputFolder.h build/OutputFolder.cpp
    build/BuildPreparation.h build/BuildPreparation.cpp
    build/ProjectCopy.h build/ProjectCopy.cpp
    build/BuildThread.h build/BuildThread.cpp
    build/BuildRun.h build/BuildRun.cpp
    build/BuildRunStart.cpp
    build/BuildRunGather.cpp
    build/BuildRunFileTask.cpp
    build/BuildRunDeflate.cpp
    build/BuildRunSolid.cpp
    build/BuildRunScript.cpp
    build/CodeSigning.h build/CodeSigning.cpp
    build/SigningTrial.h build/SigningTrial.cpp
    build/BuildSummary.h build/BuildSummary.cpp
)
