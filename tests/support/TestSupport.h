// Helpers shared by the tests: temporary folders, recorded messages, an in-memory settings store.
#pragma once

#include "common/MessageSink.h"
#include "platform/SettingsStore.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qb::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    // The path of `name` inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes bytes to a file, creating parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
// Writes UTF-8 text as UTF-16LE with a byte-order mark.
void WriteUtf16File(const std::string& path, const std::string& utf8);
std::string ReadFile(const std::string& path);

// Records every message and answers questions from a script (default: the request's default).
class RecordingMessageSink : public IMessageSink
{
public:
    RecordingMessageSink() { SetMessageSink(this); }
    ~RecordingMessageSink() override { SetMessageSink(nullptr); }
    MessageAnswer Show(const MessageRequest& request) override;
    // Answers with the next of `secrets` (Ok), or Cancel when none is left.
    MessageAnswer AskSecret(const SecretRequest& request, std::string& secret) override;

    std::vector<MessageRequest> shown;
    std::vector<MessageAnswer> answers; // consumed front to back
    std::vector<SecretRequest> secretsAsked;
    std::vector<std::string> secrets; // consumed front to back
};

// An in-memory settings store, installed for the object's lifetime.
class MemorySettingsStore : public ISettingsStore
{
public:
    MemorySettingsStore() { SetSettingsStore(this); }
    ~MemorySettingsStore() override { SetSettingsStore(nullptr); }
    bool GetString(std::string_view key, std::string_view name, std::string& value) override;
    bool SetString(std::string_view key, std::string_view name, std::string_view value) override;
    bool RemoveValue(std::string_view key, std::string_view name) override;

    std::map<std::string, std::string> values; // "KEY|NAME" upper-cased -> value
};

// Points the program folder at the build's program folder and loads the English texts.
void UseProgramFolder();

// Restores the named environment variables, set or unset, when it goes out of scope.
class SavedEnvironment
{
public:
    explicit SavedEnvironment(std::vector<std::string> names);
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    std::vector<std::string> m_names;
    std::vector<std::optional<std::string>> m_values;
};

} // namespace qb::test

namespace qb::test {

// A program folder of its own in a temporary folder, with a small English text file
// (L409), a language catalogue (804, 409) and a component catalogue (Alpha, Beta). It
// becomes the program folder, and its texts are loaded, for the object's lifetime.
class FakeProgramFolder
{
public:
    FakeProgramFolder();
    ~FakeProgramFolder();
    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }

private:
    TempDir m_dir;
};

} // namespace qb::test
