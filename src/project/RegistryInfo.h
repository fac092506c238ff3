// One registry operation of the project (write or delete a key or value) and its stored form:
// a Registry subtask with ID "999999" holding eight fields.
#pragma once

#include "common/RegistryRoots.h"
#include "project/SubTask.h"

#include <cstdint>
#include <string>

namespace qb {

// Every Registry subtask carries this ID; the subtask counter is not used for them.
inline constexpr const char* kRegistrySubTaskID = "999999";

// Data types and operation types as stored (decimal text).
enum RegistryDataType : std::int32_t
{
    rdtString = 0,
    rdtInteger = 1,
    rdtBinary = 2,
};
enum RegistryOperationType : std::int32_t
{
    rotWrite = 0,
    rotDelete = 1,
};

// Option codes of GetRegistryOptionText.
enum RegistryOption : int
{
    roWrite = 0,
    roDelete = 1,
    roInteger = 2,
    roString = 3,
    roBinary = 4,
};

class CRegistryInfo
{
public:
    // A new record: empty texts, String, Write, not only to key, removed on uninstall; its
    // subtask is a Registry subtask with ID "999999".
    CRegistryInfo();

    // The sub key gets a leading "\" unless it is empty or already has one.
    void SetKey(const std::string& root, const std::string& subKey);
    void GetKey(std::string& root, std::string& subKey) const;
    const std::string& GetRootKey() const { return m_rootKey; }
    const std::string& GetSubKey() const { return m_subKey; }
    void SetValueName(const std::string& name) { m_valueName = name; }
    const std::string& GetValueName() const { return m_valueName; }
    void SetValueText(const std::string& value) { m_value = value; }
    const std::string& GetValueText() const { return m_value; }
    void SetDataType(std::int32_t type) { m_dataType = type; }
    std::int32_t GetDataType() const { return m_dataType; }
    void SetOperationType(std::int32_t type) { m_operationType = type; }
    std::int32_t GetOperationType() const { return m_operationType; }
    void SetFlags(bool onlyToKey, bool toDelete);
    void GetFlags(bool& onlyToKey, bool& toDelete) const;
    bool IsOnlyToKey() const { return m_onlyToKey; }
    bool IsToDelete() const { return m_toDelete; }

    // Copies the eight values (the key through SetKey); the subtask's ID and type stay.
    void CopyFrom(const CRegistryInfo& other);
    // Takes over the subtask's ID, type and fields, then reads the eight fields by type, in
    // order (a later one wins, a missing one leaves the member as it was; root and sub key
    // exactly as stored). A RegDataType, RegOperType, IsOnlyToKey or IsToDelete that is not a
    // whole decimal 32-bit number reads as the value of a new record; the rest still loads.
    void LoadFromSubTask(const CSubTask& subTask);
    // The record's subtask with exactly the eight fields, in stored order.
    CSubTask ToSubTask() const;
    // The text form of ToSubTask.
    std::string ToXml() const;

private:
    CSubTask m_subTask; // ID and type of the stored form
    std::string m_rootKey;
    std::string m_subKey;
    std::string m_valueName;
    std::string m_value;
    std::int32_t m_dataType = rdtString;
    std::int32_t m_operationType = rotWrite;
    bool m_onlyToKey = false;
    bool m_toDelete = true;
};

// The Dialog text of an option code: 0 "Write", 1 "Delete", 2 "Integer", 3 "String",
// 4 "Binary"; any other code gives the literal "InvalidOption".
std::string GetRegistryOptionText(int option);
// The option code that shows a data type or an operation type; -1 for a value outside them.
int DataTypeOption(std::int32_t dataType);
int OperationTypeOption(std::int32_t operationType);

} // namespace qb
