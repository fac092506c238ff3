// Signing through osslsigncode: arguments only, the password through the signer's -readpass.
#include "package/build/CodeSigning.h"

#include "package/build/BuildTexts.h"
#include "platform/FileFailure.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/ProgramRun.h"
#include "platform/SettingsStore.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace qb {
namespace {

// The signer's output goes into messages; a long one is cut.
constexpr size_t kMaxSignerOutput = 2000;
// A password file is one short line; anything larger is not one.
constexpr std::uint64_t kMaxPasswordFile = 4096;

// What the signer printed, on one line in parentheses after the sentence; empty when it said nothing.
std::string SignerSaid(std::string text)
{
    // Line ends and tabs become spaces so the text fits on one line. For example, "bad key\r\n"
    // becomes "bad key  ", is trimmed to "bad key" and is given as " (bad key)".
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return {};
    // Text over 2000 characters keeps its first 2000, followed by " ...".
    if (text.size() > kMaxSignerOutput)
        text = text.substr(0, kMaxSignerOutput) + " ...";
    return " (" + text + ")";
}

// A PKCS#12 file is small; anything larger is not one.
constexpr std::uint64_t kMaxCertificateFile = 1 << 20;

// Turns an OpenSSL free function into a unique_ptr deleter, so each parsed object is freed on
// every return path.
template <typename T, void (*Free)(T*)> struct Freer
{
    void operator()(T* object) const { Free(object); }
};
using Pkcs12Ptr = std::unique_ptr<PKCS12, Freer<PKCS12, PKCS12_free>>;
using X509Ptr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;

void FreeCertificates(STACK_OF(X509) * certificates)
{
    sk_X509_pop_free(certificates, X509_free);
}

// The subject as one line, "CN=Example, O=Example Ltd", in UTF-8.
std::string SubjectText(X509* certificate)
{
    std::unique_ptr<BIO, Freer<BIO, BIO_free_all>> out(BIO_new(BIO_s_mem()));
    // Clearing ASN1_STRFLGS_ESC_MSB makes bytes above 0x7F print as they are instead of as
    // escapes, so UTF-8 names stay readable.
    if (!out || X509_NAME_print_ex(out.get(), X509_get_subject_name(certificate), 0,
                                   XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return {};
    char* data = nullptr;
    // The memory BIO's data is not NUL-terminated, so it is copied by length before the BIO is
    // freed.
    const long size = BIO_get_mem_data(out.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

} // namespace

bool ReadSigningCertificate(const SigningOptions& options, std::int64_t now, CertificateFacts& facts,
                            std::string* error)
{
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(options.certificate, bytes, kMaxCertificateFile, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes.data());
    // When hasPassword is false, the password is null rather than an empty text.
    Pkcs12Ptr pkcs12(d2i_PKCS12(nullptr, &at, static_cast<long>(bytes.size())));
    EVP_PKEY* rawKey = nullptr;
    X509* rawCertificate = nullptr;
    STACK_OF(X509)* others = nullptr;
    const char* password = options.hasPassword ? options.password.c_str() : nullptr;
    const bool parsed =
        pkcs12 && PKCS12_parse(pkcs12.get(), password, &rawKey, &rawCertificate, &others) == 1;
    // Ownership is taken right after parsing so the key and certificate are freed on every path.
    // The extra chain certificates are not needed and are freed at once.
    KeyPtr key(rawKey);
    X509Ptr certificate(rawCertificate);
    FreeCertificates(others);
    // Bad data and a wrong password both come out as an open failure of the certificate file.
    if (!parsed || !certificate) {
        if (error)
            *error = WordFileFailure(FileFailure::Open, options.certificate, {});
        return false;
    }
    const ASN1_TIME* notAfter = X509_get0_notAfter(certificate.get());
    std::tm end{};
    if (!notAfter || ASN1_TIME_to_tm(notAfter, &end) != 1) {
        if (error)
            *error = WordFileFailure(FileFailure::Damaged, options.certificate, {});
        return false;
    }
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, hence the added 1900 and 1.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", end.tm_year + 1900, end.tm_mon + 1,
                  end.tm_mday, end.tm_hour, end.tm_min, end.tm_sec);
    facts.notAfter = text;
    facts.subject = SubjectText(certificate.get());
    // Only a notAfter strictly before `now` counts as expired; the exact second itself does not.
    facts.expired = ASN1_TIME_cmp_time_t(notAfter, static_cast<time_t>(now)) < 0;
    // Without the extension any use is allowed; with it, code signing or any use must be named.
    const std::uint32_t flags = X509_get_extension_flags(certificate.get());
    const std::uint32_t usage = X509_get_extended_key_usage(certificate.get());
    // For example, an extension naming only server authentication gives false, which leads to the
    // not-for-code warning.
    facts.codeSigning = (flags & EXFLAG_XKUSAGE) == 0 || (usage & (XKU_CODE_SIGN | XKU_ANYEKU)) != 0;
    return true;
}

SigningCheck CheckSigningSettings(const SigningOptions& options, std::int64_t now)
{
    SigningCheck check;
    // Signing off gives no refusal and no warnings.
    if (!options.Enabled())
        return check;
    // This warning is added before the certificate is read, so it appears even when the
    // certificate cannot be read.
    if (!options.passwordFile.empty() && IsReadableByOthers(options.passwordFile))
        check.warnings.push_back(BuildText(kMsgPasswordFileReadable, options.passwordFile));
    CertificateFacts facts;
    if (!ReadSigningCertificate(options, now, facts))
        return check;
    // An expired certificate gives only the refusal; its key usage is then not reported.
    if (facts.expired)
        check.refusal = BuildText(kMsgCertificateExpired, options.certificate, facts.notAfter);
    else if (!facts.codeSigning)
        check.warnings.push_back(BuildText(kMsgCertificateNotForCode, options.certificate));
    return check;
}

SigningOptions ReadSigningSettings(std::string* passwordFile)
{
    // hasPassword stays false; the caller fills in the password, for example through
    // ReadPasswordFile.
    SigningOptions options;
    options.certificate = ReadProgramSetting(kSignCertificateSetting);
    options.timestampUrl = ReadProgramSetting(kSignTimestampSetting);
    if (passwordFile)
        *passwordFile = ReadProgramSetting(kSignPasswordFileSetting);
    return options;
}

bool ReadPasswordFile(const std::string& path, std::string& password, std::string* error)
{
    // A folder or device is refused here with PasswordFileError rather than failing later as a
    // read error.
    if (GetFileKind(path) != FileKind::Regular) {
        if (error)
            *error = BuildText(kMsgPasswordFileError, path);
        return false;
    }
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, kMaxPasswordFile, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // With no line end, npos keeps the whole text. "pw\r\nx" gives "pw", and an empty file gives
    // an empty password, still true.
    size_t end = bytes.find_first_of("\r\n");
    password = bytes.substr(0, end);
    return true;
}

bool SignProgramFile(const SigningOptions& options, const std::string& input, const std::string& output,
                     const std::string& description, std::string* error)
{
    ProgramRun run;
    run.arguments = {kSignerProgram, "sign", "-pkcs12", options.certificate, "-h", "sha256"};
    if (options.hasPassword) {
        // The password goes to the signer only as secret input read through -readpass, never as an
        // argument.
        run.arguments.insert(run.arguments.end(), {"-readpass", SecretInputPath()});
        run.secretInput = options.password;
        run.hasSecretInput = true;
    }
    if (!description.empty())
        run.arguments.insert(run.arguments.end(), {"-n", description});
    if (!options.timestampUrl.empty())
        run.arguments.insert(run.arguments.end(), {"-ts", options.timestampUrl});
    run.arguments.insert(run.arguments.end(), {"-in", input, "-out", output});
    // The signer refuses to write over an existing file.
    RemoveFile(output);
    std::string said;
    std::string reason;
    int code = RunProgram(run, &said, &reason);
    // Exit code 0 counts only if a regular file is present at `output`.
    if (code == 0 && GetFileKind(output) == FileKind::Regular)
        return true;
    RemoveFile(output);
    if (error) {
        // A negative code means the signer could not be started, and RunProgram's reason is added.
        // Otherwise the exit code and the signer's own output go into the message.
        if (code < 0)
            *error = BuildText(kMsgSignerNotStarted, input) + " (" + reason + ")";
        else
            *error = BuildText(kMsgSignerFailed, input, std::to_string(code)) + SignerSaid(said);
    }
    return false;
}

} // namespace qb
