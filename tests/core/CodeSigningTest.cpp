// The signing checks before anything is signed: the certificate's validity and use, and who may
// read the password file.
#include "package/build/CodeSigning.h"

#include "package/build/BuildTexts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <ctime>

namespace qb {
namespace {

// One day is 86400 seconds. The cases use it as an offset from now; for example, -kDay means
// yesterday.
constexpr std::int64_t kDay = 24 * 60 * 60;

// A self-signed certificate valid from `from` to `to` (seconds from now), with the extended key
// usage `usage` (empty: none), in a PKCS#12 file with the password "secret".
std::string MakePkcs12(long from, long to, const char* usage)
{
    // Each call makes a new 2048-bit RSA key, so no two cases share a key.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    // Version value 2 means X.509 v3, the version that allows the extended key usage extension
    // added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // X509_gmtime_adj sets each time to now plus the offset, so from = -kDay and to = kDay give a
    // certificate valid from yesterday to tomorrow.
    X509_gmtime_adj(X509_getm_notBefore(certificate), from);
    X509_gmtime_adj(X509_getm_notAfter(certificate), to);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test"), -1,
                               -1, 0);
    // Using the subject as the issuer makes the certificate self-signed, and the same key signs it
    // below.
    X509_set_issuer_name(certificate, name);
    // With an empty usage string the extension is left out entirely, which the first case treats
    // as fit for code signing.
    if (*usage) {
        X509V3_CTX context;
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, NID_ext_key_usage, usage);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, key, EVP_sha256());
    PKCS12* pkcs12 = PKCS12_create("secret", "Test", key, certificate, nullptr, 0, 0, 0, 0, 0);
    unsigned char* bytes = nullptr;
    const int size = i2d_PKCS12(pkcs12, &bytes);
    // A failed encoding returns a negative size, which is clamped to zero so the file comes back
    // empty instead of getting a huge length.
    std::string file(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size > 0 ? size : 0));
    OPENSSL_free(bytes);
    PKCS12_free(pkcs12);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return file;
}

TEST(CodeSigning, CertificatesAreCheckedBeforeSigning)
{
    test::TempDir dir;
    struct Case
    {
        const char* name;
        long from;
        long to;
        const char* usage;
        bool refused;
        bool warned;
    };
    // Expiry alone decides refusal. A wrong-use warning appears only for a valid certificate whose
    // usage list has neither codeSigning nor anyExtendedKeyUsage. An expired serverAuth
    // certificate is refused but not warned about.
    const Case kCases[] = {
        {"valid, no extended key usage", -kDay, kDay, "", false, false},
        {"valid, code signing", -kDay, kDay, "codeSigning", false, false},
        {"valid, code signing among others", -kDay, kDay, "serverAuth,codeSigning", false, false},
        {"valid, any use", -kDay, kDay, "anyExtendedKeyUsage", false, false},
        {"valid, server only", -kDay, kDay, "serverAuth", false, true},
        {"expired yesterday", -2 * kDay, -kDay, "codeSigning", true, false},
        {"expired, server only", -2 * kDay, -kDay, "serverAuth", true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SigningOptions options;
        options.certificate = dir.File("cert.pfx");
        options.password = "secret";
        options.hasPassword = true;
        test::WriteFile(options.certificate, MakePkcs12(c.from, c.to, c.usage));
        CertificateFacts facts;
        std::string error;
        // A failed read streams the reader's error text into the assertion message.
        ASSERT_TRUE(ReadSigningCertificate(options, std::time(nullptr), facts, &error)) << error;
        EXPECT_EQ(facts.expired, c.refused);
        const SigningCheck check = CheckSigningSettings(options, std::time(nullptr));
        EXPECT_EQ(!check.refusal.empty(), c.refused) << check.refusal;
        if (c.refused) {
            // The refusal text is built from the expired-certificate key, the certificate path and
            // its end date, so the key can be found again in the text.
            EXPECT_EQ(check.refusal, BuildText(kMsgCertificateExpired, options.certificate, facts.notAfter));
            EXPECT_EQ(FindBuildTextKey(check.refusal), kMsgCertificateExpired);
        }
        ASSERT_EQ(check.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(FindBuildTextKey(check.warnings[0]), kMsgCertificateNotForCode);
        }
    }

    // A certificate that cannot be opened is left to the signer, which says why.
    SigningOptions wrong;
    // This reuses the cert.pfx left by the last case, opened here with the wrong password.
    wrong.certificate = dir.File("cert.pfx");
    wrong.password = "wrong";
    wrong.hasPassword = true;
    CertificateFacts facts;
    EXPECT_FALSE(ReadSigningCertificate(wrong, std::time(nullptr), facts));
    // A certificate that cannot be read gives no refusal, so the signing step later reports the
    // failure itself.
    EXPECT_TRUE(CheckSigningSettings(wrong, std::time(nullptr)).refusal.empty());
}

TEST(CodeSigning, APasswordFileOthersCanReadIsWarnedAbout)
{
    test::TempDir dir;
    SigningOptions options;
    // The certificate path points at a file that does not exist, so any warning here can only come
    // from the password file check.
    options.certificate = dir.File("missing.pfx");
    options.passwordFile = dir.File("password.txt");
    test::WriteFile(options.passwordFile, "secret\n");
    for (mode_t mode : {0600, 0400, 0640, 0604, 0644}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(options.passwordFile.c_str(), mode), 0);
        const SigningCheck check = CheckSigningSettings(options, std::time(nullptr));
        // The mask 077 covers the group and other permission bits. For example, 0640 & 077 = 040,
        // so it is warned about, while 0400 & 077 = 0 stays silent.
        const bool private_ = (mode & 077) == 0;
        ASSERT_EQ(check.warnings.size(), private_ ? 0u : 1u);
        if (!private_) {
            EXPECT_EQ(check.warnings[0], BuildText(kMsgPasswordFileReadable, options.passwordFile));
        }
    }
}

} // namespace
} // namespace qb
