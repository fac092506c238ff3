// A trial of the signing settings: signs a throwaway copy of the stub and says what the
// certificate is, so an author learns of a wrong password or certificate before a build.
#pragma once

#include "package/build/CodeSigning.h"

#include <cstdint>
#include <string>

namespace qb {

struct SigningTrial
{
    bool certificateRead = false; // `facts` hold what the certificate says
    CertificateFacts facts;
    SigningCheck check;    // the checks a build makes before it signs
    bool signedOk = false; // the throwaway copy was signed
    std::string error;     // why the certificate could not be read or the copy not signed
};

// Reads the certificate of `options` as of `now` (seconds since 1970, UTC), makes the checks of
// CheckSigningSettings and, unless they refuse, signs a copy of `stubPath` in a private temporary
// folder; the copy and the folder are removed again. The outcome is in the result: `signedOk`
// false with `error` set when signing failed or was not tried. Slow (it runs the signer): call it
// off the GUI thread.
SigningTrial TrySigning(const SigningOptions& options, const std::string& stubPath, std::int64_t now);

} // namespace qb
