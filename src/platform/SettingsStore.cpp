// The process-wide settings store.
#include "platform/SettingsStore.h"

namespace qb {
namespace {

// Every settings read and write goes through one process-wide store: the pointer set by
// SetSettingsStore while it is non-null, else the user's own store, so installing null falls back
// to it.
ISettingsStore* g_installed = nullptr;

} // namespace

ISettingsStore& GetSettingsStore()
{
    return g_installed ? *g_installed : GetUserSettingsStore();
}

void SetSettingsStore(ISettingsStore* store)
{
    g_installed = store;
}

std::string ReadProgramSetting(std::string_view name)
{
    std::string value;
    // The result is ignored: a missing value leaves `value` empty, so it reads as the empty text.
    GetSettingsStore().GetString(kProgramRegistryKey, name, value);
    return value;
}

bool WriteProgramSetting(std::string_view name, std::string_view value)
{
    return GetSettingsStore().SetString(kProgramRegistryKey, name, value);
}

} // namespace qb
