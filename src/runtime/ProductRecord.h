// Where this computer keeps what it knows of an installed product, beside its install log: the
// install folder, the log's path and the log's SHA-256 digest, in a key that only administrators
// can write (the product's entry in the list of installed programs, or a key of the runtime's
// own under HKEY_LOCAL_MACHINE when the project makes no entry). The uninstaller trusts a log
// only when its digest matches the one kept here.
#pragma once

#include "runtime/SystemActions.h"

#include <string>

namespace qb {

// The name of a product's key in the list of installed programs: the product name with "\"
// replaced by "_".
std::string ProductKeyName(const std::string& product);
// The file name of a product's install log, made from the same name: "Quil-Install-Demo.log"
// (characters a file name cannot hold replaced by "_").
std::string InstallLogFileName(const std::string& product);
// True for the name of an install log of any product or version ("Quil-Install*.log", any case).
bool IsInstallLogFileName(const std::string& name);

// Sub keys below HKEY_LOCAL_MACHINE: the entry in the list of installed programs, and the
// runtime's own record when the project makes no entry.
std::string UninstallEntryKey(const std::string& product);
std::string RuntimeRecordKey(const std::string& product);

// Value names of the record (the entry's "InstallLocation" is Windows' own name).
inline constexpr const char* kRecordInstallDir = "InstallLocation";
inline constexpr const char* kRecordLogPath = "QuilInstallLog";
inline constexpr const char* kRecordLogDigest = "QuilInstallLogSha256";

struct ProductRecord
{
    std::string subKey; // below HKEY_LOCAL_MACHINE
    std::string installDir;
    std::string logPath;
    std::string digest; // 64 upper-case hexadecimal digits
};

// The record of `product`: the entry's when it has one, else the runtime's. False when neither
// holds a log path.
bool FindProductRecord(ISystemActions& system, const std::string& product, ProductRecord& record);

// Writes the record's values into its key (made when missing). False, with `error` set, when
// Windows refuses.
bool WriteProductRecord(ISystemActions& system, const ProductRecord& record, std::string* error = nullptr);

// Removes the runtime's record of `product` and its parent keys when they are left empty.
void RemoveRuntimeRecord(ISystemActions& system, const std::string& product);

} // namespace qb
