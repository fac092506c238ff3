// Expected files: every record of the FileList, decoded once more to take its CRC-32.
#include "cli/try/ExpectedFiles.h"

#include "package/codec/CompressSettings.h"
#include "package/codec/RawInflater.h"
#include "project/SpecialFolders.h"

namespace qb::cli {

bool ReadExpectedFiles(CPackageReader& reader, const ValidatedPackage& package,
                       std::vector<ExpectedFile>& files, std::string* error)
{
    // The vector is emptied first, so after a false return it holds the entries read before the
    // failing record.
    files.clear();
    for (std::size_t i = 0; i < package.records.size(); ++i) {
        const FileRecord& record = package.records[i];
        // Side files serve the installer itself (texts, pictures) and are gone when it ends.
        if (record.flag.size() == 1 && record.flag[0] == kFlagSideFile)
            continue;
        ExpectedFile file;
        file.target = record.target;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        // The sink folds each decoded chunk into the running CRC, seeded with the value so far,
        // and never asks the reader to stop.
        auto sink = [&crc](const std::uint8_t* bytes, std::size_t count) {
            crc = ComputeCrc32(bytes, count, crc);
            return true;
        };
        // Carried records are not decoded: `checksums` and `shares` are indexed by the same `i` as
        // `records`, so all three must stay in step.
        if (IsCarriedRecord(record.flag)) {
            // The stub's copy: the record gives its size and the script its CRC-32.
            size = record.length;
            crc = package.checksums[i];
        } else if (!reader.ReadPackedMember(record, package.shares[i], GetCompressPassword(), sink, &size,
                                            error))
            return false;
        file.size = size;
        file.crc = crc;
        files.push_back(file);
    }
    return true;
}

std::string WineTokenFolder(const std::string& token, const std::string& installDir, const std::string& user)
{
    // Two tokens share this path: Startup is its StartUp subfolder.
    std::string startMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
    if (token == SpecialFolderToken(sfInstallDir))
        return installDir;
    if (token == SpecialFolderToken(sfProgramFiles))
        return "C:\\Program Files";
    if (token == SpecialFolderToken(sfWindowsDirectory))
        return "C:\\windows";
    if (token == SpecialFolderToken(sfSystemDirectory))
        return "C:\\windows\\system32";
    if (token == SpecialFolderToken(sfDesktopDirectory))
        return "C:\\users\\Public\\Desktop";
    if (token == SpecialFolderToken(sfStartMenu))
        return startMenu;
    if (token == SpecialFolderToken(sfStartup))
        return startMenu + "\\StartUp";
    if (token == SpecialFolderToken(sfTempFileDir))
        return "C:\\users\\" + user + "\\AppData\\Local\\Temp";
    // An unknown token gives an empty folder, and PlaceExpectedFiles turns that into an empty
    // `windowsPath`.
    return {};
}

void PlaceExpectedFiles(std::vector<ExpectedFile>& files, const std::string& installDir,
                        const std::string& user)
{
    for (ExpectedFile& file : files) {
        // The token is everything before the first backslash, and `rest` keeps that backslash, so
        // "[InstallDir]\bin\app.exe" with installDir "C:\App" becomes "C:\App\bin\app.exe".
        const std::size_t cut = file.target.find('\\');
        const std::string token = file.target.substr(0, cut);
        const std::string rest = cut == std::string::npos ? std::string() : file.target.substr(cut);
        // For the absolute token the rest without its leading backslash is the whole path; a
        // target of only the token, or the token and one backslash, gets an empty path.
        if (token == SpecialFolderToken(sfAbsoluteDirectory)) {
            file.windowsPath = rest.size() > 1 ? rest.substr(1) : std::string();
            continue;
        }
        const std::string folder = WineTokenFolder(token, installDir, user);
        // An empty `installDir` also yields an empty folder here, so install-folder files keep an
        // empty path until it is known.
        file.windowsPath = folder.empty() ? std::string() : folder + rest;
    }
}

} // namespace qb::cli
