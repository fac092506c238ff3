// The settings store as an INI-like file under the XDG configuration folder.
#pragma once

#include "platform/SettingsStore.h"

#include <mutex>

namespace qb {

// One file: "[key path]" lines open a group, "name=value" lines hold values. Values are
// escaped (\\, \n, \r) so that any text fits on one line. Every change rewrites the whole
// file through a temporary file and a rename, so a crash never leaves half a file.
class FileSettingsStore : public ISettingsStore
{
public:
    explicit FileSettingsStore(std::string path);

    bool GetString(std::string_view key, std::string_view name, std::string& value) override;
    bool SetString(std::string_view key, std::string_view name, std::string_view value) override;
    bool RemoveValue(std::string_view key, std::string_view name) override;

    const std::string& GetPath() const { return m_path; }

    // $QUILLBUNDLE_SETTINGS, else $XDG_CONFIG_HOME/quillbundle/settings.ini, else
    // ~/.config/quillbundle/settings.ini.
    static std::string DefaultPath();

private:
    bool Update(std::string_view key, std::string_view name, const std::string* value);

    std::string m_path;
    std::mutex m_mutex;
};

} // namespace qb
