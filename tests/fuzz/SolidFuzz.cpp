// libFuzzer entry point for the solid block decoder: whatever the bytes, decoding a solid block
// stream and reading its members must end in a clear refusal or a sound result, within bounded
// time and memory. The first input byte chooses the member count (1 to 8); the rest is the
// block's stream, scrambled with the default password.
#include "package/codec/CompressSettings.h"
#include "package/codec/DataDecompress.h"
#include "package/reader/SolidBlockReader.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t members = 1 + data[0] % 8;
    const std::uint8_t* stream = data + 1;
    const std::size_t length = size - 1;
    // Only counted: a stream of many chunks may decode to far more than it is.
    auto count = [](const std::uint8_t*, std::size_t) { return true; };
    std::size_t at = 0;
    auto read = [&](std::uint8_t* buffer, std::size_t wanted) {
        if (wanted > length - at)
            return false;
        std::memcpy(buffer, stream + at, wanted);
        at += wanted;
        return true;
    };
    // Kept from run to run, as a reader keeps them: the dictionary is large.
    static qb::CStreamDecoder decoder;
    static qb::CSolidBlockReader reader;
    std::string error;
    decoder.Decode(read, length, qb::kDefaultCompressPassword, count, nullptr, &error);
    auto readAt = [&](std::uint64_t position, std::uint8_t* buffer, std::size_t wanted, std::string*) {
        if (position > length || wanted > length - position)
            return false;
        std::memcpy(buffer, stream + position, wanted);
        return true;
    };
    // In order, then the first again, as readers ask for them.
    for (std::size_t m = 0; m <= members; ++m)
        if (!reader.ReadMember(readAt, 0, length, qb::kDefaultCompressPassword, m % members, members, count,
                               nullptr, &error))
            break;
    return 0;
}
