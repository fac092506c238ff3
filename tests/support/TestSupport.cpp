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

// The folder name comes from mkdtemp, which replaces the six trailing X characters of the pattern
// in place and creates the folder. pattern.data() supplies the writable buffer it needs.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qbtest-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    // On failure mkdtemp returns null, and m_path then takes the pattern buffer as it stands.
    m_path = made ? made : pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    // For a bare file name the parent path is empty, and any error here only lands in ec.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Binary mode writes "\r\n" and every other byte unchanged, and trunc replaces an earlier file
    // of the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void WriteUtf16File(const std::string& path, const std::string& utf8)
{
    std::string utf16;
    Utf8ToUtf16Le(utf8, utf16);
    // FF FE is the UTF-16LE byte-order mark, written ahead of the converted text.
    WriteFile(path, std::string("\xFF\xFE", 2) + utf16);
}

std::string ReadFile(const std::string& path)
{
    // Reads every byte of the file; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Each call is recorded, then answered from the script. With answers {No, Yes} the first call gets
// No, the second gets Yes, and every later call gets the request's defaultAnswer.
MessageAnswer RecordingMessageSink::Show(const MessageRequest& request)
{
    shown.push_back(request);
    if (answers.empty())
        return request.defaultAnswer;
    MessageAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

// When secrets is empty, the caller's secret string is left untouched and Cancel is returned.
MessageAnswer RecordingMessageSink::AskSecret(const SecretRequest& request, std::string& secret)
{
    secretsAsked.push_back(request);
    if (secrets.empty())
        return MessageAnswer::Cancel;
    secret = secrets.front();
    secrets.erase(secrets.begin());
    return MessageAnswer::Ok;
}

namespace {
// Leading backslashes are stripped and both parts go through UpperCase, so "\\Setup" with "Lang"
// and "setup" with "lang" share one entry, "SETUP|LANG".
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
    // Overwrites any earlier value and always reports success.
    values[StoreKey(key, name)] = std::string(value);
    return true;
}

bool MemorySettingsStore::RemoveValue(std::string_view key, std::string_view name)
{
    // Removing an absent value does nothing and still returns true.
    values.erase(StoreKey(key, name));
    return true;
}

void UseProgramFolder()
{
    // Only the program folder is set here. Texts are loaded by a separate LoadTextResources call,
    // as BoundFoldersTest does in initTestCase.
    SetProgramDir(QB_TEST_PROGRAM_DIR);
}

// An unset variable is kept as nullopt, distinct from one set to an empty string, so the
// destructor knows which way to restore it.
SavedEnvironment::SavedEnvironment(std::vector<std::string> names) : m_names(std::move(names))
{
    for (const std::string& name : m_names) {
        const char* value = std::getenv(name.c_str());
        m_values.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
}

SavedEnvironment::~SavedEnvironment()
{
    // Variables that were set are written back with overwrite 1. Ones unset at construction are
    // removed, so a variable a test added disappears again.
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_values[i])
            ::setenv(m_names[i].c_str(), m_values[i]->c_str(), 1);
        else
            ::unsetenv(m_names[i].c_str());
    }
}

} // namespace qb::test

#include "texts/TextResources.h"

namespace qb::test {

// m_dir is built before this body runs, so File() already points into the fresh temporary folder.
// The files must be in place before SetProgramDir and LoadTextResourcesFor read them.
FakeProgramFolder::FakeProgramFolder()
{
    WriteUtf16File(File("Config/Resource.xml"),
                   "<?xml version=\"1.0\"?>\r\n<Resources>\r\n<L409>Test.xml</L409>\r\n</Resources>\r\n");
    WriteUtf16File(
        File("Config/Test.xml"),
        "<Resources>\r\n"
        "<Menu><Exit>E&amp;xit</Exit></Menu>\r\n"
        "<FunctionPanel><F2001>Dialogs</F2001><F2401>Properties</F2401><F2402>Folders</F2402>"
        "<F2413>Kept files</F2413><F2414>Filter</F2414><F2415>Run after install</F2415></FunctionPanel>\r\n"
        "<Dialog><L804>Chinese</L804><L409>English</L409><InputError>Bad input</InputError></Dialog>\r\n"
        "<Message><MyProjectName>MyProject</MyProjectName><DefaultTitle>Quillbundle</DefaultTitle>"
        "<Error>Error</Error><TrueDesc>Yes</TrueDesc><FalseDesc>No</FalseDesc>"
        "<Split>one\r\ntwo</Split></Message>\r\n"
        "</Resources>\r\n");
    WriteUtf16File(File("Config/Language.xml"), "<?xml version=\"1.0\"?>\r\n<LanguageList>\r\n"
                                                "<Language>804,Installer-804.ini</Language>\r\n"
                                                "<Language>409,Installer-409.ini</Language>\r\n"
                                                "</LanguageList>\r\n");
    // The .ini files are written as raw bytes, not UTF-16, so the 804 one holds UTF-8 text.
    WriteFile(File("Config/Installer-804.ini"), "[804]\r\nInstallDesc=安装\r\n");
    WriteFile(File("Config/Installer-409.ini"), "[409]\r\nInstallDesc=Install\r\n");
    WriteUtf16File(File("Com/ComList.xml"),
                   "<?xml version=\"1.0\"?>\r\n<ComList>\r\n<Com>Alpha,Alpha.xml</Com>\r\n"
                   "<Com>Beta,Beta.xml</Com>\r\n</ComList>\r\n");
    SetProgramDir(Path());
    LoadTextResourcesFor(Path(), 0x409);
}

// Texts are unloaded before the program folder is cleared. m_dir is destroyed after this body, so
// the folder itself goes last.
FakeProgramFolder::~FakeProgramFolder()
{
    UnloadTextResources();
    SetProgramDir("");
}

} // namespace qb::test
