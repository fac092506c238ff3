// Reading and writing a product's record: install folder, log path and the log's digest.
#include "runtime/ProductRecord.h"

#include "common/TextCase.h"
#include "runtime/InstallNames.h"

namespace qb {
namespace {

// The runtime's own records, one sub key per product that has no uninstall entry.
constexpr const char* kRuntimeRecordParent = "Software\\Quillbundle";
constexpr const char* kRuntimeRecordRoot = "Software\\Quillbundle\\Installed Products";

} // namespace

// The product name with every "\" turned into "_", so it stays a single key below its parent:
// "Demo\Pro" gives "Demo_Pro". All other characters pass through unchanged.
std::string ProductKeyName(const std::string& product)
{
    std::string name = product;
    for (char& c : name)
        if (c == '\\')
            c = '_';
    return name;
}

// Starts from the key name, so no "\" is left, then turns control characters and / : * ? " < > |
// into "_": "Demo: 2" gives "Quil-Install-Demo_ 2.log".
std::string InstallLogFileName(const std::string& product)
{
    std::string name = ProductKeyName(product);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view("/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    return "Quil-Install-" + name + ".log";
}

// The name is compared in upper case, and the prefix has no hyphen after it, so
// "quil-install-demo.log" and "QUIL-INSTALLER.LOG" both count.
bool IsInstallLogFileName(const std::string& name)
{
    const std::string upper = UpperCase(name);
    return upper.rfind("QUIL-INSTALL", 0) == 0 && upper.ends_with(".LOG");
}

std::string UninstallEntryKey(const std::string& product)
{
    return std::string(kUninstallKey) + "\\" + ProductKeyName(product);
}

std::string RuntimeRecordKey(const std::string& product)
{
    return std::string(kRuntimeRecordRoot) + "\\" + ProductKeyName(product);
}

bool FindProductRecord(ISystemActions& system, const std::string& product, ProductRecord& record)
{
    // The uninstall entry is tried first. The runtime's own key is read only when the entry gives
    // no log path.
    for (const std::string& subKey : {UninstallEntryKey(product), RuntimeRecordKey(product)}) {
        ProductRecord found;
        found.subKey = subKey;
        // A key without a log path, or with an empty one, is no record. The install folder and
        // digest that follow may be missing and then stay empty.
        if (!system.ReadRegistryString(kUninstallRoot, subKey, kRecordLogPath, found.logPath) ||
            found.logPath.empty())
            continue;
        system.ReadRegistryString(kUninstallRoot, subKey, kRecordInstallDir, found.installDir);
        system.ReadRegistryString(kUninstallRoot, subKey, kRecordLogDigest, found.digest);
        // `record` is assigned only here, so it is left as it was when false is returned.
        record = found;
        return true;
    }
    return false;
}

bool WriteProductRecord(ISystemActions& system, const ProductRecord& record, std::string* error)
{
    auto text = [](const std::string& value) {
        RegistryData data;
        data.text = value;
        return data;
    };
    // The key is made first. The chain stops at the first refusal, with `error` from that call;
    // values written before it stay.
    return system.CreateRegistryKey(kUninstallRoot, record.subKey, error) &&
           system.WriteRegistryValue(kUninstallRoot, record.subKey, kRecordInstallDir,
                                     text(record.installDir), error) &&
           system.WriteRegistryValue(kUninstallRoot, record.subKey, kRecordLogPath, text(record.logPath),
                                     error) &&
           system.WriteRegistryValue(kUninstallRoot, record.subKey, kRecordLogDigest, text(record.digest),
                                     error);
}

void RemoveRuntimeRecord(ISystemActions& system, const std::string& product)
{
    std::string ignored;
    // A failure to delete is dropped: `ignored` takes its message.
    system.DeleteRegistryTree(kUninstallRoot, RuntimeRecordKey(product), &ignored);
    // The child key comes before its parent, so removing the child can leave the parent empty for
    // the second pass. A key that does not exist is passed over.
    for (const char* parent : {kRuntimeRecordRoot, kRuntimeRecordParent})
        if (system.RegistryKeyExists(kUninstallRoot, parent))
            system.DeleteEmptyRegistryKey(kUninstallRoot, parent);
}

} // namespace qb
