// Authenticode signing of the installer and the uninstaller with osslsigncode, run directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// The signer program (Debian package osslsigncode).
inline constexpr const char* kSignerProgram = "osslsigncode";

struct SigningOptions
{
    std::string certificate;  // a PKCS#12 file (.pfx, .p12) with the key; empty: no signing
    std::string password;     // of the certificate; handed to the signer through a pipe only
    bool hasPassword = false; // false: the certificate is read without a password
    std::string timestampUrl; // an RFC 3161 time-stamp server; empty: no time stamp, no network
    std::string passwordFile; // the file the password was read from, if any

    bool Enabled() const { return !certificate.empty(); }
};

// Program settings of signing for the window (under the program's key of the settings store).
// The password itself is never stored: it is asked for or read from the password file.
inline constexpr const char* kSignCertificateSetting = "SignCertificate";
inline constexpr const char* kSignTimestampSetting = "SignTimestampUrl";
inline constexpr const char* kSignPasswordFileSetting = "SignPasswordFile";

// The signing options of the program settings, without a password; signing is off (the
// default) unless a certificate is set. `passwordFile` receives the password file, if set.
SigningOptions ReadSigningSettings(std::string* passwordFile = nullptr);

// Reads a password file: its first line, without the line end. Gives false, with `error` set,
// when the file cannot be read or is not a regular file.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string* error = nullptr);

// What the certificate of a PKCS#12 file says about its use for signing.
struct CertificateFacts
{
    std::string subject;     // its subject name, "CN=..., O=..." (RFC 2253), UTF-8
    std::string notAfter;    // the end of its validity, "YYYY-MM-DD hh:mm:ss" in UTC
    bool expired = false;    // at the time asked about
    bool codeSigning = true; // false: its extended key usage names neither code signing nor any use
};

// Reads the certificate (the one that goes with the key) of the options' PKCS#12 file with
// their password, as of `now` (seconds since 1970, UTC). Gives false, with `error` set, when
// the file cannot be read or opened with the password; the signer then says why.
bool ReadSigningCertificate(const SigningOptions& options, std::int64_t now, CertificateFacts& facts,
                            std::string* error = nullptr);

// The checks of signing settings before anything is signed, for a build and for a test of the
// settings: `refusal` is the message when signing must not go on (an expired certificate: a
// time stamp cannot save a signature made after the expiry), `warnings` the messages that do
// not stop it (a certificate not meant for code signing, a password file others may read). A
// certificate that cannot be read is left to the signer.
struct SigningCheck
{
    std::string refusal;
    std::vector<std::string> warnings;
};
SigningCheck CheckSigningSettings(const SigningOptions& options, std::int64_t now);

// Signs the Windows program `input` into the new file `output` (replaced when it exists) with
// the description `description`. Gives false, with `error` set to the reason and what the
// signer said, when the signer is missing or fails; `output` is then removed. The password
// never appears in `error`.
bool SignProgramFile(const SigningOptions& options, const std::string& input, const std::string& output,
                     const std::string& description, std::string* error = nullptr);

} // namespace qb
