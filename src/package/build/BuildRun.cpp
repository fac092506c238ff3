// The run of one build: its steps in order, its messages, progress and cancel polls, and what
// it leaves behind after a failure.
#include "package/build/BuildRun.h"

#include "common/PublicFunctions.h"
#include "package/build/BuildTexts.h"
#include "package/codec/ChunkEncoder.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace qb {

// Each step hands back its own outcome unless it succeeded, so a cancel stays a cancel and a
// failure has already shown its message. The locals carry results from one step to a later one:
// OpenInstaller's volume size feeds CheckPackage's volume estimate.
BuildOutcome CBuildRun::Execute()
{
    if (BuildOutcome copied = CopyProject(); copied != BuildOutcome::Succeeded)
        return copied;
    std::uint64_t volumeSize = 0;
    if (BuildOutcome opened = OpenInstaller(volumeSize); opened != BuildOutcome::Succeeded)
        return opened;
    if (BuildOutcome gathered = GatherFiles(); gathered != BuildOutcome::Succeeded)
        return gathered;
    std::string startMenuFolder;
    if (BuildOutcome checked = CheckPackage(volumeSize, startMenuFolder); checked != BuildOutcome::Succeeded)
        return checked;
    if (BuildOutcome packed = PackFileTask(startMenuFolder); packed != BuildOutcome::Succeeded)
        return packed;
    // WriteScript fills in where the script lies in the installer and its length, and WriteTrailer
    // records both in the trailer.
    std::uint64_t scriptPosition = 0;
    std::int64_t scriptLength = 0;
    if (BuildOutcome written = WriteScript(scriptPosition, scriptLength); written != BuildOutcome::Succeeded)
        return written;
    if (BuildOutcome ended = WriteTrailer(scriptPosition, scriptLength); ended != BuildOutcome::Succeeded)
        return ended;
    // This last report gives the full totals, so the final figures the observer sees are complete.
    ReportProgress(m_bytesTotal, m_filesTotal);
    return BuildOutcome::Succeeded;
}

BuildOutcome CBuildRun::Publish()
{
    std::string message;
    // The output folder puts the finished work installer in place under the final file name and
    // gives its own message when it cannot.
    if (!m_output.Publish(ExtractFileName(m_finalInstaller), &message))
        return Fail(message);
    return BuildOutcome::Succeeded;
}

void CBuildRun::Discard()
{
    // The packer lets go of its current volume before the files it wrote are removed.
    m_packer.ReleaseVolume();
    RemoveFile(m_installer);
    // Only volumes this packer created are removed, so volume files of earlier builds stay as they
    // were.
    for (const std::string& volume : m_packer.GetCreatedVolumes())
        RemoveFile(volume);
    m_output.DiscardWork();
}

void CBuildRun::RemoveTemporaryFiles()
{
    // An empty folder name leaves nothing to remove. The files go first because the folder is only
    // removed when empty.
    if (m_tempFolder.empty())
        return;
    RemoveFile(m_buildCopy.GetTempFileName());
    RemoveFile(m_languageFile);
    // m_uninstaller is set only once a signed copy has been made in the temporary folder.
    if (!m_uninstaller.empty())
        RemoveFile(m_uninstaller);
    RemoveEmptyFolder(m_tempFolder);
}

void CBuildRun::Created(const std::string& path)
{
    if (m_observer)
        m_observer->OutputCreated(path);
}

void CBuildRun::Status(const std::string& text)
{
    if (m_observer)
        m_observer->SetStatus(text);
}

void CBuildRun::ReportProgress(std::uint64_t bytesDone, std::uint64_t filesDone)
{
    // Bytes are capped at the measured total: with a total of 1000, a reported 1200 (a file that
    // grew) shows as 1000.
    if (m_observer)
        m_observer->Progress(std::min(bytesDone, m_bytesTotal), m_bytesTotal, filesDone, m_filesTotal);
}

bool CBuildRun::Cancelled()
{
    // A cancel asked for through the observer is copied into the token, so later CancelFlagSet
    // polls that do not ask the observer see it too.
    if (m_observer && m_observer->IsCancelled())
        m_cancel.Request();
    return m_cancel.IsRequested();
}

BuildOutcome CBuildRun::Fail(const std::string& text, std::string_view captionKey)
{
    ShowBuildMessage(m_owner, text, captionKey);
    return BuildOutcome::Failed;
}

BuildOutcome CBuildRun::PackFailure(const std::string& source, std::uint64_t size,
                                    const std::string& readText, const std::string& reason)
{
    // The checks run in order: a cancel first, so an interrupted read is not reported as a
    // failure. Then a source that is no longer a file, then a changed size, changed bytes, a given
    // reason, and last the packer's own error.
    if (CancelFlagSet())
        return BuildOutcome::Cancelled;
    if (GetFileKind(source) == FileKind::Other)
        return Fail(BuildText(kMsgSourceKindError, source));
    if (m_packer.SourceSizeChanged() || reason == kSourceSizeChanged)
        return Fail(BuildText(kMsgSizeChanged, source, std::to_string(size)) + "\r\n" +
                    BuildText(kMsgReadFileError2));
    if (reason == kSourceBytesChanged)
        return Fail(BuildText(kMsgSourceChanged, source) + "\r\n" + BuildText(kMsgReadFileError2));
    if (!reason.empty())
        return Fail(readText + "\r\n" + reason);
    return Fail(PackError(readText));
}

BuildOutcome CBuildRun::OpenFailure(const std::string& source, const std::string& readText,
                                    const std::string& reason)
{
    if (GetFileKind(source) == FileKind::Other)
        return Fail(BuildText(kMsgSourceKindError, source));
    return Fail(readText + "\r\n" + reason);
}

// A write failure of the package is named as such; anything else is a file that could not be read.
std::string CBuildRun::PackError(const std::string& readText)
{
    const std::string& reason = m_packer.LastError();
    // rfind with position 0 is a prefix test, so only errors beginning with these words count as
    // write failures.
    if (reason.rfind("cannot write", 0) == 0 || reason.rfind("cannot create", 0) == 0)
        return BuildText(kMsgWritePackageError, reason);
    // With no reason from the packer, the read message stands alone.
    return readText + (reason.empty() ? std::string() : "\r\n" + reason);
}

std::vector<std::string> CBuildRun::Sources() const
{
    // Index j here matches m_lists.files[j] and m_packed[j].
    std::vector<std::string> sources;
    sources.reserve(m_lists.files.size());
    for (const BuildEntry& entry : m_lists.files)
        sources.push_back(entry.source);
    return sources;
}

} // namespace qb
