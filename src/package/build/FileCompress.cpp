// The packager: the data stream, its volume files and their trailers.
#include "package/build/FileCompress.h"

#include "package/codec/ChunkEncoder.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <libdeflate.h>

#include <algorithm>

namespace qb {
namespace {

// Progress is reported at most once per this many bytes.
constexpr std::uint64_t kProgressStep = 1 << 20;

// Keeps the trailing separator, so "out/pack.dat" gives "out/". A path without one gives an empty
// folder.
std::string FolderOf(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

} // namespace

TFileCompress::TFileCompress(TCCSuperDataCompress& compressor)
    : m_compressor(compressor), m_copyBuffer(kStoreBlockSize)
{
}

TFileCompress::~TFileCompress()
{
    // Closing through CloseVolume still writes a continuation volume's trailer. A failure there is
    // only recorded in m_error.
    if (m_current.IsOpen())
        CloseVolume();
}

void TFileCompress::Fail(const std::string& message)
{
    // Only the first message is kept, so m_error names the first cause even after later failures.
    if (!m_failed)
        m_error = message;
    m_failed = true;
}

// Each open advances the counter, and the trailer's count and number both take its new value.
// Reopening the main file (isNew false) starts the byte count at m_baseOffset and makes that path
// the folder for later volume names.
bool TFileCompress::OpenVolume(const std::string& path, std::uint64_t volumeSize, bool isNew)
{
    ++m_volumeCounter;
    m_trailer.count = m_volumeCounter;
    m_trailer.number = m_volumeCounter;
    m_volumeSize = volumeSize;
    m_bytesInVolume = 0;
    bool opened;
    if (isNew) {
        opened = m_current.Open(path, CFile::kCreate);
    } else {
        opened = m_current.Open(path, CFile::kUpdate);
        m_bytesInVolume = m_baseOffset;
        m_mainFilePath = path;
    }
    if (opened)
        m_compressor.SetOutFileHandle(m_current.GetHandle());
    else
        m_error = "cannot open " + m_current.LastError();
    // Only created volumes get a trailer when they are closed.
    m_isContinuation = isNew;
    return opened;
}

bool TFileCompress::CloseVolume()
{
    if (!m_current.IsOpen())
        return true;
    bool ok = true;
    // The trailer goes in before the close. A failed close is reported only when the trailer was
    // written.
    if (m_isContinuation) {
        std::uint8_t bytes[kTrailerSize];
        EncodeTrailer(m_trailer, bytes);
        if (!m_current.Write(bytes, kTrailerSize)) {
            Fail("cannot write " + m_current.LastError());
            ok = false;
        }
    }
    std::string path = m_current.GetPath();
    if (!m_current.CloseChecked() && ok) {
        Fail("cannot write " + path + ": " + LastSystemError());
        ok = false;
    }
    return ok;
}

void TFileCompress::ReleaseVolume()
{
    m_current.Close();
}

bool TFileCompress::OpenNextVolume()
{
    if (!CloseVolume())
        return false;
    // Uses counter + 1, which OpenVolume then makes the counter, so the file name matches the
    // trailer number.
    std::string path = FolderOf(m_mainFilePath) + VolumeFileName(m_volumeCounter + 1);
    if (m_volumeCreated)
        m_volumeCreated(path);
    if (!OpenVolume(path, m_volumeSize, true)) {
        Fail("cannot create the volume file " + m_current.LastError());
        return false;
    }
    m_createdVolumes.push_back(path);
    return true;
}

bool TFileCompress::WriteData(const std::uint8_t* bytes, std::uint64_t count)
{
    // These checks run before any byte is written. The m_failed test inside the loop then stops
    // the write.
    if (m_volumeSize == 0 && count > 0)
        Fail("the volume size is 0");
    if (m_cancelled && m_cancelled())
        Fail("cancelled");
    while (count > 0) {
        if (m_failed)
            return false;
        // Splits at volume boundaries. Example: with a volume size of 100, 90 bytes already
        // written and 25 to write, 10 go here, the next volume opens, and 15 go there.
        if (m_bytesInVolume >= m_volumeSize && !OpenNextVolume())
            return false;
        std::uint64_t take = std::min(count, m_volumeSize - m_bytesInVolume);
        if (!m_current.Write(bytes, take)) {
            Fail("cannot write " + m_current.LastError());
            return false;
        }
        bytes += take;
        count -= take;
        m_fileOutput += take;
        m_totalOutput += take;
        m_bytesInVolume += take;
    }
    return !m_failed;
}

bool TFileCompress::WriteCallBack(void* context, const std::uint8_t* bytes, std::uint32_t count,
                                  std::uint32_t* accepted)
{
    auto* self = static_cast<TFileCompress*>(context);
    *accepted = 0;
    std::uint32_t done = 0;
    while (done < count) {
        std::uint32_t piece = std::min<std::uint32_t>(count - done, kWriteBlockSize);
        if (!self->WriteData(bytes + done, piece))
            return false;
        done += piece;
    }
    *accepted = count;
    // Progress is reported at most once per kProgressStep of output. It gives the input position
    // that the compressor has reached, and a position of 0 or an error is skipped.
    if (self->m_inputProgress && self->m_fileOutput - self->m_lastProgressOutput >= kProgressStep) {
        self->m_lastProgressOutput = self->m_fileOutput;
        std::int64_t position = GetNativeFilePosition(self->m_input);
        if (position > 0)
            self->m_inputProgress(static_cast<std::uint64_t>(position));
    }
    return true;
}

bool TFileCompress::BeginFile(std::uint64_t size)
{
    // The caller then writes this file's bytes through WriteFileData.
    m_totalInput += size;
    m_fileOutput = 0;
    if (!m_current.IsOpen())
        Fail("no data file is open");
    return !m_failed;
}

bool TFileCompress::WriteFileData(const std::uint8_t* bytes, std::uint64_t count)
{
    while (count > 0) {
        std::uint64_t piece = std::min<std::uint64_t>(count, kWriteBlockSize);
        if (!WriteData(bytes, piece))
            return false;
        bytes += piece;
        count -= piece;
    }
    return !m_failed;
}

void TFileCompress::CompleteCallBack(void* context)
{
    // Wakes PackFile, which is waiting in m_completed.acquire().
    static_cast<TFileCompress*>(context)->m_completed.release();
}

std::int64_t TFileCompress::PackFile(NativeFileHandle source, bool compress, std::uint64_t size)
{
    m_totalInput += size;
    m_fileOutput = 0;
    m_lastProgressOutput = 0;
    m_sizeChanged = false;
    m_input = source;
    if (source == kInvalidFileHandle || !m_current.IsOpen()) {
        Fail(source == kInvalidFileHandle ? "no source file is open" : "no data file is open");
        return -1;
    }
    if (m_failed)
        return -1;

    if (compress) {
        m_compressor.SetInFileHandle(source);
        m_compressor.SetWriteCallBack(&TFileCompress::WriteCallBack, this);
        m_compressor.SetCompressCompleteCallBack(&TFileCompress::CompleteCallBack, this);
        m_compressor.StartCompress();
        m_completed.acquire();
        m_compressor.WaitForCompress();
        // m_failed is tested before the compressor's result, so a write or cancel error keeps its
        // own message.
        if (m_failed)
            return -1;
        if (!m_compressor.LastCompressSucceeded()) {
            Fail(m_compressor.LastError());
            return -1;
        }
        // The component reads to the end of the file: a file that changed since it was measured
        // would not match its record.
        if (m_compressor.LastInputSize() != size) {
            m_sizeChanged = true;
            Fail(kSourceSizeChanged);
            return -1;
        }
        return static_cast<std::int64_t>(m_fileOutput);
    }

    std::uint64_t remaining = size;
    std::uint64_t sinceProgress = 0;
    // CRC-32 of the stored bytes, built from exactly the bytes copied.
    m_storedCrc = 0;
    while (remaining > 0) {
        std::uint64_t want = std::min<std::uint64_t>(remaining, m_copyBuffer.size());
        std::int64_t n = ReadNativeFile(source, m_copyBuffer.data(), want);
        if (n < 0) {
            Fail("cannot read the source file: " + LastSystemError());
            return -1;
        }
        // End of file before `size` bytes means the file shrank after it was measured.
        if (n == 0) {
            m_sizeChanged = true;
            Fail(kSourceSizeChanged);
            return -1;
        }
        m_storedCrc = libdeflate_crc32(m_storedCrc, m_copyBuffer.data(), static_cast<std::size_t>(n));
        if (!WriteData(m_copyBuffer.data(), static_cast<std::uint64_t>(n)))
            return -1;
        remaining -= static_cast<std::uint64_t>(n);
        sinceProgress += static_cast<std::uint64_t>(n);
        if (m_inputProgress && sinceProgress >= kProgressStep) {
            sinceProgress = 0;
            m_inputProgress(size - remaining);
        }
    }
    // Bytes beyond the size are not packed, so their presence fails the file.
    std::uint8_t beyond = 0;
    // One more byte is read: 0 means the end was reached as measured, 1 means the file grew, and a
    // negative value is a read error.
    std::int64_t more = ReadNativeFile(source, &beyond, 1);
    if (more != 0) {
        m_sizeChanged = more > 0;
        Fail(more > 0 ? std::string(kSourceSizeChanged)
                      : "cannot read the source file: " + LastSystemError());
        return -1;
    }
    return static_cast<std::int64_t>(m_fileOutput);
}

} // namespace qb
