// The install log: what one install created, for the uninstaller. Format in docs/installer-runtime.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// The one log per folder of versions 1 and 2; a log is now one per product
// (InstallLogFileName of runtime/ProductRecord.h). An install takes the old one over.
inline constexpr const char* kLegacyInstallLogFileName = "Quil-Install.log";
inline constexpr const char* kInstallLogHeader = "[Quillbundle install log]";
inline constexpr int kInstallLogVersion = 3;
// Logs of versions 1 (files and folders only) and 2 (one per folder) are still read.
inline constexpr int kInstallLogOldestVersion = 1;

class CInstallLog
{
public:
    enum class Kind
    {
        Folder,           // a folder this install made
        File,             // a file this install wrote (new or replaced)
        Kept,             // a kept file that existed and was left as it was
        RegistryKey,      // a key made as an entry asked: removed with everything below it
        RegistryParent,   // a key made on the way to a value: removed when empty
        RegistryValue,    // a value written: `path` is the key, `detail` the value name
        Shortcut,         // a shell link
        Font,             // a font of the fonts folder: `detail` is its registry name
        Component,        // a component to unregister
        SharedFile,       // a file shared by products, counted: the uninstaller
        UninstallEntry,   // the key of the entry in the list of installed programs
        UninstallProgram, // the uninstall extension program, run first
    };
    struct Entry
    {
        Kind kind = Kind::File;
        std::string path;
        std::uint64_t size = 0;  // files only
        std::uint32_t crc32 = 0; // files only: CRC-32 of the bytes written
        std::string detail;      // registry values and fonts: see Kind
    };

    void SetProduct(std::string product) { m_product = std::move(product); }
    void SetLanguage(std::string language) { m_language = std::move(language); }
    void SetInstallDir(std::string folder) { m_installDir = std::move(folder); }
    void Add(Entry entry) { m_entries.push_back(std::move(entry)); }
    void Add(Kind kind, std::string path, std::string detail = {})
    {
        m_entries.push_back({kind, std::move(path), 0, 0, std::move(detail)});
    }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // The log's text: UTF-8 lines ended by CR LF, entries in the order they were made. An entry
    // made again (the same kind and place; a kept file after a written one counts as the
    // written one) is written once, where it was made last, so that a log taken over by a later
    // install names each thing once.
    std::string Format() const;
    // Reads a text made by Format; false for another text or an unknown version.
    bool Parse(const std::string& text);

    const std::string& GetProduct() const { return m_product; }
    const std::string& GetLanguage() const { return m_language; }
    const std::string& GetInstallDir() const { return m_installDir; }
    int GetVersion() const { return m_version; }

private:
    std::string m_product;
    std::string m_language;
    std::string m_installDir;
    int m_version = kInstallLogVersion;
    std::vector<Entry> m_entries;
};

} // namespace qb
