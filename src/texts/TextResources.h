// The interface texts: Config/Resource.xml names one language file per locale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qb {

enum class ResourceSection : int
{
    Menu = 0,
    ToolBar = 1,
    FunctionPanel = 2,
    Dialog = 3,
    Message = 4,
};

inline constexpr const char* kResourceIndexFile = "Resource.xml";

// "Menu", "ToolBar", "FunctionPanel", "Dialog" or "Message"; any other code gives "Message".
const char* GetSectionName(ResourceSection section);

// Reads Config/Resource.xml and the language file of the system locale. Gives false when
// the index, its entry for the locale or the language file is missing or unusable; `error`
// then names what is missing.
bool LoadTextResources(std::string* error = nullptr);

// The same for a given locale identifier and program folder (tests, tools).
bool LoadTextResourcesFor(const std::string& programDir, std::uint32_t localeId,
                          std::string* error = nullptr);

// Loads a language file directly, bypassing the index (tests and tools).
bool LoadLanguageFile(const std::string& path, std::string* error = nullptr);

// Forgets the loaded texts.
void UnloadTextResources();

// The text of a key, character references decoded; empty when the section or key is
// missing. For FunctionPanel the key is prefixed with "F".
std::string GetResourceText(ResourceSection section, std::string_view key);

// Called after every successful load, so the main window can apply its texts.
void SetTextsLoadedHook(std::function<void()> hook);

} // namespace qb
