// The last steps of a build: the totals, the build script, the trailer and the signatures.
#include "package/build/BuildRun.h"

#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/build/BuildTexts.h"
#include "package/build/CodeSigning.h"
#include "package/build/FileCompress.h"
#include "package/build/OutputFolder.h"
#include "package/build/PackagePreparation.h"
#include "platform/FileFailure.h"
#include "platform/FileSystem.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

namespace qb {

// SoftwareSize and FileQty of the project properties; values of an earlier build are replaced.
void CBuildRun::WriteTotals()
{
    if (CTask* properties = m_buildCopy.FindTask(kTaskProperties)) {
        for (size_t s = 0; s < properties->GetSubTaskCount(); ++s) {
            CSubTask* subTask = properties->GetSubTask(s);
            if (subTask->GetType() != stGetAllVar)
                continue;
            std::vector<CTaskField> kept;
            for (size_t f = 0; f < subTask->GetFieldCount(); ++f) {
                const CTaskField* field = subTask->GetField(f);
                if (field->GetType() != ftSoftwareSize && field->GetType() != ftFileQty)
                    kept.push_back(*field);
            }
            subTask->Clear();
            for (const CTaskField& field : kept)
                subTask->AddField(field);
        }
    }
    m_inputBytes = m_packer.GetTotalInput() + (m_carried ? m_carried->record.length : 0);
    m_buildCopy.AddFieldValues(kTaskProperties, stGetAllVar, ftSoftwareSize, {std::to_string(m_inputBytes)});
    m_buildCopy.AddFieldValues(kTaskProperties, stGetAllVar, ftFileQty,
                               {std::to_string(CountPackedFiles(m_lists) + (m_carried ? 1 : 0))});
}

// Closes the last data file and packs the build script, with the totals, into the installer
// file, whole however large the volume size; gives where it begins and its packed length.
BuildOutcome CBuildRun::WriteScript(std::uint64_t& scriptPosition, std::int64_t& scriptLength)
{
    if (!m_packer.CloseVolume())
        return Fail(BuildText(kMsgWritePackageError, m_packer.LastError()));
    CFile probe;
    if (!probe.Open(m_installer, CFile::kRead))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + probe.LastError());
    scriptPosition = probe.GetSize();
    probe.Close();
    if (!m_packer.OpenVolume(m_installer, kUnlimitedVolumeSize, false))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + m_packer.LastError());

    // The totals; touching the program's registry key has nothing to do without a registry.
    WriteTotals();

    // The build script, written to the build's temporary folder.
    std::string reason;
    std::string scriptError = BuildText(kMsgReadFileError0) + BuildText(kMsgReadFileError2);
    if (!m_buildCopy.Save(true, &reason))
        return Fail(scriptError + "\r\n" + reason);
    CFile script;
    if (!script.Open(m_buildCopy.GetTempFileName(), CFile::kRead))
        return Fail(scriptError + "\r\n" + script.LastError());
    scriptLength = m_packer.PackFile(script.GetHandle(), true, script.GetOpenSize());
    if (scriptLength < 0)
        return CancelFlagSet() ? BuildOutcome::Cancelled : Fail(PackError(scriptError));
    script.Close();
    // The last cancel point: without its trailer the installer is no package, so a cancel up
    // to here removes it like any other.
    if (Cancelled())
        return BuildOutcome::Cancelled;
    return BuildOutcome::Succeeded;
}

// The trailer of the installer file, which points at the script; then the signature.
BuildOutcome CBuildRun::WriteTrailer(std::uint64_t scriptPosition, std::int64_t scriptLength)
{
    if (!m_packer.CloseVolume())
        return Fail(BuildText(kMsgWritePackageError, m_packer.LastError()));
    PackageTrailer& trailer = m_packer.Trailer();
    trailer.offset = scriptPosition;
    trailer.size = scriptLength;
    trailer.number = 1;
    std::uint8_t bytes[kTrailerSize];
    EncodeTrailer(trailer, bytes);
    CFile installer;
    if (!installer.Open(m_installer, CFile::kUpdate))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + installer.LastError());
    if (!installer.Write(bytes, kTrailerSize) || !installer.CloseChecked())
        return Fail(BuildText(kMsgWritePackageError, installer.LastError()));
    if (m_options.signing.Enabled()) {
        if (BuildOutcome signedOutcome = SignInstaller(); signedOutcome != BuildOutcome::Succeeded)
            return signedOutcome;
        // An interrupt while the signer ran cancels: nothing is in place yet.
        if (CancelFlagSet())
            return BuildOutcome::Cancelled;
    }
    return BuildOutcome::Succeeded;
}

BuildOutcome CBuildRun::SignInstaller()
{
    const std::string signedPath = m_installer + kSigningSuffix;
    Created(signedPath);
    std::string reason;
    if (!SignProgramFile(m_options.signing, m_installer, signedPath, m_buildCopy.GetProjectName(), &reason))
        return CancelFlagSet() ? BuildOutcome::Cancelled : Fail(BuildText(kMsgSignError, reason));
    if (!ReplaceFileWith(signedPath, m_installer)) {
        reason = WordFileFailure(FileFailure::Replace, m_installer, LastSystemError());
        RemoveFile(signedPath);
        return Fail(BuildText(kMsgSignError, reason));
    }
    return BuildOutcome::Succeeded;
}

} // namespace qb
