// Message texts of the build with their English fallbacks.
#include "package/BuildTexts.h"

#include "common/PublicFunctions.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "xml/TextReplace.h"

namespace qb {
namespace {

// One English text paired with a message key, for use when the resource texts give nothing for
// that key.
struct Fallback
{
    const char* key;
    const char* text;
};

// These texts are looked up only after the resource text comes back empty. Keys missing from this
// table then give the empty text.
constexpr Fallback kFallbacks[] = {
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
};

} // namespace

// An empty resource text cannot be told from a missing one, so both fall through to this table.
// The table is searched in order and the first matching key wins.
std::string BuildText(std::string_view key)
{
    std::string text = GetResourceText(ResourceSection::Message, key);
    if (!text.empty())
        return text;
    for (const Fallback& fallback : kFallbacks)
        if (key == fallback.key)
            return fallback.text;
    return {};
}

// ReplaceAll is given the insert for the marker "[1]". For example, kMsgReadFileError1 with
// "a.txt" gives "The file a.txt could not be read." A text without the marker is returned without
// the insert.
std::string BuildText(std::string_view key, std::string_view insert)
{
    return ReplaceAll(BuildText(key), "[1]", insert);
}

void ShowBuildMessage(void* owner, const std::string& text, std::string_view captionKey)
{
    // An empty caption key falls back to the default title, which has its own English fallback.
    std::string caption = BuildText(captionKey.empty() ? std::string_view(kMsgDefaultTitle) : captionKey);
    ShowMessageBox(owner, text, caption, false);
}

} // namespace qb
