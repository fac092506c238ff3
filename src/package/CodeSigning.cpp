// Signing through osslsigncode: arguments only, the password through the signer's -readpass.
#include "package/CodeSigning.h"

#include "package/BuildTexts.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/ProgramRun.h"
#include "platform/SettingsStore.h"

namespace qb {
namespace {

// The signer's output goes into messages; a long one is cut.
constexpr size_t kMaxSignerOutput = 2000;
// A password file is one short line; anything larger is not one.
constexpr std::uint64_t kMaxPasswordFile = 4096;

// What the signer printed, on one line in parentheses after the sentence; empty when it said nothing.
std::string SignerSaid(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return {};
    if (text.size() > kMaxSignerOutput)
        text = text.substr(0, kMaxSignerOutput) + " ...";
    return " (" + text + ")";
}

} // namespace

SigningOptions ReadSigningSettings(std::string* passwordFile)
{
    SigningOptions options;
    options.certificate = ReadProgramSetting(kSignCertificateSetting);
    options.timestampUrl = ReadProgramSetting(kSignTimestampSetting);
    if (passwordFile)
        *passwordFile = ReadProgramSetting(kSignPasswordFileSetting);
    return options;
}

bool ReadPasswordFile(const std::string& path, std::string& password, std::string* error)
{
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
    if (code == 0 && GetFileKind(output) == FileKind::Regular)
        return true;
    RemoveFile(output);
    if (error) {
        if (code < 0)
            *error = BuildText(kMsgSignerNotStarted, input) + " (" + reason + ")";
        else
            *error = BuildText(kMsgSignerFailed, input, std::to_string(code)) + SignerSaid(said);
    }
    return false;
}

} // namespace qb
