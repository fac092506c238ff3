// The signing trial: the build's certificate checks, then the signer on a copy of the stub.
#include "package/build/SigningTrial.h"

#include "package/build/ProjectCopy.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TempFolder.h"

namespace qb {

SigningTrial TrySigning(const SigningOptions& options, const std::string& stubPath, std::int64_t now)
{
    SigningTrial trial;
    trial.certificateRead = ReadSigningCertificate(options, now, trial.facts, &trial.error);
    trial.check = CheckSigningSettings(options, now);
    if (!trial.check.refusal.empty()) {
        trial.error = trial.check.refusal;
        return trial;
    }
    // The signer reads the stub and writes the signed copy; the stub itself is never touched,
    // and nothing is left behind.
    const std::string folder = CreatePrivateTempFolder(kBuildTempFolderPrefix, &trial.error);
    if (folder.empty())
        return trial;
    const std::string copy = JoinPath(folder, "stub.exe");
    const std::string signedCopy = JoinPath(folder, "signed.exe");
    std::string reason;
    if (CopyFileTo(stubPath, copy, &reason) && SignProgramFile(options, copy, signedCopy, {}, &reason))
        trial.signedOk = true;
    else
        trial.error = reason;
    if (trial.signedOk && !trial.certificateRead)
        trial.error.clear();
    RemoveFile(signedCopy);
    RemoveFile(copy);
    RemoveEmptyFolder(folder);
    return trial;
}

} // namespace qb
