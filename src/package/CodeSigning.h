// Authenticode signing of the installer and the uninstaller with osslsigncode, run directly.
#pragma once

#include <string>

namespace qb {

// The signer program (Debian package osslsigncode).
inline constexpr const char* kSignerProgram = "osslsigncode";

struct SigningOptions
{
    std::string certificate;  // a PKCS#12 file (.pfx, .p12) with the key; empty: no signing
    std::string password;     // of the certificate; handed to the signer through a pipe only
    bool hasPassword = false; // false: the certificate is read without a password
    std::string timestampUrl; // an RFC 3161 time-stamp server; empty: no time stamp, no network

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

// Signs the Windows program `input` into the new file `output` (replaced when it exists) with
// the description `description`. Gives false, with `error` set to the reason and what the
// signer said, when the signer is missing or fails; `output` is then removed. The password
// never appears in `error`.
bool SignProgramFile(const SigningOptions& options, const std::string& input, const std::string& output,
                     const std::string& description, std::string* error = nullptr);

} // namespace qb
