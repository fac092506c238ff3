// The text resource tree, loaded once and looked up by section and key.
#include "texts/TextResources.h"

#include "common/ProgramDir.h"
#include "common/Utf16TextFile.h"
#include "platform/FileFailure.h"
#include "platform/Path.h"
#include "platform/SystemLocale.h"
#include "texts/FileFailureTexts.h"
#include "xml/TextReplace.h"
#include "xml/XsNode.h"

#include <charconv>

namespace qb {
namespace {

constexpr std::string_view kResourcesTag = "<Resources>";

// A function-local static, built on first use and shared by every lookup; a successful load
// replaces it as a whole.
XSNode& Root()
{
    static XSNode root;
    return root;
}

std::function<void()>& LoadedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Reads a text file into `root`, starting at <Resources> with every CR LF removed.
bool ParseResourceFile(const std::string& path, XSNode& root, std::string* error)
{
    std::string text;
    if (!ReadUtf16TextFile(path, text, error))
        return false;
    // Anything before <Resources>, such as an XML declaration, is dropped.
    size_t start = text.find(kResourcesTag);
    if (start == std::string::npos) {
        if (error)
            *error = path + " holds no <Resources> element";
        return false;
    }
    // CR LF pairs are removed before parsing so that the file's line breaks do not become part of
    // the texts.
    Parse(root, ReplaceAll(std::string_view(text).substr(start), "\r\n", ""));
    return true;
}

std::string HexId(std::uint32_t id)
{
    // to_chars, not snprintf: this file is in the installer, where printf brings 20 KB.
    char buffer[16];
    // Lower-case hex without a prefix, e.g. 0x804 gives "804". The 16-byte buffer holds the eight
    // digits of any 32-bit value; on an error the result is empty.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, id, 16);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

} // namespace

const char* GetSectionName(ResourceSection section)
{
    switch (section) {
    case ResourceSection::Menu:
        return "Menu";
    case ResourceSection::ToolBar:
        return "ToolBar";
    case ResourceSection::FunctionPanel:
        return "FunctionPanel";
    case ResourceSection::Dialog:
        return "Dialog";
    // Message and any value outside the enum both come here.
    default:
        return "Message";
    }
}

bool LoadTextResourcesFor(const std::string& programDir, std::uint32_t localeId, std::string* error)
{
    std::string configDir = JoinPath(programDir, kConfigFolder);
    XSNode index;
    if (!ParseResourceFile(JoinPath(configDir, kResourceIndexFile), index, error))
        return false;
    // The index entry is "L" followed by the hex locale, e.g. "L804".
    std::string key = "L" + HexId(localeId);
    std::string fileName = GetChildText(index, key);
    if (fileName.empty()) {
        if (error)
            *error = JoinPath(configDir, kResourceIndexFile) + " has no entry " + key + " for this locale";
        return false;
    }
    return LoadLanguageFile(JoinPath(configDir, fileName), error);
}

bool LoadTextResources(std::string* error)
{
    return LoadTextResourcesFor(GetProgramDir(), GetSystemLocaleId(), error);
}

bool LoadLanguageFile(const std::string& path, std::string* error)
{
    XSNode texts;
    if (!ParseResourceFile(path, texts, error))
        return false;
    // The file is parsed into a local first, so a failed load keeps the texts loaded before.
    Root() = std::move(texts);
    // From now on the file layer's failures are worded in this language too.
    SetFileFailureWording(&WordFileFailureFromTexts);
    // The hook runs only after the tree and the failure wording are in place, so it sees the new
    // texts.
    if (LoadedHook())
        LoadedHook()();
    return true;
}

void UnloadTextResources()
{
    Root() = XSNode();
    // File failures go back to the wording they had before any texts were loaded.
    SetFileFailureWording(nullptr);
}

std::string GetResourceText(ResourceSection section, std::string_view key)
{
    const XSNode* sectionNode = FindChild(Root(), GetSectionName(section));
    if (!sectionNode)
        return {};
    // Callers pass the bare task id, so "2401" is looked up as "F2401".
    std::string fullKey =
        section == ResourceSection::FunctionPanel ? "F" + std::string(key) : std::string(key);
    // A missing key gives empty text, and the entities are decoded after the lookup.
    return DecodeEntities(GetChildText(*sectionNode, fullKey));
}

void SetTextsLoadedHook(std::function<void()> hook)
{
    LoadedHook() = std::move(hook);
}

} // namespace qb
