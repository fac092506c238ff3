// The carried uninstaller's choice: the stub's carried-uninstaller place against the file to pack.
#include "package/build/CarriedUninstaller.h"

#include "package/File.h"
#include "package/build/StubFiles.h"
#include "package/codec/RawInflater.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <vector>

namespace qb {
namespace {

constexpr std::size_t kCrcBlockSize = 1 << 16;

// The size and CRC-32 of the open `file`, read in blocks; false on a read error.
bool MeasureFile(CFile& file, std::uint64_t& size, std::uint32_t& crc)
{
    size = file.GetOpenSize();
    crc = 0;
    std::vector<std::uint8_t> buffer(kCrcBlockSize);
    for (std::uint64_t done = 0; done < size;) {
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, buffer.size()));
        if (!file.ReadExactly(buffer.data(), take))
            return false;
        crc = ComputeCrc32(buffer.data(), take, crc);
        done += take;
    }
    return true;
}

} // namespace

bool TakeCarriedUninstaller(const std::string& stubPath, BuildLists& lists, CarriedRecord& carried)
{
    auto entry = std::find_if(lists.files.begin(), lists.files.end(),
                              [](const BuildEntry& e) { return e.flag == std::string(1, kFlagUninstaller); });
    CarriedUninstallerFacts facts;
    if (entry == lists.files.end() || !ReadCarriedUninstaller(stubPath, UINT64_MAX, facts) || !facts.carried)
        return false;
    CFile file;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    if (!file.Open(entry->source, CFile::kRead) || !MeasureFile(file, size, crc) || size != facts.size ||
        crc != facts.crc)
        return false;
    carried = CarriedRecord();
    carried.record.target = entry->target;
    carried.record.position = 0;
    carried.record.length = size;
    carried.record.flag = std::string(1, kFlagCarried);
    carried.record.time = file.GetTimeText();
    carried.crc = crc;
    if (!GetFileMarks(entry->source, carried.record.hidden, carried.record.readOnly))
        return false;
    lists.files.erase(entry);
    return true;
}

} // namespace qb
