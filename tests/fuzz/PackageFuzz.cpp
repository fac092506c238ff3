// libFuzzer entry point for the package reader: whatever the bytes, opening, validating and
// reading a package must end in a clear refusal or a sound result, within bounded time and memory.
//
// The first input byte chooses what the rest is:
//   0: the installer file itself;
//   1: a build script (the rest after a 4-byte little-endian length n and n stream bytes),
//      wrapped into an otherwise sound installer whose data stream holds those n bytes;
//   2: an installer file of the length in the next 4 bytes, then the volume file Setup2.Cab.
#include "package/ChunkFormat.h"
#include "package/PackageLayout.h"
#include "package/codec/ChunkEncoder.h"
#include "package/codec/CompressSettings.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageValidation.h"
#include "project/InstallProject.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The folder of this process's files, removed at exit. A plain array, so that it outlives every
// destructor that runs at exit.
char g_folder[] = "/tmp/qb-fuzz-XXXXXX";

void RemoveFolder()
{
    std::remove((std::string(g_folder) + "/Setup.exe").c_str());
    std::remove((std::string(g_folder) + "/" + qb::VolumeFileName(2)).c_str());
    std::remove(g_folder);
}

const char* Folder()
{
    static const bool made = [] {
        if (!mkdtemp(g_folder))
            std::abort();
        std::atexit(RemoveFolder);
        return true;
    }();
    (void)made;
    return g_folder;
}

void Write(const std::string& path, const std::uint8_t* bytes, std::size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0)
        std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

std::uint32_t Le32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// An installer: a 2-byte stub, the stream bytes, the script compressed as the builder does it,
// and a trailer that describes exactly that.
std::vector<std::uint8_t> WrapScript(const std::uint8_t* stream, std::size_t streamSize,
                                     const std::uint8_t* script, std::size_t scriptSize)
{
    std::vector<std::uint8_t> file = {'M', 'Z'};
    file.insert(file.end(), stream, stream + streamSize);
    const std::uint64_t offset = file.size();
    // Kept from run to run: a fresh megabyte per run would cost more than the run itself.
    static libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    static std::vector<std::uint8_t> input(qb::kChunkInputSize), output(qb::kChunkInputSize);
    std::uint32_t index = 0;
    for (std::size_t at = 0; at < scriptSize; at += qb::kChunkInputSize, ++index) {
        const std::uint32_t size = static_cast<std::uint32_t>(
            scriptSize - at < qb::kChunkInputSize ? scriptSize - at : qb::kChunkInputSize);
        std::memcpy(input.data(), script + at, size);
        qb::ChunkHeader header;
        std::uint8_t* payload = qb::EncodeChunk(compressor, input.data(), size, output.data(),
                                                qb::kDefaultCompressPassword, index, header);
        if (at + size == scriptSize)
            header.flags |= qb::kChunkFlagLast;
        std::uint8_t head[qb::kChunkHeaderSize];
        qb::EncodeChunkHeader(header, head);
        file.insert(file.end(), head, head + qb::kChunkHeaderSize);
        file.insert(file.end(), payload, payload + header.payloadSize);
    }
    qb::PackageTrailer trailer;
    trailer.buildTag = "1";
    trailer.offset = offset;
    trailer.size = static_cast<std::int64_t>(file.size() - offset);
    trailer.count = 2;
    trailer.number = 1;
    std::uint8_t tail[qb::kTrailerSize];
    qb::EncodeTrailer(trailer, tail);
    file.insert(file.end(), tail, tail + qb::kTrailerSize);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string installer = std::string(Folder()) + "/Setup.exe";
    const std::string volume = std::string(Folder()) + "/" + qb::VolumeFileName(2);
    std::remove(volume.c_str());
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        Write(installer, data, size);
    } else if (mode == 1) {
        if (size < 4)
            return 0;
        const std::size_t streamSize = Le32(data) % (size - 3);
        std::vector<std::uint8_t> file =
            WrapScript(data + 4, streamSize, data + 4 + streamSize, size - 4 - streamSize);
        Write(installer, file.data(), file.size());
    } else {
        if (size < 4)
            return 0;
        const std::size_t installerSize = Le32(data) % (size - 3);
        Write(installer, data + 4, installerSize);
        Write(volume, data + 4 + installerSize, size - 4 - installerSize);
    }

    // One reader for every run, as the CLI uses one for many files: its decoder buffers stay.
    static qb::CPackageReader reader;
    if (!reader.Open(installer))
        return 0;
    qb::CInstallProject script(true);
    qb::ValidatedPackage package;
    std::vector<std::string> problems;
    if (!qb::ValidatePackage(reader, qb::kDefaultCompressPassword, script, package, problems))
        return 0;
    // A sound package: every file reads back to the size and checksum the validation found.
    for (std::size_t i = 0; i < package.records.size(); ++i) {
        std::uint64_t read = 0;
        std::uint32_t crc = 0;
        auto sink = [&crc](const std::uint8_t* bytes, std::size_t count) {
            crc = libdeflate_crc32(crc, bytes, count);
            return true;
        };
        if (!reader.ReadPackedMember(package.records[i], package.shares[i], qb::kDefaultCompressPassword,
                                     sink, &read) ||
            read != package.fileSizes[i] || (package.hasChecksum[i] && crc != package.checksums[i]))
            std::abort();
    }
    return 0;
}
