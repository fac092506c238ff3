// Message texts of the build with their English fallbacks.
#include "package/build/BuildTexts.h"

#include "common/PublicFunctions.h"
#include "texts/CoreTexts.h"
#include "texts/MessageFallback.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "xml/TextReplace.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace qb {
namespace {

// Holds an English fallback text for each build message key, and BuildText resolves a key through
// MessageTextOr with this table, then fills its "[1]" and "[2]" inserts. FindBuildTextKey goes the
// other way: it compares a finished message with the text BuildText gives for each key in table
// order, skipping progress-window texts, and returns the first key that matches. For keys in
// kFileKeys it also returns the "[1]" insert as the file. A new message needs an entry here and,
// when its "[1]" is a path, one in kFileKeys.
constexpr MessageFallback kFallbacks[] = {
    {kMsgNeedCompany, "Enter the publisher in the project properties before building."},
    {kMsgNeedLanguage, "Choose the installer languages in the project properties before building."},
    {kMsgCreatePackageError, "The installer file could not be created."},
    {kMsgNeedBindDir, "No bound folder has a source folder: there is nothing to pack."},
    {kMsgReadFileError0, "The build script could not be packed."},
    {kMsgReadFileError1, "The file [1] could not be read."},
    {kMsgReadFileError2, "The installer was not built."},
    {kMsgImportLanguageError, "The language texts of the installer could not be put together."},
    {kMsgStartBuild, "Starting the build"},
    {kMsgCancelBuild, "Cancel"},
    {kMsgBuilding1, "Packing "},
    {kMsgBuilding2, ""},
    {kMsgRunApp, "Run installer"},
    {kMsgBuildFinished, "The installer is built."},
    {kMsgErrorCaption, "Error"},
    {kMsgDefaultTitle, "Quillbundle"},
    {kMsgWritePackageError, "The package could not be written: [1]"},
    {kMsgDiskSizeError, "The volume size \"[1]\" is not a whole number of bytes above 0."},
    {kMsgInvalidSourceName,
     "The name of [1] cannot be used on Windows (a control character, any of \\ / : * ? \" < > |, a final "
     "dot or blank, a reserved device name, or text that is not UTF-8)."},
    {kMsgSourceKindError, "[1] is neither a file nor a folder and cannot be packed."},
    {kMsgSourceFolderError, "The bound folder [1] cannot be read."},
    {kMsgFolderLoopError, "The folder [1] leads back into itself through a link."},
    {kMsgProjectNameError, "The project name \"[1]\" cannot be used as the name of the installer file."},
    {kMsgSaveProjectFirst, "Save the project before building it."},
    {kMsgSaveTempError, "The project could not be copied for the build: [1]"},
    {kMsgInvalidTarget,
     "The target \"[1]\" of [2] is not a folder token followed by names that Windows can hold."},
    {kMsgSameTarget, "[1] and [2] would become one file on Windows (their targets differ at most in letter "
                     "case) but their contents differ."},
    {kMsgSameFolder,
     "The folders [1] and [2] would become one folder on Windows: their names differ only in letter case."},
    {kMsgSourceIsFolder, "[1] is a folder; a file is needed here."},
    {kMsgUnknownLanguage, "The language code \"[1]\" is not in the language catalogue."},
    {kMsgOwnOutputLeftOut, "Left out of the package as the build's own output: [1]"},
    {kMsgSizeChanged, "[1] changed while it was packed: it held [2] bytes when the files were gathered."},
    {kMsgSourceChanged, "[1] changed while it was packed: its bytes are no longer those of the identical "
                        "files that were to share them."},
    {kMsgNameTooLong,
     "The name of [1] is longer than Windows allows: at most 255 characters (UTF-16 units)."},
    {kMsgProjectNameTooLong, "The project name \"[1]\" is too long: the installer file, the name followed by "
                             "\".exe\", may have at most 255 characters (UTF-16 units)."},
    {kMsgStubPasswordError, "The installer stub [1] has no place for the CompressPassword setting, so it can "
                            "install only packages scrambled with the default password. Use the program's "
                            "own Setup.dll, or remove the CompressPassword setting."},
    {kMsgTooManyVolumes, "The volume size [1] would need about [2] volume files; a package may have at most "
                         "10000. Choose a larger volume size."},
    {kMsgForeignVolumes, "The output folder holds volume files that do not belong to the installer this "
                         "build replaces: [1]. Move or delete them, or build into another folder."},
    {kMsgSignError, "The installer could not be signed: [1]"},
    {kMsgSignPassword, "The password of the signing certificate [1]:"},
    {kMsgTargetOfBoundFolder, "the bound folder [1]"},
    {kMsgTargetOfComponent, "the component [1]"},
    {kMsgTargetOfUninstallEx, "the uninstall extension program (UnInstallEx)"},
    {kMsgTargetOfStartMenu, "the Start-menu folder (shortcuts)"},
    {kMsgExclusionHint,
     "It lies in the bound folder [1]. To build without it, add [2] to the file filter list."},
    {kMsgExclusionHintBoth,
     "It lies in the bound folder [1]. Adding [2] to the file filter list leaves out both "
     "spellings, since letter case does not count there; to keep one, rename or remove "
     "the other."},
    {kMsgDanglingLink, "[1] is a link that leads nowhere, so it cannot be packed."},
    {kMsgPasswordFileError, "The password file [1] is not a readable file."},
    {kMsgSignerNotStarted, "[1] cannot be signed: the signing program could not be run."},
    {kMsgSignerFailed, "[1] cannot be signed: the signing program ended with exit code [2]."},
    {kMsgIconNotPut,
     "The icon [1] was not put into the installer: it must be a 32 x 32, 256-colour icon file of 2238 "
     "bytes, and the stub must hold an image of that kind."},
    {kMsgOutputFolderBusy, "Another build is writing into the output folder [1]. Wait until it has ended, or "
                           "build into another folder."},
    {kMsgOutputLeftoverError, "What an interrupted build left in [1] could not be removed: [2]"},
    {kMsgPublishError, "The finished installer could not be put in place: [1]"},
    {kMsgCertificateExpired, "The signing certificate [1] expired on [2] (UTC): a signature made with it is "
                             "not valid. Renew the certificate."},
    {kMsgCertificateNotForCode, "The signing certificate [1] is not meant for code signing (its extended key "
                                "usage lacks it): Windows may not accept the signature."},
    {kMsgPasswordFileReadable,
     "The password file [1] can be read by other users. Make it readable by its owner alone (chmod 600)."},
};

// Texts of the progress window, never the first line of a message.
constexpr std::string_view kStatusKeys[] = {kMsgStartBuild,   kMsgCancelBuild,  kMsgBuilding1,
                                            kMsgBuilding2,    kMsgRunApp,       kMsgBuildFinished,
                                            kMsgErrorCaption, kMsgDefaultTitle, kMsgSignPassword};
// Messages whose "[1]" is the path of the file they concern.
constexpr std::string_view kFileKeys[] = {
    kMsgReadFileError1,     kMsgInvalidSourceName,     kMsgSourceKindError,      kMsgSourceFolderError,
    kMsgFolderLoopError,    kMsgSourceIsFolder,        kMsgOwnOutputLeftOut,     kMsgSizeChanged,
    kMsgSourceChanged,      kMsgNameTooLong,           kMsgOutputFolderBusy,     kMsgOutputLeftoverError,
    kMsgCertificateExpired, kMsgCertificateNotForCode, kMsgPasswordFileReadable, kMsgDanglingLink};

// Whether `text` is `pattern` with any text for each "[1]" and "[2]"; the text of the first
// "[1]" goes to `first`.
bool MatchesPattern(std::string_view pattern, std::string_view text, std::string* first)
{
    // An exhausted pattern matches only exhausted text, which ends each recursion.
    if (pattern.empty())
        return text.empty();
    if (pattern.starts_with("[1]") || pattern.starts_with("[2]")) {
        // pattern[1] is the digit of the insert at the front.
        const bool isFirst = pattern[1] == '1';
        // The shortest insert is tried first, and the first split that lets the rest match wins.
        // With pattern "The file [1] could not be read." and text "The file a.txt could not be
        // read.", the literal "The file " is consumed first, and taken then reaches 5, which gives
        // "a.txt".
        for (size_t taken = 0; taken <= text.size(); ++taken) {
            // While a "[1]" is being captured, inner calls get nullptr, so a later "[1]" cannot
            // overwrite it; behind a "[2]", the capture target is passed on.
            if (MatchesPattern(pattern.substr(3), text.substr(taken), isFirst ? nullptr : first)) {
                // It is written only after the whole rest has matched, so failed tries leave first
                // untouched.
                if (isFirst && first)
                    *first = std::string(text.substr(0, taken));
                return true;
            }
        }
        return false;
    }
    // The literal runs up to the nearer insert. find gives npos for a missing one, so min picks
    // the one present, and with neither the whole rest is literal.
    size_t literal = std::min(pattern.find("[1]"), pattern.find("[2]"));
    if (literal == std::string_view::npos)
        literal = pattern.size();
    // A text shorter than the literal yields a shorter substring and so compares unequal.
    return text.substr(0, literal) == pattern.substr(0, literal) &&
           MatchesPattern(pattern.substr(literal), text.substr(literal), first);
}

} // namespace

std::string FindBuildTextKey(std::string_view message, std::string* file)
{
    // It is cleared first, so an unmatched message, or a key without a file, leaves it empty.
    if (file)
        file->clear();
    // The message text is its first line, unless an insert (a file name) holds a line break
    // itself: then it ends at a later one, or at the end.
    std::vector<std::string_view> heads;
    // Every prefix that ends before a '\r' or '\n' becomes a candidate, shortest first. A "\r\n"
    // yields two candidates: one that ends before the '\r' and one that still holds it.
    for (size_t end = message.find_first_of("\r\n"); end != std::string_view::npos;
         end = message.find_first_of("\r\n", end + 1))
        heads.push_back(message.substr(0, end));
    // The whole message is the last candidate, for a message without line breaks or one whose
    // insert spans them all.
    heads.push_back(message);
    // Shorter heads are tried before longer ones, and within a head keys go in table order, so the
    // first match across both wins.
    for (const std::string_view head : heads) {
        for (const MessageFallback& fallback : kFallbacks) {
            const std::string_view key = fallback.key;
            // Progress-window texts are never a message's first line, so they are not candidates.
            if (std::find(std::begin(kStatusKeys), std::end(kStatusKeys), key) != std::end(kStatusKeys))
                continue;
            // The pattern is what BuildText gives for the key, the same text a message was built
            // from.
            const std::string pattern = BuildText(key);
            std::string first;
            // A text without inserts may be followed by another on the same line.
            const bool plain =
                pattern.find("[1]") == std::string::npos && pattern.find("[2]") == std::string::npos;
            // An empty text would match every head as a prefix, so it is skipped. A plain text
            // only has to begin the head, so a message may carry more after it.
            if (pattern.empty() ||
                !(plain ? head.starts_with(pattern) : MatchesPattern(pattern, head, &first)))
                continue;
            // For a plain pattern first stays empty, so a file key without inserts reports an
            // empty file.
            if (file && std::find(std::begin(kFileKeys), std::end(kFileKeys), key) != std::end(kFileKeys))
                *file = first;
            return std::string(key);
        }
    }
    // When no key matched, an empty string is returned.
    return {};
}

std::string BuildText(std::string_view key)
{
    return MessageTextOr(key, kFallbacks);
}

std::string BuildText(std::string_view key, std::string_view insert)
{
    // Every "[1]" is replaced; any "[2]" is left as it is.
    return ReplaceAll(BuildText(key), "[1]", insert);
}

std::string BuildText(std::string_view key, std::string_view first, std::string_view second)
{
    // Both inserts are filled into the resolved text by FillInserts.
    return FillInserts(BuildText(key), {first, second});
}

void ShowBuildMessage(void* owner, const std::string& text, std::string_view captionKey)
{
    // An empty caption key falls back to the default title key, and the caption is resolved
    // through BuildText like any message.
    std::string caption = BuildText(captionKey.empty() ? std::string_view(kMsgDefaultTitle) : captionKey);
    ShowMessageBox(owner, text, caption, false);
}

} // namespace qb
