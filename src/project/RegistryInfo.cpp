// The registry operation record.
#include "project/RegistryInfo.h"

#include "project/TaskTypes.h"
#include "texts/TextResources.h"

#include <charconv>

namespace qb {
namespace {

// A whole decimal 32-bit number; false for anything else (empty, a fraction, blanks, overflow).
bool ReadInteger(const std::string& text, std::int32_t& value)
{
    // from_chars accepts an optional minus sign but no plus or leading blank; "12 " stops before
    // the blank, so next differs from end and the read fails, and an out-of-range value sets an
    // error.
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && next == end;
}

} // namespace

CRegistryInfo::CRegistryInfo()
{
    // Every record starts with the fixed registry ID and the Registry type; LoadFromSubTask may
    // replace both.
    m_subTask.SetID(kRegistrySubTaskID);
    m_subTask.SetType(stRegistry);
}

void CRegistryInfo::SetKey(const std::string& root, const std::string& subKey)
{
    m_rootKey = root;
    // For example "Software\App" is stored as "\Software\App", while an empty sub key stays empty.
    m_subKey = subKey.empty() || subKey.front() == '\\' ? subKey : "\\" + subKey;
}

void CRegistryInfo::GetKey(std::string& root, std::string& subKey) const
{
    root = m_rootKey;
    subKey = m_subKey;
}

void CRegistryInfo::SetFlags(bool onlyToKey, bool toDelete)
{
    m_onlyToKey = onlyToKey;
    m_toDelete = toDelete;
}

void CRegistryInfo::GetFlags(bool& onlyToKey, bool& toDelete) const
{
    onlyToKey = m_onlyToKey;
    toDelete = m_toDelete;
}

void CRegistryInfo::CopyFrom(const CRegistryInfo& other)
{
    // Going through SetKey adds the leading backslash to a sub key that was loaded without one.
    SetKey(other.m_rootKey, other.m_subKey);
    m_valueName = other.m_valueName;
    m_value = other.m_value;
    m_dataType = other.m_dataType;
    m_operationType = other.m_operationType;
    m_onlyToKey = other.m_onlyToKey;
    m_toDelete = other.m_toDelete;
}

void CRegistryInfo::LoadFromSubTask(const CSubTask& subTask)
{
    // A text round trip copies ID, type and all fields, including ones outside the eight;
    // ToSubTask later drops those.
    m_subTask.LoadFromXml(subTask.ToXml());
    // Values of a new record, used when a numeric or flag field does not parse.
    const CRegistryInfo defaults;
    for (size_t i = 0; i < m_subTask.GetFieldCount(); ++i) {
        const CTaskField* field = m_subTask.GetField(i);
        const std::string& value = field->GetValue();
        std::int32_t number = 0;
        // Parsed for every field, though only the four numeric or flag fields use the result; a
        // flag reads true for any nonzero whole number, e.g. "2".
        bool whole = ReadInteger(value, number);
        switch (field->GetType()) {
        case ftRegRootKey:
            m_rootKey = value;
            break;
        case ftRegSubKey:
            m_subKey = value;
            break;
        case ftRegVarName:
            m_valueName = value;
            break;
        case ftRegVarValue:
            m_value = value;
            break;
        case ftRegDataType:
            m_dataType = whole ? number : defaults.m_dataType;
            break;
        case ftRegOperType:
            m_operationType = whole ? number : defaults.m_operationType;
            break;
        case ftIsOnlyToKey:
            m_onlyToKey = whole ? number != 0 : defaults.m_onlyToKey;
            break;
        case ftIsToDelete:
            m_toDelete = whole ? number != 0 : defaults.m_toDelete;
            break;
        default:
            break;
        }
    }
}

CSubTask CRegistryInfo::ToSubTask() const
{
    // Starting from the stored subtask keeps its ID and type; clearing removes the fields loaded
    // with it so that exactly the eight are written.
    CSubTask subTask = m_subTask;
    subTask.Clear();
    subTask.AddField(ftRegRootKey, m_rootKey);
    subTask.AddField(ftRegSubKey, m_subKey);
    subTask.AddField(ftRegVarName, m_valueName);
    subTask.AddField(ftRegVarValue, m_value);
    // Numbers are written in decimal even when they lie outside the enums, and flags as "1" or
    // "0", which LoadFromSubTask reads back.
    subTask.AddField(ftRegDataType, std::to_string(m_dataType));
    subTask.AddField(ftRegOperType, std::to_string(m_operationType));
    subTask.AddField(ftIsOnlyToKey, m_onlyToKey ? "1" : "0");
    subTask.AddField(ftIsToDelete, m_toDelete ? "1" : "0");
    return subTask;
}

std::string CRegistryInfo::ToXml() const
{
    return ToSubTask().ToXml();
}

std::string GetRegistryOptionText(int option)
{
    static const char* const kKeys[] = {"Write", "Delete", "Integer", "String", "Binary"};
    // The key table is indexed by the option code, so its order must stay that of RegistryOption.
    if (option < 0 || option > roBinary)
        return "InvalidOption";
    return GetResourceText(ResourceSection::Dialog, kKeys[option]);
}

int DataTypeOption(std::int32_t dataType)
{
    // Stored values and option codes are numbered differently: rdtString (0) maps to roString (3),
    // rdtInteger (1) to roInteger (2).
    switch (dataType) {
    case rdtString:
        return roString;
    case rdtInteger:
        return roInteger;
    case rdtBinary:
        return roBinary;
    default:
        return -1;
    }
}

int OperationTypeOption(std::int32_t operationType)
{
    switch (operationType) {
    case rotWrite:
        return roWrite;
    case rotDelete:
        return roDelete;
    default:
        return -1;
    }
}

} // namespace qb
