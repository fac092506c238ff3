// The project-file reader's fuzz entry: the tree parser and the project loader, with a silent
// message sink and an in-memory settings store, so that no input reaches the user's settings.
#include "ProjectFileInput.h"

#include "common/MessageSink.h"
#include "platform/SettingsStore.h"
#include "platform/TempFolder.h"
#include "project/InstallProject.h"
#include "xml/XsNode.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace qb::fuzz {
namespace {

class SilentSink : public IMessageSink
{
public:
    // Answers every message with the answer the request itself proposes, so no input waits on a
    // user.
    MessageAnswer Show(const MessageRequest& request) override { return request.defaultAnswer; }
};

// Keeps settings in a map for the life of the process, so loading a project never touches the real
// settings store.
class MemoryStore : public ISettingsStore
{
public:
    bool GetString(std::string_view key, std::string_view name, std::string& value) override
    {
        auto found = m_values.find(Key(key, name));
        if (found == m_values.end())
            return false;
        value = found->second;
        return true;
    }
    bool SetString(std::string_view key, std::string_view name, std::string_view value) override
    {
        m_values[Key(key, name)] = std::string(value);
        return true;
    }
    bool RemoveValue(std::string_view key, std::string_view name) override
    {
        return m_values.erase(Key(key, name)) > 0;
    }

private:
    // The pair key a, name b is stored under the single map key a|b.
    static std::string Key(std::string_view key, std::string_view name)
    {
        return std::string(key) + "|" + std::string(name);
    }
    std::map<std::string, std::string> m_values;
};

// The folder of this run's input file, made on first use and removed when the process ends.
class InputFolder
{
public:
    // An empty path means no private temporary folder could be made, and aborting stops the run
    // instead of writing elsewhere.
    InputFolder() : m_path(CreatePrivateTempFolder("qb-fuzz-project-"))
    {
        if (m_path.empty())
            std::abort();
    }
    ~InputFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& InputFolderPath()
{
    // A function-local static: made on the first odd input, and destroyed at process exit, which
    // removes the folder.
    static const InputFolder folder;
    return folder.Path();
}

// Runs on every input; the sink and the store are statics, so repeated calls point the program at
// the same two objects.
void InstallSeams()
{
    static SilentSink sink;
    static MemoryStore store;
    SetMessageSink(&sink);
    SetSettingsStore(&store);
}

} // namespace

void ReadProjectFileInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    InstallSeams();
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // An even first byte sends the rest to the tree parser alone, and no file is written.
    if (data[0] % 2 == 0) {
        XSNode root;
        Parse(root, rest);
        return;
    }
    const std::string path = InputFolderPath() + "/input.QBS";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(rest.data(), static_cast<std::streamsize>(rest.size()));
        if (!file)
            std::abort();
    }
    CInstallProject project;
    // ToText runs only on a file that loaded, which exercises the write-back path on whatever the
    // loader accepted.
    if (project.Load(path, CInstallProject::EmptyFile::LeaveUnwritten))
        project.ToText();
}

} // namespace qb::fuzz
