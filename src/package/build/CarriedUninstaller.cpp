// The carried uninstaller's choice: the stub's carried-uninstaller place against the file to pack.
#include "package/build/CarriedUninstaller.h"

#include "package/File.h"
#include "package/build/StubFiles.h"
#include "package/codec/FileCrc32.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace qb {

bool TakeCarriedUninstaller(const std::string& stubPath, BuildLists& lists, CarriedRecord& carried)
{
    // Only the first entry whose flag is the one-character kFlagUninstaller text is considered.
    auto entry = std::find_if(lists.files.begin(), lists.files.end(),
                              [](const BuildEntry& e) { return e.flag == std::string(1, kFlagUninstaller); });
    CarriedUninstallerFacts facts;
    if (entry == lists.files.end() || !ReadCarriedUninstaller(stubPath, UINT64_MAX, facts) || !facts.carried)
        return false;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    CFile file;
    // Both size and CRC-32 must match the stub's carried copy. The source is also opened to take
    // its time text.
    if (!ComputeFileCrc32(entry->source, crc, size) || size != facts.size || crc != facts.crc ||
        !file.Open(entry->source, CFile::kRead))
        return false;
    carried = CarriedRecord();
    carried.record.target = entry->target;
    carried.record.position = 0;
    carried.record.length = size;
    carried.record.flag = std::string(1, kFlagCarried);
    carried.record.time = file.GetTimeText();
    carried.crc = crc;
    // A failure here leaves `carried` filled but `lists` untouched, so callers must go by the
    // return value.
    if (!GetFileMarks(entry->source, carried.record.hidden, carried.record.readOnly))
        return false;
    // The entry is erased only after every read has succeeded, so each false return leaves `lists`
    // as it was.
    lists.files.erase(entry);
    return true;
}

} // namespace qb
