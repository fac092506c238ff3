// Test helpers.
#include "support/TestSupport.h"

#include "common/ProgramDir.h"
#include "common/TextCase.h"
#include "platform/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qb::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qbtest-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void WriteUtf16File(const std::string& path, const std::string& utf8)
{
    std::string utf16;
    Utf8ToUtf16Le(utf8, utf16);
    WriteFile(path, std::string("\xFF\xFE", 2) + utf16);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

MessageAnswer RecordingMessageSink::Show(const MessageRequest& request)
{
    shown.push_back(request);
    if (answers.empty())
        return request.defaultAnswer;
    MessageAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

namespace {
std::string StoreKey(std::string_view key, std::string_view name)
{
    while (!key.empty() && key.front() == '\\')
        key.remove_prefix(1);
    return UpperCase(key) + "|" + UpperCase(name);
}
} // namespace

bool MemorySettingsStore::GetString(std::string_view key, std::string_view name, std::string& value)
{
    auto it = values.find(StoreKey(key, name));
    if (it == values.end())
        return false;
    value = it->second;
    return true;
}

bool MemorySettingsStore::SetString(std::string_view key, std::string_view name, std::string_view value)
{
    values[StoreKey(key, name)] = std::string(value);
    return true;
}

bool MemorySettingsStore::RemoveValue(std::string_view key, std::string_view name)
{
    values.erase(StoreKey(key, name));
    return true;
}

void UseProgramFolder()
{
    SetProgramDir(QB_TEST_PROGRAM_DIR);
}

} // namespace qb::test
