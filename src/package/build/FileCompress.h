// TFileCompress: packs source files one after another into the data stream behind the stub,
// continuing in volume files, and writes the trailers of the volume files.
#pragma once

#include "package/File.h"
#include "package/PackageLayout.h"
#include "package/codec/DataCompress.h"

#include <cstdint>
#include <functional>
#include <semaphore>
#include <string>
#include <vector>

namespace qb {

// A volume size that no stream reaches: the build script goes whole into the installer file.
inline constexpr std::uint64_t kUnlimitedVolumeSize = UINT64_MAX;

class TFileCompress
{
public:
    explicit TFileCompress(TCCSuperDataCompress& compressor);
    virtual ~TFileCompress();
    TFileCompress(const TFileCompress&) = delete;
    TFileCompress& operator=(const TFileCompress&) = delete;

    // The trailer written behind every volume file and, by the build, behind the installer file.
    PackageTrailer& Trailer() { return m_trailer; }

    void SetBaseOffset(std::uint64_t stubSize) { m_baseOffset = stubSize; }
    // Opens a data file: a new volume file (created), or the installer file (at its end, which
    // sets the bytes in it to the base offset and makes its folder the folder of the volumes).
    // `volumeSize` must be above 0; with 0 every write fails.
    // Counts the open in the trailer. Gives false, with LastError() set, when it cannot be opened.
    bool OpenVolume(const std::string& path, std::uint64_t volumeSize, bool isNew);
    // Writes the trailer behind a volume file, then closes the current data file. Gives false,
    // with LastError() set, when the trailer cannot be written or the file not closed.
    bool CloseVolume();
    // Closes the current data file without a trailer.
    void ReleaseVolume();

    // Packs exactly `size` bytes of an open source file, compressed or stored. Gives the bytes
    // it took in the stream, or -1 (LastError() set) when the source or a data file is not
    // open, the source holds fewer or more than `size` bytes (SourceSizeChanged() then true),
    // cannot be read, a data file cannot be written or created, or the cancel check said so.
    std::int64_t PackFile(NativeFileHandle source, bool compress, std::uint64_t size);
    // True when the last PackFile failed because its source did not hold the size it was given.
    bool SourceSizeChanged() const { return m_sizeChanged; }
    // The CRC-32 (zlib's) of the bytes of the last file PackFile stored without compression.
    std::uint32_t LastStoredCrc() const { return m_storedCrc; }

    // The packed bytes of a file made elsewhere (the build's pipeline): BeginFile counts `size`
    // as input and starts the file's output count, then WriteFileData appends its stream. Both
    // give false, with LastError() set, when no data file is open, a data file cannot be written
    // or created, or the packager failed before.
    bool BeginFile(std::uint64_t size);
    bool WriteFileData(const std::uint8_t* bytes, std::uint64_t count);
    // The bytes the current (or last) file took in the stream so far.
    std::uint64_t GetFileOutput() const { return m_fileOutput; }

    // The stream position of the next byte: base offset + all output so far.
    std::uint64_t GetNextOffset() const { return m_baseOffset + m_totalOutput; }
    // The sum of the sizes given to PackFile and AddInputSize.
    std::uint64_t GetTotalInput() const { return m_totalInput; }
    // Counts a file that is not packed again (it shares the bytes of an identical earlier file).
    void AddInputSize(std::uint64_t size) { m_totalInput += size; }
    // The number of data files opened so far (the installer file counting once).
    std::uint32_t GetVolumeCounter() const { return m_volumeCounter; }
    // Paths of the volume files created so far, in order.
    const std::vector<std::string>& GetCreatedVolumes() const { return m_createdVolumes; }
    const std::string& LastError() const { return m_error; }

    // Polled while a file is packed (from the compression component's thread too); true stops
    // the packing, which then fails. Empty: never.
    void SetCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Called with the path of each volume file just before it is created.
    void SetVolumeCreated(std::function<void(const std::string&)> created)
    {
        m_volumeCreated = std::move(created);
    }
    // Called while a file is packed with the count of its source bytes read so far.
    void SetInputProgress(std::function<void(std::uint64_t)> progress)
    {
        m_inputProgress = std::move(progress);
    }

private:
    static bool WriteCallBack(void* context, const std::uint8_t* bytes, std::uint32_t count,
                              std::uint32_t* accepted);
    static void CompleteCallBack(void* context);
    // Appends bytes to the stream, moving to the next volume file whenever the current one
    // holds V bytes; false (and the packager failed) on a write or create error.
    bool WriteData(const std::uint8_t* bytes, std::uint64_t count);
    bool OpenNextVolume();
    void Fail(const std::string& message);

    NativeFileHandle m_input = kInvalidFileHandle;
    TCCSuperDataCompress& m_compressor;
    std::binary_semaphore m_completed{0};
    CFile m_current;
    std::vector<std::uint8_t> m_copyBuffer;
    std::uint64_t m_fileOutput = 0;
    std::uint64_t m_totalOutput = 0;
    std::uint64_t m_totalInput = 0;
    std::uint64_t m_volumeSize = 0;
    std::uint64_t m_bytesInVolume = 0;
    std::uint64_t m_baseOffset = 0;
    std::uint32_t m_volumeCounter = 0;
    std::string m_mainFilePath;
    bool m_isContinuation = false;
    bool m_failed = false;
    std::string m_error;
    PackageTrailer m_trailer;
    std::vector<std::string> m_createdVolumes;
    std::function<void(std::uint64_t)> m_inputProgress;
    std::function<bool()> m_cancelled;
    std::function<void(const std::string&)> m_volumeCreated;
    std::uint64_t m_lastProgressOutput = 0;
    bool m_sizeChanged = false;
    std::uint32_t m_storedCrc = 0;
};

} // namespace qb
